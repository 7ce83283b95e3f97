/*
 * Creates, finds and deletes throwaway PostgreSQL clusters, each in a folder of its own. What
 * links the calls, even across processes, is the state file: the folder on its first line, the
 * superuser's password on its second. Start writes it once the server accepts connections, Attach
 * turns it into an object that builds data sources, and Stop uses it to halt the server and delete
 * the folder. For a run as root, the folder and the server programs go to another account, since
 * PostgreSQL refuses to run as root.
 */
#include "PgServer.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString kAdmin = QStringLiteral("normfond_admin");

// The account the server runs as when the tests run as root: Debian's own for PostgreSQL,
// else nobody.
const passwd* ServerAccount() {
  // Null means that the tools run as the caller: HandOver then changes nothing and RunServerTool
  // leaves out runuser.
  if (geteuid() != 0) return nullptr;
  const passwd* account = getpwnam("postgres");
  return account ? account : getpwnam("nobody");
}

// Gives `path` to the server's account (when there is one to give it to).
void HandOver(const QString& path) {
  // Changes the owner of `path` itself and not of what lies in it. That is enough for a new, empty
  // folder, but a file the caller writes there later needs its own handover.
  if (const passwd* account = ServerAccount())
    if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
      throw Exception(QStringLiteral("cannot give %1 to the account %2").arg(path, QString::fromLocal8Bit(account->pw_name)));
}

// Runs one of the server's programs as the server's account; throws with its output when it fails.
void RunServerTool(const QString& tool, const QStringList& args) {
  QString program = kBin + tool;
  QStringList arguments = args;
  if (const passwd* account = ServerAccount()) {
    // As root this gives, for example, "runuser -u postgres -- /usr/lib/postgresql/15/bin/initdb
    // -D ..."; the "--" keeps runuser from taking the tool's options for its own.
    arguments = QStringList{QStringLiteral("-u"), QString::fromLocal8Bit(account->pw_name), QStringLiteral("--"), program} + args;
    program = QStringLiteral("runuser");
  }
  QProcess process;
  // Puts error output into the same stream, so that readAll below finds the tool's complaint for
  // the exception.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The server's account may have no right to enter the caller's current folder.
  process.setWorkingDirectory(QDir::tempPath());
  process.start(program, arguments);
  // Two minutes is longer than the 60 seconds pg_ctl is given to start, so pg_ctl reports its own
  // timeout first. waitForFinished is also false when the program could not be started.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw Exception(QStringLiteral("%1 failed: %2 %3").arg(tool, process.errorString(), QString::fromLocal8Bit(process.readAll())));
}

void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
    throw Exception(QStringLiteral("cannot write %1").arg(path));
  // What is written here can hold the superuser's password, so other accounts get no access.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

struct State {
  QString dir;
  QString password;
};

// Gives nothing for a file that is missing, unreadable or without a folder line. A folder with an
// empty password line is accepted, because Start's failure path writes just that for Stop.
std::optional<State> ReadState(const QString& stateFile) {
  QFile file(stateFile);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (lines.size() < 2 || lines[0].isEmpty()) return std::nullopt;
  return State{lines[0], lines[1]};
}

QString MakeFolder(const QString& parent) {
  QByteArray pattern = QFile::encodeName((parent.isEmpty() ? QDir::tempPath() : parent) + QStringLiteral("/normfond-pg-XXXXXX"));
  // mkdtemp replaces the six X's in place and makes the folder for its creator alone, hence the
  // handover below. The folder also holds the socket, whose whole path Linux limits to about 107
  // bytes, so a long parent path can keep the server from starting.
  if (!mkdtemp(pattern.data())) throw Exception(QStringLiteral("cannot make a folder for the test server"));
  const QString dir = QFile::decodeName(pattern);
  HandOver(dir);
  return dir;
}

}  // namespace

void PgServer::Start(const QString& stateFile, const Options& options) {
  Stop(stateFile);
  const QString dir = MakeFolder(options.parent);
  try {
    // Hexadecimal digits need no quoting, neither in the connection string nor in the state file's
    // lines.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 16) +
                             QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString passwordFile = dir + QStringLiteral("/password");
    WriteFile(passwordFile, password.toLatin1());
    // The file is readable by its owner alone, so initdb can read it under the other account only
    // after this.
    HandOver(passwordFile);
    RunServerTool(QStringLiteral("initdb"),
                  {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-U"), kAdmin,
                   QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
                   QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                   QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    QFile::remove(passwordFile);
    // Starts with a space because it is appended to the -o options below.
    const QString durability = options.durable ? QString() : QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // With -w, pg_ctl returns once the server accepts connections, so Attach can follow at once.
    // The empty listen_addresses turns TCP off, and lc_messages=C keeps the server's messages in
    // English whatever the machine's language.
    RunServerTool(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), dir + QStringLiteral("/data"), QStringLiteral("-l"), dir + QStringLiteral("/log"),
                   QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                   QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c max_connections=300 "
                                  "-c lc_messages=C")
                           .arg(dir) + durability,
                   QStringLiteral("start")});
    WriteFile(stateFile, (dir + QLatin1Char('\n') + password + QLatin1Char('\n')).toUtf8());
  } catch (const Exception&) {
    // Names the folder without a password, so that Stop can halt whatever was started and delete
    // it; the first error is then passed on.
    WriteFile(stateFile, (dir + QStringLiteral("\n\n")).toUtf8());
    Stop(stateFile);
    throw;
  }
}

void PgServer::Stop(const QString& stateFile) {
  const auto state = ReadState(stateFile);
  if (!state) return;
  // The server keeps this file while it runs. It is missing when initdb failed or the server has
  // already ended, and pg_ctl would then report an error.
  if (QFile::exists(state->dir + QStringLiteral("/data/postmaster.pid"))) {
    try {
      // An immediate stop skips the final checkpoint, which would be wasted on data deleted just
      // below.
      RunServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), state->dir + QStringLiteral("/data"),
                                               QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
                                               QStringLiteral("stop")});
    } catch (const Exception& e) {
      // Reported but not thrown, so that the folder and the state file are still removed and Start
      // can rethrow its own error.
      QTextStream(stderr) << e.Message() << '\n';
    }
  }
  QDir(state->dir).removeRecursively();
  QFile::remove(stateFile);
}

PgServer PgServer::Attach(const QString& stateFile) {
  const auto state = ReadState(stateFile);
  // The socket's file name ends in the port, so 5432 here and in DataSource have to change
  // together.
  if (!state || !QFile::exists(state->dir + QStringLiteral("/.s.PGSQL.5432")))
    throw Exception(QStringLiteral("no test server runs for %1").arg(stateFile));
  PgServer server;
  server.socketDir_ = state->dir;
  server.adminPassword_ = state->password;
  return server;
}

QString PgServer::DataSource(const QString& database) const {
  QString quoted = database;
  // Backslashes go first, or those added before the quotes would be doubled as well: a'b\c becomes
  // a\'b\\c.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
  return QStringLiteral("host=%1 port=5432 dbname='%2'").arg(socketDir_, quoted);
}

QString PgServer::AdminDataSource(const QString& database) const {
  return DataSource(database) + QStringLiteral(" user=%1 password=%2").arg(kAdmin, adminPassword_);
}

