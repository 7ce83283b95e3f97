/*
 * Turns the collected results into the printed tables of figures and goals. PrintGoals looks up
 * each benchmark's seconds or counters and wraps them in a Figure, which carries the unit and the
 * factor into it. Table::Line scales the value, prints it and has GoalVerdict judge it. A missing
 * result travels as an empty optional through the ratios and the scaling, so it ends as "not run"
 * rather than as a false number.
 */
#include "GoalReport.h"

#include "BenchNames.h"
#include "Cores.h"
#include "Median.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace {
struct Figure {
  std::optional<double> value;
  const char* unit;   // "" for a ratio
  double scale;       // multiplies seconds into the unit
};

// Empty when either side is missing or the divisor is not positive, so a benchmark filtered out of
// the run also blanks the ratios built on it.
std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

// UTF-8 `text` padded with blanks to `width` characters (printf pads bytes).
QByteArray Padded(const char* text, int width) {
  // The width is counted in characters, so the two-byte µ of "µs" takes one column. Text longer
  // than the width is kept whole and pushes the rest of the line to the right.
  const QString s = QString::fromUtf8(text);
  return s.leftJustified(width).toUtf8();
}

class Table {
 public:
  explicit Table(std::FILE* out) : out_(out) {}

  void Title(const char* text) { std::fprintf(out_, "\n%s\n", text); }

  // `goal` < 0: shown for reference, no goal.
  void Line(const char* label, const Figure& f, double goal) {
    // Scaling comes before judging because goals are given in the printed unit: 0.0025 s becomes
    // 2.5 ms and meets a goal of 3.
    const std::optional<double> shown = f.value ? std::optional<double>(*f.value * f.scale) : std::nullopt;
    char value[64] = "not run";
    // From 100 up, whole numbers are printed, since %.3g would turn 1234 into 1.23e+03. Rounding
    // affects only the display: 3.004 ms prints as 3 yet misses a goal of 3.
    if (shown) std::snprintf(value, sizeof value, *shown >= 100 ? "%.0f%s%s" : "%.3g%s%s", *shown, *f.unit ? " " : "", f.unit);
    const std::string verdict = goal >= 0 ? GoalVerdict(shown, goal, f.unit) : std::string();
    std::fprintf(out_, "  %s = %s %s\n", Padded(label, 52).constData(), Padded(value, 12).constData(), verdict.c_str());
  }

 private:
  std::FILE* out_;
};

Figure Millis(std::optional<double> seconds) { return {seconds, "ms", 1e3}; }
Figure Micros(std::optional<double> seconds) { return {seconds, "µs", 1e6}; }
Figure Times(std::optional<double> ratio) { return {ratio, "", 1}; }
// A negative count means the figure could not be measured, as with a peak of -1, and is shown as
// "not run".
Figure Bytes(qint64 bytes) {
  return {bytes >= 0 ? std::optional<double>(double(bytes)) : std::nullopt, "MiB", 1.0 / (1024 * 1024)};
}
// Checks the sign of the part as well, which Ratio does not: a peak of -1 would otherwise give a
// small negative share that meets its goal.
std::optional<double> Share(qint64 part, qint64 whole) {
  if (part < 0 || whole <= 0) return std::nullopt;
  return double(part) / double(whole);
}
}  // namespace

// Expects `figure` already in the unit of `goal`. A figure equal to the goal meets it; without a
// figure only the goal is printed. `unit` is dereferenced, so pass "" and not null for a ratio.
std::string GoalVerdict(std::optional<double> figure, double goal, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "(goal ≤ %g%s%s)", goal, *unit ? " " : "", unit);
  std::string verdict = text;
  if (figure) verdict += *figure <= goal ? "  met" : "  MISSED";
  return verdict;
}

