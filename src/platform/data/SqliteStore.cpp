#include "ConnectionString.h"
#include "Credentials.h"
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "SqliteConnection.h"
#include "Store.h"

#include <QFileInfo>

namespace {

void RequireFile(const QString& path) {
  if (!QFileInfo(path).isFile()) throw EDatabaseError(QStringLiteral("Could not find file '%1'").arg(path));
}

TCredentials Account(const TConnectionString& settings) {
  if (!settings.Value(QStringLiteral("Password")).isEmpty())
    return {settings.Value(QStringLiteral("User ID")), settings.Value(QStringLiteral("Password"))};
  const auto given = RunCredentials(settings.Value(QStringLiteral("User ID")));
  if (!given) throw EDatabaseError(QStringLiteral("Not a valid account name or password."));
  return *given;
}

}  // namespace

QString StoreProviderName() { return QStringLiteral("Normfond.SQLite"); }

std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString) {
  const auto settings = TConnectionString::Parse(connectionString);
  if (settings.Value(QStringLiteral("Provider")).compare(StoreProviderName(), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("Provider '%1' cannot be found. It may not be properly installed")
                             .arg(settings.Value(QStringLiteral("Provider"))));
  const QString database = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Data Source")));
  const QString workgroup = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Jet OLEDB:System database")));
  RequireFile(workgroup);
  RequireFile(database);
  const TCredentials account = Account(settings);
  CheckAccount(workgroup, account.userName, account.password);

  return std::make_unique<TSqliteConnection>(database, DatabaseAccess(database, true));
}
