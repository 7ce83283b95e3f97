// normfond-bench: the data layer's figures beside the raw SQLite read and Qt's own models,
// measured in one run on a generated card index, then printed against their goals.
//
//   normfond-bench [--scale=F] [--workdir=DIR] [Google Benchmark flags]
//
// --scale shrinks every table by F (for a quick or profiled run); --workdir is where the
// generated database is kept (default: the build folder).

#include "BenchContext.h"
#include "Benchmarks.h"
#include "CardIndexMemory.h"
#include "Exceptions.h"
#include "GoalReport.h"
#include "ResultCollector.h"
#include "CardIndexDataSets.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
struct Options {
  double scale = 1;
  QString workdir = QStringLiteral(NORMFOND_BENCH_DIR);
};

// Takes our own flags out of argv, leaving the rest to Google Benchmark.
Options TakeOptions(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0) options.scale = QByteArray(argv[i] + 8).toDouble();
    else if (std::strncmp(argv[i], "--workdir=", 10) == 0) options.workdir = QString::fromLocal8Bit(argv[i] + 10);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return options;
}

CardIndexSize Scaled(double scale) {
  const auto rows = [scale](int full) { return std::max(1, int(full * scale)); };
  const CardIndexSize full;
  return {rows(full.cards), rows(full.amendments), rows(full.copies), rows(full.departments), rows(full.okcCodes)};
}

// Opens one small sorted data set, so that the account check, SQLite and the collation data
// are loaded before memory is measured.
void WarmUp() {
  CardIndexDataSets(Workplace::ConnectionString()).departments->Open();
}

int Run(const Options& options) {
  const CardIndexSize size = Scaled(options.scale);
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
  ResultCollector results(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  PrintGoals(results, memory, stdout);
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
