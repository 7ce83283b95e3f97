#include "ServerCardIndex.h"

#include "Exceptions.h"
#include "PgDatabase.h"
#include "PostgresStore.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {
const QString kDatabase = QStringLiteral("bench");
const QString kClerk = QStringLiteral("bench");
const QString kClerkPassword = QStringLiteral("bench-clerk");  // long enough for normfond-admin

// Runs the admin program to its end, without a time limit, with `input` as its whole standard
// input. Its error output goes straight to this process's, so the exception names only the
// subcommand.
void RunAdmin(const QStringList& args, const QByteArray& input = {}) {
  QProcess admin;
  admin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  admin.start(QStringLiteral(NORMFOND_ADMIN), args);
  admin.write(input);
  admin.closeWriteChannel();
  if (!admin.waitForFinished(-1) || admin.exitStatus() != QProcess::NormalExit || admin.exitCode() != 0)
    throw Exception(QStringLiteral("normfond-admin %1 failed").arg(args.first()));
}
}  // namespace

ServerCardIndex::ServerCardIndex(const QString& workdir, const Workplace& workplace)
    : state_(workdir + QStringLiteral("/postgres.state")) {
  // The server's folder is made where the tests' servers are, not under `workdir`: when the
  // run is root's, the server's own account may not reach into a folder under /root.
  PgServer::Start(state_, {QString(), true});
  try {
    const PgServer server = PgServer::Attach(state_);
    TPgDatabase(TPgLogin{server.AdminDataSource(QStringLiteral("postgres")), {}, {}})
        .ExecScript(QStringLiteral("CREATE DATABASE %1").arg(kDatabase));
    const QString target = QStringLiteral("postgres:") + server.AdminDataSource(kDatabase);
    std::fprintf(stderr, "Copying the card index to a PostgreSQL server in %s ...\n", qPrintable(server.SocketDir()));
    QElapsedTimer timer;
    timer.start();
    RunAdmin({QStringLiteral("init"), target, QStringLiteral("--user"), kClerk, QStringLiteral("--password-stdin")},
             kClerkPassword.toUtf8() + '\n');
    RunAdmin({QStringLiteral("copy"), workplace.Dir(), target});
    copySeconds_ = timer.elapsed() / 1000.0;
    // The statistics the server's autovacuum gathers within a minute of a load: without them
    // the planner sorts a table it could read in its key's order.
    TPgDatabase(TPgLogin{server.AdminDataSource(kDatabase), {}, {}}).ExecScript(QStringLiteral("ANALYZE"));
  } catch (const Exception&) {
    PgServer::Stop(state_);
    throw;
  }
}

ServerCardIndex::~ServerCardIndex() { PgServer::Stop(state_); }

QString ServerCardIndex::ConnectionString() const {
  return QStringLiteral("Provider=%1;Password=%2;User ID=%3;Data Source=%4")
      .arg(PostgresProviderName(), kClerkPassword, kClerk, PgServer::Attach(state_).DataSource(kDatabase));
}

TPgLogin ServerCardIndex::ClerkLogin() const {
  return {PgServer::Attach(state_).DataSource(kDatabase), kClerk, kClerkPassword};
}
