#include "OpenDataSetsInParallel.h"

#include "Credentials.h"
#include "DataSet.h"
#include "RunInParallel.h"

#include <exception>
#include <malloc.h>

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
  RunInParallel(prepared.size(), [&prepared](size_t i) { prepared[i]->ReadAside(); });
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
