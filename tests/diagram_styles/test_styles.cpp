// Styles and items: placing items, vertex layout, links, look-ups and copying.
#include "DCStyles.h"
#include "StyleFixtures.h"

#include <gtest/gtest.h>

namespace {

// Appends the item, so calls fix the order that Layout and the Find methods see. The style owns
// it; the returned pointer stays valid when more items are added, but not after ListItems.clear().
TDCListDataItem *AddList(TDCVertexStyle &Style, const std::string &Name, bool Visible,
                         const std::string &Link = "   <none>") {
  auto item = std::make_unique<TDCListDataItem>();
  item->Name = Name;
  item->Visible = Visible;
  item->Link.SetText(Link);
  Style.ListItems.push_back(std::move(item));
  return Style.ListItems.back().get();
}

// Top and Bottom are percentages of the vertex height, whereas LinkTop is an absolute offset in
// the units of the vertex rectangle.
struct Band {
  std::int32_t Top, Bottom, LinkTop;
};

// Also checks what a placed list item must have whatever its band: full width, and top and bottom
// given in percent. The EXPECT macros don't stop the test, so a band is returned even when one of
// them fails.
Band BandOf(const TDCListDataItem &Item) {
  EXPECT_EQ(Item.Left, RelCoord(0, orNear));
  EXPECT_EQ(Item.Right, RelCoord(0, orFar));
  EXPECT_TRUE(Item.Top.Percent && Item.Bottom.Percent);
  EXPECT_EQ(Item.Top.Origin, orNear);
  return {Item.Top.Value, Item.Bottom.Value, Item.LinkTop};
}

bool operator==(const Band &A, const Band &B) {
  return A.Top == B.Top && A.Bottom == B.Bottom && A.LinkTop == B.LinkTop;
}

// Lets EXPECT_EQ print a readable band on failure; it stands in Band's own namespace so that
// argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &Out, const Band &B) {
  return Out << "(" << B.Top << "%, " << B.Bottom << "%, link " << B.LinkTop << ")";
}

} // namespace

TEST(DCStyles, ItemRectanglesByTheItemRule) {
  const TDCRect vertex{10, 20, 110, 70}; // 100 x 50

  TDCDrawItem fill;
  // Results are relative to the vertex corner: the vertex starts at (10, 20), yet the filled
  // rectangle starts at (0, 0).
  EXPECT_EQ(fill.CalcRect(vertex, 0, 0), (TDCRect{0, 0, 100, 50})) << "fills by default";
  fill.Left = RelCoord(10, orNear, true);
  fill.Top = RelCoord(-5, orCentre);
  fill.Right = RelCoord(-10, orFar);
  fill.Bottom = RelCoord(0, orCentre);
  // Left is 10% of 100 = 10, top 25 - 5 = 20, right 100 - 10 = 90 and bottom the centre, 25. The
  // content size 999 has no effect because neither extent is automatic.
  EXPECT_EQ(fill.CalcRect(vertex, 999, 999), (TDCRect{10, 20, 90, 25}));

  TDCBitmapItem bitmap;
  EXPECT_EQ(bitmap.CalcRect(vertex, 0, 0), (TDCRect{0, 0, 0, 0})) << "no size until set";

  // Auto-sized data items: the extent follows the content, placed by the near coordinate.
  struct Case {
    TDCRelCoord Left, Top;
    TDCRect Expected;
  };
  // With content 30 x 11, a near coordinate places the leading edge, a centre one the middle and a
  // far one the trailing edge. Row two: left 50 + 5 - 15 = 40, top 25 - 5.5 = 19.5. Row three:
  // left 100 - 5 - 30 = 65, top 50 - 1 - 11 = 38.
  const Case cases[] = {
      {RelCoord(5, orNear), RelCoord(2, orNear), {5, 2, 35, 13}},
      {RelCoord(5, orCentre), RelCoord(0, orCentre), {40, 20, 70, 31}}, // Round(19.5) = 20
      {RelCoord(-5, orFar), RelCoord(-1, orFar), {65, 38, 95, 49}},
      {RelCoord(10, orNear, true), RelCoord(50, orNear, true), {10, 25, 40, 36}},
  };
  for (const auto &c : cases) {
    TDCDataItem data;
    data.AutoWidth = data.AutoHeight = true;
    data.Left = c.Left;
    data.Top = c.Top;
    data.Right = RelCoord(1234); // ignored
    EXPECT_EQ(data.CalcRect(vertex, 30, 11), c.Expected);
  }
  TDCDataItem fixed;
  // The two flags work independently: the width still fills the vertex while the height follows
  // the content.
  fixed.AutoHeight = true;
  EXPECT_EQ(fixed.CalcRect(vertex, 30, 11), (TDCRect{0, 0, 100, 11}));
}

