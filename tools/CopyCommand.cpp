/*
 * Copies a card index between working folders and servers, in either direction. Both ends are
 * opened for reading, and the destination a second time for writing; its read connection only
 * tells which columns and tables it can take. CopyTables moves the rows, and PrintCounts compares
 * the totals before success is reported.
 */
#include "CopyCommand.h"

#include "HistoryEntries.h"
#include "PostgresConnection.h"
#include "ServerCommands.h"
#include "ServerWriter.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"
#include "WorkingFolder.h"

#include <QFileInfo>

#include <memory>
#include <optional>

std::unique_ptr<TStoreConnection> OpenCardIndex(const QString& target, const QString& account) {
  if (NamesServer(target)) return std::make_unique<TPostgresConnection>(ServerLogin(target));
  const QString path = FilesIn(target).database;
  if (!QFileInfo(path).isFile())
    throw Exception(QStringLiteral("%1 holds no card index; make one with 'normfond-admin init' first").arg(path));
  return std::make_unique<TSqliteConnection>(path, DatabaseAccess(path, false), TSqliteOptions{}, account);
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

int Copy(const AdminArguments& a, const TPrintLine& print) {
  const auto source = OpenCardIndex(a.copyFrom);
  const auto destination = OpenCardIndex(a.dir);
  // Declared before the target so that it is destroyed after it: a server's target writes through
  // this connection. It stays empty for a folder.
  std::optional<TPgDatabase> server;
  const auto target = OpenTarget(a.dir, server);
  RefuseFilled(*target);  // before anything is read or said of the columns
  // CopiedTable asks this filter once per source column, so each column left out is reported once.
  // Names are compared without regard to case.
  const auto destinationHas = [&](const QString& table, const QString& column) {
    for (const TStoreColumn& c : destination->Columns(table))
      if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    print(QStringLiteral("%1.%2 is not copied: %3 has no such column").arg(table, column, TargetName(a.dir)));
    return false;
  };
  QVector<TCopiedTable> tables = CardIndexTables(*source, destinationHas);
  const QString history = HistoryTableDefinition().name;
  // A source without a table of changes is passed over silently; a destination without one costs a
  // printed line, and the cards are still copied.
  if (KeepsHistory(*source)) {
    if (KeepsHistory(*destination))
      tables << CopiedTable(*source, history, destinationHas);
    else
      print(QStringLiteral("The table of changes %1 is not copied: %2 has none; add it with 'normfond-admin upgrade'")
                .arg(history, TargetName(a.dir)));
  }
  // The transaction has ended by the time PrintCounts runs, so a mismatch it throws suppresses the
  // closing line but does not undo the rows.
  PrintCounts(CopyTables(*source, tables, *target), print);
  print(QStringLiteral("Copied the card index of %1 into %2.").arg(TargetName(a.copyFrom), TargetName(a.dir)));
  return 0;
}
