// Edge geometry: segment distance, paths, labels and text boxes, attaching, borders,
// resizing, hit tests, bends and grid snapping.
#include "DCGeometry.h"
#include "DiagramFixtures.h"

#include <gtest/gtest.h>

namespace {

// The vertex moves into the diagram, so the returned pointer is only a borrowed one. Setting the
// rectangle by hand gives a test exact numbers, where the point constructor centres a default
// size.
TDCCustomVertex *NewVertex(TDCDiagram &D, const TDCRect &R, std::int32_t Id) {
  auto v = std::make_unique<TDCCustomVertex>();
  v->SetRect(R);
  return AddInternal(D, std::move(v), Id);
}

TEST(SegmentDistance, CountsOnlyPointsWithinThreeUnitsOfTheInside) {
  // The distance carries a sign for the side: swapping (50, 3) for (50, -3) turns -3 into 3, and
  // the hit test goes by its size alone. Rounding comes before the comparison with 3. For (5, 1)
  // on the slanted segment to (60, 80), (5 * 80 - 1 * 60) / 100 = 3.4 counts as 3 and hits, while
  // (6, 2) gives 3.6, so 4, and misses. The result is 999 wherever the foot isn't strictly between
  // the ends, so even a point right beside an end is no hit.
  const TDCPoint o{0, 0}, x100{100, 0}, d{60, 80};
  struct Case {
    TDCPoint P, A, B;
    std::int32_t Distance;
    bool On;
  } cases[] = {
      {{50, 3}, o, x100, -3, true},    {{50, -3}, o, x100, 3, true},
      {{50, 4}, o, x100, -4, false},   {{5, 1}, o, d, 3, true}, // 3.4 rounds to 3
      {{6, 2}, o, d, 4, false},                                 // 3.6 rounds to 4
      {{0, 2}, o, x100, 999, false},                            // projection on the start point
      {{100, 1}, o, x100, 999, false},                          // projection on the end point
      {{120, 0}, o, x100, 999, false}, {{7, 8}, {7, 7}, {7, 7}, 999, false}, // zero length
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DCSegmentDistance(c.P, c.A, c.B), c.Distance) << c.P.X << "," << c.P.Y;
    EXPECT_EQ(DCOnSegment(c.P, c.A, c.B), c.On) << c.P.X << "," << c.P.Y;
  }
  EXPECT_EQ(DCPerpendicularFoot({30, 7}, o, x100), (TDCPoint{30, 0}));
  // A segment without length has no direction, so the point comes back as its own foot.
  EXPECT_EQ(DCPerpendicularFoot({30, 7}, o, o), (TDCPoint{30, 7}));
  EXPECT_EQ(DCReflect({30, 7}, o, x100), (TDCPoint{30, -7}));
}

// With both ends on one vertex the constructor inserts three bends by itself. They run 20 units
// outside the rectangle: x = 200 + 20 and y = 150 + 20, joined to the centre lines at 125 and 150.
// Start and end coincide, yet the path has five points.
TEST(EdgePath, LoopEdgeGoesAroundTheRightBottomCorner) {
  TDCDiagram d;
  TDCCustomVertex *v = NewVertex(d, {100, 100, 200, 150}, 1);
  TDCCustomEdge edge(v, v, {150, 125}, {150, 125});
  EXPECT_EQ(PathOf(edge),
            (std::vector<TDCPoint>{{150, 125}, {220, 125}, {220, 170}, {150, 170}, {150, 125}}));
  // Both ends are linked into the same vertex, start first. The edge is a local declared after the
  // diagram, so it is destroyed first and can unlink its handles while the vertex still exists.
  EXPECT_EQ(v->Links, (TDCObjectList{edge.StartHandle(), edge.EndHandle()}));
  EXPECT_EQ(edge.Label()->Ratio, 0.0);
}

