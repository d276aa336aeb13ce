#pragma once
// Support of the design file tests: a diagram behind the query model that really saves and
// loads diagram files (the diagram kit's document with the builder's style library), a
// sample design as a user would leave it, and snapshots of tables and diagrams to compare.
#include "DCDocument.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"
#include "ModelRows.h"
#include "gDesignDocument.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace designtest {

// The window's diagram without the window: the document a canvas holds, saved and
// loaded with a style library as the canvas does.
class TDocumentDiagram : public TQuerysDiagram {
public:
  explicit TDocumentDiagram(TDCStyleLibrary &library) : Library(library) {}

  TDCDiagram Document;
  TDCStyleLibrary &Library;

  bool DeleteObjectById(std::int32_t id) override {
    TDCObject *object = Document.FindObject(id);
    return object != nullptr && Document.DeleteObject(object);
  }
  bool HasObject(std::int32_t id) const override { return Document.FindObject(id) != nullptr; }
  void Redraw() override {}
  // The diagram file, written as a design save writes it.
  void SaveDiagram(const std::string &fileName) { Document.SaveToFile(fileName, Library); }
  std::string SaveDiagram() override { return DesignDiagramBytes(Document, Library); }
  std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) override {
    return ReadDesignDiagramFile(fileName, Library);
  }
  void LoadDiagram(TQuerysDiagramFile &file) override {
    AsDesignDiagramFile(file).Loaded.MoveInto(Document, Library);
  }
  std::string DiagramBytes() override { return Document.SaveToBytes(Library); }
  void RestoreDiagram(const std::string &bytes) override {
    Document.Clear();
    Document.LoadFromBytes(bytes, Library);
  }

  // A relation's vertex centred on P; answers its Id.
  std::int32_t AddTableVertex(TDCPoint p) {
    return Document.AddObject(std::make_unique<TTableVertex>(p, &Library))->Id;
  }
  // A join edge between two vertices; answers its Id.
  std::int32_t AddJoinEdge(std::int32_t source, std::int32_t target) {
    auto *from = static_cast<TDCCustomVertex *>(Document.FindObject(source));
    auto *to = static_cast<TDCCustomVertex *>(Document.FindObject(target));
    const TDCPoint start{from->Right, (from->Top + from->Bottom) / 2};
    const TDCPoint end{to->Left, (to->Top + to->Bottom) / 2};
    return Document.AddObject(std::make_unique<TJoinEdge>(from, to, start, end, &Library))->Id;
  }
};

// One builder window's worth of state: the model, its diagram and the style library.
struct TWorkspace {
  std::unique_ptr<TDCStyleLibrary> Library = MakeBuilderStyleLibrary();
  TDocumentDiagram Diagram{*Library};
  TQuerysDM Model;

  TWorkspace() {
    Model.SetDiagram(&Diagram);
    Model.OpenTables();
  }
};

// The text of the error that action raises; "no error" when it raises none.
std::string ErrorOf(const std::function<void()> &action);

// Each vertex and edge as one line: class, Id, rectangle or ends and path.
std::vector<std::string> DiagramLines(const TDCDiagram &diagram);

// A design with three relations on the diagram, two joins with their edges and
// conditions (the second an outer join with two conditions), dimension, aggregate and
// unmarked columns, WHERE and HAVING conditions, GROUP BY and ORDER BY items and the
// available columns. Rows go in before the current row, as the editors of earlier
// versions added them (modeltest helpers).
void BuildSampleDesign(TQuerysDM &model, TDocumentDiagram &diagram);

// The nine query tables by name, in the order of CloseTables.
std::vector<TMemTable *> QueryTables(TQuerysDM &model);

// The conditions of each join as "JOINNAME: field op field link" lines, join by join in
// stored order, read through the join link.
std::vector<std::string> ConditionsByJoin(TQuerysDM &model);

// The names of the files in a folder, sorted.
std::vector<std::string> FolderNames(const std::string &folder);

} // namespace designtest
