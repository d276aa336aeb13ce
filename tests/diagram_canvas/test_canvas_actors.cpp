// The actors driven by mouse gestures on a real canvas in a scroll area: selecting,
// moving, rubber-band selection, bends, edge ends, adding vertices and edges, zooming.
#include "CanvasTestSupport.h"
#include "DCActors.h"
#include "DCPaint.h"
#include "DCStyleLib.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace canvastest;

namespace {

class Actors : public testing::Test {
protected:
  void SetUp() override {
    FBox = new TDCDiagramBox;
    FBox->SetColor(clWhite);
    FBox->resize(1000, 800);
    FArea.setWidget(FBox);
    FArea.resize(400, 300);
    FArea.show();
    FBox->SetActor(&FEdit);
    FA = AddVertex({50, 50, 150, 100});
    FB = AddVertex({250, 50, 350, 100});
    FC = AddVertex({50, 200, 150, 250});
  }

  TDCCustomVertex *AddVertex(TDCRect R) {
    auto vertex = std::make_unique<TDCCustomVertex>();
    vertex->SetRect(R);
    return AsVertex(FBox->AddObject(std::move(vertex), TDCMode::Internal));
  }

  TDCCustomEdge *AddEdge(TDCCustomVertex *From, TDCCustomVertex *To, TDCPoint P1, TDCPoint P2) {
    return AsEdge(
        FBox->AddObject(std::make_unique<TDCCustomEdge>(From, To, P1, P2), TDCMode::Internal));
  }

  std::vector<TDCObject *> Selected() const {
    return {FBox->Selection().begin(), FBox->Selection().end()};
  }

  QScrollArea FArea;
  TDCDiagramBox *FBox = nullptr;
  TDCEditActor FEdit;
  TDCCustomVertex *FA = nullptr;
  TDCCustomVertex *FB = nullptr;
  TDCCustomVertex *FC = nullptr;
};

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

} // namespace

TEST_F(Actors, ClickSelectsShiftClickAddsAndAPlainClickReducesTheSelection) {
  Click(*FBox, {100, 75});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FA});
  Click(*FBox, {300, 75}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{FA, FB}));
  EXPECT_TRUE(FA->Selected && FB->Selected);
  Click(*FBox, {300, 75});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FB});
  EXPECT_FALSE(FA->Selected);
  EXPECT_EQ(FEdit.State, asIdle);

  // A right click on nothing clears the selection; with Shift it keeps it.
  Click(*FBox, {600, 600}, Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FB});
  Click(*FBox, {600, 600}, Qt::RightButton);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(Actors, DraggingOneOfSeveralSelectedVerticesMovesThemAllWithOutlinesMeanwhile) {
  int afterMovement = 0;
  FEdit.OnAfterMovement = [&](TDCActor *) { ++afterMovement; };
  Click(*FBox, {100, 75});
  Click(*FBox, {300, 75}, Qt::LeftButton, Qt::ShiftModifier);

  Press(*FBox, {100, 75});
  EXPECT_EQ(Selected().size(), 2u); // the press keeps the selection for dragging
  Move(*FBox, {110, 85});
  Move(*FBox, {130, 95});
  // Both vertices show their outlines at the new place, 30 right and 20 down; the old
  // places stay marked until the release repaints.
  const QImage dragging = Picture(*FBox);
  EXPECT_EQ(At(dragging, 179, 110), Black); // A's outline, right side, beyond A itself
  EXPECT_EQ(At(dragging, 379, 110), Black); // B's outline
  EXPECT_EQ(At(dragging, 200, 60), White);  // between them nothing
  EXPECT_EQ(FA->Rect(), (TDCRect{80, 70, 180, 120}));
  Release(*FBox, {130, 95});

  EXPECT_EQ(FA->Rect(), (TDCRect{80, 70, 180, 120}));
  EXPECT_EQ(FB->Rect(), (TDCRect{280, 70, 380, 120}));
  EXPECT_EQ(FC->Rect(), (TDCRect{50, 200, 150, 250}));
  EXPECT_EQ(afterMovement, 1);
  EXPECT_EQ(FBox->XorShapeCount(), 0u);
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{FA, FB}));

  // Pressing and releasing without a move selects only the pressed vertex.
  Click(*FBox, {100, 80});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FA});
}

