// The diagram document: numbering, adding and deleting with their events, finding,
// selection, moving and bounds.
#include "DCGeometry.h"
#include "DiagramFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives a diagram through its public calls and checks the objects, the selection and the order of
// the events it raises. The fixture connects a recording view and a delete handler that notes each
// request and agrees to it; tests replace that handler when they need a refusal. Objects belong to
// the diagram once added, and the helpers return plain pointers to them. Several checks compare
// such pointers after the object is gone, so they may compare addresses but must not look inside.
struct TEvent {
  TDCObject *Obj;
  TDCMode Mode;
  bool operator==(const TEvent &) const = default;
};

class DiagramTest : public testing::Test {
protected:
  TDCDiagram D;
  TRecordingView View;
  std::vector<TEvent> Deletes;

  void SetUp() override {
    D.View = &View;
    // Returning true lets the deletion go on; the record is made before the answer, so refused or
    // impossible deletions can be counted too.
    D.OnDeleteObject = [this](TDCObject *Obj, TDCMode Mode) {
      Deletes.push_back({Obj, Mode});
      return true;
    };
  }

  TDCCustomVertex *Vertex(TDCPoint P) {
    return static_cast<TDCCustomVertex *>(D.AddObject(std::make_unique<TDCCustomVertex>(P)));
  }
  TDCCustomEdge *Edge(TDCCustomVertex *A, TDCCustomVertex *B) {
    // Joins the right side of A to the left side of B, 25 below their tops. With the default 100 x
    // 50 size, centres (100, 100) and (500, 100) give an edge from (150, 100) to (450, 100).
    return static_cast<TDCCustomEdge *>(D.AddObject(std::make_unique<TDCCustomEdge>(
        A, B, TDCPoint{A->Right, A->Top + 25}, TDCPoint{B->Left, B->Top + 25})));
  }
};

TEST_F(DiagramTest, IdsCountAcrossVerticesAndEdgesAndAreNeverReused) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({300, 100});
  TDCCustomVertex *c = Vertex({500, 100});
  EXPECT_EQ((std::vector<std::int32_t>{a->Id, b->Id, c->Id}), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(D.DeleteObject(b));
  // Id 2 is free again after the deletion, yet the count goes on from 3 to 4.
  EXPECT_EQ(Vertex({300, 300})->Id, 4);
  EXPECT_EQ(Edge(a, c)->Id, 5);
  EXPECT_EQ(D.LastId, 5);
  EXPECT_EQ(D.FindObject(5), D.Edges()[0]);
  EXPECT_EQ(D.FindObject(2), nullptr);
}

TEST_F(DiagramTest, AddObjectEventsModesAndRefusal) {
  std::vector<std::int32_t> idsSeenAfterAdd;
  // The Id is read inside the handler to show that numbering is finished before the event is
  // raised.
  D.AfterAddObject = [&](TDCObject *Obj, TDCMode) { idsSeenAfterAdd.push_back(Obj->Id); };
  D.Modified = false;
  TDCCustomVertex *a = Vertex({100, 100});
  EXPECT_EQ(idsSeenAfterAdd, std::vector<std::int32_t>{1});
  EXPECT_EQ(D.Selection(), TDCObjectList{a});
  EXPECT_TRUE(a->Selected);
  EXPECT_TRUE(D.Modified);
  EXPECT_EQ(View.Added, TDCObjectList{a});

  D.Modified = false;
  // An internal add keeps the Id it is given and leaves both the selection and Modified alone,
  // unlike the interactive add above.
  auto *loaded = AddInternal(D, std::make_unique<TDCCustomVertex>(TDCPoint{0, 0}), 40);
  EXPECT_EQ(loaded->Id, 40);
  EXPECT_FALSE(loaded->Selected);
  EXPECT_FALSE(D.Modified);
  EXPECT_EQ(D.LastId, 1); // counting loaded Ids is the reader's job

  // A refused object uses up no Id: the count of vertices stays at 2 and LastId at 1.
  D.OnAddObject = [](std::unique_ptr<TDCObject> &, TDCMode) { return false; };
  EXPECT_EQ(D.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{0, 0})), nullptr);
  EXPECT_EQ(D.Vertices().size(), 2u);
  EXPECT_EQ(D.LastId, 1);

  // A handler may hand back another object.
  D.OnAddObject = [](std::unique_ptr<TDCObject> &Obj, TDCMode) {
    Obj = std::make_unique<TDCVertex>(TDCPoint{7, 7});
    return true;
  };
  TDCObject *replaced = D.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{0, 0}));
  EXPECT_EQ(replaced->ClassName(), "TDCVertex");
  EXPECT_EQ(D.Vertices().back(), replaced);

  // The replacing handler would put a vertex in place of the TDCAdjacent, so it is removed before
  // that type is tried.
  D.OnAddObject = nullptr;
  TDCCustomEdge e(a, loaded, {0, 0}, {0, 0});
  EXPECT_THROW(D.AddObject(std::make_unique<TDCAdjacent>(&e, TDCPoint{0, 0})),
               std::invalid_argument);
}

