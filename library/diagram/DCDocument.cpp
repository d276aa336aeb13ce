#include "DCDocument.h"

#include "DCGeometry.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

template <class T> bool Contains(const std::vector<T *> &List, const TDCObject *Obj) {
  return std::find(List.begin(), List.end(), Obj) != List.end();
}

} // namespace

TDCDiagram::TDCDiagram() {
  RegisterDiagramClass(TDCObject::StaticClass());
  RegisterDataObjectClass(TDCDataObject::StaticClass());
}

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

  TDCObject *obj = Obj.get();
  if (auto *vertex = AsVertex(obj))
    FVertices.push_back(vertex);
  else
    FEdges.push_back(AsEdge(obj));
  Obj.release();

  if (Mode == TDCMode::Interactive) {
    obj->Id = DCAdd(LastId, 1);
    LastId = obj->Id;
    Select(obj, false);
    Modified = true;
  }
  if (View)
    View->ObjectAdded(obj);
  if (AfterAddObject)
    AfterAddObject(obj, Mode);
  return obj;
}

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
    Modified = true;
    return true;
  }

  if (View)
    View->ObjectDeleting(Obj);
  delete Obj;
  Modified = true;
  return true;
}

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
  const TDCObjectList members = FSelection;
  for (TDCObject *obj : members) {
    if (View)
      View->ObjectOutline(obj);
    TDCPoint movement = Movement;
    if (OnMoveObject)
      OnMoveObject(obj->Id, movement);
    obj->MoveBy({0, 0}, movement);
    if (View)
      View->ObjectOutline(obj);
  }
  Modified = true;
}

// ---------------------------------------------------------------------------------------
// Bounds, snapping, attaching

TDCRect TDCDiagram::GetDiagramBounds() const {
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
  return {DCSub(bounds->Left, margin), DCSub(bounds->Top, margin), DCAdd(bounds->Right, margin),
          DCAdd(bounds->Bottom, margin)};
}

void TDCDiagram::SnapObjects(TDCObject *Obj) {
  if (SnapToGrid && Obj)
    DCSnapObject(Obj, GridStep);
}

void TDCDiagram::SnapObjects(const TDCObjectList &List) {
  if (!SnapToGrid)
    return;
  const TDCObjectList members = List;
  for (TDCObject *obj : members)
    DCSnapObject(obj, GridStep);
}

void TDCDiagram::AttachEdgeEnd(TDCHandle *Handle, TDCPoint P) {
  DCAttachEdgeEnd(Handle, P);
}
