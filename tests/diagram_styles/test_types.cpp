// Rounding, relative coordinates and colours of the diagram kit.
#include "DCTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Table-driven checks of the coordinate and colour arithmetic, where each expected number pins
// down one rounding or edge rule. The rounding cases come first because both coordinate rules
// depend on them: the object rule places a coordinate inside an interval, while the item rule
// gives an offset within a length. The tests share no data, but the system colour resolver lives
// outside them, so the test that replaces it also has to put it back.
TEST(DCTypes, RoundHalvesToEvenAndTruncTowardZero) {
  struct Case {
    double Value;
    std::int32_t Round, Trunc;
  };
  const Case cases[] = {
      {0.5, 0, 0},    {1.5, 2, 1},         {2.5, 2, 2},         {3.5, 4, 3},    {-0.5, 0, 0},
      {-1.5, -2, -1}, {-2.5, -2, -2},      {2.4999, 2, 2},      {2.5001, 3, 2}, {-1.7, -2, -1},
      {1.7, 2, 1},    {100.0 / 3, 33, 33}, {200.0 / 3, 67, 66},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DCRound(c.Value), c.Round) << c.Value;
    EXPECT_EQ(DCTrunc(c.Value), c.Trunc) << c.Value;
  }
  // Out of range saturates instead of being undefined.
  EXPECT_EQ(DCRound(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(DCRound(-1e12), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(DCRound(std::nan("")), 0);
}

// A near origin counts from A and a far one from B, while centre starts at A plus the truncated
// half of B - A. With Percent set, the value is first turned into a rounded share of the interval:
// -25 percent of 0 to 80 is -20, and from the far end that gives 60.
TEST(DCTypes, ObjectRuleResolvesAgainstAnInterval) {
  struct Case {
    TDCRelCoord C;
    std::int32_t A, B, Expected;
  };
  const Case cases[] = {
      {RelCoord(10, orNear), 100, 200, 110},
      {RelCoord(10, orCentre), 100, 201, 160}, // base 100 + Trunc(50.5)
      {RelCoord(0, orCentre), 200, 101, 151},  // Trunc(-49.5) = -49
      {RelCoord(-10, orFar), 100, 200, 190},
      {RelCoord(-10, 7), 100, 200, 190},        // any other origin counts as far
      {RelCoord(50, orNear, true), 0, 101, 50}, // Round(50.5) = 50
      {RelCoord(50, orNear, true), 0, 103, 52}, // Round(51.5) = 52
      {RelCoord(-25, orFar, true), 0, 80, 60},
      {RelCoord(10, orCentre, true), -50, 50, 10},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.C.Resolve(c.A, c.B), c.Expected)
        << c.C.Value << "/" << int(c.C.Origin) << "/" << int(c.C.Percent) << " in [" << c.A << ","
        << c.B << "]";

  // Each axis resolves by itself: x is 10 + Trunc(50.5) = 60 and y is the far edge, 70.
  const TDCPointObj port{RelCoord(0, orCentre), RelCoord(0, orFar)};
  EXPECT_EQ(port.Resolve({10, 20, 111, 70}), (TDCPoint{60, 70}));
}

// Unlike the object rule, centre here rounds the half length instead of truncating it, so a length
// of 103 gives 52 and not 51.
TEST(DCTypes, ItemRuleGivesAnOffsetFromTheNearEdge) {
  struct Case {
    TDCRelCoord C;
    std::int32_t N, Expected;
  };
  const Case cases[] = {
      {RelCoord(10, orNear), 100, 10},
      {RelCoord(0, orCentre), 101, 50}, // Round(50.5)
      {RelCoord(0, orCentre), 103, 52}, // Round(51.5)
      {RelCoord(-5, orFar), 100, 95},
      {RelCoord(-5, 9), 100, 95}, // other origins count as far
      {RelCoord(50, orNear, true), 101, 50},
      {RelCoord(50, orCentre, true), 101, 100}, // v = 50, Round(50 + 50.5)
      {RelCoord(-10, orFar, true), 50, 45},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.C.ItemOffset(c.N), c.Expected)
        << c.C.Value << "/" << int(c.C.Origin) << "/" << int(c.C.Percent) << " in " << c.N;
}

TEST(DCTypes, ColoursAndSystemColours) {
  EXPECT_EQ(MakeColor(255, 0, 0), clRed);
  EXPECT_EQ(MakeColor(0, 0, 255), clBlue);
  // Blue sits in the highest of the three bytes and red in the lowest, so 0xFFFF00 is full blue
  // and green without red.
  EXPECT_EQ(BlueOf(0xFFFF00), 255);
  EXPECT_EQ(RedOf(0xFFFF00), 0);
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_TRUE(IsSystemColor(clBtnFace));

  EXPECT_EQ(ResolveColor(0x123456), 0x123456u);
  EXPECT_EQ(ResolveColor(clWindowText), clBlack);
  EXPECT_EQ(ResolveColor(clWindow), clWhite);
  EXPECT_EQ(ResolveColor(clSystemColor | 200), clBlack) << "unknown numbers resolve to black";

  // The resolver receives the bare number without the system colour flag: clBtnFace arrives as 15
  // and comes back as 0xAB000F.
  SetSystemColorResolver([](std::uint8_t Number) { return TDCColor{0xAB0000u + Number}; });
  EXPECT_EQ(ResolveColor(clBtnFace), 0xAB000Fu);
  // A null resolver brings the built-in colours back; without this call the replacement would stay
  // in force for later code in the process.
  SetSystemColorResolver(nullptr);
  EXPECT_EQ(ResolveColor(clWindow), clWhite);
}

TEST(DCTypes, RectangleOperations) {
  const TDCRect r{10, 20, 110, 70};
  // Width is the plain difference 110 - 10, although Contains accepts both edges.
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_TRUE(r.Contains(TDCPoint{110, 70})) << "boundary included";
  EXPECT_FALSE(r.Contains(TDCPoint{111, 70}));
  EXPECT_TRUE(r.Contains(TDCRect{10, 20, 110, 70}));
  EXPECT_FALSE(r.Contains(TDCRect{9, 20, 110, 70}));
  EXPECT_EQ((TDCRect{5, 9, 1, 2}).Normalized(), (TDCRect{1, 2, 5, 9}));
  EXPECT_EQ(r.United(TDCRect{0, 30, 50, 90}), (TDCRect{0, 20, 110, 90}));
  EXPECT_EQ(r.United(TDCPoint{200, 0}), (TDCRect{10, 0, 200, 70}));
  EXPECT_EQ(r.Inflated(10), (TDCRect{0, 10, 120, 80}));
  EXPECT_EQ(PercentOf(33, 150), 50); // 49.5 rounds to even
}
