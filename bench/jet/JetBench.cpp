// normfond-bench-jet: an old Jet card index of 200,000 cards made from the generated one and
// imported into a new SQLite card index as normfond-admin import does; prints the rows
// imported per second and the peak memory beside their goals, met or MISSED.
//
//   normfond-bench-jet [--scale=F] [--workdir=DIR]

#include "Exceptions.h"
#include "ImportWriter.h"
#include "JetImport.h"
#include "JetReader.h"
#include "OldCardIndex.h"
#include "ProcessMemory.h"
#include "ScaleOption.h"
#include "Schema.h"
#include "Timing.h"
#include "Workplace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr double kRowsPerSecondGoal = 250'000;
constexpr double kPeakPerFileGoal = 1.5;
// Imports timed; the least counts, the one with the least of the machine's other work in it.
constexpr int kRuns = 5;

// The old card index of the measure: 200,000 cards and 900,000 rows in all.
const CardIndexSize kOldCardIndex{200000, 300000, 397495, 500, 2000};

// --scale=F, here a fraction of the 200,000 cards, and --workdir=DIR; throws Exception for others.
ScaleOption TakeOptions(int argc, char** argv) {
  ScaleOption options{.workdir = QStringLiteral(NORMFOND_BENCH_DIR)};
  for (int i = 1; i < argc; ++i)
    if (!options.Take(argv[i])) throw Exception(QStringLiteral("unknown argument '%1'").arg(QString::fromLocal8Bit(argv[i])));
  options.Check();
  return options;
}

CardIndexSize Scaled(double factor) {
  const auto rows = [factor](int full) { return std::max(1, int(full * factor)); };
  const CardIndexSize& full = kOldCardIndex;
  return {rows(full.cards), rows(full.amendments), rows(full.copies), rows(full.departments), rows(full.okcCodes)};
}

const char* Verdict(bool met, bool judged) { return !judged ? "(judged at 200,000 cards)" : met ? "met" : "MISSED"; }

// The Jet file at `jetPath` of the card index at `dbPath`, made again when older than it
// (written beside and renamed into place, so a cut run leaves no half file); its rows.
qint64 OldCardIndexFile(const QString& dbPath, const QString& jetPath) {
  const QFileInfo jet(jetPath);
  if (jet.exists() && jet.lastModified() > QFileInfo(dbPath).lastModified()) return CardIndexRows(dbPath);
  const QString fresh = jetPath + QStringLiteral(".new");
  const double ms = TimedMs([&] { WriteOldCardIndex(dbPath, fresh); });
  QFile::remove(jetPath);
  if (!QFile::rename(fresh, jetPath)) throw Exception(QStringLiteral("cannot rename '%1'").arg(fresh));
  std::fprintf(stderr, "Made %s in %.1f s\n", qPrintable(jetPath), ms / 1000);
  return CardIndexRows(dbPath);
}

// The import as normfond-admin import makes it, into a new card index at `dbPath`.
void Import(const QString& jetPath, const QString& dbPath, double& checkMs) {
  const TJetReader reader(jetPath);
  std::unique_ptr<TJetImport> import;
  checkMs = TimedMs([&] { import = std::make_unique<TJetImport>(reader, [](const QString&) {}); });
  CreateDatabase(dbPath);
  WriteImport(dbPath, ImportedTables(*import, jetPath, QStringLiteral("bench")));
}

int Run(const ScaleOption& options) {
  const CardIndexSize size = Scaled(options.scale);
  const bool judged = options.scale == 1;
  const Workplace workplace(options.workdir, size);
  const QString jetPath = QFileInfo(workplace.Dir()).path() + QStringLiteral("/old-%1.mdb").arg(size.cards);
  const qint64 rows = OldCardIndexFile(workplace.DatabasePath(), jetPath);
  const qint64 fileBytes = QFileInfo(jetPath).size();
  std::printf("Old card index: %d cards, %lld rows, %.1f MB Jet file\n", size.cards, rows, fileBytes / 1e6);
  QTemporaryDir out;
  if (!out.isValid()) throw Exception(QStringLiteral("cannot make a folder for the new card index"));
  const qint64 before = processmemory::Resident();
  processmemory::ResetPeak();
  double checkMs = 0, leastCheckMs = 0;
  const QString dbPath = out.filePath(QStringLiteral("Baza.dat"));
  const double importMs = LeastMs(
      kRuns,
      [&] {
        Import(jetPath, dbPath, checkMs);
        leastCheckMs = leastCheckMs == 0 ? checkMs : std::min(leastCheckMs, checkMs);
      },
      [&] {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(dbPath + suffix);
      });
  const qint64 peak = processmemory::Peak();
  const double rate = rows / (importMs / 1000);
  const double perFile = double(peak) / double(fileBytes);
  std::printf("%-44s %9.2f s\n", "Jet import (least of 5 runs)", importMs / 1000);
  std::printf("%-44s %9.2f s\n", "  of which reading and checking (least)", leastCheckMs / 1000);
  std::printf("%-44s %9.0f rows/s   goal >= %.0f   %s\n", "  rows imported per second", rate, kRowsPerSecondGoal,
              Verdict(rate >= kRowsPerSecondGoal, judged));
  std::printf("%-44s %9.2f x file  goal <= %.1f     %s\n", "  peak memory of the process", perFile, kPeakPerFileGoal,
              Verdict(perFile <= kPeakPerFileGoal, judged));
  std::printf("%-44s %9.0f MB (%.0f MB before)\n", "  peak memory", peak / 1e6, before / 1e6);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  int status = 1;
  try {
    status = Run(TakeOptions(argc, argv));
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
  }
  return status;
}
