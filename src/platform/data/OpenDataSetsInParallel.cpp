#include "OpenDataSetsInParallel.h"

#include "Credentials.h"
#include "DataSet.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace {
// Runs ReadAside of every data set, each once, on up to one thread per data set; returns when all are done.
void ReadAllAside(const std::vector<TDataSet*>& dataSets) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < dataSets.size(); i = next++) dataSets[i]->ReadAside();
  };
  const size_t threads = std::min(size_t(std::max(1, QThread::idealThreadCount())), dataSets.size());
  std::vector<std::thread> workers;
  for (size_t t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already started and this one do the rest
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
}
}  // namespace

void OpenDataSetsInParallel(const std::vector<TDataSet*>& dataSets, const std::function<void(TDataSet*)>& failed) {
  std::vector<std::exception_ptr> failures(dataSets.size());
  std::vector<TDataSet*> prepared;
  std::exception_ptr cancelled;
  size_t count = 0;  // the data sets that go on to open or to report their failure
  for (; count < dataSets.size(); ++count) {
    try {
      dataSets[count]->PrepareRead();
      prepared.push_back(dataSets[count]);
    } catch (const ELoginCancelled&) {
      cancelled = std::current_exception();
      break;
    } catch (...) {
      failures[count] = std::current_exception();
    }
  }
  ReadAllAside(prepared);
  for (size_t i = 0; i < count; ++i) {
    try {
      if (failures[i]) std::rethrow_exception(failures[i]);
      dataSets[i]->TakeRead();
    } catch (...) {
      failed(dataSets[i]);
    }
  }
  if (cancelled) std::rethrow_exception(cancelled);
}
