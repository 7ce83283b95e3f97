#pragma once

#include "CardIndexMemory.h"
#include "ResultCollector.h"
#include "StartupTiming.h"

#include <cstdio>
#include <optional>
#include <string>

// A goal as every table of the benchmark prints it: "(goal ≤ `goal` `unit`)" and, when
// there is a `figure` (in the goal's unit), "  met" or "  MISSED".
std::string GoalVerdict(std::optional<double> figure, double goal, const char* unit = "");

// Prints to `out` a table of the figures and ratios beside their goals, one line each,
// marking each goal met or missed; a figure whose benchmarks did not run says so.
void PrintGoals(const ResultCollector& results, const CardIndexMemory& memory, const StartupTimes& startup,
                std::FILE* out);
