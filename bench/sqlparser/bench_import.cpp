// The statement of a 500-relation design imported into a design (ImportSelect, then the
// boxes, lines and tables of PlaceQuery), against loading that design from its files. The
// design is a chain of relations joined on two fields each (every fourth join a LEFT OUTER
// one), a column per relation and a condition per ten relations.
#include "BenchRatio.h"
#include "SqlImport.h"
#include "gDesignDocument.h"
#include "gQueryPlacement.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Relations = 500;

class TChainCatalog : public TSqlCatalog {
public:
  // Answers for names that start with "T", such as "T499", all with the same five fields; rfind
  // with position 0 tests just the prefix. The list is static because the caller gets a pointer to
  // it.
  const std::vector<std::string> *RelationFields(const std::string &relation) override {
    static const std::vector<std::string> fields = {"ID", "PARENT", "NAME", "CITY", "AMOUNT"};
    return relation.rfind("T", 0) == 0 ? &fields : nullptr;
  }
};

// Builds the chain once as a query value and keeps it in two forms: the rendered statement in Sql
// and the saved design under Base. Fields holds one field list per relation, in the order of the
// relations, for PlaceQuery.
struct TFixture {
  std::string Sql;
  std::string Base;
  std::vector<std::vector<std::string>> Fields;
  TFixture() {
    TQueryValue query;
    TChainCatalog catalog;
    for (int i = 0; i < Relations; ++i) {
      const std::string alias = "r" + std::to_string(i);
      query.Relations.push_back({"T" + std::to_string(i), alias, 0});
      Fields.push_back(*catalog.RelationFields("T"));
      TQueryColumn column;
      column.Text = alias + ".NAME";
      column.BaseField = column.Text;
      query.Columns.push_back(column);
      if (i % 10 == 0)
        query.Where.push_back({" AND ", "", alias + ".CITY", "=", "'Bonn'", ""});
      // The first relation has no predecessor to join, so 500 relations give 499 joins.
      if (i == 0)
        continue;
      TQueryJoin join;
      join.First = "r" + std::to_string(i - 1);
      join.Second = alias;
      // True for i = 4, 8, ... 496: 124 outer joins, the other 375 inner.
      join.Type = i % 4 == 0 ? QuerysCodes::JoinLeftOuter : QuerysCodes::JoinInner;
      TQueryJoinCondition id;
      id.FirstField = "ID";
      id.SecondField = "PARENT";
      TQueryJoinCondition city;
      city.FirstField = "CITY";
      city.SecondField = "CITY";
      city.Link = QuerysCodes::LinkOr;
      join.Conditions = {id, city};
      query.Joins.push_back(join);
    }
    Sql = RenderStatement(query);
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/zepl-bench-import-XXXXXX";
    Base = std::string(mkdtemp(folder)) + "/chain";
    TDesignDocument document;
    PlaceQuery(document.Diagram(), document.Styles(), document.Querys(), query, Fields);
    document.Save(Base);
  }
  // Base is the path "chain" inside the temporary folder, so its parent is that folder, removed
  // with whatever was saved there.
  ~TFixture() { std::filesystem::remove_all(std::filesystem::path(Base).parent_path()); }
};

// Built on the first call and destroyed at program exit. Both benchmarks call it before their
// loop, which keeps the building out of the measured time.
TFixture &Fixture() {
  static TFixture fixture;
  return fixture;
}

void LoadDesign(benchmark::State &state) {
  TFixture &fixture = Fixture();
  for (auto _ : state) {
    TDesignDocument document;
    document.Load(fixture.Base);
    benchmark::DoNotOptimize(document.Querys().VirtualTables.RecordCount());
  }
}
BENCHMARK(LoadDesign)->Unit(benchmark::kMillisecond);

void ImportStatement(benchmark::State &state) {
  TFixture &fixture = Fixture();
  for (auto _ : state) {
    TDesignDocument document;
    TChainCatalog catalog;
    // Imported anew in each round, as PlaceQuery is handed the value by move.
    TQueryValue query = ImportSelect(fixture.Sql, catalog);
    PlaceQuery(document.Diagram(), document.Styles(), document.Querys(), std::move(query),
               fixture.Fields);
    benchmark::DoNotOptimize(document.Querys().VirtualTables.RecordCount());
  }
}
BENCHMARK(ImportStatement)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  recorder.PrintRatio("sql_import_500_relations_vs_design_load", "ImportStatement", "LoadDesign",
                      2);
  return 0;
}
