#include "StreamAhead.h"

#include "Exceptions.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {
// Enough to keep the writing fed while a batch is made; few enough to hold little memory.
constexpr size_t kBatchesAhead = 4;

// The batches between the thread that makes them and the one that writes them.
class TBatchQueue {
 public:
  // Waits for room; throws EAbort once the writing has stopped.
  void Put(const TImportTable& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || batches_.size() < kBatchesAhead; });
    if (stopped_) throw EAbort();
    batches_.push_back(batch);
    changed_.notify_all();
  }
  // The making has ended, having thrown `failure` unless it is null.
  void End(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    failure_ = failure;
    ended_ = true;
    changed_.notify_all();
  }
  // The next batch into `batch`; false once the making has ended and every batch is taken.
  bool Take(TImportTable& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !batches_.empty() || ended_; });
    if (batches_.empty()) return false;
    batch = std::move(batches_.front());
    batches_.pop_front();
    changed_.notify_all();
    return true;
  }
  // The writing has stopped: the maker's next Put throws.
  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }
  // What the making threw, once it has ended; null when it ended whole or was stopped.
  std::exception_ptr Failure() const {
    const std::lock_guard lock(mutex_);
    return stopped_ ? nullptr : failure_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TImportTable> batches_;
  bool ended_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
};
}  // namespace

TImportStream StreamAhead(TImportStream tables) {
  return [tables = std::move(tables)](const TImportBatch& write) {
    TBatchQueue queue;
    std::jthread maker([&] {
      try {
        tables([&](const TImportTable& batch) { queue.Put(batch); });
        queue.End(nullptr);
      } catch (...) {
        queue.End(std::current_exception());
      }
    });
    try {
      for (TImportTable batch; queue.Take(batch);) write(batch);
    } catch (...) {
      queue.Stop();
      throw;  // the maker is joined on the way out
    }
    maker.join();
    if (const std::exception_ptr failure = queue.Failure()) std::rethrow_exception(failure);
  };
}
