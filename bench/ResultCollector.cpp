/*
 * Keeps the times and counters of successful runs while the console output goes on as usual.
 */
#include "ResultCollector.h"

void ResultCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Skips aggregates such as means, and runs without iterations, which would divide by zero.
    if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    // The accumulated time covers all iterations: 6 s over 3 gives 2. A repeated benchmark keeps
    // its last run.
    seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
    for (const auto& [counter, value] : run.counters) counters_[run.run_name.function_name][counter] = value.value;
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> ResultCollector::Seconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  if (it == seconds_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> ResultCollector::Counter(const std::string& name, const std::string& counter) const {
  const auto run = counters_.find(name);
  if (run == counters_.end()) return std::nullopt;
  const auto it = run->second.find(counter);
  if (it == run->second.end()) return std::nullopt;
  return it->second;
}
