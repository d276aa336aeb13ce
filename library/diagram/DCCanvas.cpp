// The canvas widget: settings, operations, input routing, drops and the document's view.
// Painting is in DCCanvasPaint.cpp.
#include "DCCanvas.h"

#include "DCActors.h"
#include "DCFiles.h"
#include "DCPaint.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Buttons are those held after the event. On a release the released button is no longer among
// them, so an actor learns of it from the Button argument and not from the shift state.
TDCShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TDCShiftState shift = 0;
  if (Modifiers & Qt::ShiftModifier)
    shift |= ssShift;
  if (Modifiers & Qt::AltModifier)
    shift |= ssAlt;
  if (Modifiers & Qt::ControlModifier)
    shift |= ssCtrl;
  if (Buttons & Qt::LeftButton)
    shift |= ssLeft;
  if (Buttons & Qt::RightButton)
    shift |= ssRight;
  if (Buttons & Qt::MiddleButton)
    shift |= ssMiddle;
  return shift;
}

// Returns false and leaves Result unset for other buttons, such as the side buttons; callers must
// not use Result then.
bool ButtonOf(Qt::MouseButton Button, TDCMouseButton &Result) {
  switch (Button) {
  case Qt::LeftButton:
    Result = mbLeft;
    return true;
  case Qt::RightButton:
    Result = mbRight;
    return true;
  case Qt::MiddleButton:
    Result = mbMiddle;
    return true;
  default:
    return false;
  }
}

// Whether Part is Whole or belongs to it: a handle belongs to its owner, a label or text
// box to its edge (so the anchor of an edge's label belongs to the edge too). Vertices and
// edges belong to nothing.
bool BelongsTo(TDCObject *Part, TDCObject *Whole) {
  for (TDCObject *p = Part; p;) {
    if (p == Whole)
      return true;
    // The links of a vertex include the edge ends attached to it. Following them would leave the
    // object's own parts, so the walk stops here.
    if (AsVertex(p) || AsEdge(p) || p->Links.empty())
      return false;
    p = p->Links.front();
  }
  return false;
}

} // namespace

TDCDiagramBox::TDCDiagramBox(QWidget *Parent) : QWidget(Parent) {
  FDiagram.View = this;
  // Without a handler the object is let in. The handlers are looked up at each call, so they may
  // be set or replaced after construction.
  FDiagram.OnAddObject = [this](std::unique_ptr<TDCObject> &obj, TDCMode mode) {
    return !OnAddObject || OnAddObject(obj, mode);
  };
  FDiagram.AfterAddObject = [this](TDCObject *obj, TDCMode mode) {
    if (AfterAddObject)
      AfterAddObject(obj, mode);
  };
  // As with adding, no handler means the deletion may go ahead.
  FDiagram.OnDeleteObject = [this](TDCObject *obj, TDCMode mode) {
    return !OnDeleteObject || OnDeleteObject(obj, mode);
  };
  FDiagram.OnMoveObject = [this](std::int32_t id, TDCPoint &movement) {
    if (OnMoveObject)
      OnMoveObject(id, movement);
  };
  // Taken only if there is none yet, so one surface serves all the shapes of a gesture until it is
  // dropped, as Redraw does.
  FXor.OnBeforeChange = [this] {
    if (FSurface.isNull())
      TakeSurface();
  };
  // A shape taken away and the next one drawn (an outline following the pointer) keep
  // the surface: the box shows the diagram as it is now once it paints with no shape left.
  FXor.OnChange = [this](const QRect &area) { update(area); };
  FHintTimer.callOnTimeout(this, [this] { Guarded([this] { HintTimerTick(); }); });

  // Qt no longer erases the background before a paint, so painting has to cover the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  // Moves must arrive with no button held as well: the hint timer and FMousePos depend on them.
  setMouseTracking(true);
  setAcceptDrops(true);
  resize(185, 41);
}