TEST_F(Actors, RubberBandSelectsTheVerticesAndBendsInsideItShiftKeepsTheSelection) {
  TDCCustomEdge *edge = AddEdge(FA, FC, {100, 100}, {100, 200});
  TDCHandle *bend = edge->InsertBend(1, {30, 150});
  Click(*FBox, {300, 75});

  Press(*FBox, {20, 20});
  Move(*FBox, {100, 100});
  Move(*FBox, {170, 270});
  EXPECT_EQ(FEdit.State, asRubberBand);
  EXPECT_EQ(FBox->XorShapeCount(), 1u); // the band, not the bands before it
  const QImage band = Picture(*FBox);
  EXPECT_EQ(At(band, 20, 150), Black);
  EXPECT_EQ(At(band, 169, 150), Black);
  Release(*FBox, {170, 270}, Qt::LeftButton, Qt::ShiftModifier);

  EXPECT_EQ(FBox->XorShapeCount(), 0u);
  EXPECT_EQ(Selected(), (std::vector<TDCObject *>{FB, FA, FC, bend}));
  EXPECT_FALSE(edge->Selected);

  Drag(*FBox, {40, 40}, {160, 110});
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FA});
}

TEST_F(Actors, ClickOnASelectedEdgeAddsABendWhenItsStyleAllowsIt) {
  TDCStyleLibrary library;
  for (bool allowed : {true, false}) {
    auto style = std::make_unique<TDCEdgeStyle>();
    style->Name = allowed ? "Bends" : "Straight";
    style->BendsAllowed = allowed;
    library.AddEdgeStyle(std::move(style));
  }
  auto *bendy = AsEdge(FBox->AddObject(
      std::make_unique<TDCEdge>(FA, FB, TDCPoint{150, 75}, TDCPoint{250, 75}, "Bends", &library),
      TDCMode::Internal));
  auto *straight =
      AsEdge(FBox->AddObject(std::make_unique<TDCEdge>(FA, FC, TDCPoint{100, 100},
                                                       TDCPoint{100, 200}, "Straight", &library),
                             TDCMode::Internal));

  Click(*FBox, {200, 77}); // selects the edge
  EXPECT_EQ(bendy->Points().size(), 2u);
  Click(*FBox, {200, 77}); // 2 units off the segment: a bend at its foot
  ASSERT_EQ(bendy->Points().size(), 3u);
  EXPECT_EQ(bendy->Points()[1]->Pos(), (TDCPoint{200, 75}));

  Click(*FBox, {102, 150});
  Click(*FBox, {102, 150});
  EXPECT_TRUE(straight->Selected);
  EXPECT_EQ(straight->Points().size(), 2u);
}

TEST_F(Actors, RightClicksRemoveABendOfASelectedEdgeAndSelectTheVertexOfACorner) {
  TDCCustomEdge *edge = AddEdge(FA, FB, {150, 75}, {250, 75});
  edge->InsertBend(1, {200, 150});
  Click(*FBox, {175, 112}); // on the first segment: selects the edge
  ASSERT_TRUE(edge->Selected);
  Click(*FBox, {200, 150}, Qt::RightButton);
  EXPECT_EQ(edge->Points().size(), 2u);
  EXPECT_EQ(FEdit.CurrentObject, nullptr);
  // An end handle stays.
  Click(*FBox, {250, 75}, Qt::RightButton);
  EXPECT_EQ(edge->Points().size(), 2u);

  Click(*FBox, {350, 100}, Qt::RightButton); // B's bottom-right corner
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FB});
  EXPECT_EQ(FEdit.CurrentObject, FB);
}

TEST_F(Actors, DraggingACornerResizesAndAnEdgeEndIsPutBackOntoItsVertex) {
  Drag(*FBox, {150, 100}, {170, 130}); // A's bottom-right corner
  EXPECT_EQ(FA->Rect(), (TDCRect{50, 50, 170, 130}));

  TDCCustomEdge *edge = AddEdge(FA, FB, {170, 75}, {250, 75});
  Click(*FBox, {200, 75});
  // The end handle dragged to a place outside B lands on B's nearest point.
  Drag(*FBox, {250, 75}, {230, 110});
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{250, 100}));
  Drag(*FBox, {250, 100}, {300, 80});
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{300, 80}));
}

