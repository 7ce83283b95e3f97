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

// The provider name that connection strings give for this store.
QString StoreProviderName();
