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

  void ReportRuns(const std::vector<Run> &Runs) override {
    for (const Run &run : Runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        Times[run.benchmark_name()] = run.GetAdjustedCPUTime() *
                                      benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                      benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(Runs);
  }

  // Time of a run in nanoseconds; negative when it did not run.
  double Time(const std::string &Name) const {
    const auto found = Times.find(Name);
    return found == Times.end() ? -1.0 : found->second;
  }

  // Prints the ratio of two runs' times.
  void PrintRatio(const std::string &Name, const std::string &Numerator,
                  const std::string &Denominator, double Target) const {
    PrintValue(Name,
               Time(Numerator) >= 0 && Time(Denominator) > 0 ? Time(Numerator) / Time(Denominator)
                                                             : -1.0,
               Target);
  }

  static void PrintValue(const std::string &Name, double Value, double Target) {
    if (Value < 0)
      std::printf("ratio %s = n/a (target \u2264 %g)\n", Name.c_str(), Target);
    else
      std::printf("ratio %s = %.2f (target \u2264 %g)\n", Name.c_str(), Value, Target);
    std::fflush(stdout);
  }
};
