/*
 * Keeps the vertices and edges of one diagram in two owning lists, with the selection and a grid
 * index over the same raw pointers. AddObject and DeleteObject ask the handler first, then update
 * list, selection and index and tell the View. DeleteObject takes a pointer out of all three
 * before it destroys the object. Moving, snapping and attaching end in BoundsChanged, which files
 * the object in the index again. ObjectsIn reads that index to find what lies in a rectangle and
 * sorts the result by order of addition.
 */
#include "DCDocument.h"

#include "DCGeometry.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

template <class T> bool Contains(const std::vector<T *> &List, const TDCObject *Obj) {
  return std::find(List.begin(), List.end(), Obj) != List.end();
}

} // namespace

TDCDiagram::TDCDiagram() {
  RegisterDiagramClass(TDCObject::StaticClass());
  RegisterDataObjectClass(TDCDataObject::StaticClass());
}

// The selection goes first because it may hold handles and labels that die with their edges;
// resetting their flags later would write to freed memory.
TDCDiagram::~TDCDiagram() {
  for (TDCObject *obj : FSelection) {
    obj->Selected = false;
    obj->SelectionOwner = nullptr;
  }
  FSelection.clear();
  for (TDCCustomEdge *edge : FEdges)
    delete edge;
  FEdges.clear();
  for (TDCCustomVertex *vertex : FVertices)
    delete vertex;
  FVertices.clear();
}

// ---------------------------------------------------------------------------------------
// Adding and deleting

TDCObject *TDCDiagram::AddObject(std::unique_ptr<TDCObject> Obj, TDCMode Mode) {
  // Runs on the caller's object and again after OnAddObject, which may have put another object or
  // null in its place. Null passes here and makes AddObject return null.
  const auto checkKind = [](TDCObject *obj) {
    if (obj && !AsVertex(obj) && !AsEdge(obj))
      throw std::invalid_argument("AddObject takes a vertex or an edge");
  };
  checkKind(Obj.get());
  if (!Obj)
    return nullptr;
  if (OnAddObject && !OnAddObject(Obj, Mode))
    return nullptr; // Obj goes out of scope and is destroyed
  checkKind(Obj.get());
  if (!Obj)
    return nullptr;

  // The list takes the pointer while Obj still owns the object, so if push_back throws, the object
  // is destroyed and not leaked. Ownership passes at release().
  TDCObject *obj = Obj.get();
  if (auto *vertex = AsVertex(obj))
    FVertices.push_back(vertex);
  else
    FEdges.push_back(AsEdge(obj));
  Obj.release();
  Index(obj);

  if (Mode == TDCMode::Interactive) {
    obj->Id = DCAdd(LastId, 1);
    LastId = obj->Id;
    // The new object becomes the selection: on the screen only it and what was selected
    // change.
    const TDCObjectList was = FSelection;
    // ClearSelection would invalidate the whole view, so the flags are reset by hand and the View
    // is told of each former member below.
    for (TDCObject *selected : was) {
      selected->Selected = false;
      selected->SelectionOwner = nullptr;
    }
    FSelection.clear();
    Select(obj, true);
    if (View)
      for (TDCObject *selected : was)
        View->ObjectChanged(selected);
    Modified = true;
  }
  if (View)
    View->ObjectAdded(obj);
  if (AfterAddObject)
    AfterAddObject(obj, Mode);
  return obj;
}

// Climbs from a part to the vertex or edge it hangs on and looks for that in the lists: a text
// box's handle leads to the text box, then to its edge.
bool TDCDiagram::Owns(TDCObject *Obj) const {
  if (auto *vertex = AsVertex(Obj))
    return Contains(FVertices, vertex);
  if (auto *edge = AsEdge(Obj))
    return Contains(FEdges, edge);
  if (auto *adjacent = AsAdjacent(Obj))
    return Contains(FEdges, adjacent->Edge());
  if (auto *handle = AsHandle(Obj)) {
    TDCObject *owner = handle->Owner();
    if (auto *adjacent = AsAdjacent(owner))
      return Contains(FEdges, adjacent->Edge());
    return Contains(FEdges, owner) || Contains(FVertices, owner);
  }
  return false;
}

