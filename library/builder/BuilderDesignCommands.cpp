// The builder window's part of the design commands: file dialogs, base names and the
// loading of a design's diagram.
#include "BuilderDesignCommands.h"

#include "BuilderContext.h"
#include "DCCanvas.h"
#include "DCGeometry.h"
#include "DMQuerys.h"
#include "gDesignDocument.h"
#include "gStyles.h"

#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

std::optional<std::string> ChosenName(const QString &name) {
  if (name.isEmpty())
    return std::nullopt;
  return QFile::encodeName(name).toStdString();
}

#ifdef _WIN32
constexpr const char *PathSeparators = "/\\";
#else
constexpr const char *PathSeparators = "/";
#endif

// The diagram's objects as they were before a load.
struct TDiagramBefore {
  std::set<const TDCObject *> Objects;
  std::set<std::int32_t> Ids;
};

TDiagramBefore DiagramBefore(const TDCDiagramBox &box) {
  TDiagramBefore before;
  for (const TDCCustomVertex *vertex : box.Vertices()) {
    before.Objects.insert(vertex);
    before.Ids.insert(vertex->Id);
  }
  for (const TDCCustomEdge *edge : box.Edges()) {
    before.Objects.insert(edge);
    before.Ids.insert(edge->Id);
  }
  return before;
}

// Gives every loaded object whose Id an object present before the load holds an Id that
// no object holds, and makes the model's rows follow.
void RenumberLoadedObjects(TDCDiagramBox &box, const TDiagramBefore &before, TQuerysDM &querys) {
  std::set<std::int32_t> used = before.Ids;
  for (const TDCCustomVertex *vertex : box.Vertices())
    used.insert(vertex->Id);
  for (const TDCCustomEdge *edge : box.Edges())
    used.insert(edge->Id);

  TDCDiagram &diagram = box.Diagram();
  const auto renumber = [&](TDCObject *object, std::vector<TQuerysIdMove> &moves) {
    if (before.Objects.count(object) != 0 || before.Ids.count(object->Id) == 0)
      return;
    std::int32_t next = diagram.LastId;
    do
      next = DCAdd(next, 1);
    while (used.count(next) != 0);
    used.insert(next);
    moves.push_back({object->Id, next});
    object->Id = next;
    diagram.LastId = next;
  };
  std::vector<TQuerysIdMove> vertexMoves;
  std::vector<TQuerysIdMove> edgeMoves;
  for (TDCCustomVertex *vertex : box.Vertices())
    renumber(vertex, vertexMoves);
  for (TDCCustomEdge *edge : box.Edges())
    renumber(edge, edgeMoves);
  querys.FollowRenumberedObjects(vertexMoves, edgeMoves);
}

} // namespace

std::optional<std::string> ChooseDesignFile(const TDesignFileDialog &dialog, bool saving,
                                            QWidget *parent) {
  if (dialog)
    return dialog(parent);
  // A design is named by its index file. Replacing an existing design is asked by the
  // window, which knows the base name the user means.
  const QString filter = QStringLiteral("Query designs (*.qrb);;All files (*)");
  return ChosenName(saving
                        ? QFileDialog::getSaveFileName(parent, QString(), QString(), filter,
                                                       nullptr, QFileDialog::DontConfirmOverwrite)
                        : QFileDialog::getOpenFileName(parent, QString(), QString(), filter));
}

std::string DesignBaseName(const std::string &fileName) {
  const std::size_t separator = fileName.find_last_of(PathSeparators);
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = fileName.find('.', nameStart);
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

namespace {

// Loads objects into the context's diagram (load), beside those it shows.
template <class TLoad> void LoadIntoDiagram(const TBuilderContext &context, TLoad &&load) {
  TDCDiagramBox &box = context.Diagram();
  const TDiagramBefore before = DiagramBefore(box);
  // The handler links a new join edge to the join being drawn; a loaded edge belongs to
  // the join row the design stored with it.
  auto afterAdd = std::exchange(box.AfterAddObject, nullptr);
  const auto finish = [&] {
    box.AfterAddObject = std::move(afterAdd);
    RenumberLoadedObjects(box, before, context.Querys());
    context.ReturnToEditMode();
    box.Redraw();
  };
  try {
    load(box);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

} // namespace

void LoadDesignDiagram(const TBuilderContext &context, TDesignDiagramFile &file) {
  LoadIntoDiagram(context, [&](TDCDiagramBox &box) {
    // The canvas passes each addition on to its own OnAddObject. While that is unset,
    // nothing refuses or replaces a loaded object, and the objects read come in as they
    // are; else they are read again through it.
    TDCDiagram &document = box.Diagram();
    std::function<bool(std::unique_ptr<TDCObject> &, TDCMode)> passOn;
    if (!box.OnAddObject)
      passOn = std::exchange(document.OnAddObject, nullptr);
    const auto restore = qScopeGuard([&] {
      if (passOn)
        document.OnAddObject = std::move(passOn);
    });
    file.Loaded.MoveInto(document, context.Styles());
  });
}

void RestoreDesignDiagram(const TBuilderContext &context, const std::string &bytes) {
  // The bytes were written by this program from a sound diagram: no scratch reading.
  context.Diagram().Diagram().Clear();
  LoadIntoDiagram(
      context, [&](TDCDiagramBox &box) { box.Diagram().LoadFromBytes(bytes, context.Styles()); });
}