// A selected edge from A to B runs through the title band of box D, between them. A press
// on the title where the line crosses it takes the box, and so does a press on the edge's
// own grip there: the box is drawn above both.
TEST_F(Actors, APressOnABoxsTitleTakesTheBoxBeforeAnEdgeAndItsGrips) {
  auto fields = std::make_unique<TDCListDataItem>();
  fields->Title = "ORDERS";
  fields->Lines.Add("ORDERNO=-1");
  auto style = std::make_unique<TDCVertexStyle>();
  style->Name = "Titled";
  style->Width = 80;
  style->Height = 60;
  style->ListItems.push_back(std::move(fields));
  TDCStyleLibrary library;
  library.AddVertexStyle(std::move(style));

  const struct {
    const char *Name;
    QPoint Press;
    bool BoxMoves;
    bool EdgeSelected;
  } cases[] = {{"on the selected line", {185, 97}, true, true},
               {"on a grip", {220, 97}, true, true},
               {"on a line not selected", {185, 97}, true, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    auto *d = AsVertex(FBox->AddObject(
        std::make_unique<TDCVertex>(TDCPoint{200, 120}, "Titled", &library), TDCMode::Internal));
    ASSERT_EQ(d->Rect(), (TDCRect{160, 90, 240, 150}));
    ASSERT_TRUE(DCListPlaceAt(*dynamic_cast<TDCVertex *>(d), {185, 97}, 1.0).OnTitle);
    TDCCustomEdge *edge = AddEdge(FA, FB, {100, 97}, {300, 97});
    edge->InsertBend(1, {220, 97});
    if (c.EdgeSelected) {
      Click(*FBox, {155, 97}); // between A and D: selects the edge
      ASSERT_EQ(Selected(), std::vector<TDCObject *>{edge});
    }
    std::vector<TDCPoint> path;
    for (const TDCHandle *handle : edge->Points())
      path.push_back(handle->Pos());

    Drag(*FBox, c.Press, c.Press + QPoint(30, 40));
    if (c.BoxMoves) {
      EXPECT_EQ(d->Rect(), (TDCRect{190, 130, 270, 190}));
      EXPECT_EQ(Selected(), std::vector<TDCObject *>{d});
      ASSERT_EQ(edge->Points().size(), path.size());
      for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(edge->Points()[i]->Pos(), path[i]) << i;
    } else {
      EXPECT_EQ(d->Rect(), (TDCRect{160, 90, 240, 150}));
      EXPECT_EQ(edge->Points()[1]->Pos(), (TDCPoint{250, 137}));
      EXPECT_TRUE(edge->Selected);
    }
    FBox->DeleteObject(d);
    FBox->DeleteObject(edge);
  }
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
  auto *edge = dynamic_cast<TDCEdge *>(FBox->AddObject(
      std::make_unique<TDCEdge>(FA, FB, TDCPoint{150, 75}, TDCPoint{350, 75}, "Boxed", &library),
      TDCMode::Internal));
  ASSERT_EQ(edge->TextBoxes().size(), 1u);
  const TDCPoint anchor = edge->TextBoxes()[0]->Anchor()->Pos();
  ASSERT_EQ(FBox->ObjectAt(anchor), edge->TextBoxes()[0]->Anchor());

  Press(*FBox, {anchor.X, anchor.Y});
  EXPECT_EQ(FEdit.State, asRubberBand);
  EXPECT_EQ(FEdit.CurrentObject, nullptr);
  Release(*FBox, {anchor.X, anchor.Y});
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
  FBox->AfterAddObject = [&](TDCObject *obj, TDCMode) { added.push_back(obj->Id); };
  FBox->SetActor(&addEdge);
  FBox->SetScale(200);

  Press(*FBox, {200, 150}); // (100, 75) in A
  Move(*FBox, {300, 160});
  Move(*FBox, {500, 170});
  EXPECT_EQ(addEdge.State, asDrawingEdge);
  EXPECT_EQ(FBox->XorShapeCount(), 1u);
  Release(*FBox, {601, 151}); // (300, 76) in B

  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Sender, FBox);
  EXPECT_EQ(calls[0].Source, FA);
  EXPECT_EQ(calls[0].Target, FB);
  EXPECT_EQ(calls[0].Start, (TDCPoint{100, 75}));
  EXPECT_EQ(calls[0].End, (TDCPoint{300, 76}));
  ASSERT_EQ(FBox->Edges().size(), 1u);
  TDCCustomEdge *edge = FBox->Edges()[0];
  EXPECT_EQ(added, std::vector<std::int32_t>{edge->Id});
  EXPECT_EQ(edge->Id, 1);
  EXPECT_TRUE(edge->Selected);
  EXPECT_EQ(addEdge.CurrentObject, edge);
  EXPECT_EQ(edge->StartHandle()->Pos(), (TDCPoint{100, 75}));
  EXPECT_EQ(edge->EndHandle()->Pos(), (TDCPoint{300, 76}));
  EXPECT_EQ(FBox->XorShapeCount(), 0u);
  EXPECT_EQ(addEdge.State, asIdle);

  // Released over empty space or an edge: nothing is asked, the line is gone.
  for (QPoint end : {QPoint(400, 400), QPoint(400, 151)}) {
    Press(*FBox, {180, 140}); // in A, away from the new edge's start handle
    EXPECT_EQ(addEdge.State, asPressedVertex);
    Move(*FBox, end);
    Release(*FBox, end);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(FBox->XorShapeCount(), 0u);
  }
  // A drag from empty space draws no line.
  Press(*FBox, {400, 400});
  Move(*FBox, {600, 150});
  EXPECT_EQ(FBox->XorShapeCount(), 0u);
  Release(*FBox, {600, 150});
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(FBox->Edges().size(), 1u);
}

