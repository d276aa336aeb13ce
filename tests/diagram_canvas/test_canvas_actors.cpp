// The actors driven by mouse gestures on a real canvas in a scroll area: selecting,
// moving, rubber-band selection, bends, edge ends, adding vertices and edges, zooming.
#include "CanvasTestSupport.h"
#include "DCActors.h"
#include "DCStyleLib.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace canvastest;

namespace {

// Fixture with three vertices on a 1000 x 800 box, seen through a smaller scroll area and driven
// by an edit actor. Tests of other actors replace Edit with SetActor. A, B and C only point to
// objects that the box holds.
class Actors : public testing::Test {
protected:
  void SetUp() override {
    Box = new TDCDiagramBox;
    Box->SetColor(clWhite);
    Box->resize(1000, 800);
    // The scroll area takes ownership of the box, which is why Box is a plain pointer that nothing
    // here deletes.
    Area.setWidget(Box);
    Area.resize(400, 300);
    Area.show();
    Box->SetActor(&Edit);
    // A and B stand side by side with a gap from x = 150 to 250, and C lies below A. The points
    // (100, 75) and (300, 75) clicked throughout are the middles of A and B.
    A = AddVertex({50, 50, 150, 100});
    B = AddVertex({250, 50, 350, 100});
    C = AddVertex({50, 200, 150, 250});
  }

  TDCCustomVertex *AddVertex(TDCRect R) {
    auto vertex = std::make_unique<TDCCustomVertex>();
    vertex->SetRect(R);
    return AsVertex(Box->AddObject(std::move(vertex), TDCMode::Internal));
  }

  TDCCustomEdge *AddEdge(TDCCustomVertex *From, TDCCustomVertex *To, TDCPoint P1, TDCPoint P2) {
    return AsEdge(
        Box->AddObject(std::make_unique<TDCCustomEdge>(From, To, P1, P2), TDCMode::Internal));
  }

  // Copies the selection in its own order, so the comparisons below also check the order in which
  // objects were selected.
  std::vector<TDCObject *> Selected() const {
    return {Box->Selection().begin(), Box->Selection().end()};
  }

  QScrollArea Area;
  TDCDiagramBox *Box = nullptr;
  TDCEditActor Edit;
  TDCCustomVertex *A = nullptr;
  TDCCustomVertex *B = nullptr;
  TDCCustomVertex *C = nullptr;
};

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

} // namespace

TEST_F(Actors, ClickSelectsShiftClickAddsAndAPlainClickReducesTheSelection) {
  Click(*Box, {100, 75});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{A});
  Click(*Box, {300, 75}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{A, B}));
  EXPECT_TRUE(A->Selected && B->Selected);
  // B is already selected here, so its press alone leaves both selected; the reduction to B comes
  // with a release that had no move before it.
  Click(*Box, {300, 75});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{B});
  EXPECT_FALSE(A->Selected);
  EXPECT_EQ(Edit.State, asIdle);

  // A right click on nothing clears the selection; with Shift it keeps it.
  Click(*Box, {600, 600}, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{B});
  Click(*Box, {600, 600}, Qt::RightButton);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(Actors, DraggingOneOfSeveralSelectedVerticesMovesThemAllWithOutlinesMeanwhile) {
  int afterMovement = 0;
  Edit.OnAfterMovement = [&](TDCActor *) { ++afterMovement; };
  Click(*Box, {100, 75});
  Click(*Box, {300, 75}, Qt::LeftButton, Qt::ShiftModifier);

  Press(*Box, {100, 75});
  EXPECT_EQ(Selected().size(), 2u); // the press keeps the selection for dragging
  Move(*Box, {110, 85});
  Move(*Box, {130, 95});
  // Both vertices show their outlines at the new place, 30 right and 20 down; the old
  // places stay marked until the release repaints.
  const QImage dragging = Picture(*Box);
  // The moved right side is at x = 180, whose last pixel is 179; the old A ended at x = 150, so
  // black here can only come from the outline.
  EXPECT_EQ(At(dragging, 179, 110), Black); // A's outline, right side, beyond A itself
  EXPECT_EQ(At(dragging, 379, 110), Black); // B's outline
  EXPECT_EQ(At(dragging, 200, 60), White);  // between them nothing
  // The rectangle follows each move and is not held back until the release: 50 + 30 = 80 and 50 +
  // 20 = 70.
  EXPECT_EQ(A->Rect(), (TDCRect{80, 70, 180, 120}));
  Release(*Box, {130, 95});

  EXPECT_EQ(A->Rect(), (TDCRect{80, 70, 180, 120}));
  EXPECT_EQ(B->Rect(), (TDCRect{280, 70, 380, 120}));
  EXPECT_EQ(C->Rect(), (TDCRect{50, 200, 150, 250}));
  EXPECT_EQ(afterMovement, 1);
  EXPECT_EQ(Box->XorShapeCount(), 0u);
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{A, B}));

  // Pressing and releasing without a move selects only the pressed vertex.
  Click(*Box, {100, 80});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{A});
}

