#pragma once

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

// Takes the cells of a table's rows one after another as a store reads them: each row starts
// with Row, then gives every column's value in column order, by one of the calls below.
class TCellSink {
 public:
  virtual ~TCellSink() = default;
  // A new row with identity `rowId` starts.
  virtual void Row(qint64 rowId) = 0;
  // The next column's value.
  virtual void Value(const QVariant& value) = 0;
  // The next column's value: the text of `size` bytes of UTF-8 at `utf8`, as
  // QString::fromUtf8 reads them.
  virtual void Utf8(const char* utf8, qsizetype size) { Value(QString::fromUtf8(utf8, size)); }
  // The next column's value: an integer (a qlonglong).
  virtual void Integer(qint64 value) { Value(QVariant(qlonglong(value))); }
};

// One connection of one data set to the store. Every write is its own transaction and
// carries the row's values as read, so a row changed meanwhile through another connection
// is refused rather than overwritten. Values are read as stored: a value the column's kind
// does not hold (a date text no date form reads, a number in a date column, a blob) comes
// as it is (QString, qlonglong, double, QByteArray), never as Null. Throws EDatabaseError
// on any failure, with a message that names the database file.
class TStoreConnection {
 public:
  virtual ~TStoreConnection() = default;
  // True when this connection can only read (a write-protected file or folder); every
  // write then throws EDatabaseError saying why, and changes nothing.
  virtual bool ReadOnly() const = 0;
  // The table's columns in table order; throws when the table does not exist.
  virtual QVector<TStoreColumn> Columns(const QString& table) = 0;
  // The number of rows of `table` now (lets a reader reserve room for them).
  virtual qint64 RowCount(const QString& table) = 0;
  // Reads every row of `columns` in table order; `row` gets the row identity and the values.
  virtual void ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
                       const std::function<void(qint64 rowId, QVector<QVariant>& values)>& row) = 0;
  // Reads as ReadAll does, handing `sink` the values cell by cell; a store that can gives
  // text and integers as they lie, without a Qt value for each. Through ReadAll unless
  // the store does better.
  virtual void ReadCells(const QString& table, const QVector<TStoreColumn>& columns, TCellSink& sink);
  // Inserts a row, returns its identity; the row is then read back into `values`
  // (so keys and defaults the store assigned are seen).
  virtual qint64 Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) = 0;
  // Writes the columns of `values` that differ from `original` over the row whose current
  // values still equal `original` (as read); nothing when no value differs.
  virtual void Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                      const QVector<QVariant>& original, const QVector<QVariant>& values) = 0;
  // Reads row `rowId` of `columns` into `values`, as ReadAll reads it; false, with `values`
  // untouched, when the row is no longer stored.
  virtual bool ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                       QVector<QVariant>& values) = 0;
  // Deletes the row whose current values still equal `original`.
  virtual void Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                      const QVector<QVariant>& original) = 0;
};

// Opens a connection from a connection string: checks the provider, both files and the
// account. Throws EDatabaseError with the user-facing message when it cannot.
std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString);

// Why a write was refused when another connection changed or deleted its row since it was
// read: the same words for every store.
QString RowChangedMessage();
// Refuses a write whose row another connection changed or deleted since it was read.
[[noreturn]] void ThrowRowChanged();

// The provider name that connection strings give for this store.
QString StoreProviderName();