bool TDCDiagram::DeleteObject(TDCObject *Obj, TDCMode Mode) {
  if (!Obj || !Owns(Obj))
    return false;
  if (OnDeleteObject && !OnDeleteObject(Obj, Mode))
    return false;
  Deselect(Obj);

  if (auto *vertex = AsVertex(Obj)) {
    if (!DeleteVertex(vertex))
      return false;
  } else if (auto *edge = AsEdge(Obj)) {
    FEdges.erase(std::find(FEdges.begin(), FEdges.end(), edge));
  } else {
    // Only a bend can leave its path; everything else belongs to its owner for good.
    auto *handle = AsHandle(Obj);
    TDCCustomEdge *owner = handle ? handle->PathEdge() : nullptr;
    if (!owner || handle->HandleKind != hkBend)
      return false;
    if (View)
      View->ObjectDeleting(handle);
    owner->RemoveBend(handle);
    // A bend has no list entry or index entry of its own, so only its edge, whose path is now
    // different, is filed again.
    ReindexTop(owner);
    Modified = true;
    return true;
  }

  // The View is told while the object still exists, and the index drops it before the delete, or a
  // later ObjectsIn would meet a freed pointer.
  if (View)
    View->ObjectDeleting(Obj);
  Unindex(Obj);
  delete Obj;
  Modified = true;
  return true;
}

void TDCDiagram::Clear() {
  // The handler is set aside because a refusal would leave the list as long as before and the loop
  // would never end.
  auto onDelete = std::exchange(OnDeleteObject, nullptr);
  while (!FEdges.empty())
    DeleteObject(FEdges.back(), TDCMode::Internal);
  while (!FVertices.empty())
    DeleteObject(FVertices.back(), TDCMode::Internal);
  OnDeleteObject = std::move(onDelete);
}

// Takes the vertex off its list and deletes the edges tied to it; DeleteObject destroys the vertex
// itself. The loop always takes the front link, so it counts on a deleted edge leaving Links. The
// place is kept as a number because erasing invalidates the iterator: in A, B, C a refused B goes
// back to index 1, before C. Edges deleted before the refusal stay deleted.
bool TDCDiagram::DeleteVertex(TDCCustomVertex *Vertex) {
  const auto found = std::find(FVertices.begin(), FVertices.end(), Vertex);
  const auto index = found - FVertices.begin();
  FVertices.erase(found);
  while (!Vertex->Links.empty()) {
    auto *end = AsHandle(Vertex->Links.front());
    TDCCustomEdge *edge = end ? end->PathEdge() : nullptr;
    // A refused edge keeps the vertex: the edge would otherwise point at a freed vertex.
    if (!edge || !DeleteObject(edge, TDCMode::Internal)) {
      FVertices.insert(FVertices.begin() + index, Vertex);
      return false;
    }
  }
  Vertex->Links.clear();
  return true;
}

// ---------------------------------------------------------------------------------------
// Finding

TDCObject *TDCDiagram::FindObject(std::int32_t Id) const {
  for (TDCCustomVertex *vertex : FVertices)
    if (vertex->Id == Id)
      return vertex;
  for (TDCCustomEdge *edge : FEdges)
    if (edge->Id == Id)
      return edge;
  return nullptr;
}

// Loading adds to what is already there, so an Id can occur twice; searching from the back finds
// the vertex added last, where FindObject returns the first.
TDCCustomVertex *TDCDiagram::LastVertexWithId(std::int32_t Id) const {
  for (auto it = FVertices.rbegin(); it != FVertices.rend(); ++it)
    if ((*it)->Id == Id)
      return *it;
  return nullptr;
}