TEST_F(Actors, RubberBandSelectsTheVerticesAndBendsInsideItShiftKeepsTheSelection) {
  TDCCustomEdge *edge = AddEdge(A, C, {100, 100}, {100, 200});
  TDCHandle *bend = edge->InsertBend(1, {30, 150});
  // Selects B, which lies outside the coming band, so that there is a selection for Shift to keep.
  Click(*Box, {300, 75});

  Press(*Box, {20, 20});
  Move(*Box, {100, 100});
  Move(*Box, {170, 270});
  EXPECT_EQ(Edit.State, asRubberBand);
  EXPECT_EQ(Box->XorShapeCount(), 1u); // the band, not the bands before it
  const QImage band = Picture(*Box);
  EXPECT_EQ(At(band, 20, 150), Black);
  EXPECT_EQ(At(band, 169, 150), Black);
  // Shift is given only at the release, so that is where keeping or replacing the selection is
  // decided.
  Release(*Box, {170, 270}, Qt::LeftButton, Qt::ShiftModifier);

  EXPECT_EQ(Box->XorShapeCount(), 0u);
  // B comes first as the kept selection. The edge's end handles at (100, 100) and (100, 200) lie
  // in the band too but are not selected; only the bend is.
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{B, A, C, bend}));
  EXPECT_FALSE(edge->Selected);

  // Without Shift the band replaces the selection. It holds all of A but stops at y = 110, short
  // of the bend at y = 150.
  Drag(*Box, {40, 40}, {160, 110});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{A});
}

TEST_F(Actors, ClickOnASelectedEdgeAddsABendWhenItsStyleAllowsIt) {
  TDCStyleLibrary library;
  for (bool allowed : {true, false}) {
    auto style = std::make_unique<TDCEdgeStyle>();
    style->Name = allowed ? "Bends" : "Straight";
    style->BendsAllowed = allowed;
    library.AddEdgeStyle(std::move(style));
  }
  // The edges name their style, and the library passed with the name is where it is found, so the
  // styles are added first.
  auto *bendy = AsEdge(Box->AddObject(
      std::make_unique<TDCEdge>(A, B, TDCPoint{150, 75}, TDCPoint{250, 75}, "Bends", &library),
      TDCMode::Internal));
  auto *straight = AsEdge(Box->AddObject(
      std::make_unique<TDCEdge>(A, C, TDCPoint{100, 100}, TDCPoint{100, 200}, "Straight", &library),
      TDCMode::Internal));

  Click(*Box, {200, 77}); // selects the edge
  EXPECT_EQ(bendy->Points().size(), 2u);
  Click(*Box, {200, 77}); // 2 units off the segment: a bend at its foot
  ASSERT_EQ(bendy->Points().size(), 3u);
  EXPECT_EQ(bendy->Points()[1]->Pos(), (TDCPoint{200, 75}));

  // The first click selects the edge and the second is the one that could add a bend; both are 2
  // units beside the segment at x = 100.
  Click(*Box, {102, 150});
  Click(*Box, {102, 150});
  EXPECT_TRUE(straight->Selected);
  EXPECT_EQ(straight->Points().size(), 2u);
}

