#pragma once

#include "PgDatabase.h"
#include "PostgresTable.h"
#include "Store.h"

#include <QHash>

// The store's connection to a PostgreSQL database, for one data set; its tables are
// TPostgresTable.
class TPostgresConnection final : public TStoreConnection {
 public:
  // Connects with `login`; throws ELoginRefused or EDatabaseError (see TPgDatabase).
  explicit TPostgresConnection(const TPgLogin& login);

  bool ReadOnly() const override;
  QVector<TStoreColumn> Columns(const QString& table) override;
  std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns) override;

 private:
  // The table named `table` as the server holds it, asked of the server once.
  const TPgTableInfo& Resolve(const QString& table);

  TPgDatabase db_;
  QHash<QString, TPgTableInfo> tables_;
};
