/*
 * Provides the test process with a running server: the one named by NORMFOND_TEST_PG_STATE if that
 * file exists, otherwise one it starts and stops itself. UseTestServer registers the environment,
 * whose SetUp fills ProcessServer, and TestServer hands that out to the tests. ServeFixtureCommand
 * lets the same program start or stop a server that outlives the process. A server started here
 * gets the card index template and the clerk before use.
 */
#include "PgTestServer.h"

#include "Exceptions.h"
#include "PgDatabase.h"
#include "PostgresSchema.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

// These go into SQL unquoted in one place and quoted in another, so the names must be plain lower
// case, and the password must hold no quote.
const char* const PgTestServer::kTemplate = "normfond_template";
const char* const PgTestServer::kClerk = "tester";
const char* const PgTestServer::kClerkPassword = "secret";

namespace {
// The card index template, and the clerk who works with it.
void MakeTemplate(const PgServer& server) {
  TPgDatabase(TPgLogin{server.AdminDataSource(QStringLiteral("postgres")), {}, {}})
      .ExecScript(QStringLiteral("CREATE DATABASE %1").arg(PgTestServer::kTemplate));
  // Closes when the function returns, which the copying of the template by PgTestDatabase depends
  // on.
  TPgDatabase db(TPgLogin{server.AdminDataSource(PgTestServer::kTemplate), {}, {}});
  CreatePostgresCardIndex(db);
  // Roles belong to the whole server and not to one database, so this one login serves every
  // test's copy.
  db.ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                    .arg(PgTestServer::kClerk, PgTestServer::kClerkPassword,
                         TPgDatabase::Quoted(PostgresClerkRole(QString::fromLatin1(PgTestServer::kTemplate)))));
}

// A new server with the template in it; nothing is left running when that fails.
void StartTestServer(const QString& stateFile) {
  PgServer::Start(stateFile, {});
  try {
    MakeTemplate(PgServer::Attach(stateFile));
  } catch (const Exception&) {
    PgServer::Stop(stateFile);
    throw;
  }
}

// Empty until the environment's SetUp has run; being a local static, it is built on first use,
// whatever the order of static initialisation.
std::optional<PgServer>& ProcessServer() {
  static std::optional<PgServer> server;
  return server;
}

// Finds the fixture's server, or starts one of this process's own and stops it at the end.
class TestServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      if (QFile::exists(QStringLiteral(NORMFOND_TEST_PG_STATE))) {
        // own_ stays empty on this path, so TearDown leaves the server running for whoever started
        // it.
        ProcessServer() = PgServer::Attach(QStringLiteral(NORMFOND_TEST_PG_STATE));
        return;
      }
      // The process id keeps test programs running side by side from stopping each other's server
      // through a shared state file.
      own_ = QDir::tempPath() + QStringLiteral("/normfond-pg-%1.state").arg(getpid());
      StartTestServer(own_);
      ProcessServer() = PgServer::Attach(own_);
    } catch (const Exception& e) {
      // A fatal failure in a global SetUp makes GoogleTest run none of the tests.
      GTEST_FAIL() << "no PostgreSQL test server: " << e.Message().toStdString();
    }
  }
  void TearDown() override {
    if (!own_.isEmpty()) PgServer::Stop(own_);
  }

 private:
  QString own_;
};
}  // namespace

const PgServer& TestServer() {
  // Also met when a static initialiser or a test's parameter list asks for the server, as both run
  // before SetUp.
  if (!ProcessServer()) throw Exception(QStringLiteral("the PostgreSQL test server was not started"));
  return *ProcessServer();
}

// Has to be called before RUN_ALL_TESTS; GoogleTest then owns the environment and deletes it.
void UseTestServer() { ::testing::AddGlobalTestEnvironment(new TestServerEnvironment); }

// Returns 0 when done, 1 when the command failed, and -1 when the arguments are no fixture
// command, such as two ordinary test options.
int ServeFixtureCommand(int argc, char** argv) {
  if (argc != 3) return -1;
  const QString command = QString::fromLocal8Bit(argv[1]);
  const QString stateFile = QString::fromLocal8Bit(argv[2]);
  try {
    if (command == QLatin1String("--start-server")) StartTestServer(stateFile);
    else if (command == QLatin1String("--stop-server")) PgServer::Stop(stateFile);
    else return -1;
  } catch (const Exception& e) {
    QTextStream(stderr) << e.Message() << '\n';
    return 1;
  }
  return 0;
}
