// TMemTable operations whose cost should grow with the rows they touch, not with the
// table: filling row by row and in one bulk load, storing edits of rows that stay in the
// view, and a master walk whose detail follows each step (two detail rows per master
// row); beside them inserting before the current row, which moves the rows behind it.
#include "BenchRatio.h"
#include "TMemTable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void DefineFields(TMemTable &table) {
  table.AddField("Name", TMemFieldType::Text, 31, true);
  table.AddField("Key", TMemFieldType::Text, 31);
  table.AddField("Pos", TMemFieldType::Integer);
  table.AddField("Done", TMemFieldType::Boolean);
}

std::string Key(int i) {
  return "K" + std::to_string(i);
}

void AddRow(TMemTable &table, int i, const std::string &key) {
  table.Append();
  table.FieldByName("Name").SetAsString("N" + std::to_string(i));
  table.FieldByName("Key").SetAsString(key);
  table.FieldByName("Pos").SetAsInteger(i);
  table.Post();
}

// The table is emptied and filled again in each round, as the catalog refills its
// result sets.
void FillByPost(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TMemTable table("Fill");
  DefineFields(table);
  table.Open();
  for (auto _ : state) {
    table.EmptyTable();
    for (int i = 0; i < n; ++i)
      AddRow(table, i, Key(i));
    benchmark::DoNotOptimize(table.RecordCount());
  }
  state.SetComplexityN(n);
}

void FillByAppendRows(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TMemTable table("Fill");
  DefineFields(table);
  table.Open();
  for (auto _ : state) {
    table.EmptyTable();
    std::vector<std::vector<TMemValue>> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      rows.push_back({"N" + std::to_string(i), Key(i), std::int32_t{i}, TMemValue{}});
    table.AppendRows(std::move(rows));
    benchmark::DoNotOptimize(table.RecordCount());
  }
  state.SetComplexityN(n);
}

// Every row edited and stored in turn, as a generation clears its marks.
void EditEveryRow(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TMemTable table("Edit");
  DefineFields(table);
  table.Open();
  for (int i = 0; i < n; ++i)
    AddRow(table, i, Key(i));
  TMemField &done = table.FieldByName("Done");
  for (auto _ : state)
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      done.SetAsBoolean(!done.AsBoolean());
      table.Post();
    }
  state.SetComplexityN(n);
}

// n rows inserted one before the other in the middle of a table of n rows. Each insert
// moves the row pointers behind it, so this grows with n squared, with a small factor.
void InsertBeforeCurrent(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TMemTable table("Insert");
    DefineFields(table);
    table.Open();
    for (int i = 0; i < n; ++i)
      AddRow(table, i, Key(i));
    table.MoveTo(n / 2);
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      table.Insert();
      table.FieldByName("Name").SetAsString("I" + std::to_string(i));
      table.Post();
    }
    benchmark::DoNotOptimize(table.RecordCount());
    state.PauseTiming();
    table.Close();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void MasterWalk(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TMemTable master("Master");
  TMemTable detail("Detail");
  DefineFields(master);
  DefineFields(detail);
  master.Open();
  detail.Open();
  detail.SetMasterLink(master, "Key", "Key");
  for (int i = 0; i < n; ++i) {
    AddRow(master, i, Key(i));
    AddRow(detail, 2 * i, Key(i));
    AddRow(detail, 2 * i + 1, Key(i));
  }
  for (auto _ : state) {
    int rows = 0;
    for (master.First(); !master.Eof(); master.Next())
      rows += detail.RecordCount();
    benchmark::DoNotOptimize(rows);
  }
  state.SetComplexityN(n);
}

} // namespace

// From 1,000 rows up: below that the tables fit the processor's caches and the time per
// row is smaller than the growth being measured.
BENCHMARK(FillByPost)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FillByAppendRows)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(EditEveryRow)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MasterWalk)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(InsertBeforeCurrent)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("memtable_master_detail_walk", "MasterWalk/100000", "MasterWalk/10000", 11);
  recorder.PrintRatio("memtable_insert_before_current", "InsertBeforeCurrent/10000",
                      "InsertBeforeCurrent/1000", 15);
  return 0;
}
