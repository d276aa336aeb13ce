// One undo step on a query of 50 relations, each shown by a table box of eight field lines,
// joined in a chain with an edge per join, two columns per relation, a WHERE condition per
// relation, groupings and orderings: the state taken after an action (SaveState sharing
// what the action left unchanged), the state put back by an undo (LoadState), and the
// actions themselves with and without the step after them. Counters give the bytes of a
// whole state, of one step and of a history filled to its limit.
#include "BenchRatio.h"
#include "QuerysHistory.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int Relations = 50;
constexpr int FieldsPerRelation = 8;

void Append(TMemTable &table, std::initializer_list<std::pair<const char *, TMemValue>> values) {
  table.Append();
  for (const auto &[field, value] : values)
    table.FieldByName(field).SetValue(value);
  table.Post();
}

// A catalog of one relation as the Tables page's drop reads it.
struct TCatalog {
  TMemTable RelationsTable;
  TMemTable Fields;
  TCatalog() {
    RelationsTable.AddField("RDB$RELATION_NAME", TMemFieldType::Text, 31);
    Fields.AddField("RDB$FIELD_NAME", TMemFieldType::Text, 31);
    Fields.AddField("RDB$NULL_FLAG", TMemFieldType::Integer);
    RelationsTable.Open();
    Fields.Open();
  }
  void Show(const std::string &relation) {
    RelationsTable.EmptyTable();
    Fields.EmptyTable();
    Append(RelationsTable, {{"RDB$RELATION_NAME", relation}});
    for (int f = 0; f < FieldsPerRelation; ++f)
      Append(Fields, {{"RDB$FIELD_NAME", "FIELD_" + std::to_string(f)}, {"RDB$NULL_FLAG", f % 2}});
    RelationsTable.First();
  }
};

// The design of a query as the builder window makes it, without the window.
struct TQuery {
  TDesignDocument Document;
  TCatalog Catalog;
  TQuerysDM &Model = Document.Querys();

  std::string Place(int number) {
    const std::string relation = "RELATION_" + std::to_string(number);
    Catalog.Show(relation);
    auto vertex = std::make_unique<TTableVertex>(
        TDCPoint{100 + 180 * (number % 10), 100 + 200 * (number / 10)}, &Document.Styles());
    FillTableVertex(*vertex, Catalog.RelationsTable, Catalog.Fields);
    std::vector<std::string> fields;
    GetFieldNames(*vertex, fields);
    const std::int32_t id = Document.Diagram().AddObject(std::move(vertex))->Id;
    return Model.AddRelation(relation, id, fields);
  }

  void AddColumn(const std::string &text) {
    Model.InsertAtNextPosition(Model.VirtualUsedFields);
    Model.VirtualUsedFields.FieldByName(QuerysFields::FieldString).SetAsString(text);
    Model.VirtualUsedFields.FieldByName(QuerysFields::DimAggre)
        .SetAsInteger(QuerysCodes::Dimension);
    Model.VirtualUsedFields.Post();
  }

  TQuery() {
    RegisterRepresentationClasses();
    std::vector<std::int32_t> vertices;
    for (int i = 0; i < Relations; ++i) {
      const std::string alias = Place(i);
      vertices.push_back(Document.Diagram().Vertices().back()->Id);
      AddColumn(alias + ".FIELD_1");
      AddColumn(alias + ".FIELD_2");
      Append(Model.VirtualGroupedFields, {{QuerysFields::FieldString, alias + ".FIELD_1"}});
      Append(Model.VirtualOrderedFields, {{QuerysFields::FieldString, alias + ".FIELD_2"}});
      Append(Model.VirtualWhere, {{QuerysFields::LinkOperator, " AND "},
                                  {QuerysFields::ExpLeft, alias + ".FIELD_3"},
                                  {QuerysFields::ConditionOperator, "="},
                                  {QuerysFields::ExprRight, "'Bonn'"}});
      if (i == 0)
        continue;
      auto *from = static_cast<TDCCustomVertex *>(Document.Diagram().FindObject(vertices[i - 1]));
      auto *to = static_cast<TDCCustomVertex *>(Document.Diagram().FindObject(vertices[i]));
      const TDCPoint start{from->Right, (from->Top + from->Bottom) / 2};
      const TDCPoint end{to->Left, (to->Top + to->Bottom) / 2};
      const std::int32_t edge =
          Document.Diagram().AddObject(CreateJoinEdge(from, to, start, end, Document.Styles()))->Id;
      const std::string join =
          Model.AddJoin("r" + std::to_string(i - 1), alias, QuerysCodes::JoinInner,
                        {{"FIELD_0", "FIELD_0"},
                         {"FIELD_1", "FIELD_1", QuerysCodes::OperatorEqual, QuerysCodes::LinkAnd}});
      Model.SetJoinEdge(join, edge);
    }
  }
};

