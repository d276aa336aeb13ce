/*
 * Turns presses, moves and releases on the diagram canvas into selections, drags, bends, new
 * objects and zoom steps. The edit and add-edge actors carry a gesture from event to event in
 * State, CurrentObject, StartPoint and LastPoint: the press sets them, the moves advance them and
 * the release acts on them. Shapes that follow the pointer are drawn in exclusive-or mode, so
 * drawing the same shape a second time takes it away. The canvas calls Click or RightClick before
 * MouseUp, so those handlers run while the gesture's state is still in place.
 */
#include "DCActors.h"

#include "DCPaint.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

bool ShiftDown(TDCShiftState Shift) {
  return (Shift & ssShift) != 0;
}

bool LeftHeld(TDCShiftState Shift) {
  return (Shift & ssLeft) != 0;
}

// The object a handle or an adjacent belongs to (the first of its links).
TDCObject *OwnerOf(TDCObject *Obj) {
  return Obj && !Obj->Links.empty() ? Obj->Links.front() : nullptr;
}

// At a ScaleFactor of 1.5, the diagram point (10, 20) becomes the pixel (15, 30).
QPoint ToPixels(TDCPoint P, double ScaleFactor) {
  return {DCRound(P.X * ScaleFactor), DCRound(P.Y * ScaleFactor)};
}

// A widget scrolled by an area is a child of the area's viewport, so the area is the grandparent.
// The last test rejects a box that merely sits two levels below some area; the result is then
// null.
QAbstractScrollArea *ScrollContainerOf(const QWidget &Box) {
  QWidget *viewport = Box.parentWidget();
  auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
  return area && area->viewport() == viewport ? area : nullptr;
}

// What a press at P on the title band of the topmost vertex there takes (the vertex, or a
// corner handle of it), or null when P lies elsewhere on that vertex or on none.
TDCObject *TitleAt(const TDCDiagramBox &Box, TDCPoint P) {
  const auto &vertices = Box.Vertices();
  // Walks from the back of the list, where the topmost vertex is.
  for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) {
    TDCObject *hit = (*it)->HitTest(P);
    if (!hit)
      continue;
    auto *styled = dynamic_cast<TDCVertex *>(*it);
    // The first vertex hit ends the search either way, so a title covered by another vertex is not
    // found.
    return styled && DCListPlaceAt(*styled, P, Box.ScaleFactor()).OnTitle ? hit : nullptr;
  }
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TDCActor

TDCActor::~TDCActor() {
  // The canvas holds plain pointers to its actors, so this one must be taken off its list. FBox is
  // null when the canvas went first.
  if (FBox)
    FBox->ForgetActor(this);
}

void TDCActor::RaiseClick() {
  if (OnClick)
    OnClick(this);
}

void TDCActor::RaiseRightClick() {
  if (OnRightClick)
    OnRightClick(this);
}

void TDCActor::Click() {
  RaiseClick();
}

void TDCActor::DblClick() {
  if (OnDblClick)
    OnDblClick(this);
}

void TDCActor::RightClick() {
  RaiseRightClick();
}

void TDCActor::MouseDown(TDCDiagramBox *, TDCMouseButton, TDCShiftState, int, int) {}

void TDCActor::MouseMove(TDCDiagramBox *, TDCShiftState, std::int32_t, std::int32_t) {}

void TDCActor::MouseUp(TDCDiagramBox *, TDCMouseButton, TDCShiftState, int, int) {}

void TDCActor::KeyUp(int &, TDCShiftState) {}

// ---------------------------------------------------------------------------------------
// TDCEditActor

void TDCEditActor::MouseDown(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift,
                             int X, int Y) {
  if (TDCDiagramBox *box = Box()) {
    if (Button == mbLeft)
      LeftDown(*box, Shift);
    else if (Button == mbRight)
      RightDown(*box, Shift);
  }
  // Raised after the actor's own handling, so the handler finds the new CurrentObject and
  // selection.
  if (OnMouseDown)
    OnMouseDown(Sender, Button, Shift, X, Y);
}

