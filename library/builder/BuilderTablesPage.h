#pragma once
// The page "Tables" of the builder window: the catalog's relations, the locate box, the
// used relations and Remove; and the window's handling of its diagram: relations dragged
// from the relations grid onto DiagramBox, joins drawn with the add-edge actor, and the
// return to edit mode after every object added. The page is the page widget itself, named
// "Tables"; it reaches the window (query model, catalog, diagram, available columns,
// actors) through the builder it is given, and binds the diagram's events when made.
//
// The handlers let component errors pass; the controls and the diagram run them inside
// their guards, which show the error and end only that action.
#include "DCTypes.h"
#include "TMemGrid.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class TDCCustomEdge;
class TDCCustomVertex;
class TDCDiagramBox;
class TDCObject;
class TZEPBuilderFrm;
enum class TDCMode : std::uint8_t;

// The grid of catalog relations: a press of a mouse button, after the grid has made the
// pressed row current, is handed to OnMouseDown.
class TRelationsGrid : public TMemGrid {
  Q_OBJECT
public:
  using TMemGrid::TMemGrid;
  std::function<void(Qt::MouseButton button)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent *event) override;
};

class TTablesPage : public QWidget {
  Q_OBJECT
public:
  TTablesPage(TZEPBuilderFrm &builder, QWidget *parent);

  // --- Handlers ---
  // The locate box's text changed: the first relation whose name begins with text
  // (letter case ignored) becomes current. An empty text, or one that begins no name,
  // moves nothing.
  void LocateEditChange(const QString &text);
  // A left press on the relations grid drags the grid at once, carrying the current
  // relation's name as text; other buttons do nothing.
  void RelationsGridMouseDown(Qt::MouseButton button);
  // A drop is accepted exactly from a grid named "RelationsGrid".
  bool DiagramBoxDragOver(QObject *source, TDCPoint point);
  // A relation dropped from "RelationsGrid" at point (diagram units): its table vertex
  // there, its VirtualTables row with the next alias, its available-columns entries.
  // Anything else dropped is ignored.
  void DiagramBoxDragDrop(QObject *source, TDCPoint point);
  // Remove: takes the current used relation out of the query with everything that
  // depends on it (joins naming its alias, columns made from its fields, its available
  // columns, its vertex). With no relation used, raises "No relation is selected.".
  void Button2Click();
  // A line drawn from source to target in add-link mode: makes a join through the link
  // options dialog and answers its edge, or none when the join was refused or cancelled.
  std::unique_ptr<TDCCustomEdge> AddEdgeActorCreateEdge(TDCDiagramBox *sender,
                                                        TDCCustomVertex *source,
                                                        TDCCustomVertex *target, TDCPoint startP,
                                                        TDCPoint endP);
  // Every object added to the diagram: a join edge just drawn is recorded as its join's
  // ASSOCEDGE; then the diagram returns to edit mode. Answers true.
  bool DiagramBoxAfterAddObject(TDCObject *object, TDCMode mode);

  // --- Controls; each carries its member's name as object name ---
  QLineEdit *LocateEdit = nullptr;
  TRelationsGrid *RelationsGrid = nullptr;
  TMemGrid *UsedRelationsGrid = nullptr;
  QPushButton *Button2 = nullptr; // Remove

private:
  TZEPBuilderFrm &Builder;
};
