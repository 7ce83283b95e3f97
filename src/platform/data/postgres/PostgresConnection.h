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
  using TStoreConnection::OpenTable;
  std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                         const TChangeHistory& history) override;
  void InsertRestored(const QVector<TRestoredRow>& rows) override;

 private:
  // The table named `table` as the server holds it, asked of the server once.
  const TPgTableInfo& Resolve(const QString& table);
  // Whether the database holds the table of changes `table`, asked of the server once, with
  // the session's role.
  bool KeepsHistory(const QString& table);

  TPgDatabase db_;
  QHash<QString, TPgTableInfo> tables_;
  QHash<QString, bool> historyTables_;
  QString account_;  // the session's role, once asked
};
