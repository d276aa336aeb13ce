#pragma once
// The page "Tables" of the builder window: the catalog's relations, the locate box, the
// used relations and Remove, and the drop of a relation from the relations grid onto the
// window's diagram (the window hands the diagram's drag events to the page). The page is
// the page widget itself, named "Tables"; it works on the builder context.
//
// The handlers let component errors pass; the controls and the diagram run them inside
// their guards, which show the error and end only that action.
#include "BuilderContext.h"
#include "DCTypes.h"
#include "TMemGrid.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TBuilderContext;
class TMemTable;

// The grid of catalog relations: a press of a mouse button, after the grid has made the
// pressed row current, is handed to OnMouseDown; Enter (or Return) and a double click
// with the left button on a row to OnActivate.
class TRelationsGrid : public TMemGrid {
  Q_OBJECT
public:
  using TMemGrid::TMemGrid;
  std::function<void(Qt::MouseButton button)> OnMouseDown;
  std::function<void()> OnActivate;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

// What the page reaches of the builder context: the model, the catalog, the styles of its boxes,
// the messenger, the diagram, the dialogs' parent (a procedure's arguments), the undo steps, the
// status line and joining a placed relation.
using TTablesPageContext =
    TContextPart<TReach::Querys, TReach::Relations, TReach::Styles, TReach::Messenger,
                 TReach::Diagram, TReach::Dialogs, TReach::Steps, TReach::Status, TReach::Placing>;

class TTablesPage : public QWidget {
  Q_OBJECT
public:
  // The diagram's boxes show the query's titles and chosen columns (gQueryMarks.h)
  // while the page lives; they are drawn again whenever the relations or columns change.
  TTablesPage(const TBuilderContext &context, QWidget *parent);
  ~TTablesPage() override;

  // --- Handlers ---
  // The locate box's text changed: the first relation whose name begins with text
  // (letter case ignored) becomes current. An empty text, or one that begins no name,
  // moves nothing.
  void LocateEditChange(const QString &text);
  // Enter (or Return) in the locate box: the relation it found is placed, as Enter on the
  // relations grid places it (RelationsGridActivate), and the window's OK is not pressed.
  // With the box empty the status line says what to type.
  void LocateEditReturn();
  // A left press on the relations grid drags the grid at once, carrying the current
  // relation's name as text; other buttons do nothing.
  void RelationsGridMouseDown(Qt::MouseButton button);
  // A drop is accepted exactly from a grid named "RelationsGrid".
  bool DiagramBoxDragOver(QObject *source, TDCPoint point);
  // A relation dropped from "RelationsGrid" at point (diagram units): its table vertex
  // there, then the relation added to the query (TQuerysDM::AddRelation), then the window
  // told (TBuilderContext::RelationPlaced). Anything else dropped is ignored.
  void DiagramBoxDragDrop(QObject *source, TDCPoint point);
  // Enter or a double click on the relations grid: the current relation is placed as a
  // drop places it, beside the box placed last (to its right, else below it when the
  // diagram ends there), or near the top left corner on an empty diagram.
  // With no relation listed the status line says so.
  void RelationsGridActivate();
  // The column text (TQuerysDM::ColumnText) of the field line at point (diagram units)
  // of the topmost table box there, as the diagram draws it; nothing elsewhere, and for
  // a box of no relation of the query.
  std::optional<std::string> ColumnAt(TDCPoint point) const;
  // Delete on the diagram: removes the selected joins (RemoveJoinOfEdge), then the
  // selected relations (RemoveRelationOfVertex), each with everything that depends on it,
  // as Remove does. Objects of no join or relation are left alone. Answers whether
  // anything was removed; when nothing was, the status line says why.
  bool DeleteSelectedObjects();
  // Remove: takes the current used relation out of the query with everything that
  // depends on it (TQuerysDM::RemoveRelation). With no relation used, raises
  // "No relation is selected.".
  void Button2Click();

  // --- Controls; each carries its member's name as object name ---
  QLineEdit *LocateEdit = nullptr;
  TRelationsGrid *RelationsGrid = nullptr;
  // The relations grid lists the database's own relations; Firebird's system relations
  // (system flag set, such as MON$ and SEC$ tables) only while this is ticked.
  QCheckBox *ShowSystemRelations = nullptr;
  TMemGrid *UsedRelationsGrid = nullptr;
  QPushButton *Button2 = nullptr; // Remove

protected:
  // Takes Enter from the locate box (LocateEditReturn).
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Places the current relation's box at point (a drop point, or the box's top left
  // corner) and adds the relation to the query.
  void PlaceRelation(TDCPoint point, bool pointIsTopLeft);

  const TTablesPageContext FContext;
  // The model's tables whose changes show on the boxes, with their subscriptions.
  std::vector<std::pair<TMemTable *, int>> FBoxSubscriptions;
};
