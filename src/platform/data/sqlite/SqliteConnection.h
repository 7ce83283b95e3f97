#pragma once

#include "DatabaseAccess.h"
#include "Sqlite.h"
#include "Store.h"

// The store's connection to one SQLite database file, for one data set; its tables are
// TSqliteTable.
class TSqliteConnection final : public TStoreConnection {
 public:
  // Opens `path` the way `access` says, waiting up to `options`' busy timeout for other
  // writers; a writable connection is put in WAL mode (refused when the database does not
  // take it), and its saves take their turn with the other writers.
  // `account` is the name its writes are recorded under.
  TSqliteConnection(const QString& path, const TDatabaseAccess& access, const TSqliteOptions& options = {},
                    QString account = {});

  bool ReadOnly() const override;
  QVector<TStoreColumn> Columns(const QString& table) override;
  using TStoreConnection::OpenTable;
  std::unique_ptr<TStoreTable> OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                         const TChangeHistory& history) override;
  void InsertRestored(const QVector<TRestoredRow>& rows) override;

 private:
  TSqliteDatabase db_;
  QString readOnlyReason_;
  QString account_;
};
