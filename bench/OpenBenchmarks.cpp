#include "Benchmarks.h"

#include "BenchNames.h"
#include "Median.h"
#include "SqliteReader.h"
#include "Timing.h"

#include <memory>

namespace {
// The card index opened as the window opens it, the six tables read at the same time;
// returns the seconds it took. Closing is not timed.
double OpenAtOnce() {
  CardIndexDataSets index(Workplace::ConnectionString());
  return TimedMs([&] { index.Open(); }) / 1e3;
}

// The six data sets opened one after another on this thread.
double OpenOneByOne() {
  CardIndexDataSets index(Workplace::ConnectionString());
  return TimedMs([&] {
           for (TADOTable* ds : index.InOrder()) ds->Open();
         }) / 1e3;
}

// The same rows and columns read into Qt values one table after another, one connection
// per table as the data sets have.
double ReadRaw(const BenchContext& context) {
  std::vector<RawRows> tables(CardIndexTables().size());
  return TimedMs([&] {
           for (size_t i = 0; i < tables.size(); ++i)
             SqliteReader(context.workplace.DatabasePath()).ReadTable(CardIndexTables()[i], tables[i]);
         }) / 1e3;
}

// The three side by side: every round times each once, in turn, so other work on the
// machine slows all three alike. The times are the rounds' medians, and the ratio of the
// opening to the raw read the median of the rounds' ratios.
void OpenSideBySide(benchmark::State& state, BenchContext& context) {
  std::vector<double> raw, atOnce, oneByOne, ratio;
  for (auto _ : state) {
    raw.push_back(ReadRaw(context));
    atOnce.push_back(OpenAtOnce());
    oneByOne.push_back(OpenOneByOne());
    ratio.push_back(atOnce.back() / raw.back());
  }
  state.counters[benchname::kRawSeconds] = Median(raw);
  state.counters[benchname::kAtOnceSeconds] = Median(atOnce);
  state.counters[benchname::kOneByOneSeconds] = Median(oneByOne);
  state.counters[benchname::kAtOncePerRaw] = Median(ratio);
  state.SetItemsProcessed(state.iterations() * 3 * context.sixTableRows);
}

void OpenQtModels(benchmark::State& state, BenchContext& context) {
  for (auto _ : state) {
    auto models = std::make_unique<QtCardIndex>(context.workplace.DatabasePath(), CardIndexTables());
    models->Open();
    state.PauseTiming();
    models.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * context.sixTableRows);
}

void Register(const char* name, void (*run)(benchmark::State&, BenchContext&), BenchContext& context, int iterations) {
  benchmark::RegisterBenchmark(name, [run, &context](benchmark::State& state) { Guarded(state, [&] { run(state, context); }); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(iterations);
}
}  // namespace

void RegisterOpenBenchmarks(BenchContext& context) {
  Register(benchname::kOpenSideBySide, OpenSideBySide, context, 5);
  Register(benchname::kOpenQt, OpenQtModels, context, 3);
}
