#include "ImportWriter.h"

#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "Exceptions.h"
#include "Sqlite.h"
#include "StreamAhead.h"
#include "TableDefinitions.h"
#include "Wording.h"

#include <QFileInfo>
#include <QPair>

namespace {
// A SQLite card index file as the import's target.
class TSqliteImportTarget : public TImportTarget {
 public:
  explicit TSqliteImportTarget(const QString& path) : db_(path, TSqliteDatabase::TMode::ReadWrite) {}
  QString Name() const override { return Worded("'%1'", "«%1»").arg(db_.Path()); }
  qsizetype RowCount(const QString& table) override {
    return db_.Value(QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(table))).toLongLong();
  }
  // The rows go into the file once, in the rollback journal's mode (the journal keeps only
  // the few pages the new card index had), where the WAL would take them and then copy them
  // into the file; the journal mode found is put back after. The indexes are made again
  // after the rows, from their own statements: one sort of each, where rows in no order of
  // its own would move through it one by one.
  void InTransaction(const std::function<void()>& work) override {
    const QString mode = db_.Value(QStringLiteral("PRAGMA journal_mode")).toString();
    EnterJournalMode(QStringLiteral("delete"));
    try {
      TSqliteTransaction transaction(db_);
      const QVector<QPair<QString, QString>> indexes = Indexes();
      for (const auto& [name, statement] : indexes) db_.Exec(QStringLiteral("DROP INDEX %1").arg(SqlIdentifier(name)));
      work();
      insert_.reset();
      for (const auto& [name, statement] : indexes) db_.Exec(statement);
      ContinueCountersPastHistory();
      transaction.Commit();
    } catch (...) {
      insert_.reset();
      EnterJournalMode(mode);
      throw;
    }
    EnterJournalMode(mode);
  }
  void Clear(const QString& table) override { db_.Exec(QStringLiteral("DELETE FROM %1").arg(SqlIdentifier(table))); }
  // The table's AUTOINCREMENT counter follows the largest key inserted by itself.
  void Append(const TImportTable& table) override {
    TSqliteStatement& insert = Insert(table);
    for (const QVariantList& row : table.rows) {
      insert.BindAll(row);
      insert.Step();
      insert.Reset();
    }
  }

 private:
  // Sets the AUTOINCREMENT counter of each table whose keys the store assigns past the
  // largest key the table of changes records of it (rows deleted before the copy included),
  // so that no new row takes a deleted row's key, its history, and its way back; the index
  // on table and key finds each largest one.
  void ContinueCountersPastHistory() {
    using namespace historycolumn;
    if (!db_.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {Table}).toBool())
      return;
    for (const TableDefinition& definition : TableDefinitions()) {
      if (!AssignsKeys(definition)) continue;
      const QVariant recorded =
          db_.Value(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3 = ?").arg(SqlIdentifier(Klyuch), SqlIdentifier(Table), SqlIdentifier(Tablitsa)),
                    {definition.name});
      if (recorded.isNull()) continue;
      const QVariant counter = db_.Value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {definition.name});
      if (counter.isNull())
        db_.Value(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {definition.name, recorded});
      else if (counter.toLongLong() < recorded.toLongLong())
        db_.Value(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {recorded, definition.name});
    }
  }

  // Puts the database in the journal mode `mode` (WAL for a name SQLite does not give one);
  // while another connection has it open it stays in the mode it is in.
  void EnterJournalMode(const QString& mode) {
    QString known = QStringLiteral("wal");
    for (const char* name : {"delete", "truncate", "persist", "memory", "wal", "off"})
      if (mode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) known = QLatin1String(name);
    try {
      db_.Value(QStringLiteral("PRAGMA journal_mode=%1").arg(known));
    } catch (const EDatabaseError&) {
      // Another connection is open: the mode cannot change now, and the rows are written as it
      // is (the program puts its card index in WAL again whenever it opens it).
    }
  }

  // The name and the statement of each index made by a statement (not one SQLite keeps
  // for a constraint).
  QVector<QPair<QString, QString>> Indexes() {
    QVector<QPair<QString, QString>> indexes;
    TSqliteStatement select(db_, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    while (select.Step()) indexes.append({select.Text(0), select.Text(1)});
    return indexes;
  }

  // The INSERT of `table`'s columns, prepared once for all its batches.
  TSqliteStatement& Insert(const TImportTable& table) {
    QStringList columns, marks;
    for (const QString& column : table.columns) {
      columns.append(SqlIdentifier(column));
      marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(SqlIdentifier(table.name), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!insert_ || sql != insertSql_) {
      insert_.reset();
      insert_ = std::make_unique<TSqliteStatement>(db_, sql);
      insertSql_ = sql;
    }
    return *insert_;
  }

  TSqliteDatabase db_;
  std::unique_ptr<TSqliteStatement> insert_;  // finalised before the connection closes
  QString insertSql_;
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

QVector<TImportCount> WriteImport(TImportTarget& target, const TImportStream& tables) {
  QVector<TImportCount> counts;
  target.InTransaction([&] {
    BeginImport(target);
    tables([&](const TImportTable& batch) {
      if (counts.isEmpty() || counts.last().table != batch.name) counts.append({batch.name, 0, 0});
      counts.last().read += batch.rows.size();
      AppendImported(target, batch);
    });
  });
  for (TImportCount& count : counts) count.written = target.RowCount(count.table);
  return counts;
}

QVector<TImportCount> WriteImport(TImportTarget& target, const QVector<TImportTable>& tables) {
  return WriteImport(target, [&tables](const TImportBatch& write) {
    for (const TImportTable& table : tables) write(table);
  });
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

TImportStream ImportedTables(const TJetImport& import, const QString& oldFile, const QString& account) {
  return StreamAhead([&import, oldFile, account](const TImportBatch& write) {
    import.Stream(write);
    write(ImportHistoryEntry(oldFile, account));
  });
}

std::unique_ptr<TImportTarget> SqliteImportTarget(const QString& dbPath) {
  return std::make_unique<TSqliteImportTarget>(dbPath);
}

QVector<TImportCount> WriteImport(const QString& dbPath, const TImportStream& tables) {
  return WriteImport(*SqliteImportTarget(dbPath), tables);
}

QVector<TImportCount> WriteImport(const QString& dbPath, const QVector<TImportTable>& tables) {
  return WriteImport(*SqliteImportTarget(dbPath), tables);
}
