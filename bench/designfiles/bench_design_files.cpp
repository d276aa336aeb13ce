// Saving and loading a query design of 200 relations (each on the diagram with six
// fields, joined in a chain with two conditions per join, two columns, a WHERE condition,
// a GROUP BY and an ORDER BY item and six available columns each): SaveQuery and then
// LoadQuery into a new model and diagram, beside writing the eleven files' bytes and
// reading them back with plain stdio calls, and beside putting the same bytes in place as
// a save does (beside their files, then renamed over them). Prints the ratios at the end.
#include "BenchRatio.h"
#include "DCDocument.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Relations = 200;
const char *const Fields[] = {"ID", "PARENT", "NAME", "CITY", "AMOUNT", "REMARK"};

const TDCStyleLibrary &BuilderStyles() {
  static const std::unique_ptr<TDCStyleLibrary> styles = MakeBuilderStyleLibrary();
  return *styles;
}

void Append(TMemTable &table, std::initializer_list<std::pair<const char *, TMemValue>> values) {
  table.Append();
  for (const auto &[field, value] : values)
    table.FieldByName(field).SetValue(value);
  table.Post();
}

// The design as the builder window leaves it after the user placed and joined the
// relations and chose the columns.
void BuildDesign(TQuerysDM &model, TDCDiagram &diagram) {
  using namespace QuerysCodes;
  model.OpenTables();
  std::vector<TDCCustomVertex *> vertices;
  std::string previous;
  for (int i = 0; i < Relations; ++i) {
    const TDCPoint centre{100 + 200 * (i % 20), 70 + 130 * (i / 20)};
    auto vertex = std::make_unique<TTableVertex>(centre, &BuilderStyles());
    const std::string relation = "RELATION_" + std::to_string(i);
    TDCListDataItem *item = vertex->Style().FindListItem(FieldsItemName);
    item->Title = relation;
    for (const char *field : Fields)
      item->Lines.Add(std::string(field) + "=-1");
    auto *added = AsVertex(diagram.AddObject(std::move(vertex)));
    vertices.push_back(added);
    std::vector<std::string> fields(std::begin(Fields), std::end(Fields));
    const std::string alias = model.AddRelation(relation, added->Id, fields);
    for (const char *field : {".NAME", ".CITY"}) {
      Append(model.VirtualUsedFields,
             {{"FieldString", alias + field},
              {"BaseField", alias + field},
              {"DimAggre", Dimension},
              {"SelectPosition", model.VirtualUsedFields.RecordCount() + 1}});
    }
    Append(model.VirtualGroupedFields, {{"FieldString", alias + ".NAME"}});
    Append(model.VirtualOrderedFields, {{"FieldString", alias + ".CITY"}, {"Ordering", i % 2}});
    Append(model.VirtualWhere, {{"LinkOperator", " AND "},
                                {"ExpLeft", alias + ".CITY"},
                                {"Operator", "="},
                                {"ExprRight", "'Bonn'"}});
    if (!previous.empty()) {
      TDCCustomVertex *from = vertices[vertices.size() - 2];
      const TDCPoint start{from->Right, (from->Top + from->Bottom) / 2};
      const TDCPoint end{added->Left, (added->Top + added->Bottom) / 2};
      auto edge = std::make_unique<TJoinEdge>(from, added, start, end, &BuilderStyles());
      const std::int32_t edgeId = diagram.AddObject(std::move(edge))->Id;
      const std::string join = model.AddJoin(
          previous, alias, i % 4 == 0 ? JoinLeftOuter : JoinInner,
          {{"ID", "PARENT", OperatorEqual, LinkAnd}, {"CITY", "CITY", OperatorEqual, LinkOr}});
      model.SetJoinEdge(join, edgeId);
    }
    previous = alias;
  }
}

struct TSavedDesign {
  QTemporaryDir Folder;
  std::string Base;
  TDesignDocument Document;
  TQuerysDM &Model = Document.Querys();

  TSavedDesign() : Base(Folder.filePath("design").toStdString()) {
    BuildDesign(Model, Document.Diagram());
    Model.SaveQuery(Base);
  }
};

