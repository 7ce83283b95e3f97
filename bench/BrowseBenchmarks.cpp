#include "Benchmarks.h"

#include "BenchNames.h"
#include "CardIndexNames.h"

#include <algorithm>

namespace {
// A click on the list's title: the order reverses around the current card.
void SortToggle(benchmark::State& state, BenchContext& context) {
  TADOTable& cards = *context.cardIndex.cards;
  bool descending = true;
  for (auto _ : state) {
    cards.SetSort(descending ? dbname::Name_GOST + QStringLiteral(" DESC") : dbname::Name_GOST + QStringLiteral(" ASC"));
    descending = !descending;
  }
  cards.SetSort(dbname::Name_GOST + QStringLiteral(" ASC"));
  state.SetItemsProcessed(state.iterations() * context.cardRows);
}

// Reads every value the two detail grids show of the current card, the department's name included.
void ReadDetails(CardIndexDataSets& index) {
  for (TADOTable* detail : {index.amendments, index.copies})
    for (int row = 0; row < detail->DisplayRowCount(); ++row)
      for (const TField* field : detail->Fields()) benchmark::DoNotOptimize(detail->DisplayValue(row, field));
}

// One step down the list with the amendments and copies following; the return to the first
// card at the end of the list is not timed.
void MoveNext(benchmark::State& state, BenchContext& context, bool readDetails) {
  CardIndexDataSets& index = context.cardIndex;
  index.cards->First();
  const int last = index.cards->RecordCount();
  qint64 detailRows = 0;
  for (auto _ : state) {
    if (index.cards->RecNo() == last) {
      state.PauseTiming();
      index.cards->First();
      state.ResumeTiming();
    }
    index.cards->Next();
    if (readDetails) ReadDetails(index);
    detailRows += index.amendments->RecordCount() + index.copies->RecordCount();
  }
  state.counters["detail_rows"] = double(detailRows) / double(std::max<qint64>(1, state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

void Register(const char* name, const std::function<void(benchmark::State&)>& run, benchmark::TimeUnit unit) {
  benchmark::RegisterBenchmark(name, [run](benchmark::State& state) { Guarded(state, [&] { run(state); }); })
      ->Unit(unit)
      ->UseRealTime();
}
}  // namespace

void RegisterBrowseBenchmarks(BenchContext& context) {
  Register(benchname::kSortToggle, [&context](benchmark::State& s) { SortToggle(s, context); }, benchmark::kMillisecond);
  Register(benchname::kMoveNext, [&context](benchmark::State& s) { MoveNext(s, context, false); }, benchmark::kMicrosecond);
  Register(benchname::kMoveNextShown, [&context](benchmark::State& s) { MoveNext(s, context, true); }, benchmark::kMicrosecond);
}
