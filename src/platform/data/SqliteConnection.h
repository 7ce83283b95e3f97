#pragma once

#include "DatabaseAccess.h"
#include "Sqlite.h"
#include "Store.h"

// The store's connection to one SQLite database file, for one data set. Reads every value
// as stored (see TSqliteStatement::DateValue); an update writes only the columns whose
// values changed (checking that the row is still as read when none did), and its WHERE,
// like a delete's, holds every value exactly as read.
class TSqliteConnection final : public TStoreConnection {
 public:
  // Opens `path` the way `access` says; a writable connection is put in WAL mode and
  // refused when the database does not take it.
  TSqliteConnection(const QString& path, const TDatabaseAccess& access);

  bool ReadOnly() const override;
  QVector<TStoreColumn> Columns(const QString& table) override;
  qint64 RowCount(const QString& table) override;
  void ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
               const std::function<void(qint64, QVector<QVariant>&)>& row) override;
  void ReadCells(const QString& table, const QVector<TStoreColumn>& columns, TCellSink& sink) override;
  qint64 Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) override;
  void Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original, const QVector<QVariant>& values) override;
  void Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original) override;
  bool ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
               QVector<QVariant>& values) override;

 private:
  void RequireWritable() const;
  void RequireOneRow() const;

  TSqliteDatabase db_;
  QString readOnlyReason_;
};