TEST(EdgePath, LabelKeepsItsRatioAndOffsetWhenThePathChanges) {
  TDCCustomEdge edge(nullptr, nullptr, {0, 0}, {100, 50});
  TDCAdjacent *label = edge.Label();
  EXPECT_EQ(label->Pos(), (TDCPoint{50, 25}));
  EXPECT_DOUBLE_EQ(label->Ratio, 0.5);
  // The first argument of MoveBy is the point grabbed, the second the distance. The label goes to
  // (50, 5) while its anchor stays at (50, 25), which leaves an offset of (0, -20). When the end
  // then moves to (200, 100), the anchor is put at half the path, (100, 50), and the offset is
  // added again: (100, 30).
  label->MoveBy({0, 0}, {0, -20});
  edge.EndHandle()->ShiftBy({100, 50});
  EXPECT_EQ(label->Anchor()->Pos(), (TDCPoint{100, 50}));
  EXPECT_EQ(label->Pos(), (TDCPoint{100, 30}));

  // The anchor slides along the first segment only while its foot stays inside it.
  TDCCustomEdge flat(nullptr, nullptr, {0, 0}, {100, 0});
  TDCHandle *anchor = flat.Label()->Anchor();
  // The anchor is aimed at (60, 30) and lands on the foot of that point, (60, 0), which is 0.6 of
  // the path. The next drag aims at x = 140, past the end, and is dropped as a whole instead of
  // being cut off at 100.
  anchor->MoveBy(anchor->Pos(), {10, 30});
  EXPECT_EQ(anchor->Pos(), (TDCPoint{60, 0}));
  EXPECT_DOUBLE_EQ(flat.Label()->Ratio, 0.6);
  anchor->MoveBy(anchor->Pos(), {80, 0});
  EXPECT_EQ(anchor->Pos(), (TDCPoint{60, 0}));
}

TEST(EdgePath, TextBoxesArePlacedByPositionDistanceAndAngle) {
  auto lib = MakeTestLibrary();
  // The boxes come from the style "Link", one for each text box style in it. The first sits a
  // quarter of the way along, 10 units off the line; the second sits on the path's midpoint.
  TDCEdge edge(nullptr, nullptr, {0, 0}, {100, 0}, "Link", lib.get());
  ASSERT_EQ(edge.TextBoxes().size(), 2u);
  TDCTextBox *start = edge.TextBoxes()[0];
  TDCTextBox *middle = edge.TextBoxes()[1];
  EXPECT_EQ(start->Anchor()->Pos(), (TDCPoint{25, 0}));
  EXPECT_EQ(start->Pos(), (TDCPoint{25, 10})); // 90 degrees from the segment
  EXPECT_DOUBLE_EQ(start->Ratio, 0.25);
  EXPECT_EQ(middle->Pos(), (TDCPoint{50, 0}));
  EXPECT_EQ(middle->Style().Name, "Middle");

  // They follow the path: pointing left turns the angle by pi.
  edge.EndHandle()->ShiftBy({-200, 0});
  EXPECT_EQ(start->Anchor()->Pos(), (TDCPoint{-25, 0}));
  EXPECT_EQ(start->Pos(), (TDCPoint{-25, -10}));

  // Position 1 on a path of three points takes the middle point itself, with angle 0.
  TDCStyleLibrary own;
  auto style = std::make_unique<TDCEdgeStyle>();
  style->Name = "Mid";
  auto box = std::make_unique<TDCTextboxStyle>();
  box->Position = tpMiddle;
  box->Distance = 10;
  box->Angle = 0;
  style->TextBoxStyles.push_back(std::move(box));
  own.EdgeStyles.push_back(std::move(style));
  TDCEdge bent(nullptr, nullptr, {0, 0}, {100, 100}, "Mid", &own);
  bent.InsertBend(1, {100, 0});
  // A shift by zero leaves every point where it is but still runs the path update that places the
  // text boxes, so the new bend is taken into account. With angle 0 and distance 10 the box lands
  // 10 to the right of the bend.
  bent.EndHandle()->ShiftBy({0, 0});
  EXPECT_EQ(bent.TextBoxes()[0]->Anchor()->Pos(), (TDCPoint{100, 0}));
  EXPECT_EQ(bent.TextBoxes()[0]->Pos(), (TDCPoint{110, 0}));
}