TEST_F(Actors, RightClicksRemoveABendOfASelectedEdgeAndSelectTheVertexOfACorner) {
  TDCCustomEdge *edge = AddEdge(A, B, {150, 75}, {250, 75});
  edge->InsertBend(1, {200, 150});
  // Halfway from (150, 75) to (200, 150) is (175, 112.5), and A ends at y = 100, so the click
  // meets the edge and no vertex.
  Click(*Box, {175, 112}); // on the first segment: selects the edge
  ASSERT_TRUE(edge->Selected);
  Click(*Box, {200, 150}, Qt::RightButton);
  EXPECT_EQ(edge->Points().size(), 2u);
  // The removed bend was the object under the mouse, so the actor must not go on pointing to it.
  EXPECT_EQ(Edit.CurrentObject, nullptr);
  // An end handle stays.
  Click(*Box, {250, 75}, Qt::RightButton);
  EXPECT_EQ(edge->Points().size(), 2u);

  Click(*Box, {350, 100}, Qt::RightButton); // B's bottom-right corner
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{B});
  EXPECT_EQ(Edit.CurrentObject, B);
}

TEST_F(Actors, DraggingACornerResizesAndAnEdgeEndIsPutBackOntoItsVertex) {
  Drag(*Box, {150, 100}, {170, 130}); // A's bottom-right corner
  EXPECT_EQ(A->Rect(), (TDCRect{50, 50, 170, 130}));

  TDCCustomEdge *edge = AddEdge(A, B, {170, 75}, {250, 75});
  // The edge is selected first, so that the next drag takes hold of its end handle.
  Click(*Box, {200, 75});
  // The end handle dragged to a place outside B lands on B's nearest point.
  Drag(*Box, {250, 75}, {230, 110});
  // B spans x 250 to 350 and y 50 to 100, so (230, 110) is clamped to (250, 100).
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{250, 100}));
  Drag(*Box, {250, 100}, {300, 80});
  // A point inside the vertex is kept as it is; an end need not sit on the border.
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{300, 80}));
}

TEST_F(Actors, APressOnTheAnchorOfAnEmptyTextBoxStartsARubberBand) {
  TDCStyleLibrary library;
  auto style = std::make_unique<TDCEdgeStyle>();
  style->Name = "Boxed";
  auto boxStyle = std::make_unique<TDCTextboxStyle>();
  boxStyle->Distance = 30;
  boxStyle->Angle = 90;
  style->TextBoxStyles.push_back(std::move(boxStyle));
  library.AddEdgeStyle(std::move(style));
  auto *edge = dynamic_cast<TDCEdge *>(Box->AddObject(
      std::make_unique<TDCEdge>(A, B, TDCPoint{150, 75}, TDCPoint{350, 75}, "Boxed", &library),
      TDCMode::Internal));
  ASSERT_EQ(edge->TextBoxes().size(), 1u);
  const TDCPoint anchor = edge->TextBoxes()[0]->Anchor()->Pos();
  // Makes sure that the press below really hits the anchor; otherwise a rubber band would start on
  // empty space and prove nothing.
  ASSERT_EQ(Box->ObjectAt(anchor), edge->TextBoxes()[0]->Anchor());

  Press(*Box, {anchor.X, anchor.Y});
  // The anchor is hit, yet the actor treats the press like one on empty space and keeps no current
  // object.
  EXPECT_EQ(Edit.State, asRubberBand);
  EXPECT_EQ(Edit.CurrentObject, nullptr);
  Release(*Box, {anchor.X, anchor.Y});
  EXPECT_FALSE(edge->Selected);
}

