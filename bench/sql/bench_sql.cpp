// BuildSQL over a chain of n relations T0 - T1 - ... joined in order, every join with
// two conditions and every fourth one a LEFT OUTER join; per relation two dimension
// columns, all grouped, one WHERE condition and one ORDER BY item; per ten relations
// an aggregate and a HAVING condition. Reports the statement's length and the growth
// of the time with n, beside the two table operations that it repeats.
#include "BenchRatio.h"
#include "DMQuerys.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace QuerysCodes;

void Append(TMemTable &table, std::initializer_list<std::pair<const char *, TMemValue>> values) {
  table.Append();
  for (const auto &[field, value] : values)
    table.FieldByName(field).SetValue(value);
  table.Post();
}

void BuildChain(TQuerysDM &model, int n) {
  model.OpenTables();
  for (int i = 0; i < n; ++i) {
    const std::string alias = "r" + std::to_string(i);
    Append(model.VirtualTables, {{"TableName", "T" + std::to_string(i)}, {"TableAlias", alias}});
    for (const char *field : {".NAME", ".CITY"}) {
      Append(model.VirtualUsedFields,
             {{"FieldString", alias + field},
              {"DimAggre", Dimension},
              {"SelectPosition", model.VirtualUsedFields.RecordCount() + 1}});
      Append(model.VirtualGroupedFields, {{"FieldString", alias + field}});
    }
    Append(model.VirtualWhere, {{"LinkOperator", " AND "},
                                {"ExpLeft", alias + ".CITY"},
                                {"Operator", "    ="},
                                {"ExprRight", "'Bonn'"}});
    Append(model.VirtualOrderedFields, {{"FieldString", alias + ".NAME"}, {"Ordering", i % 2}});
    if (i % 10 == 0) {
      const std::string sum = "SUM(" + alias + ".AMOUNT)";
      Append(model.VirtualUsedFields, {{"FieldString", sum}, {"DimAggre", Aggregation}});
      Append(
          model.VirtualHaving,
          {{"LinkOperator", " AND "}, {"ExpLeft", sum}, {"Operator", "    >"}, {"ExprRight", "0"}});
    }
    if (i == 0)
      continue;
    Append(model.VirtualJoins, {{"TAB_1", "r" + std::to_string(i - 1)},
                                {"TAB_2", alias},
                                {"JOINTYPE", i % 4 == 0 ? JoinLeftOuter : JoinInner}});
    Append(model.VirtualJoinFields, {{"TAB_1FIELDNAME", "ID"}, {"TAB_2FIELDNAME", "PARENT"}});
    Append(model.VirtualJoinFields,
           {{"TAB_1FIELDNAME", "CITY"}, {"TAB_2FIELDNAME", "CITY"}, {"OPERATORLINK", LinkOr}});
  }
}

void BuildSQL(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TQuerysDM model;
  BuildChain(model, n);
  model.Options.JoinsInWhere = state.range(1) != 0;
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string sql = model.BuildSQL();
    length = sql.size();
    benchmark::DoNotOptimize(sql.data());
  }
  if (length == 0)
    state.SkipWithError("the model was refused");
  state.counters["sql_bytes"] = static_cast<double>(length);
  state.SetComplexityN(n);
}

// The two table operations that a generation repeats per relation and per join, timed
// alone: a walk over the joins, whose conditions' view follows each step, and the
// clearing of the Processed marks, one store per relation.
void JoinWalk(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TQuerysDM model;
  BuildChain(model, n);
  for (auto _ : state) {
    int conditions = 0;
    for (model.VirtualJoins.First(); !model.VirtualJoins.Eof(); model.VirtualJoins.Next())
      conditions += model.VirtualJoinFields.RecordCount();
    benchmark::DoNotOptimize(conditions);
  }
  state.SetComplexityN(n);
}

void ResetProcessed(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TQuerysDM model;
  BuildChain(model, n);
  for (auto _ : state)
    model.ResetProcessed();
  state.SetComplexityN(n);
}

} // namespace

BENCHMARK(JoinWalk)->RangeMultiplier(10)->Range(10, 1000)->Complexity()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(ResetProcessed)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildSQL)
    ->ArgNames({"relations", "where_style"})
    ->ArgsProduct({{10, 100, 1000}, {0}})
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildSQL)
    ->ArgNames({"relations", "where_style"})
    ->ArgsProduct({{10, 100, 1000}, {1}})
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("sql_build_explicit_joins", "BuildSQL/relations:1000/where_style:0",
                      "BuildSQL/relations:100/where_style:0", 11);
  recorder.PrintRatio("sql_build_where_style", "BuildSQL/relations:1000/where_style:1",
                      "BuildSQL/relations:100/where_style:1", 11);
  return 0;
}
