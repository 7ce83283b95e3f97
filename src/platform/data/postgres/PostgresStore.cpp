/*
 * Opens a PostgreSQL connection from connection settings: directly when they hold a password,
 * otherwise with the account that LogOn passes to the callback.
 */
#include "PostgresStore.h"

#include "Credentials.h"
#include "PostgresConnection.h"

QString PostgresProviderName() { return QStringLiteral("Normfond.PostgreSQL"); }

std::unique_ptr<TStoreConnection> OpenPostgresStore(const TConnectionString& settings) {
  const QString dataSource = settings.Value(QStringLiteral("Data Source"));
  const QString user = settings.Value(QStringLiteral("User ID"));
  const QString password = settings.Value(QStringLiteral("Password"));
  if (!password.isEmpty()) return std::make_unique<TPostgresConnection>(TPgLogin{dataSource, user, password});
  std::unique_ptr<TStoreConnection> connection;
  // A constructor that throws leaves `connection` empty, so the callback can be run again with
  // another account.
  LogOn(user, [&](const TCredentials& account) {
    connection = std::make_unique<TPostgresConnection>(TPgLogin{dataSource, account.userName, account.password});
  });
  return connection;
}
