#include "StoreServices.h"

namespace {
TStoreServices*& Installed() {
  static TStoreServices* installed = nullptr;
  return installed;
}
}  // namespace

TStoreServices& StoreServices() {
  static TStoreServices silent;
  return Installed() ? *Installed() : silent;
}

THookGuard InstallStoreServices(TStoreServices& services) { return ReplaceHook(Installed(), &services); }

THookGuard SetBusyWaitHandler(TBusyWaitHandler handler) {
  return ReplaceHook(StoreServices().busyWait, std::move(handler));
}

void TellBusyWait(bool waiting) noexcept {
  try {
    const TBusyWaitHandler& handler = StoreServices().busyWait;
    if (handler) handler(waiting);
  } catch (...) {
    // A handler that throws cannot stop the wait: SQLite's frames lie between.
  }
}
