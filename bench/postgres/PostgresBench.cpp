// normfond-bench-postgres: opening the card index and saving a card on a PostgreSQL server
// beside the embedded SQLite, on the same generated card index, in one run; prints both
// stores' times and their ratios, and each goal for the server as met or MISSED.
//
//   normfond-bench-postgres [--scale=F] [--workdir=DIR] [--saves=N] [--opens=N]
//
// The SQLite card index is the one normfond-bench keeps under DIR (made when missing); the
// server is a PostgreSQL 15 of the run's own (see ServerCardIndex), stopped at the end.

#include "Exceptions.h"
#include "ServerCardIndex.h"
#include "StoreTimes.h"
#include "Workplace.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {
struct Options {
  double scale = 1;
  QString workdir = QStringLiteral(NORMFOND_BENCH_DIR);
  int saves = 50;
  int opens = 3;  // openings timed on each store, the fastest kept: more of them on a busy machine
};

Options TakeOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0) options.scale = QByteArray(argv[i] + 8).toDouble();
    else if (std::strncmp(argv[i], "--workdir=", 10) == 0) options.workdir = QString::fromLocal8Bit(argv[i] + 10);
    else if (std::strncmp(argv[i], "--saves=", 8) == 0) options.saves = QByteArray(argv[i] + 8).toInt();
    else if (std::strncmp(argv[i], "--opens=", 8) == 0) options.opens = QByteArray(argv[i] + 8).toInt();
    else throw Exception(QStringLiteral("unknown argument '%1'").arg(QString::fromLocal8Bit(argv[i])));
  }
  if (!(options.scale > 0 && options.scale <= 1)) throw Exception(QStringLiteral("--scale takes a fraction above 0 and at most 1"));
  if (options.saves < 1) throw Exception(QStringLiteral("--saves takes a count of at least 1"));
  if (options.opens < 1) throw Exception(QStringLiteral("--opens takes a count of at least 1"));
  return options;
}

// The most either of the server's times may be of SQLite's.
constexpr double kGoalRatio = 1.1;

void PrintRow(const char* what, double sqlite, double postgres) {
  std::printf("%-44s %10.2f %12.2f %8.2fx\n", what, sqlite, postgres, postgres / sqlite);
}

void PrintGoal(const char* what, double sqlite, double postgres) {
  const double ratio = postgres / sqlite;
  std::printf("%-44s %5.2fx of SQLite's, goal <= %.1fx: %s\n", what, ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "MISSED");
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.scale);
  Workplace workplace(options.workdir, size);
  const StoreTimes sqlite = MeasureStore(Workplace::ConnectionString(), options.opens, options.saves);
  const ServerCardIndex server(options.workdir, workplace);
  const StoreTimes postgres = MeasureStore(server.ConnectionString(), options.opens, options.saves);
  std::printf("Card index: %d cards, %d amendments, %d copies, %d departments, %d OKS codes; copied to the server in %.1f s\n",
              size.cards, size.amendments, size.copies, size.departments, size.okcCodes, server.CopySeconds());
  std::printf("%-44s %10s %12s %9s\n", "", "SQLite ms", "PostgreSQL ms", "ratio");
  PrintRow("Opening the card index (six data sets)", sqlite.open, postgres.open);
  PrintRow(qPrintable(QStringLiteral("Saving a card (mean of %1)").arg(options.saves)), sqlite.save, postgres.save);
  PrintGoal("Opening on PostgreSQL", sqlite.open, postgres.open);
  PrintGoal("A save on PostgreSQL", sqlite.save, postgres.save);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  try {
    return Run(TakeOptions(argc, argv));
  } catch (const Exception& e) {
    std::fprintf(stderr, "normfond-bench-postgres: %s\n", e.what());
    return 1;
  }
}
