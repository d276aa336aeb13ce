// Actors: the interaction modes of a diagram canvas. The canvas hands every click, double
// click, right click, press, move, release and key release to its current actor, which
// decides what the gesture does to the diagram. Actors create no diagram objects
// themselves: creation is asked of an event whose handler returns the new object, which
// the actor then adds to the canvas.
//
// Positions: MouseDown and MouseUp receive pixels, MouseMove diagram units; every actor
// works with the canvas's MousePos throughout.
#pragma once

#include "DCCanvas.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

// Gesture states (TDCActor::State).
enum : std::uint8_t {
  asMoving = 0,              // edit: moving objects
  asPressed = 1,             // edit: left-pressed on an object, not moved yet
  asRubberBand = 2,          // edit: selecting with a rubber-band rectangle
  asIdle = 3,                // edit, add edge
  asDrawingEdge = 4,         // add edge: drawing the line of a new edge
  asPressedVertex = 5,       // add edge: left-pressed on a vertex, not moved yet
  asPressedSelectedEdge = 6, // edit: left-pressed on an already selected edge
  asRightPressedHandle = 7,  // edit: right-pressed on a path handle of a selected edge
};

class TDCActor;

using TDCNotifyEvent = std::function<void(TDCActor *Sender)>;
// Sender is the canvas; X and Y are pixels.
using TDCActorMouseEvent = std::function<void(TDCDiagramBox *Sender, TDCMouseButton Button,
                                              TDCShiftState Shift, int X, int Y)>;

class TDCActor {
public:
  TDCActor() = default;
  TDCActor(const TDCActor &) = delete;
  TDCActor &operator=(const TDCActor &) = delete;
  // Leaves the canvas without an actor when this one is current.
  virtual ~TDCActor();

  // The canvas this actor was last made the Actor of; null before and after that canvas.
  TDCDiagramBox *Box() const { return FBox.data(); }

  std::uint8_t State = asMoving;
  // The object under the pointer at the last press or release, or the object just
  // created. Cleared by the canvas when that object (or the object it belongs to) is
  // deleted.
  TDCObject *CurrentObject = nullptr;
  // Diagram units.
  TDCPoint LastPoint;
  TDCPoint StartPoint;

  TDCNotifyEvent OnClick;
  TDCNotifyEvent OnDblClick;
  TDCNotifyEvent OnRightClick;

  // Raise OnClick, OnDblClick, OnRightClick.
  virtual void Click();
  virtual void DblClick();
  virtual void RightClick();
  virtual void MouseDown(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
                         int Y);
  virtual void MouseMove(TDCDiagramBox *Sender, TDCShiftState Shift, std::int32_t X,
                         std::int32_t Y);
  virtual void MouseUp(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
                       int Y);
  virtual void KeyUp(int &Key, TDCShiftState Shift);

protected:
  void RaiseClick();
  void RaiseRightClick();

private:
  friend class TDCDiagramBox;
  QPointer<TDCDiagramBox> FBox;
};

// Select, move, resize, bend, select by rectangle. A press takes what the canvas finds
// at the pointer (ObjectAt), except that on the title band of a box an edge's line and
// grips give way to the box, since the box is drawn above them; the edge's texts do not.
class TDCEditActor : public TDCActor {
public:
  // Sender is the canvas.
  TDCActorMouseEvent OnMouseDown;
  std::function<void(TDCActor *Sender, int &Key, TDCShiftState Shift)> OnKeyUp;
  // After objects were dragged to their new place.
  TDCNotifyEvent OnAfterMovement;

  void MouseDown(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
                 int Y) override;
  void MouseMove(TDCDiagramBox *Sender, TDCShiftState Shift, std::int32_t X,
                 std::int32_t Y) override;
  void MouseUp(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
               int Y) override;
  void KeyUp(int &Key, TDCShiftState Shift) override;

private:
  void LeftDown(TDCDiagramBox &Box, TDCShiftState Shift);
  void RightDown(TDCDiagramBox &Box, TDCShiftState Shift);
  void LeftUp(TDCDiagramBox &Box, TDCShiftState Shift);
  void RightUp(TDCDiagramBox &Box, TDCShiftState Shift);
  // The rubber band between StartPoint and To, in exclusive-or mode.
  void RubberBand(TDCDiagramBox &Box, TDCPoint To);
};

// Click on empty space to create a vertex.
class TDCAddVertexActor : public TDCActor {
public:
  // Returns the new vertex, or null to create none.
  std::function<std::unique_ptr<TDCCustomVertex>(TDCActor *Sender, TDCPoint P)> OnCreateVertex;

  void Click() override;
  void RightClick() override;
};

// Drag from one vertex to another to create an edge.
class TDCAddEdgeActor : public TDCActor {
public:
  // Sender is the canvas; StartP is where the drag started, EndP where it ended (diagram
  // units). Returns the new edge, or null to create none.
  std::function<std::unique_ptr<TDCCustomEdge>(TDCDiagramBox *Sender, TDCCustomVertex *Source,
                                               TDCCustomVertex *Target, TDCPoint StartP,
                                               TDCPoint EndP)>
      OnCreateEdge;
  // A line drawn from a vertex that ended where no vertex lies (EndP); no edge is made.
  std::function<void(TDCDiagramBox *Sender, TDCPoint EndP)> OnMissTarget;

  void MouseDown(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
                 int Y) override;
  void MouseMove(TDCDiagramBox *Sender, TDCShiftState Shift, std::int32_t X,
                 std::int32_t Y) override;
  void MouseUp(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
               int Y) override;

private:
  // The line from StartPoint to To, in exclusive-or mode.
  void RubberLine(TDCDiagramBox &Box, TDCPoint To);
};

// Left click zooms in, any other click zooms out, by ZoomInkrement percent within MinZoom
// and MaxZoom; in a scrolling container the diagram point under the pointer stays under
// it (as far as the container can scroll).
class TDCZoomActor : public TDCActor {
public:
  std::int32_t ZoomInkrement = 0;
  std::int32_t MinZoom = 0;
  std::int32_t MaxZoom = 0;

  void MouseUp(TDCDiagramBox *Sender, TDCMouseButton Button, TDCShiftState Shift, int X,
               int Y) override;
};
