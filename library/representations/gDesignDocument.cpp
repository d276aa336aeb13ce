/*
 * Keeps one query design in memory by passing work between the query model, the diagram and the
 * style library. Load and Save go to the model, which has this object as its diagram and reaches
 * the diagram through the overrides here. A diagram file is first read whole into a
 * TDesignDiagramFile, and LoadDiagram then moves it into the live diagram. The document's own
 * reads and writes of diagrams share FStyles.
 */
#include "gDesignDocument.h"

#include "DCStreams.h"
#include "QuerysFiles.h"
#include "gRepresentations.h"
#include "gStyles.h"

#include <stdexcept>

TDesignDocument::TDesignDocument() : FStyles(MakeBuilderStyleLibrary()) {
  RegisterRepresentationClasses();
  FQuerys.SetDiagram(this);
  FQuerys.OpenTables();
}

TDesignDocument::~TDesignDocument() {
  // Detaches the model while every member still exists: FQuerys is declared last, so it is
  // destroyed before the diagram and the styles.
  FQuerys.SetDiagram(nullptr);
}

std::string TDesignDocument::BaseName(const std::string &design) {
  const std::string extension = QuerysDesign::IndexExtension;
  // "B.qrb" gives "B". The size test keeps the subtraction from wrapping and leaves a name that is
  // only the extension unchanged.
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

std::string TDesignDocument::SaveDiagram() {
  return DesignDiagramBytes(FDiagram, *FStyles);
}

std::unique_ptr<TQuerysDiagramFile> TDesignDocument::ReadDiagramFile(const std::string &fileName) {
  return ReadDesignDiagramFile(fileName, *FStyles);
}

void TDesignDocument::LoadDiagram(TQuerysDiagramFile &file) {
  // The cast runs first, so a file of another kind raises before FDiagram is touched.
  AsDesignDiagramFile(file).Loaded.MoveInto(FDiagram, *FStyles);
}

std::string TDesignDocument::DiagramBytes() {
  return FDiagram.SaveToBytes(*FStyles);
}

void TDesignDocument::RestoreDiagram(const std::string &bytes) {
  FDiagram.Clear();
  FDiagram.LoadFromBytes(bytes, *FStyles);
}

std::unique_ptr<TDesignDiagramFile> ReadDesignDiagramFile(const std::string &fileName,
                                                          const TDCStyleLibrary &styles) {
  auto file = std::make_unique<TDesignDiagramFile>();
  file->Loaded.ReadFile(fileName, styles);
  for (const TDCCustomVertex *vertex : file->Loaded.Vertices()) {
    file->Content.VertexIds.insert(vertex->Id);
    const auto *box = dynamic_cast<const TTableVertex *>(vertex);
    const TDCListDataItem *fields =
        box != nullptr ? box->Style().FindListItem(FieldsItemName) : nullptr;
    // Other vertices and unfilled boxes stay in VertexIds but get no relation.
    if (fields != nullptr && fields->Title != UnfilledTableTitle)
      file->Content.VertexRelations.emplace(vertex->Id, fields->Title);
  }
  for (const TDCCustomEdge *edge : file->Loaded.Edges()) {
    file->Content.EdgeIds.insert(edge->Id);
    // An edge with a loose end is listed in EdgeIds only; edge 7 from box 3 to box 4 also gives 7
    // -> (3, 4).
    if (edge->Source() != nullptr && edge->Target() != nullptr)
      file->Content.EdgeEnds.emplace(edge->Id,
                                     std::make_pair(edge->Source()->Id, edge->Target()->Id));
  }
  return file;
}

TQuerysDiagramContent ReadDesignDiagramContent(const std::string &fileName) {
  return ReadDesignDiagramFile(fileName, *MakeBuilderStyleLibrary())->Content;
}

std::string DesignDiagramBytes(TDCDiagram &diagram, const TDCStyleLibrary &styles) {
  TDCWriter writer;
  diagram.SaveToStream(writer, styles);
  return writer.TakeBytes();
}

TDesignDiagramFile &AsDesignDiagramFile(TQuerysDiagramFile &file) {
  auto *designFile = dynamic_cast<TDesignDiagramFile *>(&file);
  if (designFile == nullptr)
    throw std::invalid_argument("The diagram file was not read by a design's diagram");
  return *designFile;
}