TDCObject *TDCDiagram::ObjectAt(TDCPoint P) const {
  for (auto it = FEdges.rbegin(); it != FEdges.rend(); ++it)
    if (TDCObject *hit = (*it)->HitTest(P))
      return hit;
  for (auto it = FVertices.rbegin(); it != FVertices.rend(); ++it)
    if (TDCObject *hit = (*it)->HitTest(P))
      return hit;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Selection

void TDCDiagram::Select(TDCObject *Obj, bool Add) {
  if (!Add)
    ClearSelection();
  if (!Obj)
    return;
  // An object is listed once, otherwise MoveSelection would move it twice.
  if (!Contains(FSelection, Obj))
    FSelection.push_back(Obj);
  Obj->Selected = true;
  Obj->SelectionOwner = this;
}

void TDCDiagram::ClearSelection() {
  for (TDCObject *obj : FSelection) {
    obj->Selected = false;
    obj->SelectionOwner = nullptr;
  }
  FSelection.clear();
  if (View)
    View->Invalidate();
}

void TDCDiagram::Deselect(TDCObject *Obj) {
  ForgetSelected(Obj);
  Obj->Selected = false;
  Obj->SelectionOwner = nullptr;
}

void TDCDiagram::ForgetSelected(TDCObject *Obj) {
  FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), Obj), FSelection.end());
}

void TDCDiagram::SelectInRect(const TDCRect &R, bool Add) {
  const TDCRect rect = R.Normalized();
  if (!Add)
    ClearSelection();
  for (TDCCustomVertex *vertex : FVertices)
    if (vertex->InRect(rect))
      Select(vertex, true);
  for (TDCCustomEdge *edge : FEdges)
    for (TDCHandle *handle : edge->Points())
      if (handle->HandleKind == hkBend && rect.Contains(handle->Pos()))
        Select(handle, true);
}

void TDCDiagram::MoveSelection(TDCPoint Movement) {
  // Works on a copy, since an OnMoveObject handler may change the selection during the loop.
  const TDCObjectList members = FSelection;
  for (TDCObject *obj : members) {
    if (View)
      View->ObjectOutline(obj);
    // Each object starts from the caller's Movement: if the handler cuts (30, 0) to (25, 0) for
    // one, the next is offered (30, 0) again.
    TDCPoint movement = Movement;
    if (OnMoveObject)
      OnMoveObject(obj->Id, movement);
    obj->MoveBy({0, 0}, movement);
    BoundsChanged(obj);
    if (View)
      View->ObjectOutline(obj);
  }
  Modified = true;
}

// ---------------------------------------------------------------------------------------
// Bounds, snapping, attaching

TDCRect TDCDiagram::GetDiagramBounds() const {
  // Stays unset until the first rectangle arrives; starting from (0, 0, 0, 0) would pull the
  // origin into the union.
  std::optional<TDCRect> bounds;
  const auto add = [&bounds](const TDCRect &R) { bounds = bounds ? bounds->United(R) : R; };
  for (TDCCustomVertex *vertex : FVertices)
    add(vertex->Rect());
  for (TDCCustomEdge *edge : FEdges) {
    for (TDCHandle *handle : edge->Points())
      if (handle->HandleKind == hkBend)
        add(handle->Bounds);
    const TDCAdjacent *label = edge->Label();
    add({label->X, label->Y, label->X, label->Y});
  }
  if (!bounds)
    return {0, 0, 0, 0};
  constexpr std::int32_t margin = 10;
  // A single vertex at (100, 50, 200, 90) gives (90, 40, 210, 100).
  return {DCSub(bounds->Left, margin), DCSub(bounds->Top, margin), DCAdd(bounds->Right, margin),
          DCAdd(bounds->Bottom, margin)};
}

void TDCDiagram::SnapObjects(TDCObject *Obj) {
  if (SnapToGrid && Obj) {
    DCSnapObject(Obj, GridStep);
    BoundsChanged(Obj);
  }
}

