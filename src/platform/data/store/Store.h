#pragma once

#include "CellSink.h"

struct TChangeHistory;
struct TRestoredRow;

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// One column of a stored table as the store reports it.
struct TStoreColumn {
  QString name;
  QString declaredType;
  bool autoIncrement = false;  // an integer key the store assigns
};

// One table of a store, opened for a set of its columns: reads and writes those columns,
// keeping what it prepared for them from one call to the next. Every write is its own
// transaction. An update writes the columns whose values differ from the row as read (as
// SameStoredValue judges, for every store) and is refused when another connection changed
// one of those columns (or deleted the row) meanwhile; a change elsewhere in the row is
// kept. A delete is refused when any value of the row changed. Values are read as stored:
// a value the column's kind does not hold (a date text no date form reads, a number in a
// date column, a blob) comes as it is (QString, qlonglong, double, QByteArray), never as
// Null. Throws EDatabaseError on any failure, with a message that names the database.
// Lives no longer than its connection.
class TStoreTable {
 public:
  virtual ~TStoreTable() = default;
  TStoreTable(const TStoreTable&) = delete;
  TStoreTable& operator=(const TStoreTable&) = delete;

  // The columns the table was opened for, in the order every value vector holds them.
  const QVector<TStoreColumn>& Columns() const { return columns_; }
  // The number of rows now (lets a reader reserve room for them).
  virtual qint64 RowCount() = 0;
  // About the number of rows a read of the table gives, for a reader to reserve room:
  // RowCount, or a store's estimate that costs no pass over the table.
  virtual qint64 RowsToReserve() { return RowCount(); }
  // Reads every row in table order, handing `sink` the row identity and the values cell by
  // cell; text and integers as they lie where the store can, without a Qt value for each.
  virtual void ReadCells(TCellSink& sink) = 0;
  // As ReadCells, only the rows whose column `column` (any column of the table, read or
  // not) equals `value` (a Null matches no row); the value is bound, never part of the SQL
  // text, and the store's index on that column serves where it has one.
  virtual void ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) = 0;
  // Inserts a row, returns its identity; the row is then read back into `values` (so keys
  // and defaults the store assigned are seen).
  virtual qint64 Insert(QVector<QVariant>& values) = 0;
  // Writes the values of `values` that differ from `original` (the row as read) and reads
  // the row as now stored back into `values`, so changes made meanwhile to other columns
  // are seen. Refused (ThrowRowChanged) when the row is gone or a written column no longer
  // holds its value of `original`; when no value differs, when any column does not.
  virtual void Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) = 0;
  // Reads row `rowId` into `values`, as ReadCells reads it; false, with `values` untouched,
  // when the row is no longer stored.
  virtual bool ReadRow(qint64 rowId, QVector<QVariant>& values) = 0;
  // Deletes the row whose current values still equal `original`.
  virtual void Delete(qint64 rowId, const QVector<QVariant>& original) = 0;

 protected:
  explicit TStoreTable(QVector<TStoreColumn> columns) : columns_(std::move(columns)) {}

 private:
  QVector<TStoreColumn> columns_;
};

// One connection to the store, for one data set (see TStoreTable for what its reads and
// writes promise). Throws EDatabaseError on any failure, with a message that names the
// database. The calls naming a table open it for that one call, for callers that read or
// write a table once.
class TStoreConnection {
 public:
  virtual ~TStoreConnection() = default;
  // True when this connection can only read (a write-protected file or folder); every
  // write then throws EDatabaseError saying why, and changes nothing.
  virtual bool ReadOnly() const = 0;
  // The table's columns in table order; throws when the table does not exist.
  virtual QVector<TStoreColumn> Columns(const QString& table) = 0;
  // Opens `table` for `columns` (some of Columns(table), in any order); the handle lives
  // no longer than this connection. Its writes are recorded as `history` says, each in the
  // write's own transaction, when the store holds that table of changes; a store without it
  // records nothing.
  virtual std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                                 const TChangeHistory& history) = 0;
  // Inserts `rows` in their order with the keys their values hold, all in one transaction,
  // each recorded as restored (TChangeKind::Restored) as its `history` says: all or nothing.
  // Refuses (ThrowKeyTaken) a key that a row of its table holds now, storing nothing.
  virtual void InsertRestored(const QVector<TRestoredRow>& rows) = 0;
  // As OpenTable above, recording nothing.
  std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns);

  // As TStoreTable::RowCount, of `table`.
  qint64 RowCount(const QString& table);
  // Reads every row of `columns` in table order; `row` gets the row identity and the values.
  void ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
               const std::function<void(qint64 rowId, QVector<QVariant>& values)>& row);
  // As ReadAll, only the rows whose `column` holds `value` (TStoreTable::ReadMatching).
  void ReadMatching(const QString& table, const QVector<TStoreColumn>& columns, const QString& column,
                    const QVariant& value, const std::function<void(qint64 rowId, QVector<QVariant>& values)>& row);
  // As TStoreTable::Insert.
  qint64 Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values);
  // As TStoreTable::Update; the row as now stored is not handed back.
  void Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original, const QVector<QVariant>& values);
  // As TStoreTable::ReadRow.
  bool ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId, QVector<QVariant>& values);
  // As TStoreTable::Delete.
  void Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original);
};

// Opens a connection from a connection string: checks the provider, both files and the
// account. An SQLite store takes the option "Busy Timeout", the milliseconds a statement
// waits for another program's write (5000 when absent). Throws EDatabaseError with the
// user-facing message when it cannot.
std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString);
// True when the store of `connectionString` may be connected to on any thread: it tells
// nothing while it connects and asks only through LogOn (a PostgreSQL server); an SQLite
// store tells its notices on the program's own thread.
bool StoreConnectsOnAnyThread(const QString& connectionString);

// Why a write was refused when another connection changed or deleted its row since it was
// read: the same words for every store.
QString RowChangedMessage();
// Refuses a write whose row another connection changed or deleted since it was read.
[[noreturn]] void ThrowRowChanged();

// The provider name that connection strings give for this store.
QString StoreProviderName();
