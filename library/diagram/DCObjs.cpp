/*
 * Builds diagram objects, wires edges to vertices and keeps that wiring valid as they move, change
 * style or are destroyed. An edge's start and end handles are entered in the Links of its
 * vertices, so a moved vertex shifts those handles, and each shifted handle asks its edge to
 * re-place what hangs on the path. Handles work as the common channel: dragging one ends in its
 * owner's resize, slide or re-placement. Edges must be destroyed before the vertices they are
 * attached to. The class records defined here are linked to their parents by address and entered
 * in two name maps on request.
 */
#include "DCObjs.h"

#include "DCGeometry.h"
#include "DCStyleLib.h"
#include "DCStyles.h"

#include <algorithm>
#include <map>

// ---------------------------------------------------------------------------------------
// Class registries.

namespace {

template <class TRoot> using TRegistry = std::map<std::string, const TDCMetaClass<TRoot> *>;

// The map is built on first call, so a registration made during the static initialisation of
// another source file still finds it ready. It holds bare pointers, so a registered record must
// live as long as lookups are made.
TRegistry<TDCObject> &DiagramClasses() {
  static TRegistry<TDCObject> registry;
  return registry;
}

TRegistry<TDCDataObject> &DataObjectClasses() {
  static TRegistry<TDCDataObject> registry;
  return registry;
}

// Walks from Class towards the root, entering each record on the way. Registering TDCVertex enters
// TDCVertex, TDCCustomVertex and TDCObject; registering TDCEdge after that enters TDCEdge and
// TDCCustomEdge and stops at TDCObject.
template <class TRoot>
void RegisterIn(TRegistry<TRoot> &Registry, const TDCMetaClass<TRoot> &Class,
                const TDCMetaClass<TRoot> &Root) {
  for (const TDCMetaClass<TRoot> *c = &Class; c; c = c->Parent) {
    const auto found = Registry.find(c->Name);
    if (found != Registry.end()) {
      // Records are compared by address, so registering the same class twice is harmless, while a
      // second record with an equal name is a clash. A record found here was entered by an earlier
      // walk that went on to its ancestors, so this walk can end.
      if (found->second == c || c->Name == Root.Name)
        return;
      throw EDCError("Class already registered: " + c->Name);
    }
    Registry.emplace(c->Name, c);
  }
}

template <class TRoot>
const TDCMetaClass<TRoot> *FindIn(const TRegistry<TRoot> &Registry, const std::string &Name) {
  const auto found = Registry.find(Name);
  return found == Registry.end() ? nullptr : found->second;
}

// Removes one entry at most and does nothing when Item is absent. The list does not own its items,
// so Item itself stays alive.
template <class T> void RemoveFirst(TDCObjectList &List, T *Item) {
  const auto found = std::find(List.begin(), List.end(), static_cast<TDCObject *>(Item));
  if (found != List.end())
    List.erase(found);
}

} // namespace

void RegisterDiagramClass(const TDCObjectClass &Class) {
  RegisterIn(DiagramClasses(), Class, TDCObject::StaticClass());
}

void RegisterDataObjectClass(const TDCDataObjectClass &Class) {
  RegisterIn(DataObjectClasses(), Class, TDCDataObject::StaticClass());
}

const TDCObjectClass *FindDiagramClass(const std::string &Name) {
  return FindIn(DiagramClasses(), Name);
}

const TDCDataObjectClass *FindDataObjectClass(const std::string &Name) {
  return FindIn(DataObjectClasses(), Name);
}

// ---------------------------------------------------------------------------------------
// Class records of the kit. Only vertices and edges can be created by a diagram reader.

const TDCObjectClass &TDCObject::StaticClass() {
  // One static record per class matters because InheritsFrom compares addresses, not names. The
  // empty third member is Create, so code that makes objects by name must test it before calling.
  static const TDCObjectClass cls{"TDCObject", nullptr, {}};
  return cls;
}

const TDCObjectClass &TDCHandle::StaticClass() {
  static const TDCObjectClass cls{"TDCHandle", &TDCObject::StaticClass(), {}};
  return cls;
}

