// A query design without a window: the query model and the diagram document of one design,
// loaded and saved through the model's design files with the builder's style library and
// its vertex and edge classes, as the builder window loads and saves them. For programs
// and tests that work on saved designs.
#pragma once

#include "DCDocument.h"
#include "DCStyleLib.h"
#include "DMQuerys.h"

#include <memory>
#include <string>

// The Ids of the vertices and edges of a design's diagram file, read whole into a scratch
// document with a scratch copy of the builder's style library. Errors are raised.
TQuerysDiagramContent ReadDesignDiagramContent(const std::string &fileName);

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
  void SaveDiagram(const std::string &fileName) override;
  void LoadDiagram(const std::string &fileName) override;
  TQuerysDiagramContent ReadDiagramFile(const std::string &fileName) override;
  std::string DiagramBytes() override;
  void RestoreDiagram(const std::string &bytes) override;

private:
  std::unique_ptr<TDCStyleLibrary> FStyles;
  TDCDiagram FDiagram;
  TQuerysDM FQuerys;
};
