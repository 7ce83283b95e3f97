/*
 * Keeps a pointer to the installed services; while it is null, callers share one static default
 * object.
 */
#include "StoreServices.h"

namespace {
// Returned by reference, so that ReplaceHook works on the pointer itself.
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
