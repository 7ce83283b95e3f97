/*
 * Passes each notice text to one process-wide handler, once until the handler is replaced.
 */
#include "StoreNotice.h"

#include <QSet>

namespace {
TStoreNoticeHandler& Handler() {
  static TStoreNoticeHandler handler;
  return handler;
}

QSet<QString>& Told() {
  static QSet<QString> told;
  return told;
}
}  // namespace

void SetStoreNoticeHandler(TStoreNoticeHandler handler) {
  Handler() = std::move(handler);
  Told().clear();
}

void TellStoreNotice(const QString& text) {
  if (Told().contains(text)) return;
  // Recorded before the call, so a handler telling the same text does not recurse.
  Told().insert(text);
  if (Handler()) Handler()(text);
}
