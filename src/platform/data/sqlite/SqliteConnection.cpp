/*
 * Opens one SQLite file for the store and hands out its tables. The constructor settles whether
 * the connection may write: a reason kept in readOnlyReason_ means no, and it goes on to each
 * table so that writes there are refused with the same words. A writable connection is switched to
 * its journal mode and joins the queue of writers. Restored rows are written together in one
 * transaction.
 */
#include "SqliteConnection.h"

#include "SqliteError.h"
#include "SqliteTable.h"
#include "StoreNotice.h"
#include "Wording.h"

namespace {
// Tells once per card index that its database lies on a network share, and what that means.
void TellNetworkShareNotice(const QString& path) {
  TellStoreNotice(Worded("The card index '%1' lies on a network share, where SQLite cannot keep its write-ahead "
                         "log: it is opened with a rollback journal instead, and locking over the network may "
                         "fail when several workstations write at once. A PostgreSQL server (provider "
                         "Normfond.PostgreSQL) is the safe way for several workstations",
                         "Картотека «%1» лежит в сетевой папке, где SQLite не может вести журнал упреждающей "
                         "записи: она открыта с обычным журналом отката, и блокировка по сети может не "
                         "сработать, когда в картотеку пишут сразу несколько рабочих мест. Для нескольких "
                         "рабочих мест надёжен сервер PostgreSQL (поставщик Normfond.PostgreSQL)")
                      .arg(path));
}
}  // namespace

TSqliteConnection::TSqliteConnection(const QString& path, const TDatabaseAccess& access, const TSqliteOptions& options,
                                     QString account)
    : db_(path, access.mode, options), readOnlyReason_(access.readOnlyReason), account_(std::move(account)) {
  if (readOnlyReason_.isEmpty() && db_.ReadOnly())  // write-protected since the access was judged
    readOnlyReason_ = ReadOnlyFileMessage(path);
  // Setting the journal mode may write to the file, so a read-only connection stops before it.
  if (!readOnlyReason_.isEmpty()) return;
  if (db_.EnterWal()) TellNetworkShareNotice(path);
  db_.TakeTurns();
}

bool TSqliteConnection::ReadOnly() const { return !readOnlyReason_.isEmpty(); }

QVector<TStoreColumn> TSqliteConnection::Columns(const QString& table) {
  TSqliteStatement info(db_, QStringLiteral("PRAGMA table_info(%1)").arg(SqlIdentifier(table)));
  QVector<TStoreColumn> columns;
  int keyColumns = 0;
  while (info.Step()) {
    TStoreColumn c{info.Text(1), info.Text(2), false};
    // Column 5 is the column's place in the primary key, from 1, or 0 outside it. A key of (a, b)
    // gives 1 and 2, so keyColumns ends at 2 and neither counts as assigned by the store.
    const bool key = info.Int64(5) > 0;
    keyColumns += key ? 1 : 0;
    c.autoIncrement = key && c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    columns.push_back(c);
  }
  // Only a key of one INTEGER column is the rowid, which the store assigns; a column of a
  // longer key holds what the user gives it.
  if (keyColumns > 1)
    for (TStoreColumn& c : columns) c.autoIncrement = false;
  if (columns.isEmpty())
    throw EDatabaseError(Worded("Table '%1' not found in the database '%2'", "Таблица «%1» не найдена в базе данных «%2»").arg(table, db_.Path()));
  return columns;
}

std::unique_ptr<TStoreTable> TSqliteConnection::OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                                          const TChangeHistory& history) {
  // The table keeps a reference to db_, so it must not outlive this connection.
  auto opened = std::make_unique<TSqliteTable>(db_, table, columns, readOnlyReason_);
  if (history.Keeps() && !ReadOnly()) opened->RecordInto(history, account_);
  return opened;
}

void TSqliteConnection::InsertRestored(const QVector<TRestoredRow>& rows) {
  if (ReadOnly()) throw EDatabaseError(readOnlyReason_);
  // One transaction for the whole list: a row that throws takes back the rows before it. The
  // table's InsertRestored() opens none itself, as SQLite does not nest BEGIN.
  TSqliteTransaction tx(db_);
  for (const TRestoredRow& row : rows) {
    TSqliteTable table(db_, row.table, row.columns, readOnlyReason_);
    if (row.history.Keeps()) table.RecordInto(row.history, account_);
    QVector<QVariant> values = row.values;
    table.InsertRestored(values);
  }
  tx.Commit();
}