TEST(DCStyles, LayoutSharesTheHeightAmongVisibleListItems) {
  TDCVertexStyle style;
  AddList(style, "a", true);
  AddList(style, "hidden", false);
  AddList(style, "b", true);
  AddList(style, "c", true);
  // Three visible items share 100%: the tops are the rounded thirds 0, 33 and 67, and each band is
  // 33 high, which leaves a gap between 66 and 67. The hidden item uses up no share, so "b" gets
  // the same band.
  style.Layout({0, 0, 100, 300});
  EXPECT_EQ(BandOf(*style.ListItems[0]), (Band{0, 33, 0}));
  EXPECT_EQ(BandOf(*style.ListItems[1]), (Band{33, 66, 0}))
      << "an invisible item gets the next band";
  EXPECT_EQ(BandOf(*style.ListItems[2]), (Band{33, 66, 0}));
  EXPECT_EQ(BandOf(*style.ListItems[3]), (Band{67, 100, 0}));

  // With no visible list item nothing is placed.
  TDCVertexStyle none;
  auto *item = AddList(none, "x", false);
  item->Top = RelCoord(7);
  none.Layout({0, 0, 100, 300});
  // The coordinate set beforehand survives, which shows that Layout left the item alone.
  EXPECT_EQ(item->Top, RelCoord(7));
}

TEST(DCStyles, LayoutTakesTheLinkOffsetFromTheFirstVisibleListItem) {
  TDCVertexStyle style;
  auto header = std::make_unique<TDCDrawItem>();
  header->Name = "Header";
  header->Bottom = RelCoord(20);
  style.DrawItems.push_back(std::move(header));
  auto logo = std::make_unique<TDCBitmapItem>();
  logo->Name = "Logo";
  logo->Bottom = RelCoord(30);
  style.BitmapItems.push_back(std::move(logo));
  auto data = std::make_unique<TDCDataItem>();
  data->Name = "Data";
  style.DataItems.push_back(std::move(data));

  struct Case {
    const char *Link;
    std::int32_t LinkTop;
  };
  // Only a "DI" link to an existing draw item yields that item's bottom, here 20. The logo and the
  // data item exist too, but links to them give 0, as do an unknown name and an unknown kind.
  const Case cases[] = {
      {"DI Header", 20}, {"BI Logo", 0},   {"Dt Data", 0},
      {"DI Missing", 0}, {"XX Header", 0}, {"   <none>", 0},
  };
  for (const auto &c : cases) {
    style.ListItems.clear();
    AddList(style, "before", false, "DI Header"); // precedes the first visible: no effect
    AddList(style, "list", true, c.Link);
    AddList(style, "list2", true, "DI Header"); // second visible: no effect
    style.Layout({0, 0, 100, 200});
    // The one offset goes to all list items, including the hidden one that stands before the item
    // supplying it.
    for (const auto &item : style.ListItems)
      EXPECT_EQ(item->LinkTop, c.LinkTop) << c.Link;
  }
  // Layout also stores the resolved bottom in the draw item itself.
  EXPECT_EQ(style.DrawItems[0]->LayoutBottom, 20);

  // Invisible items right after the first visible one set the offset again.
  style.ListItems.clear();
  AddList(style, "list", true, "DI Header");
  // Unlike "before" above, this hidden item follows the first visible one, so its empty link
  // replaces the offset 20 by 0.
  AddList(style, "hidden", false, "   <none>");
  style.Layout({0, 0, 100, 200});
  EXPECT_EQ(style.ListItems[0]->LinkTop, 0);

  // The draw item's bottom follows the rectangle.
  style.DrawItems[0]->Bottom = RelCoord(10, orNear, true);
  style.ListItems.clear();
  AddList(style, "list", true, "DI Header");
  // The height is 350 - 100 = 250, and 10% of it is 25; the rectangle's own top of 100 is not
  // added in.
  style.Layout({0, 100, 100, 350});
  EXPECT_EQ(style.ListItems[0]->LinkTop, 25);
}

