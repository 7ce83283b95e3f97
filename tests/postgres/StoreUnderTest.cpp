/*
 * Lets one test suite run unchanged against an SQLite file and a PostgreSQL database.
 * MakeStoreUnderTest picks an adapter by name, and each adapter owns a test database that lives as
 * long as it does. The adapters hide what differs between the stores: how a connection string is
 * made unreachable, how parameters are written, and whether a server can be lost. Results of Exec
 * pass through one normalising step, so the suite compares the same values for both.
 */
#include "StoreUnderTest.h"

#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "PostgresStore.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QSettings>
#include <QDir>

#include <gtest/gtest.h>

namespace {
// Turns a date and time into text to the second and passes other values on as they are. The suite
// can then expect one text, such as "1987-03-01 09:15:00", from either store.
QVariant Normalised(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QDateTime)
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return value;
}

class SqliteUnderTest final : public StoreUnderTest {
 public:
  QString LoginConnectionString(const QString& user, const QString& password) const override {
    return TestDatabase::ConnectionString(user, password);
  }
  QString UnreachableConnectionString() const override {
    // The replacement works only while the data source is spelled exactly like this in the
    // connection string. If nothing matched, the string would stay reachable and the test for an
    // unreachable database would fail.
    return ConnectionString().replace(QStringLiteral("Data Source=Data\\Baza.dat"), QStringLiteral("Data Source=") + Missing());
  }
  QString UnreachableName() const override { return Missing(); }
  QString Name() const override { return db_.DatabasePath(); }
  QVariant Exec(const QString& sql, const QVariantList& params) const override { return Normalised(db_.Exec(sql, params)); }
  bool IsServer() const override { return false; }
  void LoseServer() const override {}
  void RestoreServer() const override {}
  void UseInWindows() const override {}

 private:
  // Nothing here creates the folder "gone", so the path cannot be opened.
  QString Missing() const { return db_.Dir() + QStringLiteral("/gone/Baza.dat"); }
  TestDatabase db_;
};

class PostgresUnderTest final : public StoreUnderTest {
 public:
  QString LoginConnectionString(const QString& user, const QString& password) const override {
    return db_.ConnectionString(user, password);
  }
  QString UnreachableConnectionString() const override {
    // Only the socket folder is swapped for an empty one; the rest of the string stays valid, so
    // the failure comes from the missing server.
    return ConnectionString().replace(TestServer().SocketDir(), Unreachable());
  }
  QString UnreachableName() const override { return Unreachable(); }
  QString Name() const override { return TestServer().SocketDir(); }
  // "?" become $1, $2, ... in their order (the suite's SQL holds no "?" of its own).
  QVariant Exec(const QString& sql, const QVariantList& params) const override {
    QString numbered;
    int n = 0;
    // For example "VALUES (?, ?, 1, ?)" becomes "VALUES ($1, $2, 1, $3)". The count starts again
    // at 1 in each call.
    for (const QChar c : sql) numbered += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(c);
    return Normalised(db_.Exec(numbered, params));
  }
  bool IsServer() const override { return true; }
  void LoseServer() const override { db_.CutConnections(); }
  void RestoreServer() const override { db_.AllowConnections(); }
  void UseInWindows() const override {
    // These settings outlive this object, so a test that calls this has to clear them itself. No
    // password is written.
    QSettings settings(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
    settings.beginGroup(QStringLiteral("Connection"));
    settings.setValue(QStringLiteral("Provider"), PostgresProviderName());
    settings.setValue(QStringLiteral("DataSource"), db_.DataSource());
    settings.setValue(QStringLiteral("UserID"), QStringLiteral("tester"));
  }

 private:
  // A socket folder where no server listens.
  QString Unreachable() const { return dir_.path(); }
  PgTestDatabase db_;
  // Must live as long as the adapter, because the folder is removed when this member is destroyed.
  QTemporaryDir dir_;
};
}  // namespace

std::unique_ptr<StoreUnderTest> MakeStoreUnderTest(const std::string& kind) {
  // Any other name gives the SQLite store.
  if (kind == "PostgreSQL") return std::make_unique<PostgresUnderTest>();
  return std::make_unique<SqliteUnderTest>();
}
