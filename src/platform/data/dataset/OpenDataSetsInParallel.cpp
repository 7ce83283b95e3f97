#include "OpenDataSetsInParallel.h"

#include "Credentials.h"
#include "DataSet.h"
#include "Store.h"

#include <exception>
#include <malloc.h>
#include <system_error>
#include <thread>

namespace {
// Runs task(0) to task(count - 1), each on a thread of its own, this thread running the
// first: the machine's cores are shared among the data sets' reads however unequal their
// tables, where a fixed set of threads would leave the last large table to one core. A
// thread that cannot start leaves its task to this thread. `task` throws nothing.
void RunEachOnAThread(size_t count, const std::function<void(size_t)>& task) {
  std::vector<std::thread> threads;
  std::vector<size_t> left;
  for (size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back([&task, i] { task(i); });
    } catch (const std::system_error&) {
      left.push_back(i);
    }
  }
  if (count > 0) task(0);
  for (size_t i : left) task(i);
  for (std::thread& thread : threads) thread.join();
}

// How far a data set is before its rows are read.
enum class TStep {
  Prepared,  // on this thread, or failed there (its failure kept)
  Deferred,  // to be prepared on its reading thread, without asking for a login
  MustAsk,   // its reading thread could not log in without asking: prepared on this thread
};
}  // namespace

void OpenDataSetsInParallel(const std::vector<TDataSet*>& dataSets, const std::function<void(TDataSet*)>& failed) {
  std::vector<std::exception_ptr> failures(dataSets.size());
  std::vector<TStep> steps(dataSets.size(), TStep::Prepared);
  std::exception_ptr cancelled;
  const auto prepareHere = [&](size_t i) {
    try {
      dataSets[i]->PrepareRead();
    } catch (const ELoginCancelled&) {
      cancelled = std::current_exception();
      return false;
    } catch (...) {
      failures[i] = std::current_exception();
    }
    return true;
  };
  size_t count = 0;  // the data sets that go on to open or to report their failure
  for (; count < dataSets.size(); ++count) {
    if (StoreConnectsOnAnyThread(dataSets[count]->ConnectionString)) steps[count] = TStep::Deferred;
    else if (!prepareHere(count)) break;
  }
  const auto read = [&](size_t i) {
    if (failures[i]) return;
    if (steps[i] == TStep::Deferred) {
      try {
        const TLoginWithoutAsking here;
        dataSets[i]->PrepareRead();
      } catch (const ELoginMustAsk&) {
        steps[i] = TStep::MustAsk;
        return;
      } catch (...) {
        failures[i] = std::current_exception();
        return;
      }
    }
    dataSets[i]->ReadAside();
  };
  RunEachOnAThread(count, read);
  // A login that had to ask is asked here, in order; once it is accepted, the later ones
  // that had to ask log in on their reading threads again, reading at the same time as it.
  // A cancel closes the data sets after it, read or not.
  for (size_t i = 0; i < count; ++i) {
    if (steps[i] != TStep::MustAsk) continue;
    if (!prepareHere(i)) {
      for (size_t later = i + 1; later < count; ++later) dataSets[later]->Close();
      count = i;
      break;
    }
    std::vector<size_t> round{i};
    for (size_t later = i + 1; later < count; ++later)
      if (steps[later] == TStep::MustAsk) {
        steps[later] = TStep::Deferred;
        round.push_back(later);
      }
    RunEachOnAThread(round.size(), [&](size_t r) { read(round[r]); });
  }
  // The reading threads leave what they freed in allocator arenas of their own, which no
  // later work of this thread reuses: given back, it stops counting as the program's.
  malloc_trim(0);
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