void TDCDiagram::SnapObjects(const TDCObjectList &List) {
  if (!SnapToGrid)
    return;
  const TDCObjectList members = List;
  for (TDCObject *obj : members) {
    DCSnapObject(obj, GridStep);
    BoundsChanged(obj);
  }
}

void TDCDiagram::AttachEdgeEnd(TDCHandle *Handle, TDCPoint P) {
  DCAttachEdgeEnd(Handle, P);
  BoundsChanged(Handle);
}

// ---------------------------------------------------------------------------------------
// Spatial index

namespace {

constexpr std::int32_t CellSize = 256;

// Rounds down, also below zero: 0 to 255 are cell 0, -1 and -256 fall in cell -1, -257 in cell -2.
// Plain division would put -1 into cell 0. The value is widened before it is negated because the
// lowest 32-bit number has no positive counterpart.
std::int32_t CellOf(std::int32_t V) {
  return V >= 0 ? V / CellSize : -((-static_cast<std::int64_t>(V) + CellSize - 1) / CellSize);
}

// X fills the upper 32 bits and Y the lower, so each cell has its own key. Without the unsigned
// cast the sign bits of a negative Y would spill into X's half.
std::int64_t CellKey(std::int32_t X, std::int32_t Y) {
  return (static_cast<std::int64_t>(X) << 32) ^ static_cast<std::uint32_t>(Y);
}

} // namespace

TDCRect TDCDiagram::AreaOf(TDCObject *Obj) {
  std::optional<TDCRect> area;
  const auto add = [&area](const TDCRect &R) { area = area ? area->United(R) : R; };
  const auto addPoint = [&add](std::int32_t X, std::int32_t Y) { add({X, Y, X, Y}); };
  const auto addAdjacent = [&](const TDCAdjacent *Adjacent) {
    if (!Adjacent)
      return;
    addPoint(Adjacent->X, Adjacent->Y);
    addPoint(Adjacent->Anchor()->X, Adjacent->Anchor()->Y);
    if (!Adjacent->Bounds.IsEmpty())
      add(Adjacent->Bounds);
  };
  if (auto *vertex = AsVertex(Obj)) {
    add(vertex->Rect().Normalized());
  } else if (auto *edge = AsEdge(Obj)) {
    for (const TDCHandle *handle : edge->Points())
      addPoint(handle->X, handle->Y);
    addAdjacent(edge->Label());
    if (auto *styled = dynamic_cast<TDCEdge *>(edge))
      for (const TDCTextBox *box : styled->TextBoxes())
        addAdjacent(box);
  }
  const TDCRect r = area.value_or(TDCRect{});
  return {DCSub(r.Left, DCIndexMargin), DCSub(r.Top, DCIndexMargin), DCAdd(r.Right, DCIndexMargin),
          DCAdd(r.Bottom, DCIndexMargin)};
}

// Both end cells are included: the area (-24, -24, 124, 74) covers cells -1 and 0 each way, so
// Step runs four times.
template <class F> void TDCDiagram::ForCells(const TDCRect &Area, F &&Step) const {
  for (std::int32_t x = CellOf(Area.Left); x <= CellOf(Area.Right); ++x)
    for (std::int32_t y = CellOf(Area.Top); y <= CellOf(Area.Bottom); ++y)
      Step(CellKey(x, y));
}

// Dropping the old entry first keeps Obj from staying listed in cells it has left. The new entry
// has Seen 0, which no query matches because query numbers begin at 1.
void TDCDiagram::Index(TDCObject *Obj) {
  Unindex(Obj);
  TIndexed &entry = FIndexed[Obj];
  entry.Area = AreaOf(Obj);
  entry.Order = ++FNextOrder;
  ForCells(entry.Area, [&](std::int64_t Key) { FCells[Key].push_back(Obj); });
}

