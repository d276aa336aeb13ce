// Library load to the builder window on the sample database: starts
// bench_library_load_run (a plain host: dlopen of libZEPLDLL, the run up to the window
// shown, offscreen, the window then closed) a few times and reports the lowest CPU time
// of a run until its window was shown, with the wall time of that run beside it.
// Options: BENCH_LOAD_RUNS=N runs N times (5 by default).
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  const std::string database = ZEPL_BENCH_SAMPLE_DB;
  zepltest::CopyDatabase(database,
                         zepltest::ReadFile(zepltest::SourceDir() + "/examples/sample.sql"));
  const char *runsText = std::getenv("BENCH_LOAD_RUNS");
  const int runs = runsText != nullptr && std::atoi(runsText) > 0 ? std::atoi(runsText) : 5;
  double bestCpu = -1.0;
  double bestWall = -1.0;
  for (int run = 1; run <= runs; ++run) {
    std::string output;
    const int status =
        zepltest::RunProgram({ZEPL_BENCH_RUN_FILE, ZEPL_LIBRARY_FILE, database}, "", output);
    double cpu = -1.0;
    double wall = -1.0;
    const std::size_t shown = output.find("shown ");
    if (shown != std::string::npos &&
        std::sscanf(output.c_str() + shown, "shown cpu_ms=%lf wall_ms=%lf", &cpu, &wall) != 2)
      cpu = -1.0;
    std::printf("run %d: %s", run, output.c_str());
    if (status != 0 || cpu < 0) {
      std::printf("run %d failed (exit status %d)\n", run, status);
      continue;
    }
    if (bestCpu < 0 || cpu < bestCpu) {
      bestCpu = cpu;
      bestWall = wall;
    }
  }
  std::printf("best run: %.1f ms CPU, %.1f ms wall\n", bestCpu, bestWall);
  if (bestCpu < 0)
    std::printf("ratio library_load_to_window_ms = n/a (target \u2264 300)\n");
  else
    std::printf("ratio library_load_to_window_ms = %.1f (target \u2264 300)\n", bestCpu);
  return 0;
}
