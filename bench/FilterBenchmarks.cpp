/*
 * Times a filter on the cards in three ways, through the data set, Qt's proxy model and an SQL
 * query, and also the data set's first filter after a reread. The repeated keystrokes swap a
 * shorter and a longer text in the timed loop, then count the longer text's matches outside it.
 * The data set and the proxy are shared through BenchContext, so the functions that use them lift
 * their filter at the end.
 */
#include "Benchmarks.h"

#include "BenchNames.h"
#include "Keystrokes.h"

#include <QSortFilterProxyModel>

namespace {
// The iterations alternate the keystroke's two texts, so every iteration filters anew.
void DataSetKeystroke(benchmark::State& state, BenchContext& context, const Keystroke& key) {
  TADOTable& cards = *context.cardIndex.cards;
  const QString shorter = WindowFilter(key.field, key.shorter), longer = WindowFilter(key.field, key.longer);
  // The shorter text is in force before timing starts and grow begins as true, so the first timed
  // call already changes the text.
  cards.SetFilter(shorter);
  cards.SetFiltered(true);
  bool grow = true;
  for (auto _ : state) {
    cards.SetFilter(grow ? longer : shorter);
    grow = !grow;
  }
  // The loop ends on either text, depending on whether the iteration count is odd or even; setting
  // the longer one keeps the reported matches independent of that.
  cards.SetFilter(longer);
  state.counters["matches"] = cards.RecordCount();
  cards.SetFiltered(false);
  state.SetItemsProcessed(state.iterations() * context.cardRows);
}

// The first keystroke on a column after the cards were read: it folds the column's text.
void DataSetFirstKeystroke(benchmark::State& state, BenchContext& context, const Keystroke& key) {
  TADOTable& cards = *context.cardIndex.cards;
  for (auto _ : state) {
    state.PauseTiming();
    cards.SetFiltered(false);
    cards.Requery();
    state.ResumeTiming();
    cards.SetFilter(WindowFilter(key.field, key.longer));
    cards.SetFiltered(true);
  }
  state.counters["matches"] = cards.RecordCount();
  cards.SetFiltered(false);
  state.SetItemsProcessed(state.iterations() * context.cardRows);
}

void ProxyKeystroke(benchmark::State& state, BenchContext& context, const Keystroke& key) {
  QSortFilterProxyModel& proxy = context.Proxy();
  proxy.setFilterKeyColumn(context.QtColumn(key.field));
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy.setFilterFixedString(key.shorter);
  benchmark::DoNotOptimize(proxy.rowCount());
  bool grow = true;
  for (auto _ : state) {
    proxy.setFilterFixedString(grow ? key.longer : key.shorter);
    benchmark::DoNotOptimize(proxy.rowCount());  // what a view asks at once
    grow = !grow;
  }
  proxy.setFilterFixedString(key.longer);
  state.counters["matches"] = proxy.rowCount();
  // An empty fixed string matches every row, which lifts the filter.
  proxy.setFilterFixedString(QString());
  state.SetItemsProcessed(state.iterations() * context.cardRows);
}

// SQLite's own LIKE (its case folding is ASCII only), the rows in designation order as the
// list shows them, read into Qt values.
void SqlKeystroke(benchmark::State& state, BenchContext& context, const Keystroke& key) {
  const CardIndexTable& cards = CardIndexTables().front();
  // The column name goes into the SQL itself because a parameter can stand only for a value; the
  // pattern is bound to the question mark.
  const auto query = context.Reader().Prepare(QStringLiteral("SELECT %1 FROM GOST WHERE %2 LIKE ? ORDER BY Name_GOST")
                                                  .arg(SqliteReader::SelectList(cards), key.field));
  const QString shorter = QLatin1Char('%') + key.shorter + QLatin1Char('%');
  const QString longer = QLatin1Char('%') + key.longer + QLatin1Char('%');
  bool grow = true;
  for (auto _ : state) {
    // Made anew in each iteration, so allocating and freeing the rows is part of the measured
    // time.
    RawRows rows;
    query->Read(grow ? longer : shorter, rows);
    benchmark::DoNotOptimize(rows.values.data());
    grow = !grow;
  }
  RawRows rows;
  query->Read(longer, rows);
  state.counters["matches"] = double(rows.rowIds.size());
  state.SetItemsProcessed(state.iterations() * context.cardRows);
}

using Run = void (*)(benchmark::State&, BenchContext&, const Keystroke&);

// The lambda holds context and key by reference and runs only with the benchmarks, so both must
// outlive that run, not just this call.
benchmark::internal::Benchmark* Register(const char* name, Run run, BenchContext& context, const Keystroke& key) {
  return benchmark::RegisterBenchmark(
             name, [run, &context, &key](benchmark::State& state) { Guarded(state, [&] { run(state, context, key); }); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
}  // namespace

void RegisterFilterBenchmarks(BenchContext& context) {
  Register(benchname::kFilterNameDataLayer, DataSetKeystroke, context, kDesignation);
  Register(benchname::kFilterNameProxy, ProxyKeystroke, context, kDesignation);
  Register(benchname::kFilterNameSql, SqlKeystroke, context, kDesignation);
  Register(benchname::kFilterTitleDataLayer, DataSetKeystroke, context, kTitle);
  Register(benchname::kFilterTitleProxy, ProxyKeystroke, context, kTitle);
  Register(benchname::kFilterTitleSql, SqlKeystroke, context, kTitle);
  // The fixed count keeps the library from repeating the untimed Requery until the timed part
  // alone fills its minimum time.
  Register(benchname::kFirstFilterName, DataSetFirstKeystroke, context, kDesignation)->Iterations(3);
  Register(benchname::kFirstFilterTitle, DataSetFirstKeystroke, context, kTitle)->Iterations(3);
}