// AttachOffset returns how far the handle has to move, not where it ends up. In each row P is the
// point aimed at and Handle is the present position, and their sum with the offset must give
// Expected. A rule or kind that isn't known gives a zero offset, so the end stays put.
TEST(Attach, RulesPortsAndUnsettledCases) {
  struct Case {
    const char *Name;
    std::uint8_t Kind, Rule;
    TDCPoint P, Handle, Expected;
  } cases[] = {
      {"side midpoint above", akRule, arSideMidpoint, {50, -30}, {0, 0}, {50, 0}},
      {"side midpoint left", akRule, arSideMidpoint, {-30, 20}, {0, 0}, {0, 25}},
      {"side midpoint right", akRule, arSideMidpoint, {90, 40}, {0, 0}, {100, 25}},
      {"side midpoint below", akRule, arSideMidpoint, {50, 45}, {0, 0}, {50, 50}},
      {"centre", akRule, arCentre, {7, 3}, {0, 0}, {50, 25}},
      {"nearest side left", akRule, arNearestSide, {10, 20}, {0, 0}, {0, 20}},
      {"nearest side top", akRule, arNearestSide, {50, 5}, {0, 0}, {50, 0}},
      {"nearest point", akRule, arNearestPoint, {130, 20}, {0, 0}, {100, 20}},
      {"unknown rule stays", akRule, 9, {130, 20}, {40, 40}, {40, 40}},
      {"nearest port", akPort, 0, {0, 0}, {90, 40}, {100, 50}},
      {"unknown kind stays", 7, 0, {0, 0}, {90, 40}, {90, 40}},
  };
  for (const Case &c : cases) {
    TDCVertex v;
    v.SetRect({0, 0, 100, 50});
    v.Style().AttachKind = c.Kind;
    v.Style().AttachRule = c.Rule;
    // On the 100 x 50 rectangle these ports are (0, 25) and (100, 50). The port row shows that the
    // distance is taken from the handle and not from P: P = (0, 0) would be nearer to the first
    // port, but the handle at (90, 40) picks the second.
    v.Style().Ports = {{RelCoord(0), RelCoord(50, orNear, true)},
                       {RelCoord(0, orFar), RelCoord(0, orFar)}};
    EXPECT_EQ(DCAdd(c.Handle, v.AttachOffset(c.P, c.Handle)), c.Expected) << c.Name;
  }

  // Port attachment with an empty port list has nothing to choose from and gives a zero offset.
  TDCVertex noPorts;
  noPorts.Style().AttachKind = akPort;
  EXPECT_EQ(noPorts.AttachOffset({5, 5}, {3, 4}), (TDCPoint{0, 0}));

  // An inner rectangle without width: the clamped point is kept, nothing divides by zero.
  TDCVertex thin;
  thin.SetRect({0, 0, 100, 50});
  thin.Style().AttachRule = arNearestSide;
  // Both inner sides fall on x = 50: 50 from the near side and 100 - 50 from the far one. The
  // point (10, 20) is clamped to (50, 20).
  thin.Style().InnerLeft = RelCoord(50);
  thin.Style().InnerRight = RelCoord(-50, orFar);
  EXPECT_EQ(thin.AttachOffset({10, 20}, {0, 0}), (TDCPoint{50, 20}));

  // A vertex without a style clamps to its full rectangle: (150, -5) becomes (100, 0), and less
  // the handle (10, 10) that is (90, -10).
  TDCCustomVertex plain;
  plain.SetRect({0, 0, 100, 50});
  EXPECT_EQ(plain.AttachOffset({150, -5}, {10, 10}), (TDCPoint{90, -10}));
}

