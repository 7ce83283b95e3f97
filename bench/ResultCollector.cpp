#include "ResultCollector.h"

void ResultCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> ResultCollector::Seconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  if (it == seconds_.end()) return std::nullopt;
  return it->second;
}
