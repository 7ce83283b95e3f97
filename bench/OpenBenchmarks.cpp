#include "Benchmarks.h"

#include "BenchNames.h"
#include "SqliteReader.h"

#include <memory>

namespace {
// Each iteration opens the six from scratch; closing them is not timed.
void OpenDataSets(benchmark::State& state, BenchContext& context) {
  for (auto _ : state) {
    auto index = std::make_unique<CardIndexDataSets>(Workplace::ConnectionString());
    index->Open();
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * context.sixTableRows);
}

// The same rows and columns, one connection per table as the data sets have.
void ReadRaw(benchmark::State& state, BenchContext& context) {
  for (auto _ : state) {
    std::vector<RawRows> tables(CardIndexTables().size());
    for (size_t i = 0; i < tables.size(); ++i) SqliteReader(context.workplace.DatabasePath()).ReadTable(CardIndexTables()[i], tables[i]);
    state.PauseTiming();
    tables.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * context.sixTableRows);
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

void Register(const char* name, void (*run)(benchmark::State&, BenchContext&), BenchContext& context) {
  benchmark::RegisterBenchmark(name, [run, &context](benchmark::State& state) { Guarded(state, [&] { run(state, context); }); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(3);
}
}  // namespace

void RegisterOpenBenchmarks(BenchContext& context) {
  Register(benchname::kOpenDataLayer, OpenDataSets, context);
  Register(benchname::kOpenRaw, ReadRaw, context);
  Register(benchname::kOpenQt, OpenQtModels, context);
}