// The step taken after an action that changed one table.
void TakeStep(benchmark::State &state) {
  TQuery query;
  const TQuerysState before = query.Model.SaveState(query.Document);
  query.AddColumn("r0.FIELD_7");
  std::size_t fresh = 0;
  for (auto _ : state) {
    TQuerysState after = query.Model.SaveState(query.Document, &before);
    benchmark::DoNotOptimize(after.Tables[0].get());
  }
  const TQuerysState after = query.Model.SaveState(query.Document, &before);
  for (std::size_t i = 0; i < after.Tables.size(); ++i)
    if (after.Tables[i] != before.Tables[i])
      fresh += after.Tables[i]->size();
  if (after.Diagram != before.Diagram)
    fresh += after.Diagram->size();
  std::size_t whole = after.Diagram->size();
  for (const auto &table : after.Tables)
    whole += table->size();
  state.counters["state_bytes"] = static_cast<double>(whole);
  state.counters["diagram_bytes"] = static_cast<double>(after.Diagram->size());
  state.counters["step_bytes"] = static_cast<double>(fresh);
}

// The state put back by an undo: the tables and the whole diagram.
void Undo(benchmark::State &state) {
  TQuery query;
  TQuerysState saved = query.Model.SaveState(query.Document);
  for (auto _ : state)
    query.Model.LoadState(query.Document, saved);
}

// Actions alone (Steps 0) and each followed by its step (Steps 1): a column added and
// removed; a relation placed and removed again (the removal takes its join, edge and
// columns with it).
void AddAndRemoveColumn(benchmark::State &state) {
  TQuery query;
  TQuerysHistory history(query.Model, query.Document);
  history.Start();
  const bool steps = state.range(0) != 0;
  for (auto _ : state) {
    query.AddColumn("r7.FIELD_5");
    if (steps)
      history.Record("add column");
    query.Model.VirtualUsedFields.Delete();
    if (steps)
      history.Record("remove column");
  }
}

void PlaceAndRemoveRelation(benchmark::State &state) {
  TQuery query;
  TQuerysHistory history(query.Model, query.Document);
  history.Start();
  const bool steps = state.range(0) != 0;
  int number = Relations;
  for (auto _ : state) {
    const std::string alias = query.Place(number++);
    query.AddColumn(alias + ".FIELD_1");
    if (steps)
      history.Record("place");
    query.Model.VirtualTables.Locate(QuerysFields::TableAlias, alias);
    query.Model.RemoveRelation();
    if (steps)
      history.Record("remove");
  }
}

// The bytes of a history filled to its limit with steps that each add a column.
void FullHistory(benchmark::State &state) {
  TQuery query;
  TQuerysHistory history(query.Model, query.Document);
  history.Start();
  for (std::size_t i = 0; i < TQuerysHistory::DefaultLimit; ++i) {
    query.AddColumn("r1.FIELD_" + std::to_string(i % FieldsPerRelation));
    history.Record("add column");
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(history.Bytes());
  state.counters["steps"] = static_cast<double>(history.UndoCount());
  state.counters["history_bytes"] = static_cast<double>(history.Bytes());
}

} // namespace

BENCHMARK(TakeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(Undo)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddAndRemoveColumn)->ArgName("steps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlaceAndRemoveRelation)->ArgName("steps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullHistory)->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  // A step may cost no more than the action it follows takes three times over.
  recorder.PrintRatio("undo_step_place_relation", "PlaceAndRemoveRelation/steps:1",
                      "PlaceAndRemoveRelation/steps:0", 4);
  return 0;
}
