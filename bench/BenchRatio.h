#pragma once
// Shared by the benchmark programs: a reporter that keeps the time of every run beside
// printing it as usual, and the closing lines that scripts/bench collects, one per
// measure, in the form
//   ratio NAME = X (target ≤ Y)
// Times are CPU times per iteration (other programs on the machine disturb them less than
// wall times); a benchmark whose time is missing prints "n/a".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TBenchRecorder : public benchmark::ConsoleReporter {
public:
  // Per run name ("MasterWalk/100000"), the CPU time per iteration in nanoseconds.
  std::map<std::string, double> Times;

  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        Times[run.benchmark_name()] = run.GetAdjustedCPUTime() *
                                      benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                      benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }

  // Time of a run in nanoseconds; negative when it did not run.
  double Time(const std::string &name) const {
    const auto found = Times.find(name);
    return found == Times.end() ? -1.0 : found->second;
  }

  // Prints the ratio of two runs' times.
  void PrintRatio(const std::string &name, const std::string &numerator,
                  const std::string &denominator, double target) const {
    PrintValue(name,
               Time(numerator) >= 0 && Time(denominator) > 0 ? Time(numerator) / Time(denominator)
                                                             : -1.0,
               target);
  }

  static void PrintValue(const std::string &name, double value, double target) {
    if (value < 0)
      std::printf("ratio %s = n/a (target \u2264 %g)\n", name.c_str(), target);
    else
      std::printf("ratio %s = %.2f (target \u2264 %g)\n", name.c_str(), value, target);
    std::fflush(stdout);
  }
};
