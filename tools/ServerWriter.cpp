#include "ServerWriter.h"
#include "CardIndexNames.h"

#include <QStringList>

namespace {
// Rows sent in one INSERT: few round trips, well under the server's 65535 parameters.
constexpr int kRowsPerStatement = 500;

qsizetype RowsOf(TPgDatabase& db, const QString& table) {
  return db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(TPgDatabase::Quoted(table))).toLongLong();
}

void RefuseFilled(TPgDatabase& db, const QVector<TImportTable>& tables) {
  for (const TImportTable& table : tables)
    if (table.name != dbname::Sostoyanie && RowsOf(db, table.name) > 0)
      throw EDatabaseError(QStringLiteral("The database '%1' of the PostgreSQL server '%2' already holds rows in %3; "
                                          "a card index goes only into a new one")
                               .arg(db.Database(), db.Server(), table.name));
}

void Insert(TPgDatabase& db, const TImportTable& table) {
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
    db.Exec(head + tuples.join(QLatin1Char(',')), params);
  }
}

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
}  // namespace

QVector<TImportCount> WriteImportOnServer(TPgDatabase& db, const QVector<TImportTable>& tables) {
  TPgTransaction transaction(db);
  RefuseFilled(db, tables);
  db.ExecScript(QStringLiteral("DELETE FROM %1").arg(TPgDatabase::Quoted(dbname::Sostoyanie)));
  for (const TImportTable& table : tables) {
    try {
      Insert(db, table);
      ContinueCounters(db, table.name);
    } catch (const EDatabaseError& e) {
      throw EDatabaseError(QStringLiteral("Cannot write the table %1: %2").arg(table.name, e.Message()));
    }
  }
  transaction.Commit();
  QVector<TImportCount> counts;
  for (const TImportTable& table : tables) counts.append({table.name, table.rows.size(), RowsOf(db, table.name)});
  return counts;
}
