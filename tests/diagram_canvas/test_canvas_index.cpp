// The canvas paints what the painted area holds, found through the document's spatial
// index: a view of a big diagram draws the objects that meet it and no others, and the
// index follows the objects as they move. A drag in such a view paints the view once when
// it starts and then only its outline over that picture.
#include "CanvasTestSupport.h"
#include "DCActors.h"

#include <QApplication>
#include <QRect>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace canvastest;

namespace {

constexpr int PerRow = 60;
constexpr int RowCount = 50;
constexpr int StepX = 150;
constexpr int StepY = 100;

struct TBigDiagram {
  std::unique_ptr<TDCDiagramBox> Box = std::make_unique<TDCDiagramBox>();
  std::vector<TDCCustomVertex *> Vertices;
  std::vector<TDCCustomEdge *> Edges;
  std::vector<TDCObject *> Painted;

  // 3,000 vertices of 100 x 50 on a grid, each joined to its right neighbour.
  TBigDiagram() {
    Box->SetColor(clWhite);
    Box->resize(PerRow * StepX, RowCount * StepY);
    for (int i = 0; i < PerRow * RowCount; ++i) {
      auto vertex = std::make_unique<TDCCustomVertex>();
      const int x = 20 + StepX * (i % PerRow);
      const int y = 20 + StepY * (i / PerRow);
      vertex->SetRect({x, y, x + 100, y + 50});
      Vertices.push_back(AsVertex(Box->AddObject(std::move(vertex), TDCMode::Internal)));
    }
    for (int i = 0; i + 1 < PerRow * RowCount; ++i) {
      if (i % PerRow == PerRow - 1)
        continue;
      TDCCustomVertex *a = Vertices[static_cast<std::size_t>(i)];
      TDCCustomVertex *b = Vertices[static_cast<std::size_t>(i) + 1];
      auto edge = std::make_unique<TDCCustomEdge>(a, b, TDCPoint{a->Right, a->Top + 25},
                                                  TDCPoint{b->Left, b->Top + 25});
      Edges.push_back(AsEdge(Box->AddObject(std::move(edge), TDCMode::Internal)));
    }
    Box->OnObjectPainted = [this](TDCObject *Obj) { Painted.push_back(Obj); };
  }