void TDCEditActor::LeftDown(TDCDiagramBox &Box, TDCShiftState Shift) {
  TDCObject *obj = Box.ObjectAt(Box.MousePos());
  // Edges lie beneath the boxes: where a line or one of its grips lies on a box's title,
  // the press takes the box (every edge's texts still take the press where they are).
  const TDCHandle *grip = AsHandle(obj);
  if (AsEdge(obj) || (grip && AsEdge(grip->Owner())))
    if (TDCObject *title = TitleAt(Box, Box.MousePos()))
      obj = title;
  // The anchor of an empty label cannot be taken: the press starts a rubber band.
  if (TDCHandle *handle = AsHandle(obj); handle && handle->HandleKind == hkAnchor) {
    const TDCAdjacent *owner = AsAdjacent(handle->Owner());
    if (!owner || DCAdjacentText(*owner).empty())
      obj = nullptr;
  }
  CurrentObject = obj;
  if (obj) {
    // With Shift the object joins the selection; without it, it replaces the selection unless the
    // multiple-selection case below applies.
    bool add = ShiftDown(Shift);
    // An edge that was selected before this press gets a bend if it is released without a move;
    // one selected by this press does not. The test must therefore come before Box.Select.
    if (AsEdge(obj) && obj->Selected) {
      State = asPressedSelectedEdge;
    } else {
      State = asPressed;
      // Pressing one object of a multiple selection keeps the selection for dragging.
      if (Box.Selection().size() > 1)
        add = true;
    }
    // A pressed part selects the object it belongs to, while CurrentObject stays the part itself,
    // so a drag moves the handle or label and not its owner.
    TDCObject *selected = obj;
    if (AsHandle(obj))
      selected = OwnerOf(obj);
    else if (AsAdjacent(obj))
      selected = OwnerOf(obj);
    Box.Select(selected, add);
  } else {
    StartPoint = Box.MousePos();
    State = asRubberBand;
  }
  LastPoint = Box.MousePos();
}

void TDCEditActor::RightDown(TDCDiagramBox &Box, TDCShiftState Shift) {
  TDCObject *obj = Box.ObjectAt(Box.MousePos());
  CurrentObject = obj;
  if (!obj)
    return;
  TDCHandle *handle = AsHandle(obj);
  // A handle is added to the selection rather than replacing it, so that its edge can still be
  // found selected below.
  Box.Select(obj, ShiftDown(Shift) || handle);
  if (handle) {
    TDCCustomEdge *edge = AsEdge(handle->Owner());
    if (edge && edge->Selected)
      State = asRightPressedHandle;
  }
}

void TDCEditActor::RubberBand(TDCDiagramBox &Box, TDCPoint To) {
  const QPoint from = ToPixels(StartPoint, Box.Scale() / 100.0);
  const QPoint to = ToPixels(To, Box.Scale() / 100.0);
  Box.DrawRubberBand(from.x(), from.y(), to.x(), to.y());
}

void TDCEditActor::MouseMove(TDCDiagramBox *, TDCShiftState Shift, std::int32_t X, std::int32_t Y) {
  TDCDiagramBox *box = Box();
  if (!box || !LeftHeld(Shift))
    return;
  const TDCPoint point{X, Y};
  if (CurrentObject) {
    // From here on the release ends a drag and no longer counts as a plain press.
    if (State == asPressed || State == asPressedSelectedEdge)
      State = asMoving;
    // A selected vertex moves through MoveSelection, which outlines every selected object
    // itself; outlining it here as well would cancel its outline out.
    const bool viaSelection = AsVertex(CurrentObject) != nullptr;
    const bool outline = !box->ImmediateRedraw() && !(viaSelection && CurrentObject->Selected);
    // Drawn at the old place here and at the new place after the move; from the second move on,
    // this drawing cancels the outline the previous move left.
    if (outline)
      DCDrawOutline(box->XorCanvas(), CurrentObject, box->ScaleFactor());
    // Movements are steps from the last event, not from the press: from (10, 10) to (13, 8) is (3,
    // -2).
    const TDCPoint movement = point - LastPoint;
    if (viaSelection) {
      box->MoveSelection(movement);
    } else {
      CurrentObject->MoveBy(LastPoint, movement);
      box->Diagram().BoundsChanged(CurrentObject);
    }
    // CurrentObject is tested again because the canvas sets it to null if the object is deleted
    // during the move.
    if (outline && CurrentObject)
      DCDrawOutline(box->XorCanvas(), CurrentObject, box->ScaleFactor());
  } else {
    // Takes away the rectangle of the previous move. On the first move LastPoint still equals
    // StartPoint, so it has no extent.
    RubberBand(*box, LastPoint);
    RubberBand(*box, point);
  }
  LastPoint = point;
  // A rubber band must not be followed by Redraw, which clears the exclusive-or shapes and would
  // leave the next move nothing to cancel.
  if (box->ImmediateRedraw() && State != asRubberBand)
    box->Redraw();
}

void TDCEditActor::MouseUp(TDCDiagramBox *, TDCMouseButton Button, TDCShiftState Shift, int, int) {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  if (Button == mbLeft)
    LeftUp(*box, Shift);
  else if (Button == mbRight)
    RightUp(*box, Shift);
  // Reset only now, since LeftUp and RightUp choose what to do by State. The Redraw then drops
  // outlines still drawn over the diagram.
  State = asIdle;
  box->Redraw();
}

