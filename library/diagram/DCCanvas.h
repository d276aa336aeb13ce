// TDCDiagramBox: the widget on which a diagram lives. It owns the diagram document
// (TDCDiagram) and paints it with an optional background picture, grid and printer page
// outline, converts between pixels and diagram units by its zoom (Scale), hands mouse and
// key input to its current actor (DCActors.h), shows hover hints, accepts drops, and loads
// and saves diagram files through the document.
//
// Placed in a QScrollArea, the box is the scroll area's widget; its size is its own (or,
// with AutoSize, the diagram's extent but at least the visible area).
#pragma once

#include "DCCanvasOverlay.h"
#include "DCDocument.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractScrollArea;
class TDCActor;

// Mouse buttons as actors receive them.
enum TDCMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Keys and buttons held during an input event.
enum : std::uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TDCShiftState = std::uint8_t;

// OnScaleChange's mode: Shrink when the new scale is smaller than the current one.
enum class TDCScaleChange : std::uint8_t { Grow = 0, Shrink = 1 };

// What the printer page outline and the printer drawing mode need of the printer.
struct TDCPrinterMetrics {
  std::int32_t Dpi = 600; // vertical dots per inch
  std::int32_t PageWidth = 0;
  std::int32_t PageHeight = 0; // dots
};

inline constexpr const char *DCPaintBufferError = "could not resize bmp";

class TDCDiagramBox : public QWidget, private TDCDiagramView {
  Q_OBJECT

public:
  explicit TDCDiagramBox(QWidget *Parent = nullptr);
  // Frees the hint timer; the document destroys every edge, then every vertex.
  ~TDCDiagramBox() override;

  // The document: objects, Ids, selection, files.
  TDCDiagram &Diagram() { return FDiagram; }
  const TDCDiagram &Diagram() const { return FDiagram; }

  // ---- Events (object events may replace the object they receive) --------------------
  // First step of AddObject; false cancels, and the object is destroyed.
  std::function<bool(std::unique_ptr<TDCObject> &theObject, TDCMode Mode)> OnAddObject;
  // Last step of AddObject, after the Id is assigned.
  std::function<void(TDCObject *theObject, TDCMode Mode)> AfterAddObject;
  // First step of DeleteObject; false cancels.
  std::function<bool(TDCObject *theObject, TDCMode Mode)> OnDeleteObject;
  // In MoveSelection, once per selected object before it moves; may change Movement.
  std::function<void(std::int32_t Id, TDCPoint &Movement)> OnMoveObject;
  // Before Scale changes; may change NewScale.
  std::function<void(TDCScaleChange Mode, std::int32_t &NewScale)> OnScaleChange;
  // Something is dragged over the box: Source is what started the drag (for a QDrag, its
  // source object), P the pointer in diagram units. True accepts a drop there.
  std::function<bool(QObject *Source, TDCPoint P)> OnDragOver;
  // Something accepted by OnDragOver was dropped at P (diagram units).
  std::function<void(QObject *Source, TDCPoint P)> OnDragDrop;
  // After every resize of the box.
  std::function<void(TDCDiagramBox *Sender)> OnResize;
  // Errors raised while the box handled input or a drop (by actors or event handlers);
  // without a handler they are dropped, since none may cross Qt's event loop.
  std::function<void(const std::exception &Error)> OnError;
  // Icons that list items' lines show in place of their own while the box draws them
  // (on screen and printed); see TDCDrawContext::LineIcon.
  TDCLineIconEvent OnGetLineIcon;
  // Titles that list items show in place of their own, and the lines drawn marked, while
  // the box draws them (see TDCDrawContext::ListTitle and LineMark).
  TDCListTitleEvent OnGetListTitle;
  TDCLineMarkEvent OnGetLineMark;
  // Notes at the right of list items' lines while the box draws them (TDCDrawContext::LineNote).
  TDCLineNoteEvent OnGetLineNote;
  // The ends that edges show in place of their styles' while the box draws them.
  TDCEdgeEndsEvent OnGetEdgeEnds;

