#pragma once
// TBuilderDiagramAdapter: the builder window's side of the query model. The model talks to
// the user and reaches the diagram through the interfaces of QuerysUI.h; the window makes
// this adapter the model's messenger and diagram (TZEPBuilderFrm::MakeCurrent), so that the
// window itself implements neither.
//
// Messages go to the context's messenger; the diagram requests go to the context's diagram
// box, saved and read with the context's style library.
#include "QuerysUI.h"

#include <cstdint>
#include <memory>
#include <string>

class TBuilderContext;

class TBuilderDiagramAdapter final : public TQuerysMessenger, public TQuerysDiagram {
public:
  // context must outlive the adapter.
  explicit TBuilderDiagramAdapter(const TBuilderContext &context) : FContext(context) {}

  // --- The model's messenger: hands on to the context's messenger ---
  void ShowMessage(const std::string &text) override;
  bool AskYesNo(const std::string &text) override;

  // --- The model's diagram ---
  bool DeleteObjectById(std::int32_t id) override;
  bool HasObject(std::int32_t id) const override;
  void Redraw() override;
  std::string SaveDiagram() override;
  std::unique_ptr<TQuerysDiagramFile> ReadDiagramFile(const std::string &fileName) override;
  void LoadDiagram(TQuerysDiagramFile &file) override;
  std::string DiagramBytes() override;
  void RestoreDiagram(const std::string &bytes) override;

private:
  const TBuilderContext &FContext;
};