TEST(Attach, PointTowardAnotherVertex) {
  TDCVertex v;
  v.SetRect({0, 0, 100, 50});
  TDCCustomVertex right, above;
  right.SetRect({300, 0, 400, 50});
  above.SetRect({0, -300, 100, -250});
  // For the side midpoint rule the other vertex decides the side, here the right one and then the
  // top. Without another vertex the point passed in is returned unchanged.
  v.Style().AttachRule = arSideMidpoint;
  EXPECT_EQ(v.AttachPointToward({50, 25}, &right), (TDCPoint{100, 25}));
  EXPECT_EQ(v.AttachPointToward({50, 25}, &above), (TDCPoint{50, 0}));
  EXPECT_EQ(v.AttachPointToward({50, 25}, nullptr), (TDCPoint{50, 25}));
  v.Style().AttachRule = arCentre;
  EXPECT_EQ(v.AttachPointToward({7, 7}, &right), (TDCPoint{50, 25}));
  // Only the side midpoint rule looks at the other vertex. Nearest point clamps the given point,
  // (-20, 70) to (0, 50), although the other vertex lies to the right. A plain TDCCustomVertex
  // returns the point untouched, even from outside.
  v.Style().AttachRule = arNearestPoint;
  EXPECT_EQ(v.AttachPointToward({-20, 70}, &right), (TDCPoint{0, 50}));
  EXPECT_EQ(right.AttachPointToward({-20, 70}, &v), (TDCPoint{-20, 70}));
}

TEST(Attach, EdgeEndMovesOntoItsVertexAndTheLabelFollows) {
  auto lib = MakeTestLibrary();
  TDCDiagram d;
  // The vertices are made before the edge because its constructor takes pointers to both and links
  // its ends into them.
  auto *a = AddInternal(d, std::make_unique<TDCVertex>(TDCPoint{100, 100}, "Box", lib.get()), 1);
  auto *b = AddInternal(d, std::make_unique<TDCVertex>(TDCPoint{400, 100}, "Box", lib.get()), 2);
  ASSERT_EQ(a->Rect(), (TDCRect{40, 70, 160, 130}));
  auto *e = AddInternal(
      d, std::make_unique<TDCCustomEdge>(a, b, TDCPoint{100, 100}, TDCPoint{400, 100}), 3);
  // Nearest side of the inner rectangle (46, 76, 154, 124).
  d.AttachEdgeEnd(e->StartHandle(), {150, 100});
  d.AttachEdgeEnd(e->EndHandle(), {350, 100});
  EXPECT_EQ(e->StartHandle()->Pos(), (TDCPoint{154, 100}));
  EXPECT_EQ(e->EndHandle()->Pos(), (TDCPoint{346, 100}));
  EXPECT_EQ(e->Label()->Pos(), (TDCPoint{250, 100}));
  d.AttachEdgeEnd(e->Label()->Anchor(), {0, 0}); // not an edge end: nothing
  EXPECT_EQ(e->Label()->Pos(), (TDCPoint{250, 100}));
}

TEST(Border, LastSideCrossedOrNone) {
  TDCCustomVertex v;
  v.SetRect({0, 0, 100, 50});
  EXPECT_EQ(v.BorderPoint({50, -100}, {50, 25}), (TDCPoint{50, 0}));
  // This line crosses both the left and the right side, and the left one is reported. "Last"
  // therefore means the order in which the sides are checked, not the order along the line, where
  // the left side comes first.
  EXPECT_EQ(v.BorderPoint({-50, 25}, {150, 25}), (TDCPoint{0, 25}));
  // A segment wholly inside crosses no side, so callers have to be ready for an empty result. A
  // rectangle without size gives the same.
  EXPECT_FALSE(v.BorderPoint({10, 10}, {20, 20}).has_value());
  TDCCustomVertex flat;
  flat.SetRect({0, 0, 0, 0});
  EXPECT_FALSE(flat.BorderPoint({10, 10}, {20, 20}).has_value());
}

