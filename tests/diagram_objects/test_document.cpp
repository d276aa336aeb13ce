// The diagram document: numbering, adding and deleting with their events, finding,
// selection, moving and bounds.
#include "DCGeometry.h"
#include "DiagramFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives one diagram through adding, deleting, selecting, moving and hit testing, and compares
// what it holds with the calls it made to its handlers and its view. Each test starts with an
// empty diagram whose delete handler agrees and logs the object with the mode it was asked in;
// tests that need a refusal put their own handler in its place. Objects added through the helpers
// are numbered, selected and count as a change. The log keeps bare pointers, which the tests
// compare by address after a delete and never follow.
struct TEvent {
  TDCObject *Obj;
  TDCMode Mode;
  bool operator==(const TEvent &) const = default;
};

class DiagramTest : public testing::Test {
protected:
  TDCDiagram FD;
  TRecordingView FView;
  std::vector<TEvent> FDeletes;

  void SetUp() override {
    FD.View = &FView;
    FD.OnDeleteObject = [this](TDCObject *Obj, TDCMode Mode) {
      FDeletes.push_back({Obj, Mode});
      return true;
    };
  }

  TDCCustomVertex *Vertex(TDCPoint P) {
    return static_cast<TDCCustomVertex *>(FD.AddObject(std::make_unique<TDCCustomVertex>(P)));
  }
  // The ends sit 25 below the top of A's right side and B's left side, the middle of a 50 high
  // vertex: from (150, 100) to (450, 100) for vertices at (100, 100) and (500, 100).
  TDCCustomEdge *Edge(TDCCustomVertex *A, TDCCustomVertex *B) {
    return static_cast<TDCCustomEdge *>(FD.AddObject(std::make_unique<TDCCustomEdge>(
        A, B, TDCPoint{A->Right, A->Top + 25}, TDCPoint{B->Left, B->Top + 25})));
  }
};

TEST_F(DiagramTest, IdsCountAcrossVerticesAndEdgesAndAreNeverReused) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({300, 100});
  TDCCustomVertex *c = Vertex({500, 100});
  EXPECT_EQ((std::vector<std::int32_t>{a->Id, b->Id, c->Id}), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(FD.DeleteObject(b));
  // Id 2 is free again after the delete, but numbering goes on from LastId, which was 3.
  EXPECT_EQ(Vertex({300, 300})->Id, 4);
  EXPECT_EQ(Edge(a, c)->Id, 5);
  EXPECT_EQ(FD.LastId, 5);
  EXPECT_EQ(FD.FindObject(5), FD.Edges()[0]);
  EXPECT_EQ(FD.FindObject(2), nullptr);
}

TEST_F(DiagramTest, AddObjectEventsModesAndRefusal) {
  std::vector<std::int32_t> idsSeenAfterAdd;
  FD.AfterAddObject = [&](TDCObject *Obj, TDCMode) { idsSeenAfterAdd.push_back(Obj->Id); };
  FD.Modified = false;
  TDCCustomVertex *a = Vertex({100, 100});
  EXPECT_EQ(idsSeenAfterAdd, std::vector<std::int32_t>{1});
  EXPECT_EQ(FD.Selection(), TDCObjectList{a});
  EXPECT_TRUE(a->Selected);
  EXPECT_TRUE(FD.Modified);
  EXPECT_EQ(FView.Added, TDCObjectList{a});

  FD.Modified = false;
  // An internal add keeps the Id the caller set and leaves selection, Modified and LastId alone,
  // as a reader needs when it restores stored objects.
  auto *loaded = AddInternal(FD, std::make_unique<TDCCustomVertex>(TDCPoint{0, 0}), 40);
  EXPECT_EQ(loaded->Id, 40);
  EXPECT_FALSE(loaded->Selected);
  EXPECT_FALSE(FD.Modified);
  EXPECT_EQ(FD.LastId, 1); // counting loaded Ids is the reader's job

  // A refusal gives null and uses up no number: LastId stays 1 and the two vertices remain.
  FD.OnAddObject = [](std::unique_ptr<TDCObject> &, TDCMode) { return false; };
  EXPECT_EQ(FD.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{0, 0})), nullptr);
  EXPECT_EQ(FD.Vertices().size(), 2u);
  EXPECT_EQ(FD.LastId, 1);

  // A handler may hand back another object.
  FD.OnAddObject = [](std::unique_ptr<TDCObject> &Obj, TDCMode) {
    Obj = std::make_unique<TDCVertex>(TDCPoint{7, 7});
    return true;
  };
  TDCObject *replaced = FD.AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{0, 0}));
  EXPECT_EQ(replaced->ClassName(), "TDCVertex");
  EXPECT_EQ(FD.Vertices().back(), replaced);

  FD.OnAddObject = nullptr;
  // This local edge never enters the diagram. It is there to own the TDCAdjacent, a kind of object
  // that AddObject rejects with an exception instead of returning null.
  TDCCustomEdge e(a, loaded, {0, 0}, {0, 0});
  EXPECT_THROW(FD.AddObject(std::make_unique<TDCAdjacent>(&e, TDCPoint{0, 0})),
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
  FD.Select(v, false);
  FD.Modified = false;
  ASSERT_TRUE(FD.DeleteObject(v));
  // The vertex is asked about first, then its edges in the order they were attached, whichever end
  // touches it: e2 arrives at v, the other two leave it.
  EXPECT_EQ(FDeletes, (std::vector<TEvent>{{v, TDCMode::Interactive},
                                           {e1, TDCMode::Internal},
                                           {e2, TDCMode::Internal},
                                           {e3, TDCMode::Internal}}));
  EXPECT_EQ(FD.Vertices(), (std::vector<TDCCustomVertex *>{a, b}));
  EXPECT_EQ(FD.Edges(), std::vector<TDCCustomEdge *>{other});
  EXPECT_TRUE(FD.Selection().empty());
  EXPECT_TRUE(FD.Modified);
  EXPECT_EQ(FView.Deleting.size(), 4u);
  // Deleting e1 must also detach its far end from a, or a would keep a handle that no longer
  // exists.
  EXPECT_EQ(a->Links, TDCObjectList{other->StartHandle()});
}

