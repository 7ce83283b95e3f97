/*
 * Runs a benchmark's body, reporting a thrown Exception as that benchmark's error.
 */
#include "Benchmarks.h"

#include "Exceptions.h"

void Guarded(benchmark::State& state, const std::function<void()>& body) {
  try {
    body();
  } catch (const Exception& e) {
    state.SkipWithError(e.what());
  }
}
