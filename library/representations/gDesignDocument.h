// A query design without a window: the query model and the diagram document of one design,
// loaded and saved through the model's design files with the builder's style library and
// its vertex and edge classes, as the builder window loads and saves them. For programs
// and tests that work on saved designs.
#pragma once

#include "DCDocument.h"
#include "DCFiles.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"

#include <memory>
#include <string>

// A design's diagram file read whole, ahead of the diagram it is loaded into, with the Ids
// of its vertices and edges.
class TDesignDiagramFile : public TQuerysDiagramFile {
public:
  TDCLoadedDiagram Loaded;
};

// Reads a design's diagram file whole with a copy of styles (which does not change), as a
// diagram with those styles would load it. Errors are raised.
std::unique_ptr<TDesignDiagramFile> ReadDesignDiagramFile(const std::string &fileName,
                                                          const TDCStyleLibrary &styles);

// The Ids of the vertices and edges of a design's diagram file, read whole with a copy of
// the builder's style library. Errors are raised.
TQuerysDiagramContent ReadDesignDiagramContent(const std::string &fileName);

// The bytes of a design's diagram file: diagram written with styles; its graph counts as
// written.
std::string DesignDiagramBytes(TDCDiagram &diagram, const TDCStyleLibrary &styles);

// The diagram file a design of this diagram read; an error for a file read by another
// kind of diagram.
TDesignDiagramFile &AsDesignDiagramFile(TQuerysDiagramFile &file);

class TDesignDocument : public TQuerysDiagram {
public:
  // Registers the builder's diagram classes; the model is open and empty, its diagram is
  // this document and it has no messenger (messages are not shown, questions answer No).
  TDesignDocument();
  ~TDesignDocument() override;
  TDesignDocument(const TDesignDocument &) = delete;
  TDesignDocument &operator=(const TDesignDocument &) = delete;

  // The base name of a design named by its index file "B.qrb" or by B itself.
  static std::string BaseName(const std::string &design);

  // TQuerysDM::LoadQuery into this document (the design named as BaseName takes it) and
  // SaveQuery from it. Errors are raised with the model's messages, which name the file.
  void Load(const std::string &design);
  void Save(const std::string &baseName);

  TQuerysDM &Querys() { return FQuerys; }
  TDCDiagram &Diagram() { return FDiagram; }
  // The builder's style library; a loaded diagram's styles replace its own.
  TDCStyleLibrary &Styles() { return *FStyles; }

  // TQuerysDiagram
  bool DeleteObjectById(std::int32_t id) override;
  bool HasObject(std::int32_t id) const override { return FDiagram.FindObject(id) != nullptr; }
  void Redraw() override {}
  std::string SaveDiagram() override;
  std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) override;
  void LoadDiagram(TQuerysDiagramFile &file) override;
  std::string DiagramBytes() override;
  void RestoreDiagram(const std::string &bytes) override;

private:
  std::unique_ptr<TDCStyleLibrary> FStyles;
  TDCDiagram FDiagram;
  TQuerysDM FQuerys;
};
