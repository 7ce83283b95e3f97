#include "ServerWriter.h"

#include "ChangeHistory.h"
#include "TableDefinitions.h"

#include <QStringList>

namespace {
// Rows sent in one INSERT: few round trips, well under the server's 65535 parameters.
constexpr int kRowsPerStatement = 500;

// Sets each identity (or serial) column's counter of `table` to go on after its largest key.
void ContinueCounters(TPgDatabase& db, const QString& table) {
  const QString quoted = TPgDatabase::Quoted(table);
  const TPgResult keys = db.Exec(QStringLiteral("SELECT a.attname, pg_get_serial_sequence($1, a.attname) FROM pg_attribute a "
                                                "WHERE a.attrelid = $1::regclass AND a.attnum > 0 AND NOT a.attisdropped "
                                                "AND pg_get_serial_sequence($1, a.attname) IS NOT NULL"),
                                 {quoted});
  for (int r = 0; r < keys.Rows(); ++r)
    db.Exec(QStringLiteral("SELECT setval($1, coalesce(max(%1), 0) + 1, false) FROM %2")
                .arg(TPgDatabase::Quoted(keys.Value(r, 0).toString()), quoted),
            {keys.Value(r, 1)});
}

// Sets the counter of each table whose keys the store assigns past the largest key that the
// table of changes `history` records of it, so that a deleted row undelete brings back never
// meets its key handed out again; the index on table and key finds each largest one.
void ContinueCountersPastHistory(TPgDatabase& db, const QString& history) {
  using namespace historycolumn;
  for (const TableDefinition& definition : TableDefinitions()) {
    if (!AssignsKeys(definition)) continue;
    const QString table = TPgDatabase::Quoted(definition.name);
    db.Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), GREATEST((SELECT coalesce(max(%1), 0) FROM %2), "
                           "(SELECT coalesce(max(%3), 0) FROM %4 WHERE %5 = $3)) + 1, false)")
                .arg(TPgDatabase::Quoted(definition.key), table, TPgDatabase::Quoted(Klyuch), TPgDatabase::Quoted(history),
                     TPgDatabase::Quoted(Tablitsa)),
            {table, definition.key, definition.name});
  }
}
}  // namespace

QString TServerImportTarget::Name() const {
  return QStringLiteral("The database '%1' of the PostgreSQL server '%2'").arg(db_.Database(), db_.Server());
}

qsizetype TServerImportTarget::RowCount(const QString& table) {
  return db_.Value(QStringLiteral("SELECT count(*) FROM %1").arg(TPgDatabase::Quoted(table))).toLongLong();
}

void TServerImportTarget::InTransaction(const std::function<void()>& work) {
  TPgTransaction transaction(db_);
  work();
  transaction.Commit();
}

void TServerImportTarget::Clear(const QString& table) {
  db_.ExecScript(QStringLiteral("DELETE FROM %1").arg(TPgDatabase::Quoted(table)));
}

void TServerImportTarget::Append(const TImportTable& table) {
  QStringList columns;
  for (const QString& column : table.columns) columns << TPgDatabase::Quoted(column);
  const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(TPgDatabase::Quoted(table.name), columns.join(QLatin1Char(',')));
  for (qsizetype first = 0; first < table.rows.size(); first += kRowsPerStatement) {
    QStringList tuples;
    QVariantList params;
    for (qsizetype r = first; r < std::min(first + kRowsPerStatement, table.rows.size()); ++r) {
      QStringList marks;
      for (const QVariant& value : table.rows[r]) {
        params << value;
        marks << QStringLiteral("$%1").arg(params.size());
      }
      tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    db_.Exec(head + tuples.join(QLatin1Char(',')), params);
  }
  ContinueCounters(db_, table.name);
  if (table.name == HistoryTableDefinition().name) ContinueCountersPastHistory(db_, table.name);
}
