/*
 * Holds what stores share: one refusal for a changed row, and a cell-by-cell read built on
 * ReadAll.
 */
#include "Store.h"

#include "Exceptions.h"

QString RowChangedMessage() {
  return QStringLiteral(
      "The record was changed or deleted by another user since it was read; your values are kept. "
      "Press Esc to discard them and see the stored record");
}

void ThrowRowChanged() { throw EDatabaseError(RowChangedMessage()); }

void TStoreConnection::ReadCells(const QString& table, const QVector<TStoreColumn>& columns, TCellSink& sink) {
  // Text and integers arrive through Value here, so a sink must not count on Utf8 or Integer being
  // called.
  ReadAll(table, columns, [&sink](qint64 rowId, QVector<QVariant>& values) {
    sink.Row(rowId);
    for (const QVariant& value : values) sink.Value(value);
  });
}
