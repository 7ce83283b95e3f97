#include "Growth.h"

#include "CardIndexDataSets.h"
#include "CardIndexNames.h"
#include "Cores.h"
#include "GoalReport.h"
#include "Keystrokes.h"
#include "SqliteReader.h"
#include "StoredColumn.h"
#include "Timing.h"
#include "Workplace.h"

#include <QByteArray>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// Writes over more memory than the processor's caches hold, so that what a measurement
// reads next comes from main memory.
void EmptyCaches() {
  // Static, so that the 256 MiB are allocated once and later calls only walk over them.
  static std::vector<char> lines(size_t(256) << 20);
  for (size_t at = 0; at < lines.size(); at += 64) lines[at] = char(lines[at] + 1);
}

// Alternates between the two texts of `key`, so that every timed call really changes the filter:
// the first run goes from shorter to longer, the second back. `before` is handed to LeastMs apart
// from the timed body.
double KeystrokeMs(TADOTable& cards, const Keystroke& key, const std::function<void()>& before = {}) {
  cards.SetFilter(WindowFilter(key.field, key.shorter));
  cards.SetFiltered(true);
  // Starts with growing because the shorter text has just been set; starting with the shorter one
  // would time a filter that is already in place.
  bool grow = true;
  const double ms = LeastMs(
      21,
      [&] {
        cards.SetFilter(WindowFilter(key.field, grow ? key.longer : key.shorter));
        grow = !grow;
      },
      before);
  // The sort and the walk measured later need the whole list again.
  cards.SetFiltered(false);
  return ms;
}

double SortMs(TADOTable& cards) {
  bool descending = true;
  const double ms = LeastMs(11, [&] {
    cards.SetSort(descending ? dbname::Name_GOST + QStringLiteral(" DESC") : dbname::Name_GOST + QStringLiteral(" ASC"));
    descending = !descending;
  });
  cards.SetSort(dbname::Name_GOST + QStringLiteral(" ASC"));
  return ms;
}

// The mean of a walk down the list, at most 100,000 steps.
double MoveUs(TADOTable& cards) {
  cards.First();
  // From the first of n cards there are n - 1 steps to the last. An empty list gives -1, which the
  // loop treats as no steps and the return below turns into 0.
  const int steps = std::min(cards.RecordCount() - 1, 100000);
  const double ms = TimedMs([&] {
    for (int i = 0; i < steps; ++i) cards.Next();
  });
  return steps > 0 ? ms * 1e3 / steps : 0;
}

// The keystroke's field of every card, searched for its longer text on one thread.
double OnePassMs(TADOTable& cards, const Keystroke& key) {
  TStoredColumn column;
  const TField* field = cards.FieldByName(key.field);
  for (cards.First(); !cards.Eof(); cards.Next()) column.Append(field->Value());
  const QString run = key.longer.toCaseFolded();
  std::vector<quint8> marks(size_t(column.Size()), 0);
  return LeastMs(5, [&] { column.MarkContaining(run, marks, 1); }, EmptyCaches);
}

// The six tables read into Qt values one after another, each let go before the next, so
// that a million cards fit in memory.
void ReadRawOneByOne(const QString& databasePath) {
  for (const CardIndexTable& table : CardIndexTables()) {
    RawRows rows;
    SqliteReader(databasePath).ReadTable(table, rows);
  }
}

QByteArray Grouped(int n) { return QStringLiteral("%L1").arg(n).toUtf8(); }
}  // namespace

GrowthPoint GrowthPoint::Measure(const QString& root, const CardIndexSize& size) {
  Workplace workplace(root, size);
  GrowthPoint point;
  point.size = size;
  point.openMs = LeastOpenMs(Workplace::ConnectionString(), 5);
  {
    CardIndexDataSets index(Workplace::ConnectionString());
    index.Open();
    point.nameKeystrokeMs = KeystrokeMs(*index.cards, kDesignation);
    point.titleKeystrokeMs = KeystrokeMs(*index.cards, kTitle);
    point.nameKeystrokeEmptiedMs = KeystrokeMs(*index.cards, kDesignation, EmptyCaches);
    point.titleKeystrokeEmptiedMs = KeystrokeMs(*index.cards, kTitle, EmptyCaches);
    point.sortMs = SortMs(*index.cards);
    point.moveUs = MoveUs(*index.cards);
    point.titleOnePassMs = OnePassMs(*index.cards, kTitle);
  }
  // Read once the card index is let go, so that the two never take memory at once.
  point.rawReadMs = LeastMs(3, [&] { ReadRawOneByOne(workplace.DatabasePath()); });
  return point;
}

