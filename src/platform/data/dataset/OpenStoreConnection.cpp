/*
 * Opens the store that a connection string names, choosing it by the "Provider" setting.
 * PostgreSQL settings are handed on whole. For SQLite the options, the two files and the account
 * are checked in that order, and only then is the connection made, so a faulty setting or missing
 * file is reported before any login is asked for.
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
  // isFile is also false for a directory, so a path to a folder is refused like a missing one.
  if (!QFileInfo(path).isFile()) throw EDatabaseError(Worded("Could not find file '%1'", "Не найден файл «%1»").arg(path));
}

// Checks the account of `settings` against `workgroup`; without a password in the settings
// the run's account is used, asked for until accepted or cancelled. Returns the account's name.
QString CheckSettingsAccount(const TConnectionString& settings, const QString& workgroup) {
  const QString name = settings.Value(QStringLiteral("User ID"));
  const QString password = settings.Value(QStringLiteral("Password"));
  // An empty password counts as none given. The name returned is the one LogOn accepted, which the
  // user may have entered in place of the one in the settings.
  if (password.isEmpty()) return LogOn(workgroup, name).userName;
  // No result is looked at here, so only an exception can stop the opening.
  CheckAccount(workgroup, name, password);
  return name;
}

// The options the settings give the connection: "Busy Timeout", how many milliseconds a
// save waits for another program's write (the default when absent).
TSqliteOptions SqliteOptions(const TConnectionString& settings) {
  TSqliteOptions options;
  const QString key = QStringLiteral("Busy Timeout");
  if (!settings.Has(key)) return options;
  bool number = false;
  options.busyTimeoutMs = settings.Value(key).trimmed().toInt(&number);
  // toInt clears `number` for text that is no whole number or does not fit an int: " 250 " gives
  // 250 and 0 is accepted, while "5s" and "-1" are refused.
  if (!number || options.busyTimeoutMs < 0)
    throw EDatabaseError(Worded("The connection option '%1' takes a number of milliseconds, not '%2'",
                                "Параметр подключения «%1» задаётся числом миллисекунд, а не «%2»")
                             .arg(key, settings.Value(key)));
  return options;
}

}  // namespace

QString StoreProviderName() { return QStringLiteral("Normfond.SQLite"); }

std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString) {
  const auto settings = TConnectionString::Parse(connectionString);
  if (settings.Value(QStringLiteral("Provider")).compare(PostgresProviderName(), Qt::CaseInsensitive) == 0)
    return OpenPostgresStore(settings);
  if (settings.Value(QStringLiteral("Provider")).compare(StoreProviderName(), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(Worded("Provider '%1' cannot be found. It may not be properly installed", "Поставщик «%1» не найден: возможно, он установлен неправильно")
                             .arg(settings.Value(QStringLiteral("Provider"))));
  const QString database = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Data Source")));
  const QString workgroup = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Jet OLEDB:System database")));
  const TSqliteOptions options = SqliteOptions(settings);
  RequireFile(workgroup);
  RequireFile(database);
  const QString account = CheckSettingsAccount(settings, workgroup);
  // The account travels with the connection under the name that passed the check above.
  return std::make_unique<TSqliteConnection>(database, DatabaseAccess(database, true), options, account);
}

bool StoreConnectsOnAnyThread(const QString& connectionString) {
  // Looks only at the provider and connects to nothing. SQLite and unknown providers both give
  // false, so a caller that then prepares them on its own thread meets their login box or error
  // there.
  return TConnectionString::Parse(connectionString).Value(QStringLiteral("Provider")).compare(PostgresProviderName(), Qt::CaseInsensitive) == 0;
}
