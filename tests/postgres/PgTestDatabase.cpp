/*
 * Gives a test a database of its own on the shared server and drops it afterwards. Whole databases
 * are created, dropped, closed and reopened over short-lived connections to `postgres`, while a
 * test's own SQL runs over admin_, a superuser connection kept for the object's life. The program
 * under test comes in separately, as the clerk, through the connection string or the settings. SQL
 * errors are recorded as test failures instead of being thrown.
 */
#include "PgTestDatabase.h"

#include "PgTestServer.h"
#include "PostgresStore.h"

#include <QRandomGenerator>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
// Opens a new connection on every call; used as a temporary, it closes at the end of the
// statement.
TPgDatabase AdminOf(const QString& database) { return TPgDatabase(TPgLogin{TestServer().AdminDataSource(database), {}, {}}); }
}  // namespace

// The random part is padded to 16 hexadecimal digits, so "test_" and it take 21 characters.
// PostgreSQL cuts names at 63 bytes, which leaves 42 for the prefix.
PgTestDatabase::PgTestDatabase(bool cardIndex, const QString& prefix)
    : name_(prefix + QStringLiteral("test_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))) {
  try {
    // PostgreSQL copies a template only while nobody else is connected to it, so no connection to
    // the card index template may stay open during the tests. template0 is the server's own
    // untouched template.
    AdminOf(QStringLiteral("postgres"))
        .ExecScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                        .arg(TPgDatabase::Quoted(name_), cardIndex ? QString::fromLatin1(PgTestServer::kTemplate) : QStringLiteral("template0")));
    admin_ = std::make_unique<TPgDatabase>(TPgLogin{TestServer().AdminDataSource(name_), {}, {}});
  } catch (const Exception& e) {
    // The object still exists after this, with admin_ null; Column then reports "no test database"
    // for each statement.
    ADD_FAILURE() << "cannot make the test database: " << e.Message().toStdString();
  }
}

PgTestDatabase::~PgTestDatabase() {
  // The object's own connection closes first; FORCE then ends those that data sets may still hold.
  // IF EXISTS covers a constructor that failed, and the catch keeps an exception from leaving the
  // destructor, which would end the program.
  admin_.reset();
  try {
    AdminOf(QStringLiteral("postgres")).ExecScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TPgDatabase::Quoted(name_)));
  } catch (const Exception& e) {
    ADD_FAILURE() << "cannot drop the test database: " << e.Message().toStdString();
  }
}

QString PgTestDatabase::DataSource() const { return TestServer().DataSource(name_); }

QString PgTestDatabase::ConnectionString(const QString& user, const QString& password) const {
  // The text names the password before the user, so the arguments follow that order and not the
  // order of the parameters.
  return QStringLiteral("Provider=%1;Password=%2;User ID=%3;Data Source=%4;Persist Security Info=True")
      .arg(PostgresProviderName(), password, user, DataSource());
}

QString PgTestDatabase::ConnectionString() const {
  return ConnectionString(QString::fromLatin1(PgTestServer::kClerk), QString::fromLatin1(PgTestServer::kClerkPassword));
}

// Writes no password. The settings outlast this object, so the test has to clear them, as the card
// index window's TearDown does.
void PgTestDatabase::UseInTheProgram() const {
  QSettings settings(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
  settings.beginGroup(QStringLiteral("Connection"));
  settings.setValue(QStringLiteral("Provider"), PostgresProviderName());
  settings.setValue(QStringLiteral("DataSource"), DataSource());
  settings.setValue(QStringLiteral("UserID"), QString::fromLatin1(PgTestServer::kClerk));
}

// Null can mean no row, a NULL in the first row, or a failed statement; the last has also failed
// the test.
QVariant PgTestDatabase::Exec(const QString& sql, const QVariantList& params) const {
  const QVariantList rows = Column(sql, params);
  return rows.isEmpty() ? QVariant() : rows.first();
}

QVariantList PgTestDatabase::Column(const QString& sql, const QVariantList& params) const {
  QVariantList values;
  try {
    if (!admin_) throw EDatabaseError(QStringLiteral("no test database"));
    const TPgResult result = admin_->Exec(sql, params, true);
    // A statement that returns no columns, such as a plain INSERT, gives an empty list.
    for (int r = 0; r < result.Rows(); ++r)
      if (result.Columns() > 0) values.append(result.Value(r, 0));
  } catch (const Exception& e) {
    ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.Message().toStdString();
  }
  return values;
}

void PgTestDatabase::CutConnections() const {
  try {
    TPgDatabase server = AdminOf(QStringLiteral("postgres"));
    // Comes before the ending of sessions, or a client could reconnect in between. The ban holds
    // for superusers too, which is why this runs from `postgres`.
    server.ExecScript(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(TPgDatabase::Quoted(name_)));
    // Waits up to 10 seconds for each session to end. The filter on the clerk's name spares
    // admin_, so the test can still run SQL in the database.
    server.Exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                               "WHERE datname = $1 AND usename = $2"),
                {name_, QString::fromLatin1(PgTestServer::kClerk)});
  } catch (const Exception& e) {
    ADD_FAILURE() << "cannot cut the connections: " << e.Message().toStdString();
  }
}

// Sessions that were cut stay cut; clients have to connect anew.
void PgTestDatabase::AllowConnections() const {
  try {
    AdminOf(QStringLiteral("postgres")).ExecScript(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(TPgDatabase::Quoted(name_)));
  } catch (const Exception& e) {
    ADD_FAILURE() << "cannot let connections in: " << e.Message().toStdString();
  }
}
