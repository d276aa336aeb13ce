/*
 * Ties a query model and a diagram into one document that needs no window. Loading and saving go
 * through the model, which reaches the diagram file by calling back into this object, so the model
 * must know its diagram before either runs. Diagram reads and writes share the style library held
 * here, except the content scan, which makes its own.
 */
#include "gDesignDocument.h"

#include "QuerysFiles.h"
#include "gRepresentations.h"
#include "gStyles.h"

TDesignDocument::TDesignDocument() : FStyles(MakeBuilderStyleLibrary()) {
  RegisterRepresentationClasses();
  FQuerys.SetDiagram(this);
  FQuerys.OpenTables();
}

TDesignDocument::~TDesignDocument() {
  FQuerys.SetDiagram(nullptr);
}

std::string TDesignDocument::BaseName(const std::string &design) {
  const std::string extension = QuerysDesign::IndexExtension;
  // The strict size test leaves a name that is only the extension as it is. The match is
  // case-sensitive: "orders.qrb" gives "orders", while "orders.QRB" stays whole.
  if (design.size() > extension.size() &&
      design.compare(design.size() - extension.size(), extension.size(), extension) == 0)
    return design.substr(0, design.size() - extension.size());
  return design;
}

void TDesignDocument::Load(const std::string &design) {
  FQuerys.LoadQuery(BaseName(design));
}

void TDesignDocument::Save(const std::string &baseName) {
  FQuerys.SaveQuery(baseName);
}

bool TDesignDocument::DeleteObjectById(std::int32_t id) {
  TDCObject *object = FDiagram.FindObject(id);
  return object != nullptr && FDiagram.DeleteObject(object);
}

void TDesignDocument::SaveDiagram(const std::string &fileName) {
  FDiagram.SaveToFile(fileName, *FStyles);
}

void TDesignDocument::LoadDiagram(const std::string &fileName) {
  FDiagram.LoadFromFile(fileName, *FStyles);
}

std::string TDesignDocument::DiagramBytes() {
  return FDiagram.SaveToBytes(*FStyles);
}

void TDesignDocument::RestoreDiagram(const std::string &bytes) {
  FDiagram.Clear();
  FDiagram.LoadFromBytes(bytes, *FStyles);
}

TQuerysDiagramContent TDesignDocument::ReadDiagramFile(const std::string &fileName) {
  return ReadDesignDiagramContent(fileName);
}

TQuerysDiagramContent ReadDesignDiagramContent(const std::string &fileName) {
  TDCDiagram scratch;
  // Loading replaces a library's styles, so a separate library keeps those of an open document
  // unchanged.
  const std::unique_ptr<TDCStyleLibrary> styles = MakeBuilderStyleLibrary();
  scratch.LoadFromFile(fileName, *styles);
  TQuerysDiagramContent content;
  for (const TDCCustomVertex *vertex : scratch.Vertices())
    content.VertexIds.insert(vertex->Id);
  for (const TDCCustomEdge *edge : scratch.Edges())
    content.EdgeIds.insert(edge->Id);
  return content;
}
