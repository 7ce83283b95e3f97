#include "ImportWriter.h"

#include "CardIndexNames.h"
#include "Exceptions.h"
#include "Sqlite.h"
#include "TableDefinitions.h"
#include "Wording.h"

#include <QFileInfo>

namespace {
// A SQLite card index file as the import's target.
class TSqliteImportTarget : public TImportTarget {
 public:
  explicit TSqliteImportTarget(const QString& path) : db_(path, TSqliteDatabase::TMode::ReadWrite) {}
  QString Name() const override { return Worded("'%1'", "«%1»").arg(db_.Path()); }
  qsizetype RowCount(const QString& table) override {
    return db_.Value(QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(table))).toLongLong();
  }
  void InTransaction(const std::function<void()>& work) override {
    TSqliteTransaction transaction(db_);
    work();
    transaction.Commit();
  }
  void Clear(const QString& table) override { db_.Exec(QStringLiteral("DELETE FROM %1").arg(SqlIdentifier(table))); }
  // The table's AUTOINCREMENT counter follows the largest key inserted by itself.
  void Append(const TImportTable& table) override {
    QStringList columns, marks;
    for (const QString& column : table.columns) {
      columns.append(SqlIdentifier(column));
      marks.append(QStringLiteral("?"));
    }
    TSqliteStatement insert(db_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(SqlIdentifier(table.name), columns.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))));
    for (const QVariantList& row : table.rows) {
      insert.BindAll(row);
      insert.Step();
      insert.Reset();
    }
  }

 private:
  TSqliteDatabase db_;
};
}  // namespace

void RefuseFilled(TImportTarget& target) {
  for (const TableDefinition& table : TableDefinitions())
    if (table.name != dbname::Sostoyanie && target.RowCount(table.name) > 0)
      throw EDatabaseError(Worded("%1 already holds rows in %2; a card index is written only into a new one, "
                                          "so nothing was changed", "В %1 уже есть строки в таблице %2; картотека записывается только в новую, поэтому ничего не изменено")
                               .arg(target.Name(), table.name));
}

void BeginImport(TImportTarget& target) {
  RefuseFilled(target);
  target.Clear(dbname::Sostoyanie);  // every new card index comes with its own
}

void AppendImported(TImportTarget& target, const TImportTable& table) {
  try {
    target.Append(table);
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(Worded("Cannot write the table %1: %2", "Не удаётся записать таблицу %1: %2").arg(table.name, e.Message()));
  }
}

QVector<TImportCount> WriteImport(TImportTarget& target, const QVector<TImportTable>& tables) {
  target.InTransaction([&] {
    BeginImport(target);
    for (const TImportTable& table : tables) AppendImported(target, table);
  });
  QVector<TImportCount> counts;
  for (const TImportTable& table : tables) counts.append({table.name, table.rows.size(), target.RowCount(table.name)});
  return counts;
}

TImportTable ImportHistoryEntry(const QString& oldFile, const QString& account) {
  const TChangeRecord record{.table = dbname::GOST,
                             .kind = TChangeKind::Added,
                             .account = account,
                             .workstation = WorkstationName(),
                             .timeUtc = QDateTime::currentDateTimeUtc(),
                             .changes = {{kImportSourceColumn, QVariant(), QFileInfo(oldFile).absoluteFilePath()}}};
  return {historycolumn::Table, ChangeRecordColumns(), {ChangeRecordValues(record)}};
}

std::unique_ptr<TImportTarget> SqliteImportTarget(const QString& dbPath) {
  return std::make_unique<TSqliteImportTarget>(dbPath);
}

QVector<TImportCount> WriteImport(const QString& dbPath, const QVector<TImportTable>& tables) {
  return WriteImport(*SqliteImportTarget(dbPath), tables);
}