// SaveQuery of the design, then LoadQuery of it into a new model and diagram.
void SaveAndLoad(benchmark::State &state) {
  TSavedDesign design;
  std::size_t rows = 0;
  for (auto _ : state) {
    design.Model.SaveQuery(design.Base);
    TDesignDocument loaded;
    loaded.Querys().LoadQuery(design.Base);
    rows = static_cast<std::size_t>(loaded.Querys().VirtualTables.RecordCount()) +
           loaded.Diagram().Vertices().size();
  }
  if (rows != 2 * Relations)
    state.SkipWithError("the design did not load whole");
}

using TFiles = std::vector<std::pair<std::string, std::string>>;

// The saved design's files with their bytes.
TFiles ReadFiles(const TSavedDesign &design, benchmark::State &state) {
  TFiles files;
  for (const auto &entry :
       std::filesystem::directory_iterator(design.Folder.path().toStdString())) {
    std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
    std::FILE *file = std::fopen(entry.path().c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
      state.SkipWithError("a design file could not be read");
    if (file != nullptr)
      std::fclose(file);
    files.emplace_back(entry.path().string(), std::move(bytes));
  }
  return files;
}

// Reads every file back with stdio, one call per file; answers the bytes read.
std::size_t ReadBack(const TFiles &files) {
  std::size_t total = 0;
  for (const auto &[name, bytes] : files) {
    std::string back(bytes.size(), '\0');
    std::FILE *in = std::fopen(name.c_str(), "rb");
    total += std::fread(back.data(), 1, back.size(), in);
    std::fclose(in);
    benchmark::DoNotOptimize(back.data());
  }
  return total;
}

// The same files' bytes written and read back with stdio, one call each way per file.
void RawWriteAndRead(benchmark::State &state) {
  TSavedDesign design;
  const TFiles files = ReadFiles(design, state);
  std::size_t total = 0;
  for (auto _ : state) {
    for (const auto &[name, bytes] : files) {
      std::FILE *out = std::fopen(name.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    total = ReadBack(files);
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["bytes"] = static_cast<double>(total);
}

// The same bytes put in place as a save puts a design in place, so that nothing is lost
// when it stops part way: each file written beside its own as <name>.part (the diagram's
// synced to the disk), the old index (.qrb) removed, the files renamed over theirs with
// the index last; then read back as above. The kernel's share of a save that replaces its
// files (the old files' inodes freed, the data of a file renamed over another flushed) is
// in this figure as it is in SaveAndLoad's, and not in RawWriteAndRead's.
void RawReplaceAndRead(benchmark::State &state) {
  TSavedDesign design;
  TFiles files = ReadFiles(design, state);
  // The index last, as a save renames it.
  std::stable_partition(files.begin(), files.end(),
                        [](const auto &file) { return !file.first.ends_with(".qrb"); });
  std::size_t total = 0;
  for (auto _ : state) {
    for (const auto &[name, bytes] : files) {
      const int out = ::open((name + ".part").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      benchmark::DoNotOptimize(::write(out, bytes.data(), bytes.size()));
      if (name.ends_with(".dgr"))
        ::fdatasync(out);
      ::close(out);
    }
    std::remove(files.back().first.c_str());
    for (const auto &[name, bytes] : files)
      std::rename((name + ".part").c_str(), name.c_str());
    total = ReadBack(files);
  }
  state.counters["bytes"] = static_cast<double>(total);
}

BENCHMARK(SaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(RawWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(RawReplaceAndRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterRepresentationClasses();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TBenchRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  // Beside the ratio to plain writing, the ratio to the same bytes put in place as a save
  // puts them (the same system calls): what the library's own work costs.
  recorder.PrintRatio("design_save_load_200_to_raw_replace", "SaveAndLoad", "RawReplaceAndRead", 3);
  recorder.PrintRatio("design_save_load_200_to_raw_io", "SaveAndLoad", "RawWriteAndRead", 3);
  return 0;
}
