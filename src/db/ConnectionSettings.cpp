/*
 * Loads the per-user connection settings and joins them into the connection string. A missing
 * entry takes its default on each load and is not written back; the account name is the one
 * setting stored here.
 */
#include "ConnectionSettings.h"

#include "ConnectionString.h"
#include "Store.h"

#include <QSettings>

ConnectionSettings ConnectionSettings::Load() {
  QSettings s(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
  s.beginGroup(QStringLiteral("Connection"));
  return {s.value(QStringLiteral("Provider"), StoreProviderName()).toString(),
          s.value(QStringLiteral("DataSource"), QStringLiteral("Data\\Baza.dat")).toString(),
          s.value(QStringLiteral("SystemDatabase"), QStringLiteral("Data\\data.dm")).toString(),
          s.value(QStringLiteral("UserID"), qEnvironmentVariable("USER")).toString()};
}

void ConnectionSettings::ProposeUserId(const QString& userId) {
  QSettings s(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
  // The path "Connection/UserID" names the same entry that Load reads as UserID inside the group
  // Connection.
  s.setValue(QStringLiteral("Connection/UserID"), userId);
}

QString ConnectionSettings::ToConnectionString() const {
  // The password stays in the string as an empty pair, and `userId` is passed on as it was loaded.
  return TConnectionString::FromPairs({{QStringLiteral("Provider"), provider},
                                       {QStringLiteral("Password"), QString()},
                                       {QStringLiteral("User ID"), userId},
                                       {QStringLiteral("Data Source"), dataSource},
                                       {QStringLiteral("Persist Security Info"), QStringLiteral("True")},
                                       {QStringLiteral("Jet OLEDB:System database"), systemDatabase}})
      .ToString();
}