TDCDiagramBox::~TDCDiagramBox() {
  FHintTimer.stop();
  // Actors may outlive the box. Clearing FBox keeps their destructors from calling ForgetActor on
  // it, and makes Box() answer null.
  for (TDCActor *actor : FBoundActors)
    actor->FBox = nullptr;
  // From here on the document has no view to call back into.
  FDiagram.View = nullptr;
}

// Runs a step of an event handler and keeps its exceptions out of Qt's event loop, which is not
// made to carry them. The rest of the step is skipped; the error goes to OnError, or is dropped if
// that is not set. Only types derived from std::exception are caught.
template <class F> void TDCDiagramBox::Guarded(F &&Step) {
  try {
    Step();
  } catch (const std::exception &error) {
    if (OnError)
      OnError(error);
  }
}

// ---------------------------------------------------------------------------------------
// Settings

void TDCDiagramBox::SetActor(TDCActor *Actor) {
  const bool same = Actor == FActor;
  FActor = Actor;
  if (Actor) {
    // An actor belongs to one canvas at a time, so the former one must drop it before FBox is
    // overwritten.
    if (Actor->FBox && Actor->FBox != this)
      Actor->FBox->ForgetActor(Actor);
    Actor->FBox = this;
    // Actors used earlier stay in this list after another becomes current. ObjectDeleting and the
    // destructor go through it to clear the pointers they still hold.
    if (std::find(FBoundActors.begin(), FBoundActors.end(), Actor) == FBoundActors.end())
      FBoundActors.push_back(Actor);
  }
  // The same actor again changes the picture only by what a gesture left drawn over it.
  if (!same || !FXor.IsEmpty() || !FSurface.isNull())
    Redraw();
}

// Drops both plain pointers to the actor, the one in the list and the current one. It leaves the
// actor's FBox alone, which is the caller's concern.
void TDCDiagramBox::ForgetActor(TDCActor *Actor) {
  FBoundActors.erase(std::remove(FBoundActors.begin(), FBoundActors.end(), Actor),
                     FBoundActors.end());
  if (FActor == Actor)
    FActor = nullptr;
}