TEST(EndDecoration, WingsLieTwiceTheSizeBackAndTheSizeAside) {
  // The tip is (100, 0) and the segment runs to the right. Twice 5 back gives x = 90, and 5 to
  // each side gives y = 5 and -5.
  const auto wings = DCEndWings({100, 0}, {0, 0}, {100, 0}, 5);
  // The assertion has to be fatal, as the next lines dereference the result. A segment without
  // length has no direction and yields none.
  ASSERT_TRUE(wings);
  EXPECT_EQ(wings->W1, (TDCPoint{90, 5}));
  EXPECT_EQ(wings->W2, (TDCPoint{90, -5}));
  EXPECT_FALSE(DCEndWings({0, 0}, {3, 3}, {3, 3}, 5));
}

// A side may move only as long as more than 10 units are left. From a 20 x 20 square a move of 9
// leaves 11 and is taken, while a move of 10 is refused. Growing has no such limit, and a handle
// kind that isn't a corner changes nothing.
TEST(Resize, PlainRuleRefusesTenUnitsOrLess) {
  struct Case {
    std::uint8_t Handle;
    TDCPoint M;
    TDCRect Expected;
  } cases[] = {
      {hkTopLeft, {10, 0}, {0, 0, 20, 20}}, // 10 is not less than 20 - 10
      {hkTopLeft, {9, -5}, {9, -5, 20, 20}},     {hkTopRight, {-10, 0}, {0, 0, 20, 20}},
      {hkTopRight, {5, 9}, {0, 9, 25, 20}},      {hkBottomLeft, {0, -10}, {0, 0, 20, 20}},
      {hkBottomRight, {-9, -9}, {0, 0, 11, 11}}, {hkAnchor, {5, 5}, {0, 0, 20, 20}},
  };
  for (const Case &c : cases) {
    TDCCustomVertex v;
    v.SetRect({0, 0, 20, 20});
    v.ResizeBy(c.M, c.Handle);
    EXPECT_EQ(v.Rect(), c.Expected) << int(c.Handle) << " " << c.M.X << "," << c.M.Y;
    // The corner handles must be moved along with the rectangle, whether or not the resize was
    // accepted.
    EXPECT_EQ(v.CornerHandle(hkBottomRight)->Pos(), c.Expected.BottomRight());
  }
}

TEST(Resize, StyledModesAndReattachedEnds) {
  auto lib = MakeTestLibrary();
  TDCVertex fixed({100, 100}, "Fixed", lib.get());
  const TDCRect before = fixed.Rect();
  // The drag goes through the corner handle, which passes it on to its vertex; the fixed mode is
  // respected on that route too.
  fixed.CornerHandle(hkBottomRight)->MoveBy({0, 0}, {30, 30});
  EXPECT_EQ(fixed.Rect(), before);

  TDCVertex prop;
  prop.SetRect({0, 0, 100, 50});
  prop.Style().ResizeMode = rmProportional;
  // The larger part of the move leads and the other is derived from the proportion 100 : 50. Here
  // 40 down gives 40 * 2 = 80 to the right, so the size becomes 180 x 90.
  prop.ResizeBy({10, 40}, hkBottomRight);
  EXPECT_EQ(prop.Rect(), (TDCRect{0, 0, 180, 90}));
  prop.ResizeBy({-20, 5}, hkTopRight); // |M.x| >= |M.y|: M.y = -Round(M.x / 2) = 10
  EXPECT_EQ(prop.Rect(), (TDCRect{0, 10, 160, 90}));

  TDCVertex flat;
  flat.SetRect({0, 0, 100, 0});
  flat.Style().ResizeMode = rmProportional;
  flat.ResizeBy({20, 30}, hkBottomRight); // no proportion without a height: free
  EXPECT_EQ(flat.Rect(), (TDCRect{0, 0, 120, 30}));

  TDCDiagram d;
  auto *v = AddInternal(d, std::make_unique<TDCVertex>(TDCPoint{50, 25}), 1);
  v->SetRect({0, 0, 100, 50});
  auto *other = NewVertex(d, {300, 0, 400, 50}, 2);
  auto *e = AddInternal(
      d, std::make_unique<TDCCustomEdge>(v, other, TDCPoint{100, 25}, TDCPoint{300, 25}), 3);
  // The right side moves from 100 to 80 and the edge's start goes with it. The label is placed at
  // the new middle, (80 + 300) / 2 = 190, unlike after a plain SetRect, which leaves it alone.
  v->ResizeBy({-20, 0}, hkBottomRight);
  EXPECT_EQ(e->StartHandle()->Pos(), (TDCPoint{80, 25}));
  EXPECT_EQ(e->Label()->Pos(), (TDCPoint{190, 25})); // re-attaching re-placed the label
}

