#include "ImportWriter.h"

#include "CardIndexNames.h"
#include "Exceptions.h"
#include "Sqlite.h"

namespace {
qsizetype RowsOf(TSqliteDatabase& db, const QString& table) {
  return db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(table))).toLongLong();
}

void RefuseFilled(TSqliteDatabase& db, const QVector<TImportTable>& tables) {
  for (const TImportTable& table : tables)
    if (table.name != dbname::Sostoyanie && RowsOf(db, table.name) > 0)
      throw EDatabaseError(
          QStringLiteral("'%1' already holds rows in %2; an import goes only into a new card index").arg(db.Path(), table.name));
}

void Insert(TSqliteDatabase& db, const TImportTable& table) {
  QStringList columns, marks;
  for (const QString& column : table.columns) {
    columns.append(SqlIdentifier(column));
    marks.append(QStringLiteral("?"));
  }
  TSqliteStatement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(SqlIdentifier(table.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
  for (const QVariantList& row : table.rows) {
    insert.BindAll(row);
    insert.Step();
    insert.Reset();
  }
}
}  // namespace

QVector<TImportCount> WriteImport(const QString& dbPath, const QVector<TImportTable>& tables) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadWrite);
  TSqliteTransaction transaction(db);
  RefuseFilled(db, tables);
  db.Exec(QStringLiteral("DELETE FROM %1").arg(SqlIdentifier(dbname::Sostoyanie)));
  for (const TImportTable& table : tables) Insert(db, table);
  transaction.Commit();
  QVector<TImportCount> counts;
  for (const TImportTable& table : tables) counts.append({table.name, table.rows.size(), RowsOf(db, table.name)});
  return counts;
}