void TDCDiagramBox::SetColor(TDCColor Value) {
  if (FColor != Value) {
    FColor = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetAutoSize(bool Value) {
  // There is no test for an unchanged value: setting true again fits the box to the diagram once
  // more.
  FAutoSize = Value;
  if (Value)
    ApplyAutoSize();
}

void TDCDiagramBox::SetScale(std::int32_t Value) {
  if (Value == FScale)
    return;
  std::int32_t newScale = Value;
  // The handler is called while the old scale is still in force, and newScale, not Value, is what
  // gets stored. Callers that need the resulting scale must therefore read it back.
  if (OnScaleChange)
    OnScaleChange(Value < FScale ? TDCScaleChange::Shrink : TDCScaleChange::Grow, newScale);
  // Pixels become diagram units by dividing by the scale: it stays positive.
  FScale = std::max<std::int32_t>(newScale, 1);
  // FScaleFactor must follow each change of FScale; a scale of 150 gives 1.5.
  FScaleFactor = FScale / 100.0;
  if (FAutoSize)
    ApplyAutoSize();
  Redraw();
}

void TDCDiagramBox::SetPrintScale(std::int32_t Value) {
  if (FPrintScale != Value) {
    FPrintScale = Value;
    // With the page hidden the value is just stored, and is there when the page is shown.
    if (FShowPrinterPage)
      Redraw();
  }
}

void TDCDiagramBox::SetPrintScaleMod(double Value) {
  if (FPrintScaleMod != Value) {
    FPrintScaleMod = Value;
    if (FShowPrinterPage)
      Redraw();
  }
}

void TDCDiagramBox::SetShowGrid(bool Value) {
  if (FShowGrid != Value) {
    FShowGrid = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetBitmap(const TDCPicture &Value) {
  FBitmap = Value;
  // The image is derived from FBitmap, so the two have to be set together.
  FBitmapImage = DCToQImage(FBitmap);
  Redraw();
}

void TDCDiagramBox::SetCenterBitmap(bool Value) {
  if (FCenterBitmap != Value) {
    FCenterBitmap = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetScaleBitmap(bool Value) {
  FScaleBitmap = Value;
}

void TDCDiagramBox::SetGridStep(std::int32_t Value) {
  if (FDiagram.GridStep != Value) {
    FDiagram.GridStep = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetGridColor(TDCColor Value) {
  if (FGridColor != Value) {
    FGridColor = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetGridStyle(std::uint8_t Value) {
  if (FGridStyle != Value) {
    FGridStyle = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetShowPrinterPage(bool Value) {
  if (FShowPrinterPage != Value) {
    FShowPrinterPage = Value;
    Redraw();
  }
}

void TDCDiagramBox::SetDataUpdate(TDCDataUpdateMode Value) {
  FDataUpdate = Value;
}

void TDCDiagramBox::SetPrinterMetrics(const TDCPrinterMetrics &Metrics) {
  // Holds a copy, so the caller's metrics need not live on.
  FPrinterMetrics = std::make_unique<TDCPrinterMetrics>(Metrics);
  if (FShowPrinterPage)
    Redraw();
}

// ---------------------------------------------------------------------------------------
// Operations

TDCObject *TDCDiagramBox::AddObject(std::unique_ptr<TDCObject> Obj, TDCMode Mode) {
  return FDiagram.AddObject(std::move(Obj), Mode);
}

bool TDCDiagramBox::DeleteObject(TDCObject *Obj, TDCMode Mode) {
  const bool deleted = FDiagram.DeleteObject(Obj, Mode);
  // A refused deletion changes nothing, so nothing is drawn anew.
  if (deleted)
    Redraw();
  return deleted;
}

void TDCDiagramBox::Select(TDCObject *Obj, bool Add) {
  FDiagram.Select(Obj, Add);
  // Only schedules a paint. Redraw would also clear the exclusive-or shapes, which a press or drag
  // in progress may still need.
  update();
}

void TDCDiagramBox::MoveSelection(TDCPoint Movement) {
  FDiagram.MoveSelection(Movement);
  // Otherwise the moved objects show as outlines (ObjectOutline) until the gesture ends with a
  // Redraw.
  if (FImmediateRedraw)
    update();
}

void TDCDiagramBox::DrawRubberBand(int X1, int Y1, int X2, int Y2) {
  FXor.XorRectangle(X1, Y1, X2, Y2);
}

// Drops whatever a gesture drew over the diagram together with the surface kept for it, so the
// next paint starts from the document. It does not paint by itself: several calls in a row may end
// in one paint.
void TDCDiagramBox::Redraw() {
  FXor.Clear();
  FSurface = QImage();
  update();
}

// Schedules a paint of just the area an object takes, and for a vertex also the areas of the edges
// attached to it. Exclusive-or shapes and the surface are left alone.
void TDCDiagramBox::UpdateObject(TDCObject *Obj) {
  const auto updateArea = [this](const TDCObject *object) {
    const std::optional<TDCRect> area = FDiagram.IndexedArea(object);
    // An object with no indexed area has nothing to repaint.
    if (!area)
      return;
    // As a paint finds what it draws (PaintPicture): the indexed area in pixels, widened
    // by what is drawn in pixels whatever the zoom.
    const double k = FScale / 100.0;
    constexpr int Reach = 32 + 2;
    // Rounded outwards so that no partly covered pixel is missed: at scale 50, an area from 11 to
    // 21 is 5.5 to 10.5 in pixels, becomes 5 to 11, and with the reach of 34 goes from -29 to 45.
    update(QRect(QPoint(static_cast<int>(std::floor(area->Left * k)) - Reach,
                        static_cast<int>(std::floor(area->Top * k)) - Reach),
                 QPoint(static_cast<int>(std::ceil(area->Right * k)) + Reach,
                        static_cast<int>(std::ceil(area->Bottom * k)) + Reach)));
  };
  // A handle or a label is drawn with its edge.
  if (auto *adjacent = AsAdjacent(Obj))
    Obj = adjacent->Edge();
  if (auto *handle = AsHandle(Obj)) {
    Obj = handle->Owner();
    // The handle may be the anchor of a label, in which case two steps lead to the edge.
    if (auto *adjacent = AsAdjacent(Obj))
      Obj = adjacent->Edge();
  }
  if (Obj == nullptr)
    return;
  updateArea(Obj);
  // Attached edges end at the vertex, so they are repainted with it. PathEdge may be null, and
  // such a handle is passed over.
  if (auto *vertex = AsVertex(Obj))
    for (TDCObject *link : vertex->Links)
      if (auto *end = AsHandle(link))
        if (TDCCustomEdge *edge = end->PathEdge())
          updateArea(edge);
}

void TDCDiagramBox::SaveToFile(const std::string &FileName, const TDCStyleLibrary &Library) {
  FDiagram.SaveToFile(FileName, Library);
}

void TDCDiagramBox::LoadFromFile(const std::string &FileName, TDCStyleLibrary &Library) {
  FDiagram.LoadFromFile(FileName, Library);
}

void TDCDiagramBox::SaveToTextFile(const std::string &FileName,
                                   const TDCStyleLibrary &Library) const {
  FDiagram.SaveToTextFile(FileName, Library);
}

void TDCDiagramBox::LoadFromTextFile(const std::string &FileName, TDCStyleLibrary &Library) {
  FDiagram.LoadFromTextFile(FileName, Library);
}

// Fits the box to the diagram's right and bottom bounds but never below the minimum size. The
// minimum is the parent's size when there is a parent, so the box fills it; otherwise the stored
// values stand. With a right bound of 800 at scale 150 and a parent 1000 wide, the width becomes
// 1200.
void TDCDiagramBox::ApplyAutoSize() {
  if (QWidget *parent = parentWidget()) {
    FMinWidth = parent->width();
    FMinHeight = parent->height();
  }
  const TDCRect bounds = GetDiagramBounds();
  const int w = std::max(DCRound(bounds.Right * (FScale / 100.0)), FMinWidth);
  const int h = std::max(DCRound(bounds.Bottom * (FScale / 100.0)), FMinHeight);
  if (w != width() || h != height())
    resize(w, h);
}

// ---------------------------------------------------------------------------------------
// The document's view

void TDCDiagramBox::ObjectAdded(TDCObject *Obj) {
  UpdateObject(Obj);
}

void TDCDiagramBox::ObjectChanged(TDCObject *Obj) {
  UpdateObject(Obj);
}

// Must run while Obj and its links are still whole, because BelongsTo walks them.
void TDCDiagramBox::ObjectDeleting(TDCObject *Obj) {
  // An actor's current object may be the deleted object, a part of it, or (for a bend)
  // the edge the bend is taken from.
  TDCCustomEdge *bendEdge = nullptr;
  if (auto *handle = AsHandle(Obj))
    bendEdge = handle->PathEdge();
  // Goes through all bound actors, not just the current one: another could be made current later
  // with a pointer to the deleted object.
  for (TDCActor *actor : FBoundActors) {
    TDCObject *current = actor->CurrentObject;
    // A null bendEdge matches nothing here, since current is known not to be null.
    if (current && (BelongsTo(current, Obj) || current == bendEdge))
      actor->CurrentObject = nullptr;
  }
}

void TDCDiagramBox::ObjectOutline(TDCObject *Obj) {
  // With immediate redraw the objects themselves are repainted as they move, so no outline is
  // needed.
  if (!FImmediateRedraw)
    DCDrawOutline(FXor, Obj, FScaleFactor);
}

void TDCDiagramBox::Invalidate() {
  Redraw();
}

TDCBoxOptions TDCDiagramBox::BoxOptions() const {
  TDCBoxOptions options;
  options.AutoSize = FAutoSize;
  options.CenterBitmap = FCenterBitmap;
  options.Color = FColor;
  options.GridColor = FGridColor;
  options.GridStyle = FGridStyle;
  options.GridStep = FDiagram.GridStep;
  options.ImmediateRedraw = FImmediateRedraw;
  options.MinWidth = FMinWidth;
  options.MinHeight = FMinHeight;
  options.Width = width();
  options.Height = height();
  options.Scale = FScale;
  options.PrintScale = FPrintScale;
  options.ShowGrid = FShowGrid;
  options.ShowPrinterPage = FShowPrinterPage;
  return options;
}

// Goes through the setters, so the redraws, the fitting and OnScaleChange happen as for single
// changes. The order matters where one setting writes what another holds.
void TDCDiagramBox::ApplyBoxOptions(const TDCBoxOptions &Options, bool HasSize) {
  SetAutoSize(Options.AutoSize);
  SetCenterBitmap(Options.CenterBitmap);
  SetColor(Options.Color);
  SetGridColor(Options.GridColor);
  SetGridStyle(static_cast<std::uint8_t>(Options.GridStyle));
  SetGridStep(Options.GridStep);
  SetImmediateRedraw(Options.ImmediateRedraw);
  // Set after SetAutoSize, which may have overwritten both with the parent's size.
  FMinWidth = Options.MinWidth;
  FMinHeight = Options.MinHeight;
  // Without a size the box keeps its own. With AutoSize on, a change of scale just below may fit
  // the box again and replace the size given here.
  if (HasSize)
    resize(std::max(0, Options.Width), std::max(0, Options.Height));
  SetScale(Options.Scale);
  SetPrintScale(Options.PrintScale);
  SetShowGrid(Options.ShowGrid);
  SetShowPrinterPage(Options.ShowPrinterPage);
}

// ---------------------------------------------------------------------------------------
// Input

TDCPoint TDCDiagramBox::ToDiagram(QPoint Pixel) const {
  // At scale 200, the pixel (100, 50) is the diagram point (50, 25). SetScale keeps FScale at 1 or
  // more, so the division holds.
  const double k = 100.0 / FScale;
  return {DCRound(Pixel.x() * k), DCRound(Pixel.y() * k)};
}

// Presses and releases take their position too, so that an actor's press or release
// point is where the button went, also without a move just before it.
void TDCDiagramBox::TakePointer(QPoint Pixel) {
  FPointer = Pixel;
  // The same position in diagram units; the two fields are set together so that they do not drift
  // apart.
  FMousePos = ToDiagram(Pixel);
}

QAbstractScrollArea *TDCDiagramBox::ScrollContainer() const {
  QWidget *viewport = parentWidget();
  auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
  return area && area->viewport() == viewport ? area : nullptr;
}

void TDCDiagramBox::mousePressEvent(QMouseEvent *Event) {
  Guarded([&] {
    RestartHintTimer();
    TakePointer(Event->position().toPoint());
    // Remembered until the release, which makes a click only of a press that began here.
    if (Event->button() == Qt::LeftButton)
      FClicked = true;
    // Taking the focus must not scroll the view.
    QAbstractScrollArea *area = ScrollContainer();
    const int h = area ? area->horizontalScrollBar()->value() : 0;
    const int v = area ? area->verticalScrollBar()->value() : 0;
    setFocus(Qt::MouseFocusReason);
    if (area) {
      area->horizontalScrollBar()->setValue(h);
      area->verticalScrollBar()->setValue(v);
    }
    TDCMouseButton button;
    if (FActor && ButtonOf(Event->button(), button))
      FActor->MouseDown(this, button, ShiftOf(Event->modifiers(), Event->buttons()), FPointer.x(),
                        FPointer.y());
  });
}

void TDCDiagramBox::mouseMoveEvent(QMouseEvent *Event) {
  Guarded([&] {
    RestartHintTimer();
    TakePointer(Event->position().toPoint());
    if (FActor)
      FActor->MouseMove(this, ShiftOf(Event->modifiers(), Event->buttons()), FMousePos.X,
                        FMousePos.Y);
  });
}

void TDCDiagramBox::mouseReleaseEvent(QMouseEvent *Event) {
  Guarded([&] {
    RestartHintTimer();
    TakePointer(Event->position().toPoint());
    TDCMouseButton button;
    if (!ButtonOf(Event->button(), button))
      return;
    // Taken before the handlers run, so the click and the release belong to the same state of keys
    // and buttons.
    const TDCShiftState shift = ShiftOf(Event->modifiers(), Event->buttons());
    if (button == mbRight) {
      RestartHintTimer();
      // RightClick and Click come before MouseUp, and FActor is tested anew for each call, since a
      // handler may set another actor or destroy this one.
      if (FActor)
        FActor->RightClick();
    }
    if (button == mbLeft && FClicked) {
      // Cleared even when the pointer has left the box: such a release is no click, but MouseUp
      // still follows so that the actor can end its gesture.
      FClicked = false;
      if (rect().contains(FPointer)) {
        RestartHintTimer();
        if (FActor)
          FActor->Click();
      }
    }
    if (FActor)
      FActor->MouseUp(this, button, shift, FPointer.x(), FPointer.y());
  });
}

void TDCDiagramBox::mouseDoubleClickEvent(QMouseEvent *Event) {
  Guarded([&] {
    RestartHintTimer();
    TakePointer(Event->position().toPoint());
    // Qt sends this event in place of the second press. With the flag cleared, the release that
    // follows raises no further click.
    FClicked = false;
    if (FActor && Event->button() == Qt::LeftButton)
      FActor->DblClick();
    TDCMouseButton button;
    if (FActor && ButtonOf(Event->button(), button))
      FActor->MouseDown(this, button, ShiftOf(Event->modifiers(), Event->buttons()) | ssDouble,
                        FPointer.x(), FPointer.y());
  });
}

void TDCDiagramBox::keyReleaseEvent(QKeyEvent *Event) {
  Guarded([&] {
    RestartHintTimer();
    if (FActor) {
      // A local copy, so a handler that changes the key affects nothing beyond this call.
      int key = Event->key();
      FActor->KeyUp(key, ShiftOf(Event->modifiers(), Qt::NoButton));
    }
  });
}

bool TDCDiagramBox::AcceptsDrag(QDropEvent *Event) {
  // Stays false when there is no handler or when it throws, and the drag is then refused.
  bool accept = false;
  Guarded([&] {
    accept = OnDragOver && OnDragOver(Event->source(), ToDiagram(Event->position().toPoint()));
  });
  return accept;
}

void TDCDiagramBox::dragEnterEvent(QDragEnterEvent *Event) {
  if (AcceptsDrag(Event))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TDCDiagramBox::dragMoveEvent(QDragMoveEvent *Event) {
  // Asked again on each move, as the answer may depend on the position.
  if (AcceptsDrag(Event))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TDCDiagramBox::dropEvent(QDropEvent *Event) {
  // Accepted before the handler runs, so the drop counts as taken even if the handler throws.
  Event->acceptProposedAction();
  Guarded([&] {
    if (OnDragDrop)
      OnDragDrop(Event->source(), ToDiagram(Event->position().toPoint()));
  });
}

// ---------------------------------------------------------------------------------------
// Hover hints

void TDCDiagramBox::RestartHintTimer() {
  FHintTimer.stop();
  if (FHintShowing) {
    FHintShowing = false;
    repaint();
  }
  // A negative pause counts as 0.
  FHintTimer.start(std::max(0, FHintPause));
  FHintPending = true;
}

void TDCDiagramBox::HintTimerTick() {
  FHintPending = false;
  if (FHintShowing || !FShowDiagramHint)
    return;
  // The pointer may have left the box, or its last position may be scrolled out of view or
  // covered; no hint is shown then.
  if (!visibleRegion().contains(FPointer))
    return;
  const TDCObject *obj = ObjectAt(FMousePos);
  if (obj && !obj->Hint.empty()) {
    // The text is kept in the box, so that showing it does not depend on the object living on.
    FHintText = obj->Hint;
    FHintShowing = true;
    repaint();
  }
}
