#pragma once

#include "ChangeHistory.h"
#include "Sqlite.h"
#include "Store.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <vector>

// A table of one SQLite connection, opened for some of its columns. Reads every value as
// stored (see TSqliteStatement::DateValue). Keeps each statement it compiled, one for each
// shape of write (which columns are written, which are matched as dates), for the next
// write of that shape. An update's WHERE holds the rowid and the written columns exactly
// as read, a delete's every column, and so does an update that writes nothing: with no
// column of its own to compare, it must not take another's change for the user's.
class TSqliteTable final : public TStoreTable {
 public:
  // `db` outlives the table; a write refused for `readOnlyReason` when it is not empty.
  TSqliteTable(TSqliteDatabase& db, const QString& table, QVector<TStoreColumn> columns, QString readOnlyReason);

  qint64 RowCount() override;
  void ReadCells(TCellSink& sink) override;
  void ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) override;
  qint64 Insert(QVector<QVariant>& values) override;
  void Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) override;
  bool ReadRow(qint64 rowId, QVector<QVariant>& values) override;
  void Delete(qint64 rowId, const QVector<QVariant>& original) override;

  // Inserts `values` with the key its counted key column holds, in the transaction the
  // caller holds open, recorded as restored; refuses (ThrowKeyTaken) a key a row holds.
  void InsertRestored(QVector<QVariant>& values);
  // Records each later write in `history`'s table of changes under `account`, when the
  // database holds that table; otherwise writes stay unrecorded.
  void RecordInto(const TChangeHistory& history, const QString& account);

 private:
  // Runs the INSERT of `shape` (the columns written) in the open transaction, reads the row
  // back into `values` and returns its rowid.
  qint64 InsertRow(const QByteArray& shape, QVector<QVariant>& values);
  // Writes the entry of a change of row `rowId` in the open transaction, when writes are recorded.
  void Record(TChangeKind kind, qint64 rowId, const QVector<QVariant>& before, const QVector<QVariant>& after);
  // The statement compiled for `shape`, compiling `sql()` the first time.
  TSqliteStatement& Statement(QHash<QByteArray, std::shared_ptr<TSqliteStatement>>& kept, const QByteArray& shape,
                              const std::function<QString()>& sql);
  // The match of column `i` with its value as read: the SQL term, from the shape's code.
  QString MatchTerm(int i, char code) const;
  // How column `i` is matched with `original`: as a date when it was read as one.
  static char MatchCode(const QVariant& original);
  // The WHERE that finds the row by its rowid and the columns `shape` matches.
  QString RowMatch(const QByteArray& shape) const;
  // Reads the row into `values` when every value is still as in `original`; refuses
  // (ThrowRowChanged) when the row is gone or changed.
  void StillAsRead(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values);
  // Refuses (EDatabaseError) a name that is no column of the table.
  void RequireColumn(const QString& column);
  // Hands `sink` every row `select` (rowid, then the columns) steps through.
  void SendRows(TSqliteStatement& select, TCellSink& sink) const;
  // Reads the values of a row of `s` whose first column is the rowid into `values`.
  void ReadValues(const TSqliteStatement& s, QVector<QVariant>& values) const;
  void RequireWritable() const;

  TSqliteDatabase& db_;
  QString name_;        // as the program names it
  QString table_;       // quoted
  QString selectList_;  // rowid and the columns, quoted
  std::vector<char> dates_;
  QString readOnlyReason_;
  TChangeHistory history_;  // kept only when the database holds its table
  QString account_;
  QHash<QByteArray, std::shared_ptr<TSqliteStatement>> inserts_, updates_, deletes_, reads_;
};
