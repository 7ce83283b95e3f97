/*
 * Collects the rows ReadAll hands to a callback into one list in memory.
 */
#include "TableContents.h"

TableRows ReadTable(TStoreConnection& store, const QString& table) {
  TableRows rows;
  store.ReadAll(table, store.Columns(table), [&](qint64, QVector<QVariant>& values) { rows << values; });
  return rows;
}