TEST_F(DiagramTest, ALoopEdgeIsListedTwiceAndDeletedOnce) {
  TDCCustomVertex *v = Vertex({300, 300});
  auto *loop = static_cast<TDCCustomEdge *>(
      FD.AddObject(std::make_unique<TDCCustomEdge>(v, v, TDCPoint{300, 300}, TDCPoint{300, 300})));
  // Both ends of the loop hang on the same vertex, so a walk through Links meets the edge twice;
  // the log below must still show it once.
  EXPECT_EQ(v->Links, (TDCObjectList{loop->StartHandle(), loop->EndHandle()}));
  ASSERT_TRUE(FD.DeleteObject(v));
  EXPECT_EQ(FDeletes, (std::vector<TEvent>{{v, TDCMode::Interactive}, {loop, TDCMode::Internal}}));
  EXPECT_TRUE(FD.Edges().empty());
}

TEST_F(DiagramTest, ARefusedEdgeKeepsItsVertexWithoutLooping) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *v = Vertex({300, 300});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *first = Edge(v, a);
  TDCCustomEdge *kept = Edge(v, b);
  // Replaces the fixture's handler. A delete that ran until Links was empty would never end here,
  // since kept stays attached.
  FD.OnDeleteObject = [&](TDCObject *Obj, TDCMode Mode) {
    FDeletes.push_back({Obj, Mode});
    return Obj != kept;
  };
  EXPECT_FALSE(FD.DeleteObject(v));
  EXPECT_EQ(FDeletes,
            (std::vector<TEvent>{
                {v, TDCMode::Interactive}, {first, TDCMode::Internal}, {kept, TDCMode::Internal}}));
  EXPECT_EQ(FD.Vertices(), (std::vector<TDCCustomVertex *>{a, v, b}));
  // The refusal does not undo what went before it: first is gone, while v stays with the edge it
  // still has.
  EXPECT_EQ(FD.Edges(), std::vector<TDCCustomEdge *>{kept});
  EXPECT_EQ(v->Links, TDCObjectList{kept->StartHandle()});

  FDeletes.clear();
  FD.OnDeleteObject = [&](TDCObject *Obj, TDCMode Mode) { return false; };
  EXPECT_FALSE(FD.DeleteObject(kept));
  EXPECT_EQ(FD.Edges().size(), 1u);
}

TEST_F(DiagramTest, HandlesLabelsAndForeignObjectsStayWithTheirOwners) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  e->AddBend({300, 101});
  ASSERT_EQ(e->Points().size(), 3u);
  const auto path = PathOf(*e);

  // The handler agrees to all three, yet an end handle, a label and a corner handle are parts of
  // their edge or vertex and stay.
  EXPECT_FALSE(FD.DeleteObject(e->EndHandle()));
  EXPECT_FALSE(FD.DeleteObject(e->Label()));
  EXPECT_FALSE(FD.DeleteObject(a->CornerHandle(hkTopLeft)));
  EXPECT_EQ(PathOf(*e), path);
  EXPECT_EQ(FDeletes.size(), 3u); // each was asked, none went

  TDCCustomVertex stranger({0, 0});
  // An object outside the diagram is turned down before the handler is asked, so the count stays
  // 3.
  EXPECT_FALSE(FD.DeleteObject(&stranger));
  EXPECT_EQ(FDeletes.size(), 3u);

  TDCHandle *bend = e->Points()[1];
  FD.Select(bend, false);
  EXPECT_TRUE(FD.DeleteObject(bend));
  EXPECT_EQ(e->Points().size(), 2u);
  EXPECT_TRUE(FD.Selection().empty());
  EXPECT_EQ(FView.Deleting.back(), bend);
}