TEST_F(Actors, AddEdgeFromVertexToVertexRaisesTheCreationEventAndAddsTheEdge) {
  TDCAddEdgeActor addEdge;
  struct TCall {
    TDCDiagramBox *Sender;
    TDCCustomVertex *Source;
    TDCCustomVertex *Target;
    TDCPoint Start;
    TDCPoint End;
  };
  std::vector<TCall> calls;
  addEdge.OnCreateEdge = [&](TDCDiagramBox *sender, TDCCustomVertex *source,
                             TDCCustomVertex *target, TDCPoint start, TDCPoint end) {
    calls.push_back({sender, source, target, start, end});
    // Ends away from the vertices: the actor puts them onto them.
    return std::make_unique<TDCCustomEdge>(source, target, TDCPoint{0, 0}, TDCPoint{500, 500});
  };
  std::vector<std::int32_t> added;
  // Set after the fixture has added its vertices, so only objects added from here on are recorded.
  Box->AfterAddObject = [&](TDCObject *obj, TDCMode) { added.push_back(obj->Id); };
  Box->SetActor(&addEdge);
  // At 200 percent a diagram unit is two pixels: gestures below are in pixels, while the points
  // the actor reports are in diagram units.
  Box->SetScale(200);

  Press(*Box, {200, 150}); // (100, 75) in A
  Move(*Box, {300, 160});
  Move(*Box, {500, 170});
  EXPECT_EQ(addEdge.State, asDrawingEdge);
  EXPECT_EQ(Box->XorShapeCount(), 1u);
  Release(*Box, {601, 151}); // (300, 76) in B

  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Sender, Box);
  EXPECT_EQ(calls[0].Source, A);
  EXPECT_EQ(calls[0].Target, B);
  EXPECT_EQ(calls[0].Start, (TDCPoint{100, 75}));
  // Pixel (601, 151) is (300.5, 75.5) in the diagram, and the expected (300, 76) has both halves
  // going to the even neighbour.
  EXPECT_EQ(calls[0].End, (TDCPoint{300, 76}));
  ASSERT_EQ(Box->Edges().size(), 1u);
  TDCCustomEdge *edge = Box->Edges()[0];
  EXPECT_EQ(added, std::vector<std::int32_t>{edge->Id});
  // The three fixture vertices, added in Internal mode, have left Id 1 free.
  EXPECT_EQ(edge->Id, 1);
  EXPECT_TRUE(edge->Selected);
  EXPECT_EQ(addEdge.CurrentObject, edge);
  // The ends come from the press and release points, not from the nearest points to what the
  // handler returned; for (0, 0) that would be A's corner (50, 50).
  EXPECT_EQ(edge->StartHandle()->Pos(), (TDCPoint{100, 75}));
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{300, 76}));
  EXPECT_EQ(Box->XorShapeCount(), 0u);
  EXPECT_EQ(addEdge.State, asIdle);

  // Released over empty space or an edge: nothing is asked, the line is gone.
  for (QPoint end : {QPoint(400, 400), QPoint(400, 151)}) {
    // This is (90, 70) in the diagram, while the handle is at (100, 75); hitting the handle would
    // not give asPressedVertex.
    Press(*Box, {180, 140}); // in A, away from the new edge's start handle
    EXPECT_EQ(addEdge.State, asPressedVertex);
    Move(*Box, end);
    Release(*Box, end);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Box->XorShapeCount(), 0u);
  }
  // A drag from empty space draws no line.
  Press(*Box, {400, 400});
  // The move ends over B, at (300, 75) in the diagram, so a target alone is not enough: the press
  // must have found a source vertex.
  Move(*Box, {600, 150});
  EXPECT_EQ(Box->XorShapeCount(), 0u);
  Release(*Box, {600, 150});
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(Box->Edges().size(), 1u);
}

TEST_F(Actors, AddVertexCreatesOnEmptySpaceAndSelectsWhatIsHit) {
  TDCAddVertexActor addVertex;
  std::vector<TDCPoint> asked;
  addVertex.OnCreateVertex = [&](TDCActor *, TDCPoint p) {
    asked.push_back(p);
    return std::make_unique<TDCCustomVertex>(p);
  };
  Box->SetActor(&addVertex);
  Click(*Box, {600, 400});
  EXPECT_EQ(asked, std::vector<TDCPoint>{(TDCPoint{600, 400})});
  ASSERT_EQ(Box->Vertices().size(), 4u);
  // The new vertex becomes the actor's current object, as a vertex that was hit would.
  EXPECT_EQ(addVertex.CurrentObject, Box->Vertices().back());
  EXPECT_EQ(Box->Vertices().back()->Id, 1);

  Click(*Box, {300, 75});
  // A click on an existing vertex must not reach OnCreateVertex, so the count stays at one.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{B});
}