TEST(HitTest, VerticesHandlesLabelsAndSegments) {
  TDCCustomVertex v;
  v.SetRect({0, 0, 100, 50});
  EXPECT_EQ(v.HitTest({50, 25}), &v);
  // Handles are asked before the body and reach 4 units around their corner. So (-3, -3) hits
  // although it is outside the rectangle, and (2, 48) gives the handle although it is inside.
  EXPECT_EQ(v.HitTest({-3, -3}), v.CornerHandle(hkTopLeft));
  EXPECT_EQ(v.HitTest({2, 48}), v.CornerHandle(hkBottomLeft));
  EXPECT_EQ(v.HitTest({-5, -5}), nullptr);
  EXPECT_TRUE(v.InRect({0, 0, 100, 50}));
  // A vertex is in a rectangle only if all of it is; shared borders count, but one unit sticking
  // out is enough to fail.
  EXPECT_FALSE(v.InRect({1, 0, 100, 50}));

  // The order is label, anchor, end handles and then the line. Label and anchor share (50, 0), and
  // the label wins there; two units further on only the anchor's handle is hit. The line itself
  // answers up to 3 units away, as DCOnSegment does.
  TDCCustomEdge e(nullptr, nullptr, {0, 0}, {100, 0});
  EXPECT_EQ(e.HitTest({50, 0}), e.Label()); // its empty bounds sit on its point
  EXPECT_EQ(e.HitTest({52, 3}), e.Label()->Anchor());
  EXPECT_EQ(e.HitTest({2, 1}), e.StartHandle());
  EXPECT_EQ(e.HitTest({30, 3}), &e);
  EXPECT_EQ(e.HitTest({30, 4}), nullptr);

  auto lib = MakeTestLibrary();
  TDCEdge styled(nullptr, nullptr, {0, 0}, {100, 0}, "Link", lib.get());
  // The bounds are set by hand to give the texts a known area. The point (45, 2) is inside the
  // label's bounds but just left of the handles around (50, 0), which begin at x = 46.
  styled.Label()->Bounds = {40, -10, 60, 10};
  styled.TextBoxes()[0]->Bounds = {20, 5, 30, 15};
  EXPECT_EQ(styled.HitTest({25, 10}), styled.TextBoxes()[0]);
  EXPECT_EQ(styled.HitTest({45, 2}), &styled); // the own label is not tested
}

