#pragma once
// TDiagramView: the builder window's view of its diagram, the diagram box in its scroll
// area ("DiagramScrl"), and what the view does beyond the actors' gestures:
// - the zoom: Ctrl + the mouse wheel over the diagram (ZoomAt), "ZoomToFitBtn" and Ctrl+9
//   (ZoomToFit), Ctrl+0 for 100 % scrolled to the diagram; every zoom, also the zoom
//   actor's, is shown in the zoom label, and the box grows with it so that the whole
//   diagram stays reachable;
// - the tool tips and context menus of lines and boxes (BuilderDiagramMenu.h);
// - the actors' gestures as the builder takes them (ConnectGestures).
// Every handler runs inside the guard (TGuard.h).
#include <QObject>
#include <QPoint>
#include <QSize>

class QLabel;
class QScrollArea;
class QToolButton;
class TBuilderContext;
class TColumnsPage;
class TDCAddEdgeActor;
class TDCEditActor;
class TJoinDrawing;
class TTablesPage;

class TDiagramView : public QObject {
  Q_OBJECT
public:
  // The view of context's diagram, which scroll shows; the zoom is shown in zoomLabel and
  // fitted by fitButton. The keys are the window's (the context's dialog parent). All of
  // them must outlive the view.
  TDiagramView(const TBuilderContext &context, QScrollArea &scroll, QLabel &zoomLabel,
               QToolButton &fitButton);

  // Sets the diagram's zoom to scale percent (within 10 to 400), keeping the diagram
  // point under pixel (of the diagram box) where it is in the view. A zoom asked beyond
  // the bounds the diagram is shown at already is refused in the status line.
  void ZoomAt(int scale, QPoint pixel);
  // The zoom at which the whole diagram fits the view, at most 100 %, and the view
  // scrolled to it; refused in the status line while the diagram is empty.
  void ZoomToFit();
  // Scrolls the view so that the diagram's objects begin at its top left corner.
  void ScrollToDiagram();
  // Whether the boxes show each field's type at the right of its line (where it fits),
  // on screen and in pictures; the tool bar's "TypesBtn" switches it.
  void ShowFieldTypes(bool shown);
  // Where the switch is remembered between runs (QSettings, on when never set).
  static const char *const FieldTypesSetting;

  // The diagram's gestures: relations are dropped from the Tables page's grid; lines drawn
  // with add (the add-link actor) become joins (drawing); with edit, a drag ended is a step
  // of the undo history, Delete removes the selected joins and relations, and a double
  // click on a field line adds that field as a column (once only), on a join's line opens
  // its link options. Primary-key fields show the key icon. Everything named must outlive
  // the diagram's use of it.
  void ConnectGestures(TDCEditActor &edit, TDCAddEdgeActor &add, TTablesPage &tables,
                       TColumnsPage &columns, TJoinDrawing &drawing);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  const TBuilderContext &FContext;
  QScrollArea &FScroll;
  QLabel &FZoomLabel;
  QSize FDiagramSize; // the diagram box's size at 100 %
};