TEST_F(DiagramTest, SelectionNeverKeepsADestroyedObject) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 300});
  FD.Select(bend, true);
  FD.Select(a->CornerHandle(hkTopLeft), true);
  // Edge() left the new edge selected, so the bend and the corner handle make three.
  ASSERT_EQ(FD.Selection().size(), 3u);
  // Removing the bend through the edge, not through the document, must still clear it from the
  // selection.
  e->RemoveBend(bend);
  EXPECT_EQ(FD.Selection().size(), 2u);
  EXPECT_TRUE(FD.DeleteObject(a));
  EXPECT_TRUE(FD.Selection().empty());
}

TEST_F(DiagramTest, SelectInRectTakesWholeVerticesAndBends) {
  TDCCustomVertex *a = Vertex({100, 100}); // 50, 75, 150, 125
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 200});
  // The corners are given in reverse and still cover 40, 70 to 300, 200. The bend sits exactly on
  // the border and counts as inside.
  FD.SelectInRect({300, 200, 40, 70}, false);
  EXPECT_EQ(FD.Selection(), (TDCObjectList{a, bend}));
  FD.SelectInRect({451, 70, 560, 130}, true); // b starts at 450: not inside
  EXPECT_EQ(FD.Selection().size(), 2u);
  FD.ClearSelection();
  EXPECT_FALSE(a->Selected);
  EXPECT_GT(FView.Invalidations, 0);
}

TEST_F(DiagramTest, MoveSelectionAsksForEachMovement) {
  TDCCustomVertex *a = Vertex({100, 100});
  TDCCustomVertex *b = Vertex({500, 100});
  TDCCustomEdge *e = Edge(a, b);
  TDCHandle *bend = e->InsertBend(1, {300, 200});
  FD.Select(a, false);
  FD.Select(bend, true);
  std::vector<std::int32_t> asked;
  // A bend carries Id 0, so setting the movement to zero for that Id holds the bend still while
  // the vertex moves.
  FD.OnMoveObject = [&](std::int32_t Id, TDCPoint &Movement) {
    asked.push_back(Id);
    if (Id == 0)
      Movement = {0, 0};
  };
  FD.Modified = false;
  FD.MoveSelection({10, 5});
  EXPECT_EQ(asked, (std::vector<std::int32_t>{a->Id, 0}));
  EXPECT_EQ(a->Rect(), (TDCRect{60, 80, 160, 130}));
  EXPECT_EQ(e->StartHandle()->Pos(), (TDCPoint{160, 105}));
  EXPECT_EQ(bend->Pos(), (TDCPoint{300, 200}));
  EXPECT_TRUE(FD.Modified);
}

TEST_F(DiagramTest, FindAndHitTestOrder) {
  auto *v = AddInternal(FD, std::make_unique<TDCCustomVertex>(TDCPoint{100, 100}), 7);
  auto *w = AddInternal(FD, std::make_unique<TDCCustomVertex>(TDCPoint{300, 100}), 8);
  auto *e = AddInternal(
      FD, std::make_unique<TDCCustomEdge>(v, w, TDCPoint{60, 100}, TDCPoint{300, 100}), 7);
  EXPECT_EQ(FD.FindObject(7), v); // vertices first
  EXPECT_EQ(FD.FindObject(99), nullptr);
  EXPECT_EQ(FD.ObjectAt({100, 101}), e); // the edge lies above the vertex
  EXPECT_EQ(FD.ObjectAt({100, 120}), v);
  // The vertex starts at (50, 75), so this point is 4 outside it on both axes but still on the
  // corner handle.
  EXPECT_EQ(FD.ObjectAt({46, 71}), v->CornerHandle(hkTopLeft));
  EXPECT_EQ(FD.ObjectAt({200, 200}), nullptr);
  EXPECT_EQ(FD.LastVertexWithId(7), v);
}

TEST_F(DiagramTest, DiagramBounds) {
  EXPECT_EQ(FD.GetDiagramBounds(), (TDCRect{0, 0, 0, 0}));
  TDCCustomVertex *a = Vertex({150, 125});
  EXPECT_EQ(FD.GetDiagramBounds(), (TDCRect{90, 90, 210, 160}));
  TDCCustomVertex *b = Vertex({450, 125});
  TDCCustomEdge *e = Edge(a, b);
  e->InsertBend(1, {300, 400});
  e->Label()->MoveBy({0, 0}, {0, -200});
  // Left and right come from the vertices with a margin of 10: 100 - 10 and 500 + 10. The bottom
  // comes from the bend, 14 below its position at 400, and the top from the label moved up by 200.
  EXPECT_EQ(FD.GetDiagramBounds(), (TDCRect{90, -85, 510, 414}));
}

} // namespace