TEST(Bends, AddRemoveMoveAndRightAngle) {
  TDCCustomEdge e(nullptr, nullptr, {0, 0}, {100, 0});
  // A bend is accepted only on the line: (40, 60) is ignored, and (40, 2) is within reach and
  // inserted at its foot, (40, 0).
  e.AddBend({40, 60});
  EXPECT_EQ(e.Points().size(), 2u);
  e.AddBend({40, 2});
  EXPECT_EQ(PathOf(e), (std::vector<TDCPoint>{{0, 0}, {40, 0}, {100, 0}}));
  // The two ends can't be removed, so a path keeps at least two points. After the real removal
  // below, the pointer to that bend is no longer valid.
  e.RemoveBend(e.EndHandle());
  e.RemoveBend(e.StartHandle());
  EXPECT_EQ(e.Points().size(), 3u);
  e.RemoveBend(e.Points()[1]);
  EXPECT_EQ(e.Points().size(), 2u);

  // The grabbed point (50, 2) is near the line, so all points move by (0, 10).
  e.MoveBy({50, 2}, {0, 10});
  EXPECT_EQ(PathOf(e), (std::vector<TDCPoint>{{0, 10}, {100, 10}}));
  e.MoveBy({50, 50}, {0, 10}); // a drag away from the segments moves nothing
  EXPECT_EQ(PathOf(e), (std::vector<TDCPoint>{{0, 10}, {100, 10}}));

  // The end is now (100, 50), and (50, 30) lies exactly on the slanted line. MakeRightAngle puts
  // that bend in the corner with the start's x and the end's y: (0, 50).
  e.EndHandle()->ShiftBy({0, 40});
  e.AddBend({50, 30});
  e.MakeRightAngle();
  EXPECT_EQ(PathOf(e), (std::vector<TDCPoint>{{0, 10}, {0, 50}, {100, 50}}));

  auto lib = MakeTestLibrary();
  // The flag is cleared before the edge takes its style. The point (50, 0) lies on the line, so
  // nothing but the flag can refuse the bend.
  lib->EdgeStyles[0]->BendsAllowed = false;
  TDCEdge fixed(nullptr, nullptr, {0, 0}, {100, 0}, "Link", lib.get());
  fixed.AddBend({50, 0});
  EXPECT_EQ(fixed.Points().size(), 2u);
}

TEST(Grid, OffsetsAndSnapping) {
  struct Case {
    // Each offset leads to the nearest multiple of the step, and a tie goes toward zero: 25 and
    // -25 both go to 0, and 75 goes to 50, not 100. A step of 0 means no grid and gives 0 instead
    // of a division by zero.
    std::int32_t V, Step, Offset;
  } cases[] = {{24, 50, -24}, {25, 50, -25}, {26, 50, 24}, {-30, 50, -20},
               {-25, 50, 25}, {75, 50, -25}, {100, 50, 0}, {7, 0, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(DCGridOffset(c.V, c.Step), c.Offset) << c.V;

  TDCDiagram d;
  d.SnapToGrid = true;
  // Both vertices start at (76, 49, 176, 99), but they snap by different points. The plain one
  // moves its centre from (126, 74) to (150, 50), the styled one its top-left corner from (76, 49)
  // to (100, 50).
  auto *plain = AddInternal(d, std::make_unique<TDCCustomVertex>(TDCPoint{126, 74}), 1);
  auto *styled = AddInternal(d, std::make_unique<TDCVertex>(TDCPoint{126, 74}), 2);
  auto *e = AddInternal(
      d, std::make_unique<TDCCustomEdge>(plain, styled, TDCPoint{126, 74}, TDCPoint{126, 74}), 3);
  e->InsertBend(1, {61, 139});
  d.SnapObjects(TDCObjectList{plain, styled});
  EXPECT_EQ(plain->Rect(), (TDCRect{100, 25, 200, 75}));    // centre onto the grid
  EXPECT_EQ(styled->Rect().TopLeft(), (TDCPoint{100, 50})); // snap point: top-left
  const TDCPoint label = e->Label()->Pos();
  // Of a selected edge the bend snaps, from (61, 139) to (50, 150), while a selected label keeps
  // its place.
  d.SnapObjects(TDCObjectList{e, e->Label()});
  EXPECT_EQ(e->Points()[1]->Pos(), (TDCPoint{50, 150}));
  EXPECT_EQ(e->Label()->Pos(), label);

  d.SnapToGrid = false;
  d.SnapObjects(plain);
  // With snapping on, this move by 3 would be undone, as the centre would return from (153, 53) to
  // (150, 50).
  plain->MoveBy({0, 0}, {3, 3});
  d.SnapObjects(plain);
  EXPECT_EQ(plain->Rect().TopLeft(), (TDCPoint{103, 28}));
}

} // namespace