void TDCDiagram::Unindex(TDCObject *Obj) {
  const auto found = FIndexed.find(Obj);
  if (found == FIndexed.end())
    return;
  // Walks the cells of the stored area, not the current one: Obj may have moved since, and its old
  // cells are the ones that list it.
  ForCells(found->second.Area, [&](std::int64_t Key) {
    const auto cell = FCells.find(Key);
    if (cell == FCells.end())
      return;
    std::erase(cell->second, Obj);
    if (cell->second.empty())
      FCells.erase(cell);
  });
  FIndexed.erase(found);
}

// Index gives Obj a fresh Order, which would make ObjectsIn return it as if just added, so the old
// number is put back. An object without an entry stays without one.
void TDCDiagram::ReindexTop(TDCObject *Obj) {
  const auto found = FIndexed.find(Obj);
  if (found == FIndexed.end())
    return;
  const std::uint64_t order = found->second.Order;
  Index(Obj);
  FIndexed[Obj].Order = order; // the list order stays
}

void TDCDiagram::BoundsChanged(TDCObject *Obj) {
  if (auto *adjacent = AsAdjacent(Obj))
    Obj = adjacent->Edge();
  if (auto *handle = AsHandle(Obj)) {
    Obj = handle->Owner();
    if (auto *adjacent = AsAdjacent(Obj))
      Obj = adjacent->Edge();
  }
  if (!Obj)
    return;
  ReindexTop(Obj);
  if (auto *vertex = AsVertex(Obj))
    for (TDCObject *link : vertex->Links)
      if (auto *end = AsHandle(link))
        if (TDCCustomEdge *edge = end->PathEdge())
          ReindexTop(edge);
}

std::optional<TDCRect> TDCDiagram::IndexedArea(const TDCObject *Obj) const {
  const auto found = FIndexed.find(const_cast<TDCObject *>(Obj));
  if (found == FIndexed.end())
    return std::nullopt;
  return found->second.Area;
}

void TDCDiagram::ObjectsIn(const TDCRect &R, std::vector<TDCCustomEdge *> &Edges,
                           std::vector<TDCCustomVertex *> &Vertices) const {
  Edges.clear();
  Vertices.clear();
  // An object spanning several cells turns up in each; the query number left in Seen lets it be
  // taken once, with no marks to clear between calls. Although const, the method writes FQuery and
  // Seen, so calls on one document must not overlap in different threads.
  const std::uint64_t query = ++FQuery;
  const auto take = [&](TDCObject *Obj, const TIndexed &Entry) {
    if (Entry.Seen == query || !Entry.Area.Touches(R))
      return;
    Entry.Seen = query;
    if (auto *vertex = AsVertex(Obj))
      Vertices.push_back(vertex);
    else
      Edges.push_back(AsEdge(Obj));
  };
  // When R covers more cells than there are indexed objects, going through the objects is less
  // work: (0, 0, 10000, 10000) covers 40 by 40 = 1600 cells, so 200 objects are checked directly.
  const std::int64_t cells = (static_cast<std::int64_t>(CellOf(R.Right)) - CellOf(R.Left) + 1) *
                             (static_cast<std::int64_t>(CellOf(R.Bottom)) - CellOf(R.Top) + 1);
  if (cells > static_cast<std::int64_t>(FIndexed.size())) {
    for (const auto &[obj, entry] : FIndexed)
      take(obj, entry);
  } else {
    ForCells(R, [&](std::int64_t Key) {
      const auto cell = FCells.find(Key);
      if (cell != FCells.end())
        for (TDCObject *obj : cell->second)
          take(obj, FIndexed.at(obj));
    });
  }
  // Neither map keeps a useful sequence, so the results are sorted to match the lists. A vertex
  // put back by DeleteVertex was not unindexed, so its Order still fits its place.
  const auto byOrder = [this](TDCObject *A, TDCObject *B) {
    return FIndexed.at(A).Order < FIndexed.at(B).Order;
  };
  std::sort(Edges.begin(), Edges.end(), byOrder);
  std::sort(Vertices.begin(), Vertices.end(), byOrder);
}