TEST_F(Actors, AddVertexCreatesOnEmptySpaceAndSelectsWhatIsHit) {
  TDCAddVertexActor addVertex;
  std::vector<TDCPoint> asked;
  addVertex.OnCreateVertex = [&](TDCActor *, TDCPoint p) {
    asked.push_back(p);
    return std::make_unique<TDCCustomVertex>(p);
  };
  FBox->SetActor(&addVertex);
  Click(*FBox, {600, 400});
  EXPECT_EQ(asked, std::vector<TDCPoint>{(TDCPoint{600, 400})});
  ASSERT_EQ(FBox->Vertices().size(), 4u);
  EXPECT_EQ(addVertex.CurrentObject, FBox->Vertices().back());
  EXPECT_EQ(FBox->Vertices().back()->Id, 1);

  Click(*FBox, {300, 75});
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FB});
}

// The zoom actor's clicks keep the diagram point under the pointer where it is in the view:
// box pixel (400,300), with the view scrolled by (100,50), lies at (300,250) in the view.
TEST_F(Actors, ZoomStepsWithinItsBoundsAroundTheClickedPoint) {
  TDCZoomActor zoom;
  zoom.ZoomInkrement = 1;
  zoom.MinZoom = -100;
  zoom.MaxZoom = 100;
  int clicks = 0, rightClicks = 0;
  zoom.OnClick = [&](TDCActor *) { ++clicks; };
  zoom.OnRightClick = [&](TDCActor *) { ++rightClicks; };
  FBox->SetActor(&zoom);
  QScrollBar &h = *FArea.horizontalScrollBar();
  QScrollBar &v = *FArea.verticalScrollBar();
  const auto scrollTo = [&](int x, int y) {
    h.setValue(x);
    v.setValue(y);
  };

  scrollTo(100, 50);
  Click(*FBox, {400, 300});
  EXPECT_EQ(FBox->Scale(), 100); // at its bound: nothing moves
  EXPECT_EQ(clicks, 2);          // once as a click, once from the release
  EXPECT_EQ(h.value(), 100);
  EXPECT_EQ(v.value(), 50);
  Click(*FBox, {400, 300}, Qt::RightButton);
  EXPECT_EQ(FBox->Scale(), 99);
  EXPECT_EQ(rightClicks, 2); // once as a right click, once from the release
  EXPECT_EQ(h.value(), DCRound(400 * 0.99) - 300);
  EXPECT_EQ(v.value(), DCRound(300 * 0.99) - 250);

  zoom.ZoomInkrement = 50;
  zoom.MaxZoom = 300;
  FBox->SetScale(100);
  scrollTo(100, 50);
  Click(*FBox, {400, 300}); // diagram point (400,300)
  EXPECT_EQ(FBox->Scale(), 150);
  EXPECT_EQ(h.value(), 600 - 300);
  EXPECT_EQ(v.value(), 450 - 250);
  Click(*FBox, {600, 450}, Qt::RightButton); // the same point, back to 100 %
  EXPECT_EQ(FBox->Scale(), 100);
  EXPECT_EQ(h.value(), 100);
  EXPECT_EQ(v.value(), 50);

  // Zooming out stops at 1, whatever the bounds allow.
  for (int i = 0; i < 4; ++i)
    Click(*FBox, {10, 10}, Qt::RightButton);
  EXPECT_EQ(FBox->Scale(), 1);
}

TEST_F(Actors, KeyReleasesAndDoubleClicksReachTheEditActorsEvents) {
  std::vector<std::pair<int, TDCShiftState>> keys;
  FEdit.OnKeyUp = [&](TDCActor *sender, int &key, TDCShiftState shift) {
    EXPECT_EQ(sender, &FEdit);
    keys.emplace_back(key, shift);
  };
  // QTest releases the Shift key after the Delete key.
  QTest::keyRelease(FBox, Qt::Key_Delete, Qt::ShiftModifier);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0], (std::pair<int, TDCShiftState>{Qt::Key_Delete, ssShift}));

  int doubleClicks = 0;
  FEdit.OnDblClick = [&](TDCActor *) { ++doubleClicks; };
  std::vector<TDCShiftState> downs;
  FEdit.OnMouseDown = [&](TDCDiagramBox *sender, TDCMouseButton button, TDCShiftState shift, int x,
                          int y) {
    EXPECT_EQ(sender, FBox);
    EXPECT_EQ(button, mbLeft);
    EXPECT_EQ(QPoint(x, y), QPoint(300, 75));
    downs.push_back(shift);
  };
  QTest::mouseDClick(FBox, Qt::LeftButton, Qt::NoModifier, {300, 75});
  Release(*FBox, {300, 75});
  EXPECT_EQ(doubleClicks, 1);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_TRUE(downs[0] & ssDouble);
  EXPECT_TRUE(downs[0] & ssLeft);
  EXPECT_EQ(Selected(), std::vector<TDCObject *>{FB});
}