void TDCEditActor::LeftUp(TDCDiagramBox &Box, TDCShiftState Shift) {
  switch (State) {
  case asMoving:
    // Snapping comes first; the ends are then attached by the pointer's position. For a dragged
    // edge both ends are tried at that same point.
    Box.SnapObjects(Box.Selection());
    if (auto *handle = AsHandle(CurrentObject)) {
      Box.AttachEdgeEnd(handle, Box.MousePos());
    } else if (auto *edge = AsEdge(CurrentObject)) {
      Box.AttachEdgeEnd(edge->StartHandle(), Box.MousePos());
      Box.AttachEdgeEnd(edge->EndHandle(), Box.MousePos());
    }
    if (OnAfterMovement)
      OnAfterMovement(this);
    break;
  case asPressed:
    // The press kept a multiple selection in case a drag followed. None did, so now Shift alone
    // decides: a plain click on one of three selected objects leaves just that one. A handle is
    // skipped because the press already selected its owner.
    if (CurrentObject && !AsHandle(CurrentObject))
      Box.Select(CurrentObject, ShiftDown(Shift));
    break;
  case asRubberBand: {
    // Cancels the rectangle still drawn if the pointer is where the last move left it.
    RubberBand(Box, Box.MousePos());
    const TDCPoint p = Box.MousePos();
    // A drag up and to the left, from (50, 40) to (10, 5), is turned into the rectangle (10, 5,
    // 50, 40).
    Box.SelectInRect(TDCRect{StartPoint.X, StartPoint.Y, p.X, p.Y}.Normalized(), ShiftDown(Shift));
    break;
  }
  case asPressedSelectedEdge:
    if (CurrentObject) {
      // Reached when a selected edge is pressed and released without a move: the bend goes where
      // the pointer is.
      CurrentObject->AddBend(Box.MousePos());
      Box.Diagram().BoundsChanged(CurrentObject);
    }
    break;
  default:
    break;
  }
}

void TDCEditActor::RightUp(TDCDiagramBox &Box, TDCShiftState Shift) {
  const bool add = ShiftDown(Shift);
  if (CurrentObject) {
    if (auto *handle = AsHandle(CurrentObject)) {
      TDCObject *owner = handle->Owner();
      if (State == asRightPressedHandle) {
        // Cleared before the bend is removed, so that CurrentObject does not go on naming it.
        CurrentObject = nullptr;
        if (owner) {
          owner->RemoveBend(handle);
          Box.Diagram().BoundsChanged(owner);
        }
      } else if (AsVertex(owner)) {
        // A right click on a corner handle counts for the whole vertex, as one on a label counts
        // for its edge below.
        CurrentObject = owner;
      }
    } else if (auto *adjacent = AsAdjacent(CurrentObject)) {
      CurrentObject = adjacent->Edge();
    }
    // After a bend was removed the selection stays as it is.
    if (State != asRightPressedHandle)
      Box.Select(CurrentObject, add);
  } else if (!add) {
    Box.ClearSelection();
  }
}

void TDCEditActor::KeyUp(int &Key, TDCShiftState Shift) {
  if (OnKeyUp)
    OnKeyUp(this, Key, Shift);
}

// ---------------------------------------------------------------------------------------
// TDCAddVertexActor

void TDCAddVertexActor::Click() {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  // Set before OnClick is raised, so the handler can see what was clicked, and read again
  // afterwards, since the canvas may have cleared it by then.
  CurrentObject = box->ObjectAt(box->MousePos());
  RaiseClick();
  if (CurrentObject) {
    box->Select(CurrentObject, false);
    return;
  }
  if (!OnCreateVertex)
    return;
  std::unique_ptr<TDCCustomVertex> vertex = OnCreateVertex(this, box->MousePos());
  if (!vertex)
    return;
  // Snapped before it is added, so it enters the document at its final place.
  box->SnapObjects(vertex.get());
  // Ownership passes to the canvas; CurrentObject is a plain pointer to the object.
  CurrentObject = box->AddObject(std::move(vertex), TDCMode::Interactive);
  box->Redraw();
}

void TDCAddVertexActor::RightClick() {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  CurrentObject = box->ObjectAt(box->MousePos());
  if (AsVertex(CurrentObject)) {
    // Selected first, so that the OnRightClick handler finds the vertex both current and selected.
    box->Select(CurrentObject, false);
    RaiseRightClick();
    box->Redraw();
  }
}