TEST(DCStyles, LinkTextForm) {
  TDCItemLink link;
  EXPECT_TRUE(link.IsNone());
  EXPECT_EQ(link.Text(), "   <none>");

  struct Case {
    const char *Text, *Kind, *Name;
  };
  const Case cases[] = {
      {"DI Header", "DI", "Header"},
      {"Dt a b", "Dt", "a b"},
      {"BI", "BI", ""},
      {"BI ", "BI", ""},
      {"B", "B ", ""},
      {"", "  ", ""},
      {"   <none>", "  ", "<none>"},
  };
  for (const auto &c : cases) {
    link.SetText(c.Text);
    EXPECT_EQ(link.KindCode, c.Kind) << c.Text;
    EXPECT_EQ(link.Name, c.Name) << c.Text;
  }
  link.SetText("   <none>");
  EXPECT_TRUE(link.IsNone());
}

TEST(DCStyles, FindReturnsTheLastItemOfThatNameExactly) {
  TDCVertexStyle style;
  AddList(style, "Felder", true)->Title = "first";
  AddList(style, "Felder", true)->Title = "second";
  AddList(style, "Other", true);
  ASSERT_NE(style.FindListItem("Felder"), nullptr);
  // With duplicate names the later item wins.
  EXPECT_EQ(style.FindListItem("Felder")->Title, "second");
  EXPECT_EQ(style.FindListItem("felder"), nullptr);
  // Each look-up searches its own kind of item only, so a list item's name isn't found among the
  // draw items.
  EXPECT_EQ(style.FindDrawItem("Felder"), nullptr);
  EXPECT_EQ(style.FindDataItem(""), nullptr);
  EXPECT_EQ(style.FindBitmapItem("Other"), nullptr);
}

TEST(DCStyles, DataListsAndLineImages) {
  TDCListDataItem item;
  // Two images make 0 and 1 the only valid indexes, so "D=2" is out of range.
  item.Images.Images.resize(2);
  for (const char *line : {"A=1", "B=-1", "C=x", "A=0", "D=2", "E=0=1", "noequals", "F= 1"})
    item.Lines.Add(line);
  EXPECT_EQ(TDCDataList::NameOf("E=0=1"), "E");
  EXPECT_EQ(TDCDataList::ValueOf("E=0=1"), "0=1");
  EXPECT_EQ(TDCDataList::NameOf("noequals"), "");
  // The value is looked up by the line's name, so the fourth line, "A=0", gets 1 from "A=1".
  // Values that aren't plain numbers, such as "x", "0=1" and " 1" with its blank, give -1, as does
  // a line without a name.
  const std::int32_t expected[] = {1, -1, -1, 1 /* first line named A */, -1, -1, -1, -1};
  for (std::size_t i = 0; i < item.Lines.Lines.size(); ++i)
    EXPECT_EQ(item.LineImageIndex(i), expected[i]) << item.Lines[i];
}

TEST(DCStyles, DataItemPieces) {
  TDCDataItem item;
  item.Text = "a||b|";
  item.Separator = "|";
  EXPECT_EQ(item.Pieces(), (std::vector<std::string>{"a||b|"})) << "mode 0: one piece";
  item.TextMode = tmSeparated;
  // Empty pieces are kept, both between adjacent separators and after a trailing one.
  EXPECT_EQ(item.Pieces(), (std::vector<std::string>{"a", "", "b", ""}));
  item.Separator = "";
  // An empty separator can't split anything, so the whole text comes back as one piece even in
  // separated mode.
  EXPECT_EQ(item.Pieces(), (std::vector<std::string>{"a||b|"}));
  item.Text = "x--y";
  item.Separator = "--";
  EXPECT_EQ(item.Pieces(), (std::vector<std::string>{"x", "y"}));
}

TEST(DCStyles, AssignReplacesEverythingButWorkingValues) {
  TDCStyleLibrary library;
  dcfixture::BuildSampleLibrary(library);
  TDCVertexStyle &source = *library.VertexStyles[0];
  source.Layout({0, 0, 120, 300});
  // Working values are made non-zero in the source; otherwise the zeros expected in the copy would
  // prove nothing.
  source.ListItems[0]->LinkTop = 77;
  source.DataItems[0]->LineCount = 4;
  int calls = 0;
  source.OnGetData = [&](std::int32_t, const std::string &, TDCDataObject *) {
    ++calls;
    return std::string("text");
  };

  TDCVertexStyle copy;
  // Gives the target contents of its own, so that the comparison fails if Assign appends instead
  // of replacing.
  AddList(copy, "old", true);
  copy.Ports.push_back({});
  copy.Assign(&source);
  dcfixture::ExpectSameVertexStyle(source, copy);
  EXPECT_EQ(copy.ListItems.size(), 2u) << "the old item is gone";
  EXPECT_NE(copy.ListItems[0].get(), source.ListItems[0].get()) << "items are copies";
  EXPECT_EQ(copy.DrawItems[0]->LayoutBottom, 0);
  EXPECT_EQ(copy.ListItems[0]->LinkTop, 0);
  EXPECT_EQ(copy.ListItems[0]->LineIndex, -1) << "LineIndex is not copied";
  EXPECT_EQ(copy.DataItems[0]->LineCount, 0);
  // Must be an ASSERT: calling an empty std::function in the next line would throw.
  ASSERT_TRUE(copy.OnGetData);
  copy.OnGetData(1, "x", nullptr);
  EXPECT_EQ(calls, 1);

  // The copy lives on when the library changes.
  source.ListItems[0]->Lines.Add("NEW=1");
  EXPECT_EQ(copy.ListItems[0]->Lines.Count(), 3);

  // Assigning null leaves the style as it was.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Name, "Box");

  TDCEdgeStyle edge;
  edge.TextBoxStyles.push_back(std::make_unique<TDCTextboxStyle>());
  edge.Assign(library.EdgeStyles[0].get());
  dcfixture::ExpectSameEdgeStyle(*library.EdgeStyles[0], edge);
  EXPECT_EQ(edge.Note, "") << "the note is not copied";
}

