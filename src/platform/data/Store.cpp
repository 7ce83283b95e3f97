/*
 * Holds what the stores share: the one wording for a refused write, and a ReadCells for stores
 * without a faster reading of their own.
 */
#include "Store.h"

#include "Exceptions.h"
#include "Wording.h"

QString RowChangedMessage() {
  return Worded(
      "The record was changed or deleted by another user since it was read; your values are kept. "
      "Press Esc to discard them and see the stored record",
      "Запись после чтения изменил или удалил другой пользователь; введённые вами значения сохранены в окне. "
      "Нажмите Esc, чтобы отказаться от них и увидеть запись такой, какая она в базе");
}

void ThrowRowChanged() { throw EDatabaseError(RowChangedMessage()); }

void TStoreConnection::ReadCells(const QString& table, const QVector<TStoreColumn>& columns, TCellSink& sink) {
  // Each cell reaches the sink through Value, text and integers included, so a sink must not count
  // on Utf8 or Integer being called.
  ReadAll(table, columns, [&sink](qint64 rowId, QVector<QVariant>& values) {
    sink.Row(rowId);
    for (const QVariant& value : values) sink.Value(value);
  });
}
