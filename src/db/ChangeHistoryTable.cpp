/*
 * Gives a card index file its table of changes when the file lacks one. The checks run from the
 * connection string to the file to its access, and the database is opened after all of them pass.
 */
#include "ChangeHistoryTable.h"

#include "ConnectionString.h"
#include "DatabaseAccess.h"
#include "Schema.h"
#include "Sqlite.h"
#include "Store.h"
#include "TableDefinitions.h"

#include <QFileInfo>

void AddHistoryTableWhereWritable(const QString& connectionString) {
  const TConnectionString settings = TConnectionString::Parse(connectionString);
  // Another provider means the card index is not kept in such a file, so its Data Source must not
  // be taken for a path.
  if (settings.Value(QStringLiteral("Provider")).compare(StoreProviderName(), Qt::CaseInsensitive) != 0) return;
  const QString path = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Data Source")));
  if (!QFileInfo(path).isFile()) return;  // the data sets' opening says what is missing
  const TDatabaseAccess access = DatabaseAccess(path, false);
  if (!access.readOnlyReason.isEmpty()) return;
  TSqliteDatabase db(path, access.mode);
  if (!HasTable(db, HistoryTableDefinition().name)) AddHistoryTable(db);
}
