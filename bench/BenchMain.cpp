// normfond-bench: the data layer's figures beside the raw SQLite read and Qt's own models,
// measured in one run on a generated card index, then printed against their goals.
//
//   normfond-bench [--scale=F] [--workdir=DIR] [--growth=none|1m] [--startup-runs=N]
//                  [Google Benchmark flags]
//
// --scale shrinks every table by F (for a quick or profiled run); --workdir is where the
// generated databases are kept (default: the build folder). How cost grows is measured at
// 10,000 and 100,000 cards, with --growth=1m at 1,000,000 too (a peak of about 3 GB of
// memory and a 1 GB database made on first use), with --growth=none not at all. The program's start is
// timed N times (default 5; 0: not at all).

#include "BenchContext.h"
#include "Benchmarks.h"
#include "CardIndexMemory.h"
#include "Exceptions.h"
#include "GoalReport.h"
#include "Growth.h"
#include "ResultCollector.h"
#include "StartupTiming.h"
#include "CardIndexDataSets.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
struct Options {
  double scale = 1;
  QString workdir = QStringLiteral(NORMFOND_BENCH_DIR);
  std::vector<double> growthScales{0.1, 1};  // of the full size, 100,000 cards
  int startupRuns = 5;
};

// Takes our own flags out of argv, leaving the rest to Google Benchmark.
Options TakeOptions(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0) options.scale = QByteArray(argv[i] + 8).toDouble();
    else if (std::strncmp(argv[i], "--workdir=", 10) == 0) options.workdir = QString::fromLocal8Bit(argv[i] + 10);
    else if (std::strcmp(argv[i], "--growth=none") == 0) options.growthScales.clear();
    else if (std::strcmp(argv[i], "--growth=1m") == 0) options.growthScales = {0.1, 1, 10};
    else if (std::strncmp(argv[i], "--startup-runs=", 15) == 0) options.startupRuns = std::atoi(argv[i] + 15);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return options;
}

// Opens one small sorted data set, so that the account check, SQLite and the collation data
// are loaded before memory is measured.
void WarmUp() {
  CardIndexDataSets(Workplace::ConnectionString()).departments->Open();
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.scale);
  Workplace workplace(options.workdir, size);
  std::printf("Card index: %d cards, %d amendments, %d copies, %d departments, %d OKS codes; %s, %.1f MiB (%s)\n",
              size.cards, size.amendments, size.copies, size.departments, size.okcCodes, qPrintable(workplace.DatabasePath()),
              workplace.DatabaseBytes() / 1048576.0,
              workplace.GenerationSeconds() > 0 ? qPrintable(QStringLiteral("generated in %1 s").arg(workplace.GenerationSeconds(), 0, 'f', 1))
                                                : "kept from an earlier run");
  WarmUp();
  CardIndexDataSets cardIndex(Workplace::ConnectionString());
  const CardIndexMemory memory = CardIndexMemory::OpenAndMeasure(cardIndex, workplace.DatabaseBytes());
  BenchContext context(workplace, cardIndex);
  RegisterOpenBenchmarks(context);
  RegisterFilterBenchmarks(context);
  RegisterBrowseBenchmarks(context);
  RegisterWorkgroupBenchmarks();
  ResultCollector results(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  const StartupTimes startup = StartupTimes::Measure(options.workdir, options.startupRuns);
  PrintGoals(results, memory, startup, stdout);
  std::vector<GrowthPoint> growth;
  for (double scale : options.growthScales) growth.push_back(GrowthPoint::Measure(options.workdir, CardIndexSize::Scaled(scale)));
  PrintGrowth(growth, stdout);
  PrintLargestGoals(growth, stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const Options options = TakeOptions(argc, argv);
  if (!(options.scale > 0 && options.scale <= 1)) {
    std::fprintf(stderr, "normfond-bench: --scale takes a fraction above 0 and at most 1\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  QCoreApplication app(argc, argv);
  try {
    return Run(options);
  } catch (const Exception& e) {
    std::fprintf(stderr, "normfond-bench: %s\n", e.what());
    return 1;
  }
}
