#include "PgTestServer.h"

#include "Exceptions.h"
#include "PgDatabase.h"
#include "PostgresSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
#include <unistd.h>

const char* const PgTestServer::kTemplate = "normfond_template";
const char* const PgTestServer::kClerk = "tester";
const char* const PgTestServer::kClerkPassword = "secret";

namespace {
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString kAdmin = QStringLiteral("normfond_admin");

// The account the server runs as when the tests run as root: Debian's own for PostgreSQL,
// else nobody.
const passwd* ServerAccount() {
  if (geteuid() != 0) return nullptr;
  const passwd* account = getpwnam("postgres");
  return account ? account : getpwnam("nobody");
}

// Gives `path` to the server's account (when there is one to give it to).
void HandOver(const QString& path) {
  if (const passwd* account = ServerAccount())
    if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
      throw Exception(QStringLiteral("cannot give %1 to the account %2").arg(path, QString::fromLocal8Bit(account->pw_name)));
}

// Runs one of the server's programs as the server's account; throws with its output when it fails.
void RunServerTool(const QString& tool, const QStringList& args) {
  QString program = kBin + tool;
  QStringList arguments = args;
  if (const passwd* account = ServerAccount()) {
    arguments = QStringList{QStringLiteral("-u"), QString::fromLocal8Bit(account->pw_name), QStringLiteral("--"), program} + args;
    program = QStringLiteral("runuser");
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(QDir::tempPath());
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw Exception(QStringLiteral("%1 failed: %2 %3").arg(tool, process.errorString(), QString::fromLocal8Bit(process.readAll())));
}

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
    throw Exception(QStringLiteral("cannot write %1").arg(path));
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

struct State {
  QString dir;
  QString password;
};

std::optional<State> ReadState(const QString& stateFile) {
  QFile file(stateFile);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (lines.size() < 2 || lines[0].isEmpty()) return std::nullopt;
  return State{lines[0], lines[1]};
}

QString MakeFolder() {
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/normfond-pg-XXXXXX"));
  if (!mkdtemp(pattern.data())) throw Exception(QStringLiteral("cannot make a folder for the test server"));
  const QString dir = QFile::decodeName(pattern);
  HandOver(dir);
  return dir;
}

// The card index template, and the clerk who works with it.
void MakeTemplate(const PgTestServer& server) {
  TPgDatabase(TPgLogin{server.AdminDataSource(QStringLiteral("postgres")), {}, {}})
      .ExecScript(QStringLiteral("CREATE DATABASE %1").arg(PgTestServer::kTemplate));
  TPgDatabase db(TPgLogin{server.AdminDataSource(PgTestServer::kTemplate), {}, {}});
  CreatePostgresCardIndex(db);
  db.ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                    .arg(PgTestServer::kClerk, PgTestServer::kClerkPassword, PostgresClerkRole()));
}

std::optional<PgTestServer>& ProcessServer() {
  static std::optional<PgTestServer> server;
  return server;
}

// Finds the fixture's server, or starts one of this process's own and stops it at the end.
class TestServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      if (QFile::exists(QStringLiteral(NORMFOND_TEST_PG_STATE))) {
        ProcessServer() = PgTestServer::Attach(QStringLiteral(NORMFOND_TEST_PG_STATE));
        return;
      }
      own_ = QDir::tempPath() + QStringLiteral("/normfond-pg-%1.state").arg(getpid());
      PgTestServer::Start(own_);
      ProcessServer() = PgTestServer::Attach(own_);
    } catch (const Exception& e) {
      GTEST_FAIL() << "no PostgreSQL test server: " << e.Message().toStdString();
    }
  }
  void TearDown() override {
    if (!own_.isEmpty()) PgTestServer::Stop(own_);
  }

 private:
  QString own_;
};
}  // namespace

void PgTestServer::Start(const QString& stateFile) {
  Stop(stateFile);
  const QString dir = MakeFolder();
  try {
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 16) +
                             QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString passwordFile = dir + QStringLiteral("/password");
    WriteFile(passwordFile, password.toLatin1());
    HandOver(passwordFile);
    RunServerTool(QStringLiteral("initdb"),
                  {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-U"), kAdmin,
                   QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
                   QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                   QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    QFile::remove(passwordFile);
    // A test server: nothing needs to survive a crash, so nothing waits for the disk.
    RunServerTool(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-l"), dir + QStringLiteral("/log"),
                   QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                   QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off "
                                  "-c synchronous_commit=off -c full_page_writes=off -c max_connections=300 -c lc_messages=C")
                       .arg(dir),
                   QStringLiteral("start")});
    WriteFile(stateFile, (dir + QLatin1Char('\n') + password + QLatin1Char('\n')).toUtf8());
    MakeTemplate(Attach(stateFile));
  } catch (const Exception&) {
    WriteFile(stateFile, (dir + QStringLiteral("\n\n")).toUtf8());
    Stop(stateFile);
    throw;
  }
}

void PgTestServer::Stop(const QString& stateFile) {
  const auto state = ReadState(stateFile);
  if (!state) return;
  if (QFile::exists(state->dir + QStringLiteral("/data/postmaster.pid"))) {
    try {
      RunServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), state->dir + QStringLiteral("/data"),
                                               QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                                               QStringLiteral("stop")});
    } catch (const Exception& e) {
      QTextStream(stderr) << e.Message() << '\n';
    }
  }
  QDir(state->dir).removeRecursively();
  QFile::remove(stateFile);
}

PgTestServer PgTestServer::Attach(const QString& stateFile) {
  const auto state = ReadState(stateFile);
  if (!state || !QFile::exists(state->dir + QStringLiteral("/.s.PGSQL.5432")))
    throw Exception(QStringLiteral("no test server runs for %1").arg(stateFile));
  PgTestServer server;
  server.socketDir_ = state->dir;
  server.adminPassword_ = state->password;
  return server;
}

QString PgTestServer::DataSource(const QString& database) const {
  return QStringLiteral("host=%1 port=5432 dbname=%2").arg(socketDir_, database);
}

QString PgTestServer::AdminDataSource(const QString& database) const {
  return DataSource(database) + QStringLiteral(" user=%1 password=%2").arg(kAdmin, adminPassword_);
}

const PgTestServer& TestServer() {
  if (!ProcessServer()) throw Exception(QStringLiteral("the PostgreSQL test server was not started"));
  return *ProcessServer();
}

void UseTestServer() { ::testing::AddGlobalTestEnvironment(new TestServerEnvironment); }

int ServeFixtureCommand(int argc, char** argv) {
  if (argc != 3) return -1;
  const QString command = QString::fromLocal8Bit(argv[1]);
  const QString stateFile = QString::fromLocal8Bit(argv[2]);
  try {
    if (command == QLatin1String("--start-server")) PgTestServer::Start(stateFile);
    else if (command == QLatin1String("--stop-server")) PgTestServer::Stop(stateFile);
    else return -1;
  } catch (const Exception& e) {
    QTextStream(stderr) << e.Message() << '\n';
    return 1;
  }
  return 0;
}
