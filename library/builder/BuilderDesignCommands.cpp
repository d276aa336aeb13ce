// The builder window's design commands and its part of loading a design's diagram.
#include "BuilderDesignCommands.h"

#include "BuilderColumnsPage.h"
#include "DCCanvas.h"
#include "DCGeometry.h"
#include "DMQuerys.h"
#include "TGuard.h"
#include "ZEPL.h"
#include "gStyles.h"

#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

TDesignFileDialog DesignSaveDialog;
TDesignFileDialog DesignOpenDialog;

namespace {

// Diagram loads begun so far: tells the load command whether a failed LoadQuery had
// already replaced the model when it failed.
int DiagramLoadsBegun = 0;

std::optional<std::string> ChosenName(const QString &name) {
  if (name.isEmpty())
    return std::nullopt;
  return QFile::encodeName(name).toStdString();
}

std::optional<std::string> ShowSaveDialog(QWidget *parent) {
  if (DesignSaveDialog)
    return DesignSaveDialog(parent);
  return ChosenName(QFileDialog::getSaveFileName(parent));
}

std::optional<std::string> ShowOpenDialog(QWidget *parent) {
  if (DesignOpenDialog)
    return DesignOpenDialog(parent);
  return ChosenName(QFileDialog::getOpenFileName(parent));
}

#ifdef _WIN32
constexpr const char *PathSeparators = "/\\";
#else
constexpr const char *PathSeparators = "/";
#endif

// An Id change of a loaded object.
struct TIdMove {
  std::int32_t From;
  std::int32_t To;
};

// Points every stored row whose field holds a moved Id at the object's new Id.
void FollowIdMoves(TMemTable &table, const char *field, const std::vector<TIdMove> &moves) {
  if (!table.Active())
    return;
  for (const TIdMove &move : moves)
    while (const std::optional<TMemTable::TRowId> row = table.FindStored(field, move.From))
      table.UpdateStored(*row, field, move.To);
}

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
  const auto renumber = [&](TDCObject *object, std::vector<TIdMove> &moves) {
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
  std::vector<TIdMove> vertexMoves;
  std::vector<TIdMove> edgeMoves;
  for (TDCCustomVertex *vertex : box.Vertices())
    renumber(vertex, vertexMoves);
  for (TDCCustomEdge *edge : box.Edges())
    renumber(edge, edgeMoves);
  FollowIdMoves(querys.VirtualTables, "TableVertexN", vertexMoves);
  FollowIdMoves(querys.VirtualJoins, "ASSOCEDGE", edgeMoves);
}

} // namespace

std::string DesignBaseName(const std::string &fileName) {
  const std::size_t separator = fileName.find_last_of(PathSeparators);
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = fileName.find('.', nameStart);
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

void ConnectDesignCommands(TZEPBuilderFrm &builder) {
  const auto command = [&builder](void (TZEPBuilderFrm::*handler)()) {
    return [&builder, handler] { Guarded([&] { (builder.*handler)(); }); };
  };
  QObject::connect(builder.SpeedButton3, &QToolButton::clicked, &builder,
                   command(&TZEPBuilderFrm::SpeedButton3Click));
  QObject::connect(builder.SpeedButton2, &QToolButton::clicked, &builder,
                   command(&TZEPBuilderFrm::SpeedButton2Click));
  // The buttons stay hidden, and a hidden button's shortcut never fires: the window
  // carries the keys itself.
  auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &builder);
  saveKey->setObjectName(QStringLiteral("SaveDesignShortcut"));
  QObject::connect(saveKey, &QShortcut::activated, &builder,
                   command(&TZEPBuilderFrm::SpeedButton3Click));
  auto *loadKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &builder);
  loadKey->setObjectName(QStringLiteral("LoadDesignShortcut"));
  QObject::connect(loadKey, &QShortcut::activated, &builder,
                   command(&TZEPBuilderFrm::SpeedButton2Click));
}

void TZEPBuilderFrm::SpeedButton3Click() {
  TMemTable &columns = QuerysRef.VirtualColumns;
  // Empty, and closing it writes nothing.
  columns.SetPersistent(false);
  columns.Close();
  columns.Open();
  try {
    TMemField &column = columns.FieldByName("COLUMN");
    for (const std::string &entry : AvailableColumnsList()) {
      columns.Append();
      column.SetAsString(entry);
      columns.Post();
    }
    if (const std::optional<std::string> chosen = ShowSaveDialog(this))
      QuerysRef.SaveQuery(DesignBaseName(*chosen));
  } catch (...) {
    columns.Close();
    throw;
  }
  columns.Close();
}

void TZEPBuilderFrm::SpeedButton2Click() {
  const std::optional<std::string> chosen = ShowOpenDialog(this);
  if (!chosen)
    return;
  const int loadsBefore = DiagramLoadsBegun;
  try {
    QuerysRef.LoadQuery(DesignBaseName(*chosen));
  } catch (...) {
    if (DiagramLoadsBegun != loadsBefore) {
      // The model holds the design's rows, but the diagram refused the design's objects:
      // no row may stay that names an object which is not there, or another one with its
      // Id. The window is left as after loading an empty design.
      QuerysRef.CloseTables();
      QuerysRef.OpenTables();
      SetAvailableColumns({});
    }
    throw;
  }

  TMemTable &columns = QuerysRef.VirtualColumns;
  std::vector<std::string> entries;
  const TMemField &column = columns.FieldByName("COLUMN");
  for (columns.First(); !columns.Eof(); columns.Next())
    entries.push_back(column.AsString());
  SetAvailableColumns(entries);
  // Every relation dropped from now on needs an alias that no loaded relation has.
  TableAliasCounter = std::max(TableAliasCounter, QuerysRef.NextAliasNumber());
}

TQuerysDiagramContent ReadDesignDiagram(const std::string &fileName) {
  TDCDiagram scratch;
  const std::unique_ptr<TDCStyleLibrary> scratchStyles = MakeBuilderStyleLibrary();
  scratch.LoadFromFile(fileName, *scratchStyles);
  TQuerysDiagramContent content;
  for (const TDCCustomVertex *vertex : scratch.Vertices())
    content.VertexIds.insert(vertex->Id);
  for (const TDCCustomEdge *edge : scratch.Edges())
    content.EdgeIds.insert(edge->Id);
  return content;
}

void LoadDesignDiagram(TZEPBuilderFrm &builder, const std::string &fileName,
                       TDCStyleLibrary &library) {
  ++DiagramLoadsBegun;
  {
    // A damaged file fails here, before the window's diagram and the program's styles
    // have taken anything from it.
    TDCDiagram scratch;
    const std::unique_ptr<TDCStyleLibrary> scratchStyles = MakeBuilderStyleLibrary();
    scratch.LoadFromFile(fileName, *scratchStyles);
  }

  TDCDiagramBox &box = *builder.DiagramBox;
  const TDiagramBefore before = DiagramBefore(box);
  // The handler links a new join edge to the join being drawn; a loaded edge belongs to
  // the join row the design stored with it.
  auto afterAdd = std::exchange(box.AfterAddObject, nullptr);
  const auto finish = [&] {
    box.AfterAddObject = std::move(afterAdd);
    RenumberLoadedObjects(box, before, builder.Querys());
    builder.SetDiagramActor(builder.EditActor);
    box.Redraw();
  };
  try {
    box.LoadFromFile(fileName, library);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
