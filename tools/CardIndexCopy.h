#pragma once

#include "ImportWriter.h"
#include "Store.h"

#include <functional>

// Whether column `column` of `table` is to be copied.
using TColumnFilter = std::function<bool(const QString& table, const QString& column)>;

// A table as a copy reads it: its name and the columns taken, in table order.
struct TCopiedTable {
  QString name;
  QVector<TStoreColumn> columns;
};

// The rows a copy holds at most before it writes them: few enough that its memory stays
// small whatever the size of the card index, enough that each write sends many rows.
constexpr qsizetype kCopyBatchRows = 5000;

// The table `name` of `store` with the columns `keep` takes, in table order. Throws
// EDatabaseError when the store has no such table.
TCopiedTable CopiedTable(TStoreConnection& store, const QString& name, const TColumnFilter& keep);

// The six tables of the card index `store` holds, each as CopiedTable takes it.
QVector<TCopiedTable> CardIndexTables(TStoreConnection& store, const TColumnFilter& keep);

// Writes every row of `tables`, read from `source` in table order with its values as the
// store reads them, into `target`, which must be new (RefuseFilled), in one transaction:
// every key kept, the status words the target came with replaced by the ones read. Rows go
// to the target as they are read, at most `batchRows` (at least 1) held at a time, so the
// memory taken does not grow with the tables. Returns, per table, the rows read and the
// rows the target's table holds afterwards. Throws EDatabaseError when the target is not
// new, a table cannot be read, or (naming the table) the target refuses rows; nothing is
// written then.
QVector<TImportCount> CopyTables(TStoreConnection& source, const QVector<TCopiedTable>& tables, TImportTarget& target,
                                 qsizetype batchRows = kCopyBatchRows);
