#pragma once

#include "CellSink.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Takes the cells a store reads and hands them, in the same order, to `target` on a thread
// of its own, in batches: the store's reading and the target's decoding then run on two
// cores at once. Finish waits for the target to have every cell and rethrows the first
// error it raised; a pipe left unfinished (the read failed) lets its thread go, the target
// given the cells so far. If the thread cannot start, the cells go to `target` straight.
class TCellPipe final : public TCellSink {
 public:
  // `target` outlives the pipe and is used on the pipe's thread until Finish returns.
  explicit TCellPipe(TCellSink& target);
  ~TCellPipe() override;
  TCellPipe(const TCellPipe&) = delete;
  TCellPipe& operator=(const TCellPipe&) = delete;

  void Row(qint64 rowId) override;
  void Value(const QVariant& value) override;
  void Utf8(const char* utf8, qsizetype size) override;
  void Integer(qint64 value) override;
  void DateTime(qint64 msecsUtc) override;
  // Hands the last cells over and waits until the target has them all; rethrows its error.
  void Finish();

 private:
  enum class TTag : quint8 { Row, Value, Utf8, Integer, DateTime };
  // Cells one after another: a tag each, a number each but Value's (the id, the integer,
  // the milliseconds or the length of the text), the texts' bytes and the other values.
  struct TBatch {
    std::vector<TTag> tags;
    std::vector<qint64> numbers;
    std::vector<char> text;
    std::vector<QVariant> values;
  };
  void Handover();
  // Lets the thread replay the batches waiting and end, and waits for it; none is left running.
  void StopDrainer();
  void Drain();
  static void Replay(const TBatch& batch, TCellSink& target);

  TCellSink& target_;
  TBatch filling_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<TBatch> full_;  // guarded by lock_
  bool ended_ = false;       // guarded by lock_
  std::exception_ptr failure_;
  std::thread drainer_;
};
