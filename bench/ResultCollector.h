#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

// The console report of Google Benchmark that also keeps each benchmark's real time per
// iteration, by the name it was registered under, for the ratios printed after the run.
class ResultCollector : public benchmark::ConsoleReporter {
 public:
  // Prints with `options` (colour only on a terminal).
  explicit ResultCollector(OutputOptions options) : ConsoleReporter(options) {}
  // Prints the runs as the console reporter does and keeps those that did not fail.
  void ReportRuns(const std::vector<Run>& runs) override;
  // Real seconds per iteration of benchmark `name`; nothing when it did not run or failed.
  std::optional<double> Seconds(const std::string& name) const;
  // The value of `counter` that benchmark `name` reported; nothing when it did not run or failed.
  std::optional<double> Counter(const std::string& name, const std::string& counter) const;

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, std::map<std::string, double>> counters_;
};