TEST_F(DiagramTest, DeletingAVertexDeletesItsEdgesFirstAskingEachInternally) {
  TDCCustomVertex *v = Vertex({300, 300});
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e1 = Edge(v, a);
  TDCCustomEdge *e2 = Edge(b, v);
  TDCCustomEdge *e3 = Edge(v, b);
  TDCCustomEdge *other = Edge(a, b);
  // False replaces the selection and true extends it. Selecting v lets the test see that deletion
  // also clears it from there.
  D.Select(v, false);
  D.Modified = false;
  ASSERT_TRUE(D.DeleteObject(v));
  // The vertex is asked about first, as the user's own request; its edges follow in the order they
  // were attached, whichever end touches v.
  EXPECT_EQ(Deletes, (std::vector<TEvent>{{v, TDCMode::Interactive},
                                          {e1, TDCMode::Internal},
                                          {e2, TDCMode::Internal},
                                          {e3, TDCMode::Internal}}));
  EXPECT_EQ(D.Vertices(), (std::vector<TDCCustomVertex *>{a, b}));
  EXPECT_EQ(D.Edges(), std::vector<TDCCustomEdge *>{other});
  EXPECT_TRUE(D.Selection().empty());
  EXPECT_TRUE(D.Modified);
  EXPECT_EQ(View.Deleting.size(), 4u);
  // Vertex a was also joined to v by e1, and that edge's handle must be gone from its links; the
  // edge to b stays.
  EXPECT_EQ(a->Links, TDCObjectList{other->StartHandle()});
}

TEST_F(DiagramTest, ALoopEdgeIsListedTwiceAndDeletedOnce) {
  TDCCustomVertex *v = Vertex({300, 300});
  auto *loop = static_cast<TDCCustomEdge *>(
      D.AddObject(std::make_unique<TDCCustomEdge>(v, v, TDCPoint{300, 300}, TDCPoint{300, 300})));
  // Both ends are attached to v, so a walk over Links meets this edge twice; the single delete
  // event below shows it is handled once.
  EXPECT_EQ(v->Links, (TDCObjectList{loop->StartHandle(), loop->EndHandle()}));
  ASSERT_TRUE(D.DeleteObject(v));
  EXPECT_EQ(Deletes, (std::vector<TEvent>{{v, TDCMode::Interactive}, {loop, TDCMode::Internal}}));
  EXPECT_TRUE(D.Edges().empty());
}

TEST_F(DiagramTest, ARefusedEdgeKeepsItsVertexWithoutLooping) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *v = Vertex({300, 300});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *first = Edge(v, a);
  TDCCustomEdge *kept = Edge(v, b);
  D.OnDeleteObject = [&](TDCObject *Obj, TDCMode Mode) {
    Deletes.push_back({Obj, Mode});
    // The refusal comes at the second edge, after the first has been deleted. That deletion is not
    // undone: v survives with one link.
    return Obj != kept;
  };
  EXPECT_FALSE(D.DeleteObject(v));
  EXPECT_EQ(Deletes,
            (std::vector<TEvent>{
                {v, TDCMode::Interactive}, {first, TDCMode::Internal}, {kept, TDCMode::Internal}}));
  EXPECT_EQ(D.Vertices(), (std::vector<TDCCustomVertex *>{a, v, b}));
  EXPECT_EQ(D.Edges(), std::vector<TDCCustomEdge *>{kept});
  EXPECT_EQ(v->Links, TDCObjectList{kept->StartHandle()});

  Deletes.clear();
  D.OnDeleteObject = [&](TDCObject *Obj, TDCMode Mode) { return false; };
  EXPECT_FALSE(D.DeleteObject(kept));
  EXPECT_EQ(D.Edges().size(), 1u);
}

TEST_F(DiagramTest, HandlesLabelsAndForeignObjectsStayWithTheirOwners) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  e->AddBend({300, 101});
  ASSERT_EQ(e->Points().size(), 3u);
  const auto path = PathOf(*e);

  // The handler agrees to these three deletions, but an edge's end, its label and a vertex corner
  // cannot be removed on their own.
  EXPECT_FALSE(D.DeleteObject(e->EndHandle()));
  EXPECT_FALSE(D.DeleteObject(e->Label()));
  EXPECT_FALSE(D.DeleteObject(a->CornerHandle(hkTopLeft)));
  EXPECT_EQ(PathOf(*e), path);
  EXPECT_EQ(Deletes.size(), 3u); // each was asked, none went

  TDCCustomVertex stranger({0, 0});
  // An object that was not added to this diagram is turned down before the handler is asked, so
  // the count stays at 3.
  EXPECT_FALSE(D.DeleteObject(&stranger));
  EXPECT_EQ(Deletes.size(), 3u);

  TDCHandle *bend = e->Points()[1];
  D.Select(bend, false);
  // A bend is the exception among handles: its edge can do without it and drops from three points
  // to two.
  EXPECT_TRUE(D.DeleteObject(bend));
  EXPECT_EQ(e->Points().size(), 2u);
  EXPECT_TRUE(D.Selection().empty());
  EXPECT_EQ(View.Deleting.back(), bend);
}

