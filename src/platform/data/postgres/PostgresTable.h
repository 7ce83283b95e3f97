#pragma once

#include "ChangeHistory.h"
#include "PgDatabase.h"
#include "Store.h"

#include <QByteArray>
#include <QHash>

#include <optional>

// A table as the server holds it: its name as spelled there, its columns and their types,
// and its key column (empty when it has none).
struct TPgTableInfo {
  QString name;
  QVector<TStoreColumn> columns;
  QHash<QString, Oid> types;
  QString key;
  qint64 estimatedRows = -1;  // the server's estimate when the table was looked up; negative: none
};

// A table of one PostgreSQL connection, opened for some of its columns. A row's identity
// is the table's key (one integer column, usually an identity column); a table without
// such a key is read in server order and cannot be written. The whole table is read by one
// binary COPY, streamed. Every write is one prepared statement, and so its own
// transaction, kept for the next write of its shape (which columns it writes); a recorded
// write is one statement with the insert of its entry (TPgRecordedWrite) wherever the entry
// can be told before the server stores the row, else the two in one transaction. An update
// matches the key and the columns it writes, an update that writes nothing and a delete
// every column.
class TPostgresTable final : public TStoreTable {
 public:
  // `db` outlives the table.
  TPostgresTable(TPgDatabase& db, TPgTableInfo info, QVector<TStoreColumn> columns);

  qint64 RowCount() override;
  // The server's estimate, kept from when the table was looked up, where it has one.
  qint64 RowsToReserve() override;
  void ReadCells(TCellSink& sink) override;
  void ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) override;
  qint64 Insert(QVector<QVariant>& values) override;
  void Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) override;
  bool ReadRow(qint64 rowId, QVector<QVariant>& values) override;
  void Delete(qint64 rowId, const QVector<QVariant>& original) override;

  // Inserts `values` with the key its key column holds, recorded as restored, in the open
  // transaction when there is one; refuses (ThrowKeyTaken) a key a row holds.
  void InsertRestored(QVector<QVariant>& values);
  // Records each later write in `history`'s table of changes under `account`, in the write's
  // transaction; the caller found that the database holds that table.
  void RecordInto(const TChangeHistory& history, const QString& account);

 private:
  // Runs `write` and writes the entry its change makes, marked with `token` when one is
  // given, in one transaction when writes are recorded; `write` alone otherwise. A commit
  // whose outcome is unknown leaves the token pending.
  void Recorded(const std::function<void()>& write, const std::function<TChangeRecord()>& record,
                const QString& token = {});
  // Runs the write `write()` makes (the first time only; its parameters `params`, returning
  // the key and the row) with the entry `entry` of its change in one statement, kept in
  // `kept` under `shape`, and returns the written row; an insert's entry takes the key the server assigns (see TPgRecordedWrite).
  // Nothing, and nothing run, when the entry's values cannot go with it. A connection lost
  // while the statement was its own transaction leaves `token` pending.
  std::optional<TPgResult> RecordedInOne(QHash<QByteArray, QString>& kept, const QByteArray& shape,
                                         const std::function<QString()>& write,
                                         const QVariantList& params, const TChangeRecord& entry, bool assignsKey,
                                         const QString& token = {});
  // The update of the columns that `shape` writes, their values $1 on, matching the key and
  // those columns as read from parameter `written` + 1 on, returning the row.
  QString UpdateSql(const QByteArray& shape, qsizetype written) const;
  // The recorded insert of `values` (`params` as `shape` writes them) in one statement,
  // its entry marked with `token`; nothing when writes are not recorded or the entry cannot
  // go with it (see RecordedInOne).
  std::optional<TPgResult> InsertedInOne(const QByteArray& shape, const QVariantList& params,
                                         const QVector<QVariant>& values, const QString& token);
  // `row` with each column that `shape` writes as the server will store `values` there;
  // nothing when the server may store one of them otherwise (see PgStoredValue).
  std::optional<QVector<QVariant>> StoredOver(QVector<QVariant> row, const QVector<QVariant>& values,
                                             const QByteArray& shape) const;
  // The index of the key among the columns, or -1.
  int KeyIndex() const;
  // The key of the row whose entry carries `token`, or nothing when none does.
  std::optional<qint64> StoredUnder(const QString& token);
  // Throws unless the table has a key, which a written row is found by.
  void RequireKey() const;
  // The INSERT of `shape` (the columns written), returning the row.
  const QString& InsertSql(const QByteArray& shape);
  // The statement of `shape` in `kept`, built by `sql()` the first time.
  const QString& Sql(QHash<QByteArray, QString>& kept, const QByteArray& shape, const std::function<QString()>& sql);
  // The match of column `i` with its value as read, given as parameter `param`.
  QString MatchTerm(int i, int param) const;
  // The match of the key ($1) and every column with its value as read ($2 on).
  QString WholeRowMatch() const;
  // Reads the values of a row whose first field is the key from `result` into `values`.
  void ReadValues(const TPgResult& result, QVector<QVariant>& values) const;

  TPgDatabase& db_;
  TPgTableInfo info_;
  QString target_;      // the table's name, quoted
  QString selectList_;  // the key, then the columns
  QHash<QByteArray, QString> inserts_, updates_, reads_;
  TChangeHistory history_;
  QString account_;
  // The token of an insert whose commit's outcome was lost: the next insert finds out
  // whether it was stored before it saves anything.
  QString pendingToken_;
};