void PrintGrowth(const std::vector<GrowthPoint>& points, std::FILE* out) {
  if (points.empty()) return;
  std::fprintf(out, "\nHow cost grows (amendments and copies in proportion to the cards; the best of repeated runs)\n  %-34s",
               "cards");
  for (const GrowthPoint& p : points) std::fprintf(out, "%12s", Grouped(p.size.cards).constData());
  for (size_t i = 1; i < points.size(); ++i)
    std::fprintf(out, "   × %s/%s", Grouped(points[i].size.cards).constData(), Grouped(points[i - 1].size.cards).constData());
  std::fputc('\n', out);
  struct Row {
    const char* label;
    double GrowthPoint::*figure;
    double goal;  // the largest growth allowed as a share of the rows' growth; < 0: none
  };
  // A warm keystroke on the smaller card index finds its text still in the processor's
  // caches, which the larger one's no longer fits: the keystrokes' growth is judged on the
  // cold rows, and the warm ones stand beside them unjudged.
  const Row rows[] = {{"open, six data sets (ms)", &GrowthPoint::openMs, 1},
                      {"keystroke Name_GOST (ms)", &GrowthPoint::nameKeystrokeMs, -1},
                      {"keystroke Name_GOST, cold (ms)", &GrowthPoint::nameKeystrokeEmptiedMs, 1},
                      {"keystroke Opisanie_GOST (ms)", &GrowthPoint::titleKeystrokeMs, -1},
                      {"keystroke Opisanie_GOST, cold (ms)", &GrowthPoint::titleKeystrokeEmptiedMs, 1},
                      {"sort toggle (ms)", &GrowthPoint::sortMs, -1},
                      {"move to the next card (µs)", &GrowthPoint::moveUs, 0}};
  for (const Row& row : rows) {
    std::fprintf(out, "  %-34s", row.label);
    if (row.figure == &GrowthPoint::moveUs) std::fputc(' ', out);  // µ is two bytes, one column
    for (const GrowthPoint& p : points) std::fprintf(out, "%12.3g", p.*row.figure);
    for (size_t i = 1; i < points.size(); ++i) {
      const double grown = points[i].*row.figure / std::max(points[i - 1].*row.figure, 1e-9);
      const double rowsGrown = double(points[i].size.cards) / points[i - 1].size.cards;
      // A move should not grow: twice its cost is left for caches and noise.
      const double allowed = row.goal < 0 ? -1 : row.goal == 0 ? 2 : rowsGrown;
      std::fprintf(out, "   %7.2f", grown);
      if (allowed > 0) std::fprintf(out, " %s", GoalVerdict(grown, allowed).c_str());
    }
    std::fputc('\n', out);
  }
  std::fprintf(out, "  cold: the processor's caches emptied before each keystroke, so that no size is helped by the\n"
                   "  text they still hold: how the work itself grows\n");
}

void PrintLargestGoals(const std::vector<GrowthPoint>& points, std::FILE* out) {
  if (points.empty()) return;
  const GrowthPoint& p = *std::max_element(points.begin(), points.end(),
                                           [](const GrowthPoint& a, const GrowthPoint& b) { return a.size.cards < b.size.cards; });
  std::fprintf(out, "\nThe largest card index measured: %s cards, on %d cores (the best of repeated runs)\n",
               Grouped(p.size.cards).constData(), UsableCores());
  const auto line = [out](const char* label, double figure, double goal, const char* unit) {
    std::fprintf(out, "  %-52s = %-9.3g %s\n", label, figure, goal < 0 ? "" : GoalVerdict(figure, goal, unit).c_str());
  };
  line("keystroke Opisanie_GOST (ms)", p.titleKeystrokeMs, 5, "ms");
  line("keystroke Opisanie_GOST, cold (ms)", p.titleKeystrokeEmptiedMs, 5, "ms");
  line("one core's pass over the titles, cold (ms)", p.titleOnePassMs, -1, "ms");
  line("keystroke Opisanie_GOST, cold / one core's pass", p.titleKeystrokeEmptiedMs / p.titleOnePassMs, 1.0 / 3, "");
  line("keystroke Name_GOST (ms)", p.nameKeystrokeMs, 2, "ms");
  line("keystroke Name_GOST, cold (ms)", p.nameKeystrokeEmptiedMs, 2, "ms");
  line("sort toggle (ms)", p.sortMs, 5, "ms");
  line("raw read, one table after another (ms)", p.rawReadMs, -1, "ms");
  line("open, six data sets / raw read", p.openMs / p.rawReadMs, 0.35, "");
}
