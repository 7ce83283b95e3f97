#include "Store.h"

QString RowChangedMessage() {
  return QStringLiteral(
      "The record was changed or deleted by another user since it was read; your values are kept. "
      "Press Esc to discard them and see the stored record");
}