TEST_F(DiagramTest, SelectionNeverKeepsADestroyedObject) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 300});
  D.Select(bend, true);
  D.Select(a->CornerHandle(hkTopLeft), true);
  // The three are the edge, which adding it had selected, the bend and the corner handle.
  ASSERT_EQ(D.Selection().size(), 3u);
  // This goes straight to the edge and bypasses DeleteObject, yet the bend must still leave the
  // selection.
  e->RemoveBend(bend);
  EXPECT_EQ(D.Selection().size(), 2u);
  // Deleting a takes both remaining entries with it: its own corner handle and the edge attached
  // to it.
  EXPECT_TRUE(D.DeleteObject(a));
  EXPECT_TRUE(D.Selection().empty());
}

TEST_F(DiagramTest, SelectInRectTakesWholeVerticesAndBends) {
  TDCCustomVertex *a = Vertex({100, 100}); // 50, 75, 150, 125
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 200});
  // The corners are given in reverse, so the area is 40, 70 to 300, 200. The bend lies exactly on
  // its corner and counts as inside; the edge's start at (150, 100) is inside too but is not
  // selected.
  D.SelectInRect({300, 200, 40, 70}, false);
  EXPECT_EQ(D.Selection(), (TDCObjectList{a, bend}));
  D.SelectInRect({451, 70, 560, 130}, true); // b starts at 450: not inside
  EXPECT_EQ(D.Selection().size(), 2u);
  D.ClearSelection();
  EXPECT_FALSE(a->Selected);
  EXPECT_GT(View.Invalidations, 0);
}

TEST_F(DiagramTest, MoveSelectionAsksForEachMovement) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 200});
  D.Select(a, false);
  D.Select(bend, true);
  std::vector<std::int32_t> asked;
  D.OnMoveObject = [&](std::int32_t Id, TDCPoint &Movement) {
    asked.push_back(Id);
    // A bend is reported with Id 0. The handler changes the movement through the reference, and
    // zero keeps the bend where it is while the vertex still moves.
    if (Id == 0)
      Movement = {0, 0};
  };
  D.Modified = false;
  D.MoveSelection({10, 5});
  EXPECT_EQ(asked, (std::vector<std::int32_t>{a->Id, 0}));
  EXPECT_EQ(a->Rect(), (TDCRect{60, 80, 160, 130}));
  // The edge's start was not selected but is attached to a, so it follows from (150, 100) to (160,
  // 105).
  EXPECT_EQ(e->StartHandle()->Pos(), (TDCPoint{160, 105}));
  EXPECT_EQ(bend->Pos(), (TDCPoint{300, 200}));
  EXPECT_TRUE(D.Modified);
}

TEST_F(DiagramTest, FindAndHitTestOrder) {
  // Internal adds allow the same Id twice, here 7 for a vertex and an edge, which makes the search
  // order visible.
  auto *v = AddInternal(D, std::make_unique<TDCCustomVertex>(TDCPoint{100, 100}), 7);
  auto *w = AddInternal(D, std::make_unique<TDCCustomVertex>(TDCPoint{300, 100}), 8);
  auto *e = AddInternal(
      D, std::make_unique<TDCCustomEdge>(v, w, TDCPoint{60, 100}, TDCPoint{300, 100}), 7);
  EXPECT_EQ(D.FindObject(7), v); // vertices first
  EXPECT_EQ(D.FindObject(99), nullptr);
  EXPECT_EQ(D.ObjectAt({100, 101}), e); // the edge lies above the vertex
  EXPECT_EQ(D.ObjectAt({100, 120}), v);
  // The point is 4 left of and 4 above the corner at (50, 75), outside the vertex itself, so a
  // handle can be hit from a small distance.
  EXPECT_EQ(D.ObjectAt({46, 71}), v->CornerHandle(hkTopLeft));
  EXPECT_EQ(D.ObjectAt({200, 200}), nullptr);
  EXPECT_EQ(D.LastVertexWithId(7), v);
}

TEST_F(DiagramTest, DiagramBounds) {
  EXPECT_EQ(D.GetDiagramBounds(), (TDCRect{0, 0, 0, 0}));
  TDCCustomVertex *a = Vertex({150, 125});
  // The vertex covers 100, 100 to 200, 150, and the bounds add 10 on each side.
  EXPECT_EQ(D.GetDiagramBounds(), (TDCRect{90, 90, 210, 160}));
  TDCCustomVertex *b = Vertex({450, 125});
  TDCCustomEdge *e = Edge(a, b);
  e->InsertBend(1, {300, 400});
  e->Label()->MoveBy({0, 0}, {0, -200});
  // Left and right come from the two vertices with their margin of 10. The bend at y 400 sets the
  // bottom, and the label, moved up by 200, sets the top, which may be negative.
  EXPECT_EQ(D.GetDiagramBounds(), (TDCRect{90, -85, 510, 414}));
}

} // namespace
