// normfond-bench-postgres: opening the card index and saving a card on a PostgreSQL server
// beside the embedded SQLite, on the same generated card index, in one run; prints both
// stores' times and their ratios, and each goal for the server as met or MISSED; then what
// recording each save costs on both stores, and how a table of changes of a million entries
// weighs on opening the card index and on reading one card's history.
//
//   normfond-bench-postgres [--scale=F] [--workdir=DIR] [--saves=N] [--opens=N]
//
// The SQLite card index is the one normfond-bench keeps under DIR (made when missing); the
// server is a PostgreSQL 15 of the run's own (see ServerCardIndex), stopped at the end.

#include "ChangeHistory.h"
#include "Exceptions.h"
#include "HistoryTimes.h"
#include "ServerCardIndex.h"
#include "Sqlite.h"
#include "SqliteReader.h"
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
  int opens = 3;  // openings timed on each store in turns, the fastest kept: more of them on a busy machine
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

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintGoal(const char* what, double sqlite, double postgres) {
  const double ratio = postgres / sqlite;
  std::printf("%-44s %5.2fx of SQLite's, goal <= %.1fx: %s\n", what, ratio, kGoalRatio, Verdict(ratio <= kGoalRatio));
}

// A recorded save may cost at most this many times a save that records nothing.
constexpr double kRecordingGoal = 1.3;

void PrintRecordingCost(const char* store, const StoreTimes& times) {
  const double ratio = times.save / times.unrecordedSave;
  std::printf("%s: a recorded save costs %.2fx one not recorded (goal <= %.1fx): %s\n", store, ratio, kRecordingGoal,
              Verdict(ratio <= kRecordingGoal));
}

// The entries the table of changes holds while its weight on the card index is measured.
constexpr qint64 kHistoryEntries = 1'000'000;
// One card's history is read within this many milliseconds.
constexpr double kCardHistoryGoalMs = 50;
// An opening with a full table of changes reads no history when it takes no longer than
// this many times the opening without, give or take a millisecond of noise.
constexpr double kOpenNoise = 1.15;

// The SQLite card index with kHistoryEntries made-up entries added, measured, and removed again,
// so the kept card index stays as normfond-bench made it.
HistoryTimes SqliteHistory(const Workplace& workplace, int cards, int opens) {
  TSqliteDatabase db(workplace.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
  db.Exec(FillHistorySql(QStringLiteral("sqlite"), kHistoryEntries, cards));
  SqliteReader reader(workplace.DatabasePath());
  const HistoryTimes times = MeasureHistory(Workplace::ConnectionString(), QStringLiteral("sqlite"),
                                            [&](const QString& sql, const QString& parameter) {
                                              RawRows rows;
                                              reader.Prepare(sql)->Read(parameter, rows);
                                            },
                                            cards, kHistoryEntries, opens);
  db.Exec(RemoveFilledHistorySql());
  return times;
}

// The server's card index with kHistoryEntries made-up entries added, as its clerk may, and
// its statistics gathered as autovacuum would after such a load.
HistoryTimes PostgresHistory(const ServerCardIndex& server, int cards, int opens) {
  TPgDatabase db(server.ClerkLogin());
  db.Exec(FillHistorySql(QStringLiteral("postgres"), kHistoryEntries, cards));
  db.Exec(QStringLiteral("ANALYZE ") + TPgDatabase::Quoted(historycolumn::Table));
  return MeasureHistory(server.ConnectionString(), QStringLiteral("postgres"),
                        [&](const QString& sql, const QString& parameter) { db.ExecPrepared(sql, {parameter}); },
                        cards, kHistoryEntries, opens);
}

void PrintHistoryWeight(const char* store, const StoreTimes& bare, const HistoryTimes& full) {
  std::printf("%s with %lld entries of history: opening %.2f ms against %.2f ms without (reads no history): %s; "
              "one card's history read in at most %.2f ms (goal <= %.0f ms): %s\n",
              store, static_cast<long long>(full.entries), full.open, bare.open,
              Verdict(full.open <= bare.open * kOpenNoise + 1), full.cardHistory, kCardHistoryGoalMs,
              Verdict(full.cardHistory <= kCardHistoryGoalMs));
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.scale);
  Workplace workplace(options.workdir, size);
  const ServerCardIndex server(options.workdir, workplace);
  const std::vector<StoreTimes> times =
      MeasureStoresInTurns({Workplace::ConnectionString(), server.ConnectionString()}, options.opens, options.saves);
  const StoreTimes& sqlite = times[0];
  const StoreTimes& postgres = times[1];
  std::printf("Card index: %d cards, %d amendments, %d copies, %d departments, %d OKS codes; copied to the server in %.1f s\n",
              size.cards, size.amendments, size.copies, size.departments, size.okcCodes, server.CopySeconds());
  std::printf("%-44s %10s %12s %9s\n", "", "SQLite ms", "PostgreSQL ms", "ratio");
  PrintRow("Opening the card index (six data sets)", sqlite.open, postgres.open);
  PrintRow(qPrintable(QStringLiteral("Saving a card, recorded (mean of %1)").arg(options.saves)), sqlite.save, postgres.save);
  PrintRow(qPrintable(QStringLiteral("Saving a card, not recorded (mean of %1)").arg(options.saves)), sqlite.unrecordedSave,
           postgres.unrecordedSave);
  PrintGoal("Opening on PostgreSQL", sqlite.open, postgres.open);
  PrintGoal("A save on PostgreSQL", sqlite.save, postgres.save);
  PrintRecordingCost("SQLite", sqlite);
  PrintRecordingCost("PostgreSQL", postgres);
  PrintHistoryWeight("SQLite", sqlite, SqliteHistory(workplace, size.cards, options.opens));
  PrintHistoryWeight("PostgreSQL", postgres, PostgresHistory(server, size.cards, options.opens));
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
