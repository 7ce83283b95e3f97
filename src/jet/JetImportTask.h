#pragma once

#include "JetImport.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stop_token>
#include <thread>

// Opens the old Jet database at `path` for reading, to be read until `stop` is requested;
// throws when it cannot.
using TOpenJetSource = std::function<std::unique_ptr<TJetSource>(const QString& path, std::stop_token stop)>;

// Reads the six tables of an old card index on a thread of its own, so that the window that
// started it stays responsive and can cancel it. The thread is stopped, unless its reading
// has ended, and joined when the task is destroyed: the import it made reads its source
// again when written, after the task.
class TJetImportTask {
 public:
  // Starts reading `path` through `open`.
  TJetImportTask(const TOpenJetSource& open, const QString& path);
  ~TJetImportTask();
  TJetImportTask(const TJetImportTask&) = delete;
  TJetImportTask& operator=(const TJetImportTask&) = delete;
  // True once the reading has ended, waiting for it up to `wait`.
  bool Done(std::chrono::milliseconds wait);
  // Asks the reading to stop; it ends with EAbort at its next page.
  void Cancel() { stop_.request_stop(); }
  // What was read, once Done(); rethrows what the reading threw (EAbort when cancelled).
  std::unique_ptr<TJetImport> Take();

 private:
  std::future<std::unique_ptr<TJetImport>> result_;
  std::stop_source stop_;  // the source's, apart from the thread's own, which its end requests
  std::jthread thread_;
};
