/*
 * Runs one import on its own thread and passes the result, or the exception that ended it, through
 * a future.
 */
#include "JetImportTask.h"

#include "Exceptions.h"

TJetImportTask::TJetImportTask(const TOpenJetSource& open, const QString& path) {
  std::promise<std::unique_ptr<TJetImport>> promise;
  result_ = promise.get_future();
  thread_ = std::jthread([open, path, stop = stop_.get_token(), promise = std::move(promise)]() mutable {
    try {
      std::shared_ptr<const TJetSource> source = open(path, stop);
      auto import = std::make_unique<TJetImport>(std::move(source), [&stop](const QString&) {
        if (stop.stop_requested()) throw EAbort();
      });
      promise.set_value(std::move(import));
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  });
}

TJetImportTask::~TJetImportTask() {
  // A future already taken is not valid and must not be waited on. After the reading has ended no
  // stop is requested, because the import's source would see it in Stream.
  if (result_.valid() && !Done(std::chrono::milliseconds(0))) stop_.request_stop();
}

bool TJetImportTask::Done(std::chrono::milliseconds wait) { return result_.wait_for(wait) == std::future_status::ready; }

std::unique_ptr<TJetImport> TJetImportTask::Take() { return result_.get(); }
