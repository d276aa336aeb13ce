/*
 * Hands the query model's messages and diagram requests on to whatever messenger, diagram box and
 * style library the context holds at the time of the call. It keeps no state besides the context
 * reference. Reading a diagram file and loading it are separate calls, the second taking the
 * object the first made.
 */
#include "BuilderDiagramAdapter.h"

#include "BuilderContext.h"
#include "BuilderDesignCommands.h"
#include "DCCanvas.h"
#include "gDesignDocument.h"

void TBuilderDiagramAdapter::ShowMessage(const std::string &text) {
  FContext.Messenger().ShowMessage(text);
}

bool TBuilderDiagramAdapter::AskYesNo(const std::string &text) {
  return FContext.Messenger().AskYesNo(text);
}

// An unknown id answers false, and DeleteObject is not reached with a null object. Otherwise the
// answer is DeleteObject's own.
bool TBuilderDiagramAdapter::DeleteObjectById(std::int32_t id) {
  TDCObject *found = FContext.Diagram().FindObject(id);
  return found != nullptr && FContext.Diagram().DeleteObject(found);
}

bool TBuilderDiagramAdapter::HasObject(std::int32_t id) const {
  return FContext.Diagram().FindObject(id) != nullptr;
}

void TBuilderDiagramAdapter::Redraw() {
  FContext.Diagram().Redraw();
}

std::string TBuilderDiagramAdapter::SaveDiagram() {
  return DesignDiagramBytes(FContext.Diagram().Diagram(), FContext.Styles());
}

std::unique_ptr<TQuerysDiagramFile>
TBuilderDiagramAdapter::ReadDiagramFile(const std::string &fileName) {
  return ReadDesignDiagramFile(fileName, FContext.Styles());
}

void TBuilderDiagramAdapter::LoadDiagram(TQuerysDiagramFile &file) {
  LoadDesignDiagram(FContext, AsDesignDiagramFile(file));
}

std::string TBuilderDiagramAdapter::DiagramBytes() {
  return FContext.Diagram().Diagram().SaveToBytes(FContext.Styles());
}

void TBuilderDiagramAdapter::RestoreDiagram(const std::string &bytes) {
  RestoreDesignDiagram(FContext, bytes);
}