TEST_F(Actors, ZoomStepsWithinItsBoundsAndBringsTheClickedPointToTheMiddle) {
  TDCZoomActor zoom;
  zoom.ZoomInkrement = 1;
  zoom.MinZoom = -100;
  zoom.MaxZoom = 100;
  int clicks = 0, rightClicks = 0;
  zoom.OnClick = [&](TDCActor *) { ++clicks; };
  zoom.OnRightClick = [&](TDCActor *) { ++rightClicks; };
  Box->SetActor(&zoom);
  // Read from the viewport because frame and scroll bars take a share of the 400 x 300 that
  // depends on the widget style.
  const QSize view = Area.viewport()->size();

  Click(*Box, {300, 200});
  // Already at MaxZoom, so the left click changes nothing, though its events are still raised.
  EXPECT_EQ(Box->Scale(), 100);
  EXPECT_EQ(clicks, 2); // once as a click, once from the release
  Click(*Box, {300, 200}, Qt::RightButton);
  EXPECT_EQ(Box->Scale(), 99);
  EXPECT_EQ(rightClicks, 2); // once as a right click, once from the release
  // The clicked point moves to pixel 300 * 0.99 = 297, and half the view is taken off to bring it
  // to the middle.
  EXPECT_EQ(Area.horizontalScrollBar()->value(), DCRound(300 * 0.99) - DCRound(view.width() / 2.0));
  EXPECT_EQ(Area.verticalScrollBar()->value(), DCRound(200 * 0.99) - DCRound(view.height() / 2.0));

  zoom.ZoomInkrement = 50;
  zoom.MaxZoom = 300;
  Box->SetScale(100);
  // With the view scrolled, the click position is still counted from the box's corner, so the
  // scroll offset must not be added to it.
  Area.horizontalScrollBar()->setValue(100);
  Area.verticalScrollBar()->setValue(50);
  Click(*Box, {400, 300}); // pixel (400,300) of the box, diagram point (400,300)
  EXPECT_EQ(Box->Scale(), 150);
  // At 150 percent the point (400, 300) lies at pixel (600, 450).
  EXPECT_EQ(Area.horizontalScrollBar()->value(), 600 - DCRound(view.width() / 2.0));
  EXPECT_EQ(Area.verticalScrollBar()->value(), 450 - DCRound(view.height() / 2.0));

  // Zooming out stops at 1, whatever the bounds allow.
  for (int i = 0; i < 4; ++i)
    Click(*Box, {10, 10}, Qt::RightButton);
  // Steps of 50 lead from 150 to 100, 50 and then 1 in place of 0; the fourth click stays there,
  // although MinZoom is -100.
  EXPECT_EQ(Box->Scale(), 1);
}

TEST_F(Actors, KeyReleasesAndDoubleClicksReachTheEditActorsEvents) {
  std::vector<std::pair<int, TDCShiftState>> keys;
  Edit.OnKeyUp = [&](TDCActor *sender, int &key, TDCShiftState shift) {
    EXPECT_EQ(sender, &Edit);
    keys.emplace_back(key, shift);
  };
  // QTest releases the Shift key after the Delete key.
  QTest::keyRelease(Box, Qt::Key_Delete, Qt::ShiftModifier);
  ASSERT_FALSE(keys.empty());
  // Only the first entry is checked, since the release of Shift itself may follow it.
  EXPECT_EQ(keys[0], (std::pair<int, TDCShiftState>{Qt::Key_Delete, ssShift}));

  int doubleClicks = 0;
  Edit.OnDblClick = [&](TDCActor *) { ++doubleClicks; };
  std::vector<TDCShiftState> downs;
  Edit.OnMouseDown = [&](TDCDiagramBox *sender, TDCMouseButton button, TDCShiftState shift, int x,
                         int y) {
    EXPECT_EQ(sender, Box);
    EXPECT_EQ(button, mbLeft);
    EXPECT_EQ(QPoint(x, y), QPoint(300, 75));
    downs.push_back(shift);
  };
  QTest::mouseDClick(Box, Qt::LeftButton, Qt::NoModifier, {300, 75});
  Release(*Box, {300, 75});
  EXPECT_EQ(doubleClicks, 1);
  // The double click arrives as a single OnMouseDown call that carries ssDouble beside ssLeft, in
  // addition to OnDblClick.
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_TRUE(downs[0] & ssDouble);
  EXPECT_TRUE(downs[0] & ssLeft);
  // The double click also selects the vertex under it, as a plain click does.
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{B});
}
