/*
 * Cells pile up in a batch on the reading thread, and Handover queues full batches for Drain,
 * which replays them into the target in queue order. The queue, the end flag and the failure are
 * shared under one lock, and one condition variable wakes both sides. Finish must come after the
 * last cell, since the destructor leaves a part-filled batch undelivered.
 */
#include "CellPipe.h"

#include <system_error>

namespace {
// Cells in a batch: enough that a handover is rare, few enough that the two threads overlap.
constexpr size_t kBatchCells = 16384;
// Batches waiting at most: the reading waits for the decoding past them, so memory stays bounded.
constexpr size_t kMostWaiting = 8;
}  // namespace

TCellPipe::TCellPipe(TCellSink& target) : target_(target) {
  try {
    drainer_ = std::thread([this] { Drain(); });
  } catch (const std::system_error&) {
    // No thread: Handover gives each batch to the target on this thread.
  }
}

TCellPipe::~TCellPipe() { StopDrainer(); }

void TCellPipe::StopDrainer() {
  if (!drainer_.joinable()) return;
  {
    // Set under the lock, so that Drain cannot miss it between testing its condition and going to
    // sleep.
    const std::lock_guard<std::mutex> guard(lock_);
    ended_ = true;
  }
  changed_.notify_all();
  drainer_.join();
}

void TCellPipe::Row(qint64 rowId) {
  // Checked only where a row starts, so a row's cells stay in one batch, which may therefore
  // exceed kBatchCells.
  if (filling_.tags.size() >= kBatchCells) Handover();
  filling_.tags.push_back(TTag::Row);
  filling_.numbers.push_back(rowId);
}

void TCellPipe::Value(const QVariant& value) {
  filling_.tags.push_back(TTag::Value);
  filling_.values.push_back(value);
}

void TCellPipe::Utf8(const char* utf8, qsizetype size) {
  filling_.tags.push_back(TTag::Utf8);
  filling_.numbers.push_back(size);
  filling_.text.insert(filling_.text.end(), utf8, utf8 + size);
}

void TCellPipe::Integer(qint64 value) {
  filling_.tags.push_back(TTag::Integer);
  filling_.numbers.push_back(value);
}

void TCellPipe::DateTime(qint64 msecsUtc) {
  filling_.tags.push_back(TTag::DateTime);
  filling_.numbers.push_back(msecsUtc);
}

void TCellPipe::Handover() {
  if (!drainer_.joinable()) {
    Replay(filling_, target_);
  } else {
    std::unique_lock<std::mutex> guard(lock_);
    // A failure ends the wait too, as later batches are dropped anyway.
    changed_.wait(guard, [this] { return full_.size() < kMostWaiting || failure_; });
    full_.push_back(std::move(filling_));
    guard.unlock();
    changed_.notify_all();
  }
  // Needed on both paths: a replayed batch is still full, a moved one unspecified.
  filling_ = TBatch();
}

void TCellPipe::Finish() {
  Handover();
  StopDrainer();
  // Read without the lock, which is fine once the thread is joined.
  if (failure_) std::rethrow_exception(failure_);
}

void TCellPipe::Drain() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    changed_.wait(guard, [this] { return !full_.empty() || ended_; });
    // Ends only on an empty queue, so batches waiting when ended_ is set are still replayed.
    if (full_.empty()) return;
    const TBatch batch = std::move(full_.front());
    full_.pop_front();
    const bool failedBefore = failure_ != nullptr;
    // Replay runs unlocked, so the reading can queue more meanwhile.
    guard.unlock();
    changed_.notify_all();
    // After a failure the batches that follow are let go unread.
    std::exception_ptr failure;
    if (!failedBefore) {
      try {
        Replay(batch, target_);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    guard.lock();
    if (failure) {
      failure_ = failure;
      changed_.notify_all();
    }
  }
}

// Each tag takes the next entry of its own array: Row 7, Utf8 "ab", Integer 5 read numbers 7, 2, 5
// and two bytes of text.
void TCellPipe::Replay(const TBatch& batch, TCellSink& target) {
  size_t number = 0, text = 0, value = 0;
  for (const TTag tag : batch.tags) {
    switch (tag) {
      case TTag::Row: target.Row(batch.numbers[number++]); break;
      case TTag::Value: target.Value(batch.values[value++]); break;
      case TTag::Utf8: {
        const qint64 size = batch.numbers[number++];
        target.Utf8(batch.text.data() + text, qsizetype(size));
        text += size_t(size);
        break;
      }
      case TTag::Integer: target.Integer(batch.numbers[number++]); break;
      case TTag::DateTime: target.DateTime(batch.numbers[number++]); break;
    }
  }
}
