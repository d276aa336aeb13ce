// Feeds a whole design to the design load: the index, the diagram and the nine table files
// from one input split by the framing of FuzzSupport.h, written as the design "d" in the
// process's own folder (the index names its files relative to it). The diagram is a document
// with the builder's style library and vertex and edge classes, as the window's.
//
// A refused design must leave the model and the diagram as they were (empty); a loaded one
// must name a vertex of the diagram for every relation and an edge for every join with an
// edge, and the statement is generated from it.
#include "DMQuerys.h"
#include "FuzzSupport.h"
#include "gDesignDocument.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

bool Empty(TQuerysDM &model) {
  for (TMemTable *table :
       {&model.VirtualTables, &model.VirtualJoins, &model.VirtualJoinFields,
        &model.VirtualUsedFields, &model.VirtualGroupedFields, &model.VirtualOrderedFields,
        &model.VirtualWhere, &model.VirtualHaving, &model.VirtualColumns})
    if (table->StoredCount() != 0)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (chdir(zeplfuzz::WorkFolder().c_str()) != 0)
    __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::vector<std::string> files = zeplfuzz::UnframeDesign(Data, Size);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = "d" + zeplfuzz::DesignExtensions[i];
    if (files[i].empty())
      std::remove(name.c_str());
    else
      zeplfuzz::WriteFile(name, files[i].data(), files[i].size());
  }

  TDesignDocument document;
  TQuerysDM &model = document.Querys();
  const TDCDiagram &diagram = document.Diagram();
  try {
    model.LoadQuery("d");
  } catch (const std::exception &) {
    if (!Empty(model) || !diagram.Vertices().empty() || !diagram.Edges().empty())
      __builtin_trap();
    return 0;
  }
  model.ShowAllJoins();
  for (int row = 0; row < model.VirtualTables.ViewCount(); ++row) {
    const TMemValue id =
        model.VirtualTables.ValueAt(row, model.VirtualTables.FieldByName("TableVertexN").Index());
    const auto *number = std::get_if<std::int32_t>(&id);
    if (number == nullptr || diagram.FindObject(*number) == nullptr)
      __builtin_trap();
  }
  try {
    (void)model.BuildSQL();
  } catch (const std::exception &) {
    // A statement the model cannot make is refused with an error; only a crash counts.
  }
  return 0;
}