TEST(DCStyles, ShapeGeometryOfDrawAndBitmapItems) {
  TDCDrawItem diamond;
  diamond.Right = RelCoord(100);
  diamond.Bottom = RelCoord(50);
  // Corners run left, top, right, bottom, each at the middle of a side of the item's rectangle.
  const auto corners = diamond.DiamondPoints({0, 0, 200, 100});
  EXPECT_EQ(corners[0], (TDCPoint{0, 25}));
  EXPECT_EQ(corners[1], (TDCPoint{50, 0}));
  EXPECT_EQ(corners[2], (TDCPoint{100, 25}));
  EXPECT_EQ(corners[3], (TDCPoint{50, 50}));
  diamond.Right = RelCoord(5);
  diamond.Bottom = RelCoord(3);
  // Width 5 has its middle at 2.5, which rounds to the even 2, giving x = 10 + 2.
  EXPECT_EQ(diamond.DiamondPoints({10, 20, 200, 100})[1], (TDCPoint{12, 20})) << "Round(2.5)";

  // Polygon corners: item rule against the whole vertex, from the item's corner.
  TDCDrawItem polygon;
  polygon.Left = RelCoord(10);
  polygon.Top = RelCoord(5);
  polygon.Points = {{RelCoord(0), RelCoord(0)},
                    {RelCoord(50, orNear, true), RelCoord(0, orCentre)},
                    {RelCoord(-1, 9), RelCoord(7, 9)}}; // odd origins: x far, y 0
  // The item's corner is (100 + 10, 200 + 5) = (110, 205) and the vertex measures 200 x 100. The
  // second point adds 50% of 200 and the centre 50: (210, 255). The third adds 200 - 1 = 199 in x
  // and nothing in y, its 7 being ignored: (309, 205).
  EXPECT_EQ(polygon.PolygonPoints({100, 200, 300, 300}),
            (std::vector<TDCPoint>{{110, 205}, {210, 255}, {309, 205}}));
  polygon.Points.resize(30);
  // Surplus points are cut off at the limit rather than refused.
  EXPECT_EQ(polygon.PolygonPoints({0, 0, 10, 10}).size(), DCMaxPolygonPoints);

  struct Case {
    std::int32_t BitmapW, BitmapH;
    bool KeepAspect;
    TDCRect Expected;
  };
  // The picture is fitted into the 40 x 40 item and stays at its upper left corner, (10, 20),
  // instead of being centred. Without KeepAspect it is stretched over the whole item.
  const Case cases[] = {
      {20, 10, true, {10, 20, 50, 40}}, // rb 2 > rr 1: height Round(40 / 2)
      {10, 20, true, {10, 20, 30, 60}}, // rb 0.5 < rr 1: width Round(40 * 0.5)
      {20, 20, true, {10, 20, 50, 60}}, {20, 10, false, {10, 20, 50, 60}},
      {0, 0, true, {10, 20, 50, 60}}, // an empty bitmap keeps the item's size
  };
  for (const auto &c : cases) {
    TDCBitmapItem bitmap;
    bitmap.Right = RelCoord(40);
    bitmap.Bottom = RelCoord(40);
    bitmap.KeepAspect = c.KeepAspect;
    bitmap.Bitmap.SetSize(c.BitmapW, c.BitmapH);
    EXPECT_EQ(bitmap.PictureRect({10, 20, 500, 500}), c.Expected)
        << c.BitmapW << "x" << c.BitmapH << " keep " << c.KeepAspect;
  }
}
