// normfond-bench-copy: normfond-admin copy of a generated card index between the stores, a
// folder to a PostgreSQL server, the server back to a folder, and a folder to a folder;
// prints each copy's time and its peak memory beside the goal, met or MISSED.
//
//   normfond-bench-copy [--cards=N] [--workdir=DIR] [--admin=PROGRAM]
//
// The card index has N cards (100,000 unless given), with three amendments and five copies
// to a card as normfond-bench makes them, kept under DIR between runs; the server is a
// PostgreSQL 15 of the run's own, stopped at the end. At 1,000,000 cards the card index is
// a file of about 1 GB, made on first use. PROGRAM is the normfond-admin measured (the one
// built beside the benchmark unless given), so that two builds can be compared.

#include "ChildRun.h"
#include "Exceptions.h"
#include "PgDatabase.h"
#include "PgServer.h"
#include "Workplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {
struct Options {
  int cards = 100000;
  QString workdir = QStringLiteral(NORMFOND_BENCH_DIR);
  QString admin = QStringLiteral(NORMFOND_ADMIN);
};

Options TakeOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cards=", 8) == 0) options.cards = QByteArray(argv[i] + 8).toInt();
    else if (std::strncmp(argv[i], "--workdir=", 10) == 0) options.workdir = QString::fromLocal8Bit(argv[i] + 10);
    else if (std::strncmp(argv[i], "--admin=", 8) == 0) options.admin = QString::fromLocal8Bit(argv[i] + 8);
    else throw Exception(QStringLiteral("unknown argument '%1'").arg(QString::fromLocal8Bit(argv[i])));
  }
  if (options.cards < 1) throw Exception(QStringLiteral("--cards takes a count of at least 1"));
  return options;
}

// The most memory a copy may take, whatever the card index's size.
constexpr double kPeakGoalMb = 300;

// normfond-admin, the one measured.
struct AdminTool {
  QString program;
  ChildRun operator()(const QStringList& args, const QByteArray& input = {}) const {
    return RunMeasured(program, args, input);
  }
};

// A new folder card index under `parent`, as init makes it.
QString InitFolder(const AdminTool& admin, const QString& parent, const QString& name) {
  const QString folder = QDir(parent).filePath(name);
  admin({QStringLiteral("init"), folder, QStringLiteral("--user"), QStringLiteral("bench"), QStringLiteral("--password-stdin"),
         QStringLiteral("--fast-hash")},
        "bench-copy\n");
  return folder;
}

void PrintCopy(const char* what, const ChildRun& run, qint64 rows) {
  const double peakMb = run.peakBytes / 1e6;
  std::printf("%-28s %7.1f s (%5.1f s of processor) %8.0f rows/s   peak %5.0f MB   goal <= %.0f MB: %s\n", what,
              run.seconds, run.cpuSeconds, rows / run.seconds, peakMb, kPeakGoalMb, peakMb <= kPeakGoalMb ? "met" : "MISSED");
  std::fflush(stdout);
}

// The three copies, through a server started for them and `scratch` for the folders copied into.
void MeasureCopies(const AdminTool& admin, const Workplace& workplace, const QString& scratch, qint64 rows) {
  const QString state = QDir(scratch).filePath(QStringLiteral("postgres.state"));
  // The server's folder is where the tests' servers are, which its own account can reach.
  PgServer::Start(state, {QString(), true});
  try {
    const PgServer server = PgServer::Attach(state);
    TPgDatabase(TPgLogin{server.AdminDataSource(QStringLiteral("postgres")), {}, {}})
        .ExecScript(QStringLiteral("CREATE DATABASE copied"));
    const QString onServer = QStringLiteral("postgres:") + server.AdminDataSource(QStringLiteral("copied"));
    admin({QStringLiteral("init"), onServer});
    std::fprintf(stderr, "Copying the card index to a PostgreSQL server in %s ...\n", qPrintable(server.SocketDir()));
    PrintCopy("copy: folder -> PostgreSQL", admin({QStringLiteral("copy"), workplace.Dir(), onServer}), rows);
    const QString back = InitFolder(admin, scratch, QStringLiteral("back"));
    PrintCopy("copy: PostgreSQL -> folder", admin({QStringLiteral("copy"), onServer, back}), rows);
  } catch (const Exception&) {
    PgServer::Stop(state);
    throw;
  }
  PgServer::Stop(state);
  const QString again = InitFolder(admin, scratch, QStringLiteral("again"));
  PrintCopy("copy: folder -> folder", admin({QStringLiteral("copy"), workplace.Dir(), again}), rows);
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.cards / 100000.0);
  Workplace workplace(options.workdir, size);
  QTemporaryDir scratch(QDir(options.workdir).filePath(QStringLiteral("copy-XXXXXX")));
  if (!scratch.isValid()) throw Exception(QStringLiteral("cannot make a folder for the copies under %1").arg(options.workdir));
  const qint64 rows = qint64(size.cards) + size.amendments + size.copies + size.departments + size.okcCodes;
  std::printf("Card index: %d cards, %d amendments, %d copies, %d departments, %d OKS codes (%.0f MB file)\n",
              size.cards, size.amendments, size.copies, size.departments, size.okcCodes, workplace.DatabaseBytes() / 1e6);
  MeasureCopies(AdminTool{options.admin}, workplace, scratch.path(), rows);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    return Run(TakeOptions(argc, argv));
  } catch (const Exception& e) {
    std::fprintf(stderr, "normfond-bench-copy: %s\n", e.what());
    return 1;
  }
}
