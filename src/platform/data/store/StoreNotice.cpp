#include "StoreNotice.h"

#include "StoreServices.h"

THookGuard SetStoreNoticeHandler(TStoreNoticeHandler handler) {
  TStoreServices& services = StoreServices();
  return ReplaceHook(services.notice, std::move(handler), [&services] { services.noticesTold.clear(); });
}

void TellStoreNotice(const QString& text) {
  TStoreServices& services = StoreServices();
  if (services.noticesTold.contains(text)) return;
  services.noticesTold.insert(text);
  if (services.notice) services.notice(text);
}
