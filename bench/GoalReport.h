#pragma once

#include "CardIndexMemory.h"
#include "ResultCollector.h"
#include "StartupTiming.h"

#include <cstdio>

// Prints to `out` a table of the figures and ratios beside their goals, one line each,
// marking each goal met or missed; a figure whose benchmarks did not run says so.
void PrintGoals(const ResultCollector& results, const CardIndexMemory& memory, const StartupTimes& startup,
                std::FILE* out);
