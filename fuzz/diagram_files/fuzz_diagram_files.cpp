// Feeds arbitrary bytes to both diagram readers. Every failure must be a kit error; the
// diagram that a failed load leaves behind must still be usable (hit tests, bounds,
// writing it again).
#include "DCDocument.h"
#include "DCFiles.h"
#include "DCStreams.h"
#include "DCStyleLib.h"
#include "DCStyles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Builds a small fixed library: one vertex style with a single data item, and one edge style with
// three text boxes. The class registration runs again on every call, twice per input, so it has to
// accept classes that are already registered.
std::unique_ptr<TDCStyleLibrary> MakeLibrary() {
  RegisterDiagramClass(TDCVertex::StaticClass());
  RegisterDiagramClass(TDCEdge::StaticClass());
  auto lib = std::make_unique<TDCStyleLibrary>();
  lib->LibName = "FuzzLib";
  auto vertex = std::make_unique<TDCVertexStyle>();
  vertex->Name = "V";
  vertex->AttachRule = arNearestSide;
  vertex->DataItems.push_back(std::make_unique<TDCDataItem>());
  lib->VertexStyles.push_back(std::move(vertex));
  auto edge = std::make_unique<TDCEdgeStyle>();
  edge->Name = "E";
  for (std::uint8_t position : {tpStart, tpMiddle, tpEnd}) {
    auto box = std::make_unique<TDCTextboxStyle>();
    box->Position = position;
    box->Distance = 12;
    box->Angle = 45;
    edge->TextBoxStyles.push_back(std::move(box));
  }
  lib->EdgeStyles.push_back(std::move(edge));
  return lib;
}

// Runs outside the callers' try blocks, so even an EDCError thrown here ends the process and shows
// up as a finding. The selection has to come before MoveSelection, which works on what is
// selected.
void Exercise(TDCDiagram &D, TDCStyleLibrary &Library) {
  D.GetDiagramBounds();
  D.ObjectAt({0, 0});
  D.SelectInRect({-100000, -100000, 100000, 100000}, false);
  D.MoveSelection({3, -3});
  TDCWriter writer;
  D.SaveToStream(writer, Library);
  TDCTextWriter text;
  D.SaveToText(text, Library);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char *>(Data), Size);
  {
    // Declared before the diagram, so it is destroyed after it and outlives any style the diagram
    // still refers to.
    auto lib = MakeLibrary();
    TDCDiagram d;
    try {
      TDCReader reader(bytes);
      d.LoadFromStream(reader, *lib);
    } catch (const EDCError &) {
    }
    // Reached after a full load and after one that threw halfway.
    Exercise(d, *lib);
  }
  {
    auto lib = MakeLibrary();
    TDCDiagram d;
    try {
      TDCTextReader reader(bytes, "fuzz.dgt");
      d.LoadFromText(reader, *lib);
    } catch (const EDCError &) {
    }
    Exercise(d, *lib);
  }
  return 0;
}
