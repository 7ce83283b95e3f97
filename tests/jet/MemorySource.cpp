/*
 * Serves test tables from memory through the Jet source interface: the table definitions give the
 * columns, a test adds rows by column name, and the import reads both back. A row's cells follow
 * its table's column order, so the columns must stand before rows are added. Reading a table that
 * is not there throws EDatabaseError.
 */
#include "MemorySource.h"

#include "Exceptions.h"
#include "TableDefinitions.h"

namespace {
TJetColumn ColumnFor(const FieldDefinition& field) {
  switch (field.type) {
    case TFieldType::ftWideString:
    case TFieldType::ftString: return {field.name, TJetKind::Text, field.size};
    case TFieldType::ftDateTime: return {field.name, TJetKind::DateTime, 0};
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: break;
  }
  return {field.name, TJetKind::LongInteger, 0};
}
}  // namespace

TMemorySource TMemorySource::SixTables() {
  TMemorySource source;
  for (const TableDefinition& definition : TableDefinitions()) {
    Table& table = source.tables[definition.name];
    for (const FieldDefinition& field : definition.fields) table.columns.append(ColumnFor(field));
  }
  return source;
}

void TMemorySource::Add(const QString& table, const QVariantMap& values) {
  Table& t = tables[table];
  // The row starts as wide as the table, so columns missing from `values` still have a cell.
  TJetRow row(t.columns.size());
  for (auto it = values.begin(); it != values.end(); ++it) {
    const auto column = std::find_if(t.columns.begin(), t.columns.end(), [&](const TJetColumn& c) { return c.name == it.key(); });
    if (column == t.columns.end()) throw Exception(QStringLiteral("test table %1 has no column %2").arg(table, it.key()));
    row[column - t.columns.begin()] = it.value();
  }
  t.rows.append(row);
}

QVector<TJetColumn> TMemorySource::Columns(const QString& table) const {
  if (!tables.contains(table)) throw EDatabaseError(QStringLiteral("no table %1").arg(table));
  return tables[table].columns;
}

void TMemorySource::ReadRows(const QString& table, const TJetRowBatch& take) const {
  if (!tables.contains(table)) throw EDatabaseError(QStringLiteral("no table %1").arg(table));
  const QVector<TJetRow>& rows = tables[table].rows;
  // mid() stops at the end: five rows go out as 2, 2 and 1, and an empty table makes no call.
  for (qsizetype first = 0; first < rows.size(); first += 2) take(rows.mid(first, 2));
}
