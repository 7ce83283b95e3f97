#include "CardIndexCopy.h"

#include "TableDefinitions.h"

namespace {
// Reads `table` of `source` and appends its rows to `target` `batchRows` at a time; returns
// the rows read.
qsizetype CopyTable(TStoreConnection& source, const TCopiedTable& table, TImportTarget& target, qsizetype batchRows) {
  TImportTable batch{table.name, {}, {}};
  for (const TStoreColumn& column : table.columns) batch.columns << column.name;
  batch.rows.reserve(batchRows);
  qsizetype read = 0;
  source.ReadAll(table.name, table.columns, [&](qint64, QVector<QVariant>& values) {
    batch.rows.append(QVariantList(values.begin(), values.end()));
    ++read;
    if (batch.rows.size() < batchRows) return;
    AppendImported(target, batch);
    batch.rows.clear();  // keeps its room for the next batch
  });
  // The last rows, or none: the target's counters go on after the table's largest key all the same.
  AppendImported(target, batch);
  return read;
}
}  // namespace

TCopiedTable CopiedTable(TStoreConnection& store, const QString& name, const TColumnFilter& keep) {
  TCopiedTable table{name, {}};
  for (const TStoreColumn& column : store.Columns(name))
    if (keep(name, column.name)) table.columns << column;
  return table;
}

QVector<TCopiedTable> CardIndexTables(TStoreConnection& store, const TColumnFilter& keep) {
  QVector<TCopiedTable> tables;
  for (const TableDefinition& definition : TableDefinitions()) tables << CopiedTable(store, definition.name, keep);
  return tables;
}

QVector<TImportCount> CopyTables(TStoreConnection& source, const QVector<TCopiedTable>& tables, TImportTarget& target,
                                 qsizetype batchRows) {
  QVector<qsizetype> read;
  target.InTransaction([&] {
    BeginImport(target);
    for (const TCopiedTable& table : tables) read << CopyTable(source, table, target, batchRows);
  });
  QVector<TImportCount> counts;
  for (qsizetype i = 0; i < tables.size(); ++i) counts.append({tables[i].name, read[i], target.RowCount(tables[i].name)});
  return counts;
}
