#include "CopyCommand.h"

#include "PostgresConnection.h"
#include "ServerCommands.h"
#include "ServerWriter.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"
#include "WorkingFolder.h"

#include <QFileInfo>

#include <memory>
#include <optional>

std::unique_ptr<TStoreConnection> OpenCardIndex(const QString& target) {
  if (NamesServer(target)) return std::make_unique<TPostgresConnection>(ServerLogin(target));
  const QString path = FilesIn(target).database;
  if (!QFileInfo(path).isFile())
    throw Exception(QStringLiteral("%1 holds no card index; make one with 'normfond-admin init' first").arg(path));
  return std::make_unique<TSqliteConnection>(path, DatabaseAccess(path, false));
}

namespace {

// The card index `target` names, to write into; `server` holds its connection when it is
// a server's.
std::unique_ptr<TImportTarget> OpenTarget(const QString& target, std::optional<TPgDatabase>& server) {
  if (!NamesServer(target)) return SqliteImportTarget(FilesIn(target).database);
  server.emplace(ServerLogin(target));
  return std::make_unique<TServerImportTarget>(*server);
}
}  // namespace

bool HoldsTable(TStoreConnection& store, const QString& table) {
  try {
    store.Columns(table);
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

TImportTable ReadWholeTable(TStoreConnection& store, const QString& name, const TColumnFilter& keep) {
  TImportTable table{name, {}, {}};
  QVector<TStoreColumn> columns;
  for (const TStoreColumn& column : store.Columns(name))
    if (keep(name, column.name)) {
      columns << column;
      table.columns << column.name;
    }
  table.rows.reserve(store.RowCount(name));
  store.ReadAll(name, columns,
                [&](qint64, QVector<QVariant>& values) { table.rows.append(QVariantList(values.begin(), values.end())); });
  return table;
}

QVector<TImportTable> ReadCardIndex(TStoreConnection& store, const TColumnFilter& keep) {
  QVector<TImportTable> tables;
  for (const TableDefinition& definition : TableDefinitions()) tables << ReadWholeTable(store, definition.name, keep);
  return tables;
}

int Copy(const AdminArguments& a, const TPrintLine& print) {
  const auto source = OpenCardIndex(a.copyFrom);
  const auto destination = OpenCardIndex(a.dir);
  std::optional<TPgDatabase> server;
  const auto target = OpenTarget(a.dir, server);
  RefuseFilled(*target);  // before the source is read, which may take long
  const auto destinationHas = [&](const QString& table, const QString& column) {
    for (const TStoreColumn& c : destination->Columns(table))
      if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    print(QStringLiteral("%1.%2 is not copied: %3 has no such column").arg(table, column, TargetName(a.dir)));
    return false;
  };
  QVector<TImportTable> tables = ReadCardIndex(*source, destinationHas);
  const QString history = HistoryTableDefinition().name;
  if (HoldsTable(*source, history)) {
    if (HoldsTable(*destination, history))
      tables << ReadWholeTable(*source, history, destinationHas);
    else
      print(QStringLiteral("The table of changes %1 is not copied: %2 has none; add it with 'normfond-admin upgrade'")
                .arg(history, TargetName(a.dir)));
  }
  PrintCounts(WriteImport(*target, tables), print);
  print(QStringLiteral("Copied the card index of %1 into %2.").arg(TargetName(a.copyFrom), TargetName(a.dir)));
  return 0;
}
