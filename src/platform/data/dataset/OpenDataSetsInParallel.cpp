#include "OpenDataSetsInParallel.h"

#include "Credentials.h"
#include "DataSet.h"
#include "RunInParallel.h"
#include "Store.h"

#include <QSet>

#include <exception>
#include <malloc.h>

namespace {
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
  // The settings already logged in with on this thread: another data set with them connects
  // on its reading thread (where it may), so the logins to a server overlap.
  QSet<QString> loggedIn;
  size_t count = 0;  // the data sets that go on to open or to report their failure
  const auto prepareHere = [&](size_t i) {
    try {
      dataSets[i]->PrepareRead();
      loggedIn.insert(dataSets[i]->ConnectionString);
    } catch (const ELoginCancelled&) {
      cancelled = std::current_exception();
      return false;
    } catch (...) {
      failures[i] = std::current_exception();
    }
    return true;
  };
  for (; count < dataSets.size(); ++count) {
    const QString& settings = dataSets[count]->ConnectionString;
    if (loggedIn.contains(settings) && StoreConnectsOnAnyThread(settings)) steps[count] = TStep::Deferred;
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
  RunInParallel(count, read);
  // A login its reading thread could not make without asking is asked here, in order; a
  // cancel there closes the data sets after it, read or not.
  for (size_t i = 0; i < count; ++i) {
    if (steps[i] != TStep::MustAsk) continue;
    if (!prepareHere(i)) {
      for (size_t later = i + 1; later < count; ++later) dataSets[later]->Close();
      count = i;
      break;
    }
    read(i);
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
