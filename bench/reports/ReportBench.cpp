// normfond-bench-reports: the list report of every card saved as PDF and the list exported
// to XLSX and CSV, on the card index normfond-bench keeps; prints each time and the peak
// memory beside its goal, met or MISSED.
//
//   normfond-bench-reports [--scale=F] [--workdir=DIR] [--only=pdf|export] [--out=DIR]

#include "Cores.h"
#include "Exceptions.h"
#include "ListExport.h"
#include "OpenedCardIndex.h"
#include "ProcessMemory.h"
#include "ReportPrinting.h"
#include "Reports.h"
#include "Timing.h"
#include "Workplace.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {
struct Options {
  double scale = 1;
  QString workdir = QStringLiteral(NORMFOND_BENCH_DIR);
  QString out;          // where the files written stay; a temporary folder when empty
  bool pdf = true;      // time the list report to PDF
  bool exports = true;  // time the XLSX and CSV exports
};

Options TakeOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0) options.scale = QByteArray(argv[i] + 8).toDouble();
    else if (std::strncmp(argv[i], "--workdir=", 10) == 0) options.workdir = QString::fromLocal8Bit(argv[i] + 10);
    else if (std::strncmp(argv[i], "--out=", 6) == 0) options.out = QString::fromLocal8Bit(argv[i] + 6);
    else if (std::strcmp(argv[i], "--only=pdf") == 0) options.exports = false;
    else if (std::strcmp(argv[i], "--only=export") == 0) options.pdf = false;
    else throw Exception(QStringLiteral("unknown argument '%1'").arg(QString::fromLocal8Bit(argv[i])));
  }
  if (!(options.scale > 0 && options.scale <= 1)) throw Exception(QStringLiteral("--scale takes a fraction above 0 and at most 1"));
  return options;
}

// One timed row: what was done, in seconds, against a goal in seconds (judged at full scale only).
void PrintGoal(const char* what, double seconds, double goal, bool judged) {
  std::printf("%-46s %9.2f s   goal <= %.1f s   %s\n", what, seconds, goal,
              judged ? (seconds <= goal ? "met" : "MISSED") : "(judged at 100,000 cards)");
}

// The processor time this process has spent so far on all its threads, user and system, in seconds.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void TimePdf(const TCardIndexData& data, const QString& folder, bool judged) {
  int pages = 0;
  double makingMs = 0;
  processmemory::ResetPeak();
  const double cpuBefore = ProcessCpuSeconds();
  const double reportMs = TimedMs([&] {
    TReport report;
    makingMs = TimedMs([&] { report = DocumentListReport(data, QDate(2027, 1, 4)); });
    pages = SaveReportPdf(report, folder + QStringLiteral("/list.pdf"));
  });
  const double reportCpu = ProcessCpuSeconds() - cpuBefore;
  const double reportPeakMb = processmemory::Peak() / 1e6;
  const QString what =
      QStringLiteral("List report to PDF (%1 pages, %2 of %3 cores)").arg(pages).arg(UsableCores()).arg(MachineCores());
  PrintGoal(qPrintable(what), reportMs / 1000, 10, judged);
  std::printf("%-46s %9.2f s\n", "  of which making the report's rows", makingMs / 1000);
  std::printf("%-46s %9.2f s\n", "  processor time of the report, all cores", reportCpu);
  std::printf("%-46s %9.0f MB\n", "  peak memory of the report", reportPeakMb);
}

void TimeExports(const TCardIndexData& data, const QString& folder, bool judged) {
  const double xlsxMs = LeastMs(3, [&] { ExportList(data, TExportFormat::Xlsx, folder + QStringLiteral("/list.xlsx")); });
  PrintGoal("XLSX export (least of 3)", xlsxMs / 1000, 1.0, judged);
  const double csvMs = LeastMs(3, [&] { ExportList(data, TExportFormat::Csv, folder + QStringLiteral("/list.csv")); });
  PrintGoal("CSV export (least of 3)", csvMs / 1000, 0.3, judged);
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.scale);
  const bool judged = options.scale == 1;
  Workplace workplace(options.workdir, size);
  QTemporaryDir out;
  if (!out.isValid()) throw Exception(QStringLiteral("cannot make a folder for the files"));
  const QString folder = options.out.isEmpty() ? out.path() : options.out;
  TOpenedCardIndex tables(Workplace::ConnectionString());
  std::printf("Card index: %d cards\n", size.cards);
  if (options.pdf) TimePdf(tables.Data(), folder, judged);
  if (options.exports) TimeExports(tables.Data(), folder, judged);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return Run(TakeOptions(argc, argv));
  } catch (const Exception& e) {
    std::fprintf(stderr, "normfond-bench-reports: %s\n", e.what());
    return 1;
  }
}