  // ---- Settings ------------------------------------------------------------------------
  TDCActor *Actor() const { return FActor; }
  // Binds the actor to this box and repaints. The previous actor is not told.
  void SetActor(TDCActor *Actor);

  TDCColor Color() const { return FColor; }
  void SetColor(TDCColor Value);
  std::int32_t DiagramHintPause() const { return FHintPause; }
  void SetDiagramHintPause(std::int32_t Milliseconds) { FHintPause = Milliseconds; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TDCSaveOptions SaveOptions() const { return FDiagram.SaveOptions; }
  void SetSaveOptions(TDCSaveOptions Value) { FDiagram.SaveOptions = Value; }
  // Zoom in percent, at least 1: diagram unit * Scale / 100 = pixel.
  std::int32_t Scale() const { return FScale; }
  // Nothing when Value is the current scale; else OnScaleChange, the new scale (at least
  // 1), the AutoSize rule and a repaint.
  void SetScale(std::int32_t Value);
  double ScaleFactor() const { return FScaleFactor; }
  std::int32_t PrintScale() const { return FPrintScale; }
  void SetPrintScale(std::int32_t Value);
  double PrintScaleMod() const { return FPrintScaleMod; }
  void SetPrintScaleMod(double Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  // Background picture; assigning copies it.
  const TDCPicture &Bitmap() const { return FBitmap; }
  void SetBitmap(const TDCPicture &Value);
  bool CenterBitmap() const { return FCenterBitmap; }
  void SetCenterBitmap(bool Value);
  bool ScaleBitmap() const { return FScaleBitmap; }
  void SetScaleBitmap(bool Value);
  std::int32_t GridStep() const { return FDiagram.GridStep; }
  void SetGridStep(std::int32_t Value);
  TDCColor GridColor() const { return FGridColor; }
  void SetGridColor(TDCColor Value);
  std::uint8_t GridStyle() const { return FGridStyle; }
  void SetGridStyle(std::uint8_t Value);
  bool ShowPrinterPage() const { return FShowPrinterPage; }
  void SetShowPrinterPage(bool Value);
  // While dragging, repaint the whole box instead of drawing exclusive-or outlines.
  bool ImmediateRedraw() const { return FImmediateRedraw; }
  void SetImmediateRedraw(bool Value) { FImmediateRedraw = Value; }
  TDCDataUpdateMode DataUpdate() const { return FDataUpdate; }
  void SetDataUpdate(TDCDataUpdateMode Value);
  bool ShowDiagramHint() const { return FShowDiagramHint; }
  void SetShowDiagramHint(bool Value) { FShowDiagramHint = Value; }
  const std::string &PrintTitle() const { return FPrintTitle; }
  void SetPrintTitle(const std::string &Value) { FPrintTitle = Value; }
  bool SnapToGrid() const { return FDiagram.SnapToGrid; }
  void SetSnapToGrid(bool Value) { FDiagram.SnapToGrid = Value; }
  // The printer the page outline and printer drawing use; read from the system's default
  // printer when first needed unless set.
  TDCPrinterMetrics PrinterMetrics() const;
  void SetPrinterMetrics(const TDCPrinterMetrics &Metrics);

  // ---- Run-time state ------------------------------------------------------------------
  const std::vector<TDCCustomVertex *> &Vertices() const { return FDiagram.Vertices(); }
  const std::vector<TDCCustomEdge *> &Edges() const { return FDiagram.Edges(); }
  const TDCObjectList &Selection() const { return FDiagram.Selection(); }
  bool Modified() const { return FDiagram.Modified; }
  void SetModified(bool Value) { FDiagram.Modified = Value; }
  std::int32_t LastId() const { return FDiagram.LastId; }
  // The last pointer position in diagram units.
  TDCPoint MousePos() const { return FMousePos; }
  // The parent's size remembered by AutoSize; also stored in diagram files.
  std::int32_t MinWidth() const { return FMinWidth; }
  std::int32_t MinHeight() const { return FMinHeight; }
  bool HintShowing() const { return FHintShowing; }
  // True from an input until the hint pause after it has passed, when the box has decided
  // whether a hint shows.
  bool HintPending() const { return FHintPending; }
  const std::string &HintText() const { return FHintText; }
  // Controls repainted after every paint of the box (unless a hint shows).
  std::vector<QPointer<QWidget>> Overlays;
  // Told of every vertex and edge that a paint of the box draws, in drawing order (for
  // tests: a paint draws only what its area holds).
  std::function<void(TDCObject *Obj)> OnObjectPainted;

  // ---- Operations ----------------------------------------------------------------------
  // Takes a vertex or an edge: OnAddObject, the lists, (interactive) the next Id, the
  // selection and Modified, a repaint, AfterAddObject. Returns the added object, or null
  // when OnAddObject refused it (it is destroyed then).
  TDCObject *AddObject(std::unique_ptr<TDCObject> Obj, TDCMode Mode = TDCMode::Interactive);
  // A vertex goes with its edges (each asked with mode Internal). Returns whether the
  // object was deleted.
  bool DeleteObject(TDCObject *Obj, TDCMode Mode = TDCMode::Interactive);
  TDCObject *FindObject(std::int32_t Id) const { return FDiagram.FindObject(Id); }
  // Edges from the last to the first, then the vertices; P in diagram units.
  TDCObject *ObjectAt(TDCPoint P) const { return FDiagram.ObjectAt(P); }
  void Select(TDCObject *Obj, bool Add);
  void ClearSelection() { FDiagram.ClearSelection(); }
  void SelectInRect(const TDCRect &R, bool Add) { FDiagram.SelectInRect(R, Add); }
  void MoveSelection(TDCPoint Movement);
  // Black rectangle of width 1 in exclusive-or mode on the box (pixels); drawing it twice
  // removes it.
  void DrawRubberBand(int X1, int Y1, int X2, int Y2);
  // The exclusive-or surface of the box (pixels), for outlines and rubber lines.
  TDCXorCanvas &XorCanvas() { return FXor; }
  // Shapes currently drawn in exclusive-or mode.
  std::size_t XorShapeCount() const { return FXor.Count(); }
  TDCRect GetDiagramBounds() const { return FDiagram.GetDiagramBounds(); }
  void SnapObjects(TDCObject *Obj) { FDiagram.SnapObjects(Obj); }
  void SnapObjects(const TDCObjectList &List) { FDiagram.SnapObjects(List); }
  void AttachEdgeEnd(TDCHandle *Handle, TDCPoint P) { FDiagram.AttachEdgeEnd(Handle, P); }
  // Repaints the whole box; exclusive-or drawings are wiped.
  void Redraw();
  // Repaints what a vertex or an edge of the diagram draws (for a vertex, its lines with
  // it), when only how it is drawn changed: its marks, title or ends.
  void UpdateObject(TDCObject *Obj);

  // Diagram files with the given style library (see TDCDiagram). Loading adds to the
  // objects present and repaints.
  void SaveToFile(const std::string &FileName, const TDCStyleLibrary &Library);
  void LoadFromFile(const std::string &FileName, TDCStyleLibrary &Library);
  void SaveToTextFile(const std::string &FileName, const TDCStyleLibrary &Library) const;
  void LoadFromTextFile(const std::string &FileName, TDCStyleLibrary &Library);

  // The whole picture of the box's area Clip (pixels) into Buffer, which has Clip's size:
  // colour, background picture, grid, page outline, objects, exclusive-or shapes, hint.
  void PaintArea(QImage &Buffer, const QRect &Clip);
  // Draws the objects with the diagram point Origin at the painter's origin. The printer
  // mode draws all edges, then all vertices, without handles, at the printing scale.
  void DrawObjects(QPainter &Canvas, TDCPaintMode Mode, TDCPoint Origin);
  // The printing scale, Round(PrintScale * f / 100) with f = PrintScaleMod * printer
  // dots per inch / screen pixels per inch.
  double PrintScaleFactor() const;

  // The AutoSize rule: the parent's size becomes MinWidth and MinHeight, and the box takes
  // the diagram's extent at the current scale but at least that size.
  void ApplyAutoSize();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void keyReleaseEvent(QKeyEvent *Event) override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;

private:
  friend class TDCActor;

  // TDCDiagramView
  void ObjectAdded(TDCObject *Obj) override;
  void ObjectChanged(TDCObject *Obj) override;
  void ObjectDeleting(TDCObject *Obj) override;
  void ObjectOutline(TDCObject *Obj) override;
  void Invalidate() override;
  TDCBoxOptions BoxOptions() const override;
  void ApplyBoxOptions(const TDCBoxOptions &Options, bool HasSize) override;
  TDCPicture Background() const override { return FBitmap; }
  void SetBackground(const TDCPicture &Picture) override { SetBitmap(Picture); }

  // Runs an input step; errors go to OnError.
  template <class F> void Guarded(F &&Step);
  void RestartHintTimer();
  void HintTimerTick();
  void ForgetActor(TDCActor *Actor);
  TDCPoint ToDiagram(QPoint Pixel) const;
  void TakePointer(QPoint Pixel);
  QAbstractScrollArea *ScrollContainer() const;
  // The screen drawing of DrawObjects, limited to the objects whose area meets Area
  // (diagram units).
  void DrawObjectsIn(QPainter &Canvas, TDCPoint Origin, const TDCRect &Area);
  // PaintArea, with or without the exclusive-or shapes on top.
  void PaintPicture(QImage &Buffer, const QRect &Clip, bool WithShapes);
  // The picture under exclusive-or shapes, taken of the part of the box in view.
  void TakeSurface();
  void DrawGrid(QPainter &Canvas, TDCPoint Origin) const;
  void DrawPrinterPage(QPainter &Canvas, TDCPoint Origin) const;
  void DrawBackground(QPainter &Canvas, const QRect &Clip) const;
  void DrawHint(QPainter &Canvas, const QRect &Clip) const;
  bool AcceptsDrag(QDropEvent *Event);

  TDCDiagram FDiagram;
  TDCXorLayer FXor;
  // While exclusive-or shapes are drawn: the picture of FSurfaceArea (the part of the box
  // in view) when the first of them was drawn, which stays on the surface under them
  // until the box is painted with none of them left.
  QImage FSurface;
  QRect FSurfaceArea;
  TDCActor *FActor = nullptr;
  // Every actor ever bound to this box: a deletion clears their current objects.
  std::vector<TDCActor *> FBoundActors;

  TDCColor FColor = clBtnFace;
  std::int32_t FHintPause = 1000;
  bool FAutoSize = false;
  std::int32_t FScale = 100;
  double FScaleFactor = 1.0;
  std::int32_t FPrintScale = 100;
  double FPrintScaleMod = 1.0;
  bool FShowGrid = false;
  TDCPicture FBitmap;
  QImage FBitmapImage;
  bool FCenterBitmap = false;
  bool FScaleBitmap = false;
  TDCColor FGridColor = clBlack;
  std::uint8_t FGridStyle = psSolid;
  bool FShowPrinterPage = false;
  bool FImmediateRedraw = false;
  TDCDataUpdateMode FDataUpdate = duAutomatic;
  bool FShowDiagramHint = false;
  std::string FPrintTitle;
  mutable std::unique_ptr<TDCPrinterMetrics> FPrinterMetrics;

  TDCPoint FMousePos;
  QPoint FPointer;
  bool FClicked = false;
  bool FResizing = false;
  std::int32_t FMinWidth = 100;
  std::int32_t FMinHeight = 100;
  QTimer FHintTimer;
  bool FHintShowing = false;
  bool FHintPending = false;
  std::string FHintText;
};
