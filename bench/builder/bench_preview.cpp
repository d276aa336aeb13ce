// The preview's figures on a generated database (TENK: 10,000 rows of 200 bytes; BIG:
// 200,000 rows):
// - Cancel: a self-join of BIG that meets no pair runs on the preview's worker; Cancel is
//   pressed as the Sql page presses it (asked once, then sent again every 100 ms until the
//   worker ends) and the time until the worker has ended is measured. Target: one second.
// - Fetch: the preview of all 10,000 rows of TENK through the worker beside the same rows
//   fetched directly with TFbStatement::FetchCells; the worker's overhead is the ratio.
//
// Times are wall times (the work runs on the worker thread).
#include "BenchRatio.h"
#include "BuilderSqlPagePreview.h"
#include "TFbConnection.h"
#include "TFbStatement.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
const std::string Database = ZEPL_BENCH_PREVIEW_DB;
const char *const LongSelfJoin =
    "SELECT A.N FROM BIG A INNER JOIN BIG B ON (A.N <> B.N) WHERE A.N + B.N = -1";
const char *const AllOfTenK = "SELECT * FROM TENK ORDER BY N";
constexpr std::size_t TenK = 10000;

void GenerateDatabase() {
  if (std::filesystem::exists(Database))
    return;
  const std::string partial = Database + ".partial";
  std::filesystem::remove(partial);
  zepltest::CreateDatabase(
      partial, "CREATE TABLE TENK (N INTEGER NOT NULL, PAD CHAR(200));\n"
               "SET TERM ^;\n"
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN"
               " INSERT INTO TENK VALUES (:I, 'pad'); I = I + 1; END END^\n"
               "SET TERM ;^\n"
               "CREATE TABLE BIG (N INTEGER NOT NULL);\n"
               "COMMIT;\n"
               "INSERT INTO BIG SELECT A.N * 20 + B.N FROM TENK A JOIN TENK B ON B.N < 20;\n");
  std::filesystem::rename(partial, Database);
}

// Made on first use and closed by main: a static's destructor would run after the client
// library's own exit handlers, and its commit would then reach a client already torn down.
std::unique_ptr<TFbConnection> TheConnection;

TFbConnection &Connection() {
  if (!TheConnection) {
    TheConnection = std::make_unique<TFbConnection>();
    TheConnection->SetDatabaseName(Database);
    TheConnection->SetUserName(zepltest::TestUser());
    TheConnection->Connect();
  }
  return *TheConnection;
}

void WaitUntilFinished(TPreviewRun &run, bool resendCancel) {
  auto lastSent = TClock::now();
  while (!run.Finished()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (resendCancel && TClock::now() - lastSent >= std::chrono::milliseconds(100)) {
      run.RequestCancel();
      lastSent = TClock::now();
    }
  }
}

void Cancel(benchmark::State &state) {
  for (auto _ : state) {
    TPreviewRun run(Connection(), LongSelfJoin, 200, nullptr);
    // Let the statement get well into its work, as a user would before pressing Cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto pressed = TClock::now();
    run.RequestCancel();
    WaitUntilFinished(run, true);
    state.SetIterationTime(std::chrono::duration<double>(TClock::now() - pressed).count());
    if (!run.Outcome().Cancelled)
      state.SkipWithError("the statement was not cancelled");
  }
}

void PreviewWorker(benchmark::State &state) {
  for (auto _ : state) {
    std::size_t rows = 0;
    TPreviewRun run(Connection(), AllOfTenK, TenK, nullptr);
    while (!run.Finished()) {
      rows += run.TakeRows().size();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rows += run.TakeRows().size();
    if (rows != TenK)
      state.SkipWithError("wrong row count");
  }
}

void DirectFetch(benchmark::State &state) {
  for (auto _ : state) {
    std::size_t rows = 0;
    TFbStatement statement(Connection(), AllOfTenK);
    statement.Execute();
    statement.FetchCells(TenK, [&](std::vector<TFbCell> &&) { ++rows; });
    if (rows != TenK)
      state.SkipWithError("wrong row count");
  }
}

BENCHMARK(Cancel)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewWorker)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DirectFetch)->UseRealTime()->Unit(benchmark::kMillisecond);

// The wall time per iteration of a run, in nanoseconds; negative when it did not run.
class TWallRecorder : public TBenchRecorder {
public:
  std::map<std::string, double> Wall;
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        Wall[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                     benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
    TBenchRecorder::ReportRuns(runs);
  }
  double WallOf(const std::string &prefix) const {
    for (const auto &[name, time] : Wall)
      if (name.rfind(prefix, 0) == 0)
        return time;
    return -1;
  }
};

} // namespace

int main(int argc, char **argv) {
  GenerateDatabase();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TWallRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  TheConnection.reset();
  const double cancel = recorder.WallOf("Cancel");
  TBenchRecorder::PrintValue("preview_cancel_seconds", cancel < 0 ? -1 : cancel / 1e9, 1);
  const double worker = recorder.WallOf("PreviewWorker");
  const double direct = recorder.WallOf("DirectFetch");
  TBenchRecorder::PrintValue("preview_worker_over_fetch",
                             worker < 0 || direct <= 0 ? -1 : worker / direct, 1.5);
  return 0;
}