  // Paints Area alone and returns its picture; Painted holds what was drawn.
  QImage Paint(const QRect &Area) {
    Painted.clear();
    return PictureOf(*Box, Area);
  }
};

// What the painting of Area must draw (the objects that meet it) and may draw (those
// that come near it).
bool Meets(const TDCRect &R, const QRect &Area, int Reach) {
  return R.Left <= Area.right() + Reach && R.Right >= Area.left() - Reach &&
         R.Top <= Area.bottom() + Reach && R.Bottom >= Area.top() - Reach;
}

TDCRect PathBounds(const TDCCustomEdge &Edge) {
  TDCRect r{Edge.StartHandle()->X, Edge.StartHandle()->Y, Edge.StartHandle()->X,
            Edge.StartHandle()->Y};
  for (const TDCHandle *handle : Edge.Points())
    r = r.United(handle->Pos());
  return r;
}

TEST(CanvasIndex, AViewOfThreeThousandBoxesPaintsOnlyWhatMeetsIt) {
  TBigDiagram diagram;
  const QRect view(1000, 600, 1280, 800);
  diagram.Paint(view);
  const std::set<TDCObject *> painted(diagram.Painted.begin(), diagram.Painted.end());
  EXPECT_EQ(painted.size(), diagram.Painted.size()) << "an object painted twice";
  std::size_t must = 0;
  for (TDCCustomVertex *vertex : diagram.Vertices) {
    if (Meets(vertex->Rect(), view, 0)) {
      ++must;
      EXPECT_EQ(painted.count(vertex), 1u) << "vertex " << vertex->Left << "," << vertex->Top;
    } else if (!Meets(vertex->Rect(), view, 64)) {
      EXPECT_EQ(painted.count(vertex), 0u) << "vertex " << vertex->Left << "," << vertex->Top;
    }
  }
  for (TDCCustomEdge *edge : diagram.Edges) {
    if (Meets(PathBounds(*edge), view, 0)) {
      EXPECT_EQ(painted.count(edge), 1u);
    } else if (!Meets(PathBounds(*edge), view, 64)) {
      EXPECT_EQ(painted.count(edge), 0u);
    }
  }
  EXPECT_GE(must, 60u);
  EXPECT_LT(painted.size(), 300u) << "of " << diagram.Vertices.size() + diagram.Edges.size();
}

TEST(CanvasIndex, AMovedBoxIsPaintedAtItsNewPlaceAndNotAtItsOldOne) {
  TBigDiagram diagram;
  TDCCustomVertex *moved = diagram.Vertices[PerRow + 1]; // at (170, 120)
  const QRect oldPlace(160, 110, 120, 70);
  const QRect newPlace(6000, 3000, 300, 200);
  ASSERT_GT(CountDark(diagram.Paint(oldPlace), QRect(10, 10, 100, 50)), 0);

  diagram.Box->SetImmediateRedraw(true); // no outlines over a picture of the whole box
  diagram.Box->Select(moved, false);
  diagram.Box->MoveSelection({6050 - moved->Left, 3050 - moved->Top});
  ASSERT_EQ(moved->Left, 6050);

  const QImage before = diagram.Paint(oldPlace);
  EXPECT_EQ(std::count(diagram.Painted.begin(), diagram.Painted.end(), moved), 0);
  EXPECT_EQ(CountDark(before, QRect(20, 20, 80, 30)), 0) << "the box left its old place";
  const QImage after = diagram.Paint(newPlace);
  EXPECT_EQ(std::count(diagram.Painted.begin(), diagram.Painted.end(), moved), 1);
  EXPECT_GT(CountDark(after, QRect(50, 50, 101, 51)), 0) << "the box is drawn at its new place";
  // Its edges went with it: both are painted where their moved end now is.
  for (TDCCustomEdge *edge : diagram.Edges)
    if (edge->Source() == moved || edge->Target() == moved) {
      EXPECT_EQ(std::count(diagram.Painted.begin(), diagram.Painted.end(), edge), 1);
    }
}

TEST(CanvasIndex, DraggingABoxPaintsTheViewOnceThenOnlyItsOutlineOverThatPicture) {
  TBigDiagram diagram;
  TDCEditActor actor;
  diagram.Box->SetActor(&actor);
  QScrollArea area;
  area.resize(1280, 800);
  area.setWidget(diagram.Box.get());
  area.show();
  QApplication::processEvents();
  TDCCustomVertex *moved = diagram.Vertices[PerRow + 1]; // at (170, 120)

  Press(*diagram.Box, {220, 145});
  diagram.Painted.clear();
  Move(*diagram.Box, {230, 145});
  QApplication::processEvents();
  // The picture under the outline: what is in view, not the whole diagram.
  EXPECT_GT(diagram.Painted.size(), 0u);
  EXPECT_LT(diagram.Painted.size(), 400u);
  EXPECT_EQ(std::count(diagram.Painted.begin(), diagram.Painted.end(), moved), 1);

  diagram.Painted.clear();
  Move(*diagram.Box, {240, 145});
  Move(*diagram.Box, {250, 150});
  QApplication::processEvents();
  EXPECT_TRUE(diagram.Painted.empty()) << diagram.Painted.size() << " objects painted again";
  EXPECT_EQ(diagram.Box->XorShapeCount(), 2u); // the start marked, the outline now
  EXPECT_EQ(moved->Left, 200);

  Release(*diagram.Box, {250, 150});
  QApplication::processEvents();
  EXPECT_EQ(diagram.Box->XorShapeCount(), 0u);
  EXPECT_EQ(std::count(diagram.Painted.begin(), diagram.Painted.end(), moved), 1)
      << "the release shows the box at its new place";
  area.takeWidget();
}

} // namespace
