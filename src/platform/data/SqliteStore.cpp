/*
 * Opens the store that a connection string names. The provider is looked at first: the PostgreSQL
 * one gets the parsed settings at once, and an unknown one is refused. For SQLite both files must
 * exist and the account must pass before the database is opened, so a refused account never
 * reaches the connection's constructor.
 */
#include "ConnectionString.h"
#include "Credentials.h"
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "PostgresStore.h"
#include "SqliteConnection.h"
#include "Store.h"
#include "Wording.h"

#include <QFileInfo>

namespace {

void RequireFile(const QString& path) {
  // isFile is false for a folder too, so a path to a folder gives the same message as a missing
  // file.
  if (!QFileInfo(path).isFile()) throw EDatabaseError(Worded("Could not find file '%1'", "Не найден файл «%1»").arg(path));
}

// Checks the account of `settings` against `workgroup`; without a password in the settings
// the run's account is used, asked for until accepted or cancelled.
void CheckSettingsAccount(const TConnectionString& settings, const QString& workgroup) {
  const QString name = settings.Value(QStringLiteral("User ID"));
  const QString password = settings.Value(QStringLiteral("Password"));
  if (password.isEmpty()) LogOn(workgroup, name);
  else CheckAccount(workgroup, name, password);
}

}  // namespace

QString StoreProviderName() { return QStringLiteral("Normfond.SQLite"); }

std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString) {
  const auto settings = TConnectionString::Parse(connectionString);
  if (settings.Value(QStringLiteral("Provider")).compare(PostgresProviderName(), Qt::CaseInsensitive) == 0)
    return OpenPostgresStore(settings);
  if (settings.Value(QStringLiteral("Provider")).compare(StoreProviderName(), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("Provider '%1' cannot be found. It may not be properly installed")
                             .arg(settings.Value(QStringLiteral("Provider"))));
  const QString database = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Data Source")));
  const QString workgroup = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Jet OLEDB:System database")));
  // Checked first, so when both files are missing the message names the workgroup file.
  RequireFile(workgroup);
  RequireFile(database);
  CheckSettingsAccount(settings, workgroup);

  return std::make_unique<TSqliteConnection>(database, DatabaseAccess(database, true));
}