void PrintGoals(const ResultCollector& r, const CardIndexMemory& m, const StartupTimes& startup, std::FILE* out) {
  using namespace benchname;
  Table t(out);
  t.Title("Opening the card index (six data sets), side by side, medians of the rounds");
  const auto opening = [&r](const char* counter) { return r.Counter(kOpenSideBySide, counter); };
  t.Line("six data sets, read at the same time", Millis(opening(kAtOnceSeconds)), -1);
  t.Line("six data sets, one after another", Millis(opening(kOneByOneSeconds)), -1);
  t.Line("raw SQLite read into Qt values, one after another", Millis(opening(kRawSeconds)), -1);
  t.Line("QSqlTableModel, fully fetched", Millis(r.Seconds(kOpenQt)), -1);
  // This median is taken over the ratios of the rounds, so it can differ from the quotient of the
  // two medians printed above.
  t.Line("open / raw read (median of the rounds)", Times(opening(kAtOncePerRaw)), 0.6);
  t.Line("open / QSqlTableModel", Times(Ratio(opening(kAtOnceSeconds), r.Seconds(kOpenQt))), 0.5);

  t.Title("One filter keystroke on the cards");
  t.Line("Name_GOST like '%12.1%'", Millis(r.Seconds(kFilterNameDataLayer)), 3);
  t.Line("Name_GOST / QSortFilterProxyModel", Times(Ratio(r.Seconds(kFilterNameDataLayer), r.Seconds(kFilterNameProxy))), 0.2);
  t.Line("Name_GOST / SQLite LIKE query", Times(Ratio(r.Seconds(kFilterNameDataLayer), r.Seconds(kFilterNameSql))), -1);
  t.Line("Opisanie_GOST like '%безопасн%'", Millis(r.Seconds(kFilterTitleDataLayer)), 3);
  t.Line("Opisanie_GOST / QSortFilterProxyModel", Times(Ratio(r.Seconds(kFilterTitleDataLayer), r.Seconds(kFilterTitleProxy))), 0.2);
  t.Line("Opisanie_GOST / SQLite LIKE query", Times(Ratio(r.Seconds(kFilterTitleDataLayer), r.Seconds(kFilterTitleSql))), -1);
  t.Line("first keystroke on Name_GOST after reading", Millis(r.Seconds(kFirstFilterName)), 10);
  t.Line("first keystroke on Opisanie_GOST after reading", Millis(r.Seconds(kFirstFilterTitle)), 10);

  t.Title("Browsing");
  t.Line("sort toggle Name_GOST ASC <-> DESC", Millis(r.Seconds(kSortToggle)), 50);
  t.Line("move to the next card, details following", Micros(r.Seconds(kMoveNext)), 50);
  t.Line("the same and reading what the detail grids show", Micros(r.Seconds(kMoveNextShown)), -1);

  char onCores[160];
  // Nothing is measured again for this table: it takes the same results and holds them to other
  // goals, such as 2 ms instead of 3 for Name_GOST.
  std::snprintf(onCores, sizeof onCores, "The same on the %d of the machine's %d cores this run may use (taskset -c 0,1: two)",
                UsableCores(), MachineCores());
  t.Title(onCores);
  t.Line("Opisanie_GOST like '%безопасн%'", Millis(r.Seconds(kFilterTitleDataLayer)), 5);
  t.Line("Name_GOST like '%12.1%'", Millis(r.Seconds(kFilterNameDataLayer)), 2);
  t.Line("sort toggle Name_GOST ASC <-> DESC", Millis(r.Seconds(kSortToggle)), 5);
  // On these cores the opening is held to what the largest card index asks of it.
  t.Line("open / raw read (median of the rounds)", Times(opening(kAtOncePerRaw)), 0.35);

  t.Title("Memory of the opened card index");
  t.Line("database file", Bytes(m.fileBytes), -1);
  t.Line("peak growth while opening (VmHWM)", Bytes(m.openedPeak), -1);
  t.Line("resident growth once open (VmRSS)", Bytes(m.openedResident), -1);
  t.Line("peak / file size", Times(Share(m.openedPeak, m.fileBytes)), 2);
  t.Line("resident / file size", Times(Share(m.openedResident, m.fileBytes)), 1.8);
  t.Line("peak after filtering both text columns / file size", Times(Share(m.filteredPeak, m.fileBytes)), -1);

  t.Title("A start from cold: the program to the card index window painted with the demo's first card");
  if (!startup.error.isEmpty()) std::fprintf(out, "  not timed: %s\n", qPrintable(startup.error));
  // Startup times come in milliseconds, so they are divided back into the seconds that Millis
  // expects: 300 becomes 0.3 and prints as 300 ms. With no timed start the lines say "not run".
  const auto started = [&startup](double ms) { return startup.totalMs.empty() ? std::nullopt : std::optional<double>(ms / 1e3); };
  // The argument is evaluated before the lambda checks the list, hence the separate test that
  // keeps front() off an empty vector.
  t.Line("the first start of this run", Millis(started(startup.totalMs.empty() ? 0 : startup.totalMs.front())), -1);
  t.Line("median of the starts, whole process", Millis(started(Median(startup.totalMs))), 300);
  t.Line("of which, from main: main window shown", Millis(started(startup.shownMs)), -1);
  t.Line("                     card index window built", Millis(started(startup.builtMs)), -1);
  t.Line("                     card index window painted", Millis(started(startup.paintedMs)), -1);
  std::fputc('\n', out);
}
