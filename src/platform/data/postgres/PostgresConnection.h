#pragma once

#include "PgDatabase.h"
#include "Store.h"

#include <QHash>

// The store's connection to a PostgreSQL database, for one data set. A row's identity is
// its table's key (one integer column, usually an identity column); a table without such
// a key is read in server order and cannot be written. The whole table is read by one
// binary COPY, streamed. Every write is one statement, and so its own transaction; an
// update or delete carries every value as read, and an update writes only the changed
// columns.
class TPostgresConnection final : public TStoreConnection {
 public:
  // Connects with `login`; throws ELoginRefused or EDatabaseError (see TPgDatabase).
  explicit TPostgresConnection(const TPgLogin& login);

  bool ReadOnly() const override;
  QVector<TStoreColumn> Columns(const QString& table) override;
  qint64 RowCount(const QString& table) override;
  void ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
               const std::function<void(qint64, QVector<QVariant>&)>& row) override;
  qint64 Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) override;
  void Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original, const QVector<QVariant>& values) override;
  void Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original) override;
  bool ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
               QVector<QVariant>& values) override;

 private:
  // A table as the server holds it: its name as spelled there, its columns and their
  // types, and its key column (empty when it has none).
  struct Table {
    QString name;
    QVector<TStoreColumn> columns;
    QHash<QString, Oid> types;
    QString key;
  };
  const Table& Resolve(const QString& table);
  const Table& Writable(const QString& table);
  QString SelectList(const Table& t, const QVector<TStoreColumn>& columns) const;
  QString MatchSql(const Table& t, const QVector<TStoreColumn>& columns, int firstParam) const;

  TPgDatabase db_;
  QHash<QString, Table> tables_;
};
