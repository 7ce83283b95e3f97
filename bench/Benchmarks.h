#pragma once

#include "BenchContext.h"

#include <benchmark/benchmark.h>

#include <functional>

// Registers the benchmarks of opening the card index: the six data sets, the raw read of
// the same rows, Qt's models of the same tables.
void RegisterOpenBenchmarks(BenchContext& context);
// Registers the benchmarks of one filter keystroke on the cards, against Qt's proxy model
// and SQLite's LIKE, and of the first keystroke on a column.
void RegisterFilterBenchmarks(BenchContext& context);
// Registers the benchmarks of the sort toggle and of moving to the next card.
void RegisterBrowseBenchmarks(BenchContext& context);

// Registers the benchmark of reading a workgroup file of 10,000, 20,000 and 100,000 accounts.
void RegisterWorkgroupBenchmarks();

// Runs `body`; an Exception it throws ends the benchmark with the error's message.
void Guarded(benchmark::State& state, const std::function<void()>& body);