// ---------------------------------------------------------------------------------------
// TDCAddEdgeActor

void TDCAddEdgeActor::MouseDown(TDCDiagramBox *, TDCMouseButton Button, TDCShiftState, int, int) {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  CurrentObject = box->ObjectAt(box->MousePos());
  if (AsVertex(CurrentObject) && Button == mbLeft) {
    StartPoint = LastPoint = box->MousePos();
    State = asPressedVertex;
  } else {
    // A press elsewhere or with another button must not leave an older state, or the next moves
    // would draw a line.
    State = asIdle;
  }
}

void TDCAddEdgeActor::RubberLine(TDCDiagramBox &Box, TDCPoint To) {
  Box.XorCanvas().XorPolyline(QPolygon() << ToPixels(StartPoint, Box.ScaleFactor())
                                         << ToPixels(To, Box.ScaleFactor()));
}

void TDCAddEdgeActor::MouseMove(TDCDiagramBox *, TDCShiftState Shift, std::int32_t X,
                                std::int32_t Y) {
  TDCDiagramBox *box = Box();
  if (!box || !LeftHeld(Shift) || (State != asPressedVertex && State != asDrawingEdge))
    return;
  // The first move has no line to take away yet.
  if (State == asDrawingEdge)
    RubberLine(*box, LastPoint);
  State = asDrawingEdge;
  RubberLine(*box, {X, Y});
  LastPoint = {X, Y};
}

void TDCAddEdgeActor::MouseUp(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState, int,
                              int) {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  // Read before the next line replaces the pressed object by the one under the release. It is null
  // if the vertex was deleted during the drag.
  TDCCustomVertex *source = AsVertex(CurrentObject);
  CurrentObject = box->ObjectAt(box->MousePos());
  if (Button == mbLeft) {
    RaiseClick();
    if (State != asDrawingEdge)
      return;
    // Uses LastPoint, where the last line drawn ends, and not the release point, since only an
    // identical line cancels it.
    RubberLine(*box, LastPoint);
    TDCCustomVertex *target = AsVertex(CurrentObject);
    std::unique_ptr<TDCCustomEdge> edge;
    if (target && OnCreateEdge)
      edge = OnCreateEdge(Sender, source, target, StartPoint, box->MousePos());
    else if (!target && OnMissTarget)
      OnMissTarget(Sender, box->MousePos());
    if (edge) {
      // Both ends are attached before the edge is handed over, so it joins the document already
      // connected.
      if (source)
        box->AttachEdgeEnd(edge->StartHandle(), StartPoint);
      box->AttachEdgeEnd(edge->EndHandle(), box->MousePos());
      CurrentObject = box->AddObject(std::move(edge), TDCMode::Interactive);
      box->Redraw();
    }
    State = asIdle;
    return;
  }
  State = asIdle;
  // A release of any other button ends the gesture too, and this removes a line still drawn.
  box->Redraw();
  if (Button == mbRight && AsEdge(CurrentObject)) {
    box->Select(CurrentObject, false);
    RaiseRightClick();
    box->Redraw();
  }
}

// ---------------------------------------------------------------------------------------
// TDCZoomActor

void TDCZoomActor::MouseUp(TDCDiagramBox *, TDCMouseButton Button, TDCShiftState, int X, int Y) {
  TDCDiagramBox *box = Box();
  if (!box)
    return;
  const std::int32_t old = box->Scale();
  QAbstractScrollArea *area = ScrollContainerOf(*box);
  // Where the clicked pixel is in the view, before the zoom moves it.
  const QPoint inView = area ? box->mapTo(area->viewport(), QPoint(X, Y)) : QPoint();
  if (Button == mbLeft) {
    RaiseClick();
    // The step is cut at the limit: from 190 with a step of 25 and a MaxZoom of 200, the result is
    // 200.
    box->SetScale(std::min(box->Scale() + ZoomInkrement, MaxZoom));
  } else {
    RaiseRightClick();
    box->SetScale(std::max(box->Scale() - ZoomInkrement, MinZoom));
  }
  // The diagram point under the pointer stays under it, as far as the view can scroll.
  if (area && box->Scale() != old) {
    // Uses the scale read back from the box, as SetScale may store another value than was asked
    // for. Going from 100 to 150, a click at X 200 seen 50 pixels into the view is now at 300, so
    // the bar goes to 250. The scroll bar itself cuts values outside its range.
    const double k = static_cast<double>(box->Scale()) / old;
    area->horizontalScrollBar()->setValue(DCRound(X * k) - inView.x());
    area->verticalScrollBar()->setValue(DCRound(Y * k) - inView.y());
  }
}