const TDCObjectClass &TDCAdjacent::StaticClass() {
  static const TDCObjectClass cls{"TDCAdjacent", &TDCObject::StaticClass(), {}};
  return cls;
}

const TDCObjectClass &TDCTextBox::StaticClass() {
  static const TDCObjectClass cls{"TDCTextBox", &TDCAdjacent::StaticClass(), {}};
  return cls;
}

const TDCObjectClass &TDCCustomEdge::StaticClass() {
  // DCMakeClass takes the address of the base's record through its StaticClass, so the parent
  // record exists before this one refers to it.
  static const TDCObjectClass cls = DCMakeClass<TDCCustomEdge, TDCObject>("TDCCustomEdge");
  return cls;
}

const TDCObjectClass &TDCEdge::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TDCEdge, TDCCustomEdge>("TDCEdge");
  return cls;
}

const TDCObjectClass &TDCCustomVertex::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TDCCustomVertex, TDCObject>("TDCCustomVertex");
  return cls;
}

const TDCObjectClass &TDCVertex::StaticClass() {
  static const TDCObjectClass cls = DCMakeClass<TDCVertex, TDCCustomVertex>("TDCVertex");
  return cls;
}

const TDCDataObjectClass &TDCDataObject::StaticClass() {
  static const TDCDataObjectClass cls{"TDCDataObject", nullptr, {}};
  return cls;
}

// ---------------------------------------------------------------------------------------
// TDCObject

TDCObject::~TDCObject() {
  // The derived parts are already destroyed at this point, so ForgetSelected may use the pointer
  // for identity but not as a handle, edge or vertex: a dynamic_cast to those types gives null
  // here.
  if (SelectionOwner)
    SelectionOwner->ForgetSelected(this);
}

TDCObject *TDCObject::HitTest(TDCPoint) {
  return nullptr;
}

void TDCObject::MoveBy(TDCPoint, TDCPoint) {}

bool TDCObject::InRect(const TDCRect &) const {
  return false;
}

void TDCObject::AddBend(TDCPoint) {}

void TDCObject::RemoveBend(TDCHandle *) {}

void TDCObject::SaveToWriter(TDCWriter &) const {}

void TDCObject::SaveToText(TDCTextWriter &) const {}

// ---------------------------------------------------------------------------------------
// TDCHandle

TDCHandle::TDCHandle(TDCObject *Owner, TDCPoint P, std::uint8_t HandleKind)
    : HandleKind(HandleKind) {
  Links.push_back(Owner);
  Kind = okHandle;
  SetPosition(P);
}

// Relies on the numbering of the handle kinds: bend, start and end are 0 to 2, and corners and
// anchors come after them. A new path kind must keep to that range.
TDCCustomEdge *TDCHandle::PathEdge() const {
  return HandleKind <= hkEnd ? dynamic_cast<TDCCustomEdge *>(Owner()) : nullptr;
}

void TDCHandle::SetPosition(TDCPoint P) {
  X = P.X;
  Y = P.Y;
  Bounds = {DCSub(X, DCHandleSize), DCSub(Y, DCHandleSize), DCAdd(X, DCHandleSize),
            DCAdd(Y, DCHandleSize)};
}

void TDCHandle::ShiftBy(TDCPoint Movement) {
  SetPosition(DCAdd(Pos(), Movement));
  // Anchors and corner handles have no path edge, so shifting an anchor does not set off another
  // round of placement.
  if (TDCCustomEdge *edge = PathEdge())
    edge->PlaceAdjacents();
}

TDCObject *TDCHandle::HitTest(TDCPoint P) {
  return Bounds.Contains(P) ? this : nullptr;
}

