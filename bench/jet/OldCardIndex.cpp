/*
 * Copies the SQLite card index table by table into a TJetFileWriter, one row in memory at a time.
 * The table definitions drive it all: the Jet columns, the SELECT list and the values follow the
 * order of a definition's fields, so value c belongs to column c. CardIndexRows goes through the
 * same definitions, so its count matches the rows written as long as the database stays unchanged.
 */
#include "OldCardIndex.h"

#include "JetFileWriter.h"
#include "Sqlite.h"
#include "TableDefinitions.h"

#include <QDateTime>
#include <QStringList>

namespace {
// The same codes as in the writer, which picks a value's size and layout by them.
constexpr int kJetLong = 4, kJetDateTime = 8, kJetText = 10;

TJetFileWriter::Column OldColumn(const FieldDefinition& field) {
  switch (field.type) {
    case TFieldType::ftWideString:
    case TFieldType::ftString: return {field.name, kJetText, field.size};
    case TFieldType::ftDateTime: return {field.name, kJetDateTime, 0};
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: break;
  }
  // Auto-numbered keys become plain Long Integers, so the file keeps the numbers the database
  // holds.
  return {field.name, kJetLong, 0};
}

// A moment as Jet keeps it: days after 30 December 1899 and the time of day as the fraction.
QVariant DayCount(const QVariant& value) {
  // What is not a QDateTime passes unchanged, so a Null stays Null. 1 January 1900 at 18:00 gives
  // 2.75.
  if (value.typeId() != QMetaType::QDateTime) return value;
  const QDateTime moment = value.toDateTime();
  return double(QDate(1899, 12, 30).daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86'400'000.0;
}

void WriteTable(TSqliteDatabase& db, const TableDefinition& definition, TJetFileWriter& jet) {
  QVector<TJetFileWriter::Column> columns;
  QStringList names;
  for (const FieldDefinition& field : definition.fields) {
    columns.append(OldColumn(field));
    names.append(SqlIdentifier(field.name));
  }
  jet.BeginTable(definition.name, columns);
  TSqliteStatement select(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(names.join(QStringLiteral(", ")), SqlIdentifier(definition.name),
                                       SqlIdentifier(definition.key)));
  for (QVariantList values; select.Step(); values.clear()) {
    for (qsizetype c = 0; c < columns.size(); ++c)
      values.append(columns[c].type == kJetDateTime ? DayCount(select.DateValue(int(c))) : select.Value(int(c)));
    jet.AddRow(values);
  }
}
}  // namespace

void WriteOldCardIndex(const QString& dbPath, const QString& jetPath) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadOnly);
  TJetFileWriter jet(jetPath);
  for (const TableDefinition& definition : TableDefinitions()) WriteTable(db, definition, jet);
  // Without this the file has data pages but no header or definitions. An exception on the way
  // leaves it so, which is why the benchmark writes under another name and renames afterwards.
  jet.Finish();
}

qint64 CardIndexRows(const QString& dbPath) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadOnly);
  qint64 rows = 0;
  for (const TableDefinition& definition : TableDefinitions())
    rows += db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(definition.name))).toLongLong();
  return rows;
}