void TDCHandle::MoveBy(TDCPoint, TDCPoint Movement) {
  switch (HandleKind) {
  case hkBend:
  case hkStart:
  case hkEnd:
    ShiftBy(Movement);
    break;
  case hkTopLeft:
  case hkTopRight:
  case hkBottomLeft:
  case hkBottomRight:
    // The handle does not move itself. The vertex decides whether the resize is allowed, and the
    // corners follow its rectangle.
    if (auto *vertex = dynamic_cast<TDCCustomVertex *>(Owner()))
      vertex->ResizeBy(Movement, HandleKind);
    break;
  case hkAnchor:
    if (auto *adjacent = dynamic_cast<TDCAdjacent *>(Owner())) {
      // The requested movement is first reduced to one that stays on the segment. The ratio is
      // read from the anchor's new place, so it has to be updated after the shift.
      ShiftBy(adjacent->SlideOffset(Pos(), Movement));
      adjacent->UpdateRatio();
    }
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------
// TDCAdjacent and TDCTextBox

TDCAdjacent::TDCAdjacent(TDCCustomEdge *Edge, TDCPoint P) : X(P.X), Y(P.Y) {
  Links.push_back(Edge);
  Kind = okAdjacent;
  Bounds = {P.X, P.Y, P.X, P.Y};
  FAnchor = std::make_unique<TDCHandle>(this, P, hkAnchor);
}

TDCAdjacent::~TDCAdjacent() = default;

TDCCustomEdge *TDCAdjacent::Edge() const {
  return Links.empty() ? nullptr : dynamic_cast<TDCCustomEdge *>(Links.front());
}

TDCObject *TDCAdjacent::HitTest(TDCPoint P) {
  if (Bounds.Contains(P))
    return this;
  return FAnchor->HitTest(P);
}

void TDCAdjacent::MoveBy(TDCPoint, TDCPoint Movement) {
  X = DCAdd(X, Movement.X);
  Y = DCAdd(Y, Movement.Y);
  // Bounds moves along with the centre so that hit tests match the new place before the next draw.
  Bounds = DCOffsetRect(Bounds, Movement);
}

TDCTextBox::TDCTextBox(TDCCustomEdge *Edge, const TDCTextboxStyle &Style)
    : TDCAdjacent(Edge, {0, 0}), FStyle(std::make_unique<TDCTextboxStyle>()) {
  // The style must be copied before placement, which reads position, distance and angle from it.
  FStyle->Assign(Style);
  PlaceOnCreation();
}

TDCTextBox::~TDCTextBox() = default;

// ---------------------------------------------------------------------------------------
// TDCCustomEdge

TDCCustomEdge::TDCCustomEdge() {
  Kind = okEdge;
  FLabel = std::make_unique<TDCAdjacent>(this, TDCPoint{0, 0});
  // Reserving first means that neither push_back has to allocate, so a new handle cannot be lost
  // between its creation and its entry in the list. From here on the path has a front and a back,
  // which the other methods take for granted.
  FPoints.reserve(2);
  FPoints.push_back(new TDCHandle(this, {0, 0}, hkStart));
  FPoints.push_back(new TDCHandle(this, {0, 0}, hkEnd));
}

// The delegated constructor has finished before Connect runs, so if Connect throws, the destructor
// still runs and frees the handles.
TDCCustomEdge::TDCCustomEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint,
                             TDCPoint EndPoint)
    : TDCCustomEdge() {
  Connect(Source, Target, StartPoint, EndPoint);
}

TDCCustomEdge::~TDCCustomEdge() {
  // The vertices are reached through raw pointers and must still be alive. Their entries go before
  // the handles are deleted, or Links would keep dangling pointers. A loop has two entries in the
  // same vertex, one for each end.
  if (FSource)
    RemoveFirst(FSource->Links, FPoints.front());
  if (FTarget)
    RemoveFirst(FTarget->Links, FPoints.back());
  for (TDCHandle *handle : FPoints)
    delete handle;
}

// Expects a blank edge with just its two end handles. Null vertices are allowed and leave that end
// unattached.
void TDCCustomEdge::Connect(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint,
                            TDCPoint EndPoint) {
  // The difference is taken in double because two distant 32-bit coordinates could overflow an
  // integer subtraction. From X 0 to X 100 the middle is 50.
  const TDCPoint middle{
      DCRound(StartPoint.X + (static_cast<double>(EndPoint.X) - StartPoint.X) / 2),
      DCRound(StartPoint.Y + (static_cast<double>(EndPoint.Y) - StartPoint.Y) / 2)};
  FLabel->X = middle.X;
  FLabel->Y = middle.Y;
  FLabel->Bounds = {middle.X, middle.Y, middle.X, middle.Y};
  FLabel->Anchor()->SetPosition(middle);

  FPoints.front()->SetPosition(StartPoint);
  if (Source)
    Source->Links.push_back(FPoints.front());
  // The loop leaves to the right, goes down past the corner, then left and back up. For a vertex
  // from (0, 0) to (100, 50) with start (100, 25), end (50, 50) and margin m, the bends are
  // (100+m, 25), (100+m, 50+m) and (50, 50+m).
  if (Source && Source == Target) {
    const std::int32_t right = DCAdd(Source->Right, DCLoopMargin);
    const std::int32_t bottom = DCAdd(Source->Bottom, DCLoopMargin);
    InsertBend(1, {right, StartPoint.Y});
    InsertBend(2, {right, bottom});
    InsertBend(3, {EndPoint.X, bottom});
  }
  FPoints.back()->SetPosition(EndPoint);
  if (Target)
    Target->Links.push_back(FPoints.back());
  FSource = Source;
  FTarget = Target;
  // A zero drag sends the anchor through the slide rule, which puts it on the first segment where
  // it can and sets the label's Ratio. The path points must be in place by now.
  FLabel->Anchor()->MoveBy({0, 0}, {0, 0});
}

TDCHandle *TDCCustomEdge::InsertBend(std::size_t Index, TDCPoint P) {
  // The clamp keeps the start handle first and the end handle last whatever Index is given: 0
  // inserts just after the start, and a large value just before the end. With two points the only
  // possible place is 1.
  Index = std::clamp<std::size_t>(Index, 1, FPoints.size() - 1);
  auto *handle = new TDCHandle(this, P, hkBend);
  FPoints.insert(FPoints.begin() + static_cast<std::ptrdiff_t>(Index), handle);
  return handle;
}

void TDCCustomEdge::ClearBends() {
  while (FPoints.size() > 2) {
    TDCHandle *bend = FPoints[1];
    // The bend leaves the path before it is deleted, because its destructor may call the selection
    // owner, which must not find it in Points.
    FPoints.erase(FPoints.begin() + 1);
    delete bend;
  }
}

void TDCCustomEdge::RemoveBend(TDCHandle *Handle) {
  const auto found = std::find(FPoints.begin(), FPoints.end(), Handle);
  // A null or foreign handle is not found and so is ignored. Both ends are refused because the
  // path needs at least two points and the vertices refer to those handles.
  if (found == FPoints.end() || found == FPoints.begin() || found == FPoints.end() - 1)
    return;
  FPoints.erase(found);
  delete Handle;
}

void TDCCustomEdge::MakeRightAngle() {
  ClearBends();
  // From (0, 0) to (100, 50) the bend lands on (0, 50), so the path runs vertically first and then
  // horizontally.
  InsertBend(1, {FPoints.front()->X, FPoints.back()->Y});
}

// ---------------------------------------------------------------------------------------
// TDCEdge

TDCEdge::TDCEdge() : FStyle(std::make_unique<TDCEdgeStyle>()) {}

TDCEdge::TDCEdge(TDCCustomVertex *Source, TDCCustomVertex *Target, TDCPoint StartPoint,
                 TDCPoint EndPoint, const std::string &StyleName, const TDCStyleLibrary *Library)
    : TDCCustomEdge(Source, Target, StartPoint, EndPoint),
      FStyle(std::make_unique<TDCEdgeStyle>()) {
  // The base constructor has already laid the path, which the text boxes need for their placement.
  ApplyStyle(StyleName, Library);
}

TDCEdge::~TDCEdge() {
  ClearTextBoxes();
}

void TDCEdge::ClearTextBoxes() {
  for (TDCTextBox *box : FTextBoxes)
    delete box;
  FTextBoxes.clear();
}

void TDCEdge::ApplyStyle(const std::string &StyleName, const TDCStyleLibrary *Library) {
  // The old boxes go even when the name turns out to be unknown; in that case FStyle keeps its
  // present content.
  ClearTextBoxes();
  const TDCEdgeStyle *style = Library ? Library->FindEdgeStyle(StyleName) : nullptr;
  if (!style)
    return;
  FStyle->Assign(style);
  for (const auto &boxStyle : style->TextBoxStyles) {
    auto box = std::make_unique<TDCTextBox>(this, *boxStyle);
    // As for the plain label, a zero drag settles the anchor on the first segment and sets the
    // box's Ratio, which later placements depend on.
    box->Anchor()->MoveBy({0, 0}, {0, 0});
    FTextBoxes.push_back(box.release());
  }
}

// The previous data object is destroyed, and null simply detaches it.
void TDCEdge::SetDataObject(std::unique_ptr<TDCDataObject> Data) {
  FDataObject = std::move(Data);
  if (FDataObject)
    FDataObject->Owner = this;
}

// ---------------------------------------------------------------------------------------
// TDCCustomVertex

TDCCustomVertex::TDCCustomVertex() : TDCCustomVertex(TDCPoint{0, 0}) {}

// For P (200, 100) the rectangle is (150, 75) to (250, 125).
TDCCustomVertex::TDCCustomVertex(TDCPoint P)
    : Left(DCSub(P.X, 50)), Top(DCSub(P.Y, 25)), Right(DCAdd(P.X, 50)), Bottom(DCAdd(P.Y, 25)) {
  Kind = okVertex;
  FHandles.reserve(4);
  FHandles.push_back(new TDCHandle(this, {Left, Top}, hkTopLeft));
  FHandles.push_back(new TDCHandle(this, {Right, Top}, hkTopRight));
  FHandles.push_back(new TDCHandle(this, {Right, Bottom}, hkBottomRight));
  FHandles.push_back(new TDCHandle(this, {Left, Bottom}, hkBottomLeft));
}

TDCCustomVertex::~TDCCustomVertex() {
  for (TDCHandle *handle : FHandles)
    delete handle;
}

void TDCCustomVertex::SetRect(const TDCRect &R) {
  Left = R.Left;
  Top = R.Top;
  Right = R.Right;
  Bottom = R.Bottom;
  UpdateHandles();
}

// Searches by kind because the creation order differs from the numbering: bottom-right is third in
// the list but has the highest corner kind.
TDCHandle *TDCCustomVertex::CornerHandle(std::uint8_t HandleKind) const {
  for (TDCHandle *handle : FHandles)
    if (handle->HandleKind == HandleKind)
      return handle;
  return nullptr;
}

// Handles reach beyond the rectangle, so a point slightly outside a corner can still hit. Where
// small corners overlap, the last handle in the list wins.
TDCObject *TDCCustomVertex::HitTest(TDCPoint P) {
  TDCObject *result = Rect().Contains(P) ? this : nullptr;
  for (TDCHandle *handle : FHandles)
    if (TDCObject *hit = handle->HitTest(P))
      result = hit;
  return result;
}

void TDCCustomVertex::MoveBy(TDCPoint, TDCPoint Movement) {
  const TDCRect moved = DCOffsetRect(Rect(), Movement);
  Left = moved.Left;
  Top = moved.Top;
  Right = moved.Right;
  Bottom = moved.Bottom;
  // The loop runs over a copy, so it stays valid even if something called through ShiftBy changes
  // Links.
  const TDCObjectList ends = Links;
  for (TDCObject *end : ends)
    if (auto *handle = AsHandle(end))
      handle->ShiftBy(Movement);
  // Clamping must come after the shift. Moving a vertex at Left 0 by 30 takes an end at X 0 to 30,
  // already inside; clamped first, it would go to 30 and then be shifted on to 60.
  UpdateHandles();
}

bool TDCCustomVertex::InRect(const TDCRect &R) const {
  return R.Contains(Rect());
}

void TDCCustomVertex::UpdateHandles() {
  for (TDCHandle *handle : FHandles) {
    switch (handle->HandleKind) {
    case hkTopLeft:
      handle->SetPosition({Left, Top});
      break;
    case hkTopRight:
      handle->SetPosition({Right, Top});
      break;
    case hkBottomLeft:
      handle->SetPosition({Left, Bottom});
      break;
    default:
      handle->SetPosition({Right, Bottom});
      break;
    }
  }
  // Ends inside the rectangle keep their place, and the others go to the nearest side. With X from
  // 0 to 100, an end at (120, 25) becomes (100, 25).
  for (TDCObject *end : Links) {
    auto *handle = AsHandle(end);
    if (!handle)
      continue;
    TDCPoint p = handle->Pos();
    if (p.X < Left)
      p.X = Left;
    if (p.X > Right)
      p.X = Right;
    if (p.Y < Top)
      p.Y = Top;
    if (p.Y > Bottom)
      p.Y = Bottom;
    handle->SetPosition(p);
  }
}

// ---------------------------------------------------------------------------------------
// TDCVertex

TDCVertex::TDCVertex() : FStyle(std::make_unique<TDCVertexStyle>()) {}

TDCVertex::TDCVertex(TDCPoint P) : TDCCustomVertex(P), FStyle(std::make_unique<TDCVertexStyle>()) {}

// Virtual calls made while this constructor runs stop at TDCVertex, so a subclass's own
// UpdateHandles is not reached from here.
TDCVertex::TDCVertex(TDCPoint P, const std::string &StyleName, const TDCStyleLibrary *Library)
    : TDCCustomVertex(P), FStyle(std::make_unique<TDCVertexStyle>()) {
  ApplyStyle(P, StyleName, Library);
}

TDCVertex::~TDCVertex() = default;

void TDCVertex::ApplyStyle(TDCPoint P, const std::string &StyleName,
                           const TDCStyleLibrary *Library) {
  const TDCVertexStyle *style = Library ? Library->FindVertexStyle(StyleName) : nullptr;
  if (!style)
    return;
  FStyle->Assign(style);
  UpdateHandles();
  // Right and Bottom are derived from the rounded Left and Top, not from P, so an odd size stays
  // exact. With P (200, 100) and size 80 by 40 the rectangle is (160, 80) to (240, 120).
  Left = DCSub(P.X, DCRound(FStyle->Width / 2.0));
  Top = DCSub(P.Y, DCRound(FStyle->Height / 2.0));
  Right = DCAdd(Left, FStyle->Width);
  Bottom = DCAdd(Top, FStyle->Height);
  FStyle->Layout(Rect());
  UpdateHandles();
}

void TDCVertex::SetDataObject(std::unique_ptr<TDCDataObject> Data) {
  FDataObject = std::move(Data);
  if (FDataObject)
    FDataObject->Owner = this;
}

void TDCVertex::MoveBy(TDCPoint Origin, TDCPoint Movement) {
  TDCCustomVertex::MoveBy(Origin, Movement);
  // Layout needs the rectangle in its new place, so it follows the base move.
  FStyle->Layout(Rect());
}

void TDCVertex::UpdateHandles() {
  // The size is restored from Left and Top before the base places corners and clamps edge ends, so
  // both use the final rectangle. It also means that SetRect on a fixed-size vertex takes only the
  // position from its argument.
  if (FStyle->ResizeMode == rmFixed) {
    Right = DCAdd(Left, FStyle->Width);
    Bottom = DCAdd(Top, FStyle->Height);
  }
  TDCCustomVertex::UpdateHandles();
}

// ---------------------------------------------------------------------------------------

TDCHandle *AsHandle(TDCObject *Obj) {
  // The test is on the object's real type, not on its Kind field, and a null pointer gives null.
  return dynamic_cast<TDCHandle *>(Obj);
}

TDCAdjacent *AsAdjacent(TDCObject *Obj) {
  // Text boxes also pass, since TDCTextBox derives from TDCAdjacent.
  return dynamic_cast<TDCAdjacent *>(Obj);
}

TDCCustomEdge *AsEdge(TDCObject *Obj) {
  return dynamic_cast<TDCCustomEdge *>(Obj);
}

TDCCustomVertex *AsVertex(TDCObject *Obj) {
  return dynamic_cast<TDCCustomVertex *>(Obj);
}
