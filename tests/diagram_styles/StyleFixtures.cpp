/*
 * Builds a sample style library, writes the stored form of any library by hand, and compares two
 * libraries field by field. The writing goes from StoredLayout through one function per record
 * down to pens, brushes, fonts and coordinates, each appending to the same TDCWriter, so the order
 * of the calls is the format. The version number decides which later fields a vertex record has.
 * Comparison follows the same nesting from library to style to item and matches by position, not
 * by name.
 */
#include "StyleFixtures.h"

#include <gtest/gtest.h>

namespace dcfixture {

namespace {

// Within the sizes used here every pixel gets its own colour, since x * 7 + y is different for
// each while the height is at most 7. Swapped axes or a shifted read therefore show up. The last
// pixel of a 3 x 2 picture has the factor 2 * 7 + 1 = 15. Sums may run past 24 bits, so colours
// have to be stored at full width.
TDCPicture Picture(std::int32_t W, std::int32_t H, TDCColor Seed) {
  TDCPicture p;
  p.SetSize(W, H);
  for (std::int32_t x = 0; x < W; ++x)
    for (std::int32_t y = 0; y < H; ++y)
      p.SetPixel(x, y, Seed + 0x010203u * (x * 7 + y));
  return p;
}

// --- The stored layout, spelled out value by value. -------------------------------------

void Coord(TDCWriter &W, const TDCRelCoord &C) {
  // A coordinate is always three integers, with the percent flag as a number and not as a boolean.
  W.WriteInteger(C.Value);
  W.WriteInteger(C.Percent);
  W.WriteInteger(C.Origin);
}

void Pen(TDCWriter &W, const TDCPen &P) {
  // The writer takes signed integers, so colours are cast. A colour with its top bit set is stored
  // as a negative number with the same 32 bits.
  W.WriteInteger(static_cast<std::int32_t>(P.Color));
  W.WriteInteger(P.Width);
  W.WriteInteger(P.Style);
}

void Brush(TDCWriter &W, const TDCBrush &B) {
  W.WriteInteger(static_cast<std::int32_t>(B.Color));
  W.WriteInteger(B.Style);
}

void Font(TDCWriter &W, const TDCFont &F) {
  // Size comes before colour, and the four flags follow as booleans in this fixed order.
  W.WriteString(F.Name);
  W.WriteInteger(F.Size);
  W.WriteInteger(static_cast<std::int32_t>(F.Color));
  W.WriteBoolean(F.Bold);
  W.WriteBoolean(F.Italic);
  W.WriteBoolean(F.Underline);
  W.WriteBoolean(F.StrikeOut);
}

// Pixels are stored column by column: a 3 x 2 picture gives (0,0), (0,1), (1,0) and so on. No size
// or count is written here, so the caller has to store width and height first, or a reader can't
// tell where the pixels end.
void Pixels(TDCWriter &W, const TDCPicture &P, std::int32_t Width, std::int32_t Height) {
  for (std::int32_t x = 0; x < Width; ++x)
    for (std::int32_t y = 0; y < Height; ++y)
      W.WriteInteger(static_cast<std::int32_t>(P.Pixel(x, y)));
}

// This prefix opens each draw, data, list and bitmap item. Text box styles don't use it; they
// store a name and a position code instead.
void Header(TDCWriter &W, const TDCStyleItem &I) {
  W.WriteString(I.Name);
  Coord(W, I.Left);
  Coord(W, I.Top);
  Coord(W, I.Right);
  Coord(W, I.Bottom);
  W.WriteBoolean(I.Visible);
}

// The record has no field tags, so one value too many or too few shifts all that follows. The four
// item lists are closed by end marks and carry no count.
void VertexRecord(TDCWriter &W, const TDCVertexStyle &S, std::int32_t Version) {
  W.WriteString(S.Name);
  W.WriteInteger(S.ResizeMode);
  W.WriteInteger(S.Width);
  W.WriteInteger(S.Height);
  W.WriteInteger(S.AttachRule);
  W.WriteListBegin();
  for (const auto &d : S.DrawItems) {
    Header(W, *d);
    W.WriteInteger(d->Shape);
    Pen(W, d->Pen);
    Brush(W, d->Brush);
    // The points are preceded by a count, unlike the lists around them. From version 111 on each
    // draw item has this count, so a shape without points stores a 0; before that even the count
    // is absent.
    if (Version >= 111) {
      W.WriteInteger(static_cast<std::int32_t>(d->Points.size()));
      for (const auto &p : d->Points) {
        Coord(W, p.X);
        Coord(W, p.Y);
      }
    }
  }
  W.WriteListEnd();
  W.WriteListBegin();
  for (const auto &d : S.DataItems) {
    Header(W, *d);
    W.WriteString(d->Text);
    Font(W, d->Font);
    Brush(W, d->Brush);
    W.WriteInteger(d->HAlign);
    W.WriteInteger(d->VAlign);
    W.WriteBoolean(d->AutoWidth);
    W.WriteBoolean(d->AutoHeight);
    W.WriteInteger(d->TextMode);
    W.WriteString(d->Separator);
  }
  W.WriteListEnd();
  W.WriteListBegin();
  for (const auto &l : S.ListItems) {
    Header(W, *l);
    W.WriteString(l->Title);
    W.WriteInteger(l->TitleAlign);
    W.WriteInteger(l->LineIndex);
    W.WriteInteger(l->TextIndent);
    // The link is stored as one string, kind and name with a blank between them, such as "DI
    // Header".
    W.WriteString(l->Link.KindCode + " " + l->Link.Name);
    W.WriteListBegin();
    for (const auto &line : l->Lines.Lines)
      W.WriteString(line);
    W.WriteListEnd();
    Font(W, l->TitleFont);
    Font(W, l->BodyFont);
    Brush(W, l->TitleBrush);
    Brush(W, l->BodyBrush);
    Pen(W, l->Pen);
    W.WriteBoolean(l->Ellipsis);
    // Width and height are stored once for the whole image list. Each image then gives just its
    // pixels, so all of them must have that size.
    W.WriteInteger(l->Images.Width);
    W.WriteInteger(l->Images.Height);
    W.WriteListBegin();
    for (const auto &image : l->Images.Images)
      Pixels(W, image, l->Images.Width, l->Images.Height);
    W.WriteListEnd();
  }
  W.WriteListEnd();
  W.WriteListBegin();
  for (const auto &b : S.BitmapItems) {
    Header(W, *b);
    // A single bitmap carries its own size, and KeepAspect comes after the pixels.
    W.WriteInteger(b->Bitmap.Width);
    W.WriteInteger(b->Bitmap.Height);
    Pixels(W, b->Bitmap, b->Bitmap.Width, b->Bitmap.Height);
    W.WriteBoolean(b->KeepAspect);
  }
  W.WriteListEnd();
  // The kind of attachment stands here, far from AttachRule, which is near the start of the
  // record.
  W.WriteInteger(S.AttachKind);
  Coord(W, S.InnerLeft);
  Coord(W, S.InnerTop);
  Coord(W, S.InnerRight);
  Coord(W, S.InnerBottom);
  // The later fields are added at the end, each with its own threshold. Version 111 has polygon
  // points but no ports, and version 114 has ports but no snap point.
  if (Version >= 112) {
    W.WriteListBegin();
    for (const auto &p : S.Ports) {
      Coord(W, p.X);
      Coord(W, p.Y);
    }
    W.WriteListEnd();
  }
  if (Version >= 115) {
    W.WriteBoolean(S.SnapToCentre);
    Coord(W, S.SnapX);
    Coord(W, S.SnapY);
  }
}

// The edge record takes no version because it is the same for each one written here. The style's
// Note is not part of it.
void EdgeRecord(TDCWriter &W, const TDCEdgeStyle &S) {
  W.WriteString(S.Name);
  Pen(W, S.LinePen);
  W.WriteInteger(S.SourceEnd);
  W.WriteInteger(S.TargetEnd);
  W.WriteInteger(S.EndSize);
  Pen(W, S.EndPen);
  Brush(W, S.EndBrush);
  W.WriteBoolean(S.ExtraFlag);
  W.WriteBoolean(S.BendsAllowed);
  W.WriteListBegin();
  // Each text box goes out flat, without a header or bounds. Visible stands in the middle of the
  // record and the text near its end.
  for (const auto &t : S.TextBoxStyles) {
    W.WriteString(t->Name);
    W.WriteInteger(t->Position);
    Pen(W, t->Pen);
    Brush(W, t->Brush);
    Font(W, t->Font);
    W.WriteInteger(t->TextAlign);
    W.WriteInteger(t->ExtraValue);
    W.WriteString(t->ExtraText);
    W.WriteBoolean(t->Visible);
    W.WriteInteger(t->AnchorLine);
    W.WriteString(t->Text);
    W.WriteInteger(t->Distance);
    W.WriteInteger(t->Angle);
  }
  W.WriteListEnd();
}

// These checks don't stop at the first difference, so one run lists all the fields that differ.
// The item's name is added to the message because one style may hold many items.
void ExpectSameItem(const TDCStyleItem &A, const TDCStyleItem &B) {
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.Left, B.Left) << A.Name;
  EXPECT_EQ(A.Top, B.Top) << A.Name;
  EXPECT_EQ(A.Right, B.Right) << A.Name;
  EXPECT_EQ(A.Bottom, B.Bottom) << A.Name;
  EXPECT_EQ(A.Visible, B.Visible) << A.Name;
}

// The messages carry no name of their own; the trace set by ExpectSameEdgeStyle tells which edge
// style is meant.
void ExpectSameTextbox(const TDCTextboxStyle &A, const TDCTextboxStyle &B) {
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.Visible, B.Visible);
  EXPECT_EQ(A.Text, B.Text);
  EXPECT_EQ(A.Pen, B.Pen);
  EXPECT_EQ(A.Brush, B.Brush);
  EXPECT_EQ(A.Font, B.Font);
  EXPECT_EQ(A.Distance, B.Distance);
  EXPECT_EQ(A.Angle, B.Angle);
  EXPECT_EQ(A.Position, B.Position);
  EXPECT_EQ(A.TextAlign, B.TextAlign);
  EXPECT_EQ(A.AnchorLine, B.AnchorLine);
  EXPECT_EQ(A.ExtraValue, B.ExtraValue);
  EXPECT_EQ(A.ExtraText, B.ExtraText);
}

} // namespace

// The styles are appended to the library passed in, and its name is overwritten. The first style
// of each sort has values set throughout, while the second keeps its defaults apart from the name,
// so both full and empty lists are written. Each unique_ptr is moved into its parent and must not
// be used after that.
void BuildSampleLibrary(TDCStyleLibrary &Library) {
  Library.LibName = "Sample Library";

  auto box = std::make_unique<TDCVertexStyle>();
  box->Name = "Box";
  box->ResizeMode = rmProportional;
  box->Width = 120;
  box->Height = 300;
  box->AttachRule = arSideMidpoint;
  box->AttachKind = akPort;
  box->InnerLeft = RelCoord(5, orNear);
  box->InnerTop = RelCoord(10, orNear, true);
  box->InnerRight = RelCoord(-5, orFar);
  box->InnerBottom = RelCoord(-1000, orCentre, true);
  // The two ports differ in origin, percent flag and sign, so a mix-up of X and Y or of two fields
  // is noticed.
  box->Ports = {{RelCoord(0, orCentre), RelCoord(0, orNear)},
                {RelCoord(50, orNear, true), RelCoord(-2, orFar)}};
  box->SnapToCentre = true;
  box->SnapX = RelCoord(3, orCentre);
  // -40000 is below what a signed 16-bit number holds, so the value survives only if it is stored
  // wider. The polygon's -70000 does the same inside a point list.
  box->SnapY = RelCoord(-40000, orFar);

  auto header = std::make_unique<TDCDrawItem>();
  header->Name = "Header";
  header->Bottom = RelCoord(20, orNear);
  header->Shape = shRoundRect;
  header->Pen = {clBlue, 2, psDashDot};
  header->Brush = {clAqua, bsFDiagonal};
  box->DrawItems.push_back(std::move(header));
  auto polygon = std::make_unique<TDCDrawItem>();
  polygon->Name = "Poly";
  // The polygon is hidden but still has to be stored with its points; Visible has no influence on
  // what is written.
  polygon->Visible = false;
  polygon->Shape = shPolygon;
  polygon->Points = {{RelCoord(0), RelCoord(50, orNear, true)},
                     {RelCoord(50, orNear, true), RelCoord(0)},
                     {RelCoord(0, orFar), RelCoord(-70000, orFar)}};
  box->DrawItems.push_back(std::move(polygon));

  auto data = std::make_unique<TDCDataItem>();
  data->Name = "Comment";
  data->Left = RelCoord(4, orCentre);
  data->Text = "first|second";
  // The four flags alternate between false and true, so swapping two neighbours would be seen.
  data->Font = {"Courier New", 12, clMaroon, false, true, false, true};
  data->Brush = {clYellow, bsClear};
  data->AutoWidth = true;
  data->AutoHeight = true;
  data->HAlign = haCenter;
  data->VAlign = vaBottom;
  data->TextMode = tmSeparated;
  data->Separator = "|";
  box->DataItems.push_back(std::move(data));

  auto list = std::make_unique<TDCListDataItem>();
  list->Name = "Felder";
  list->Title = "Tabellenname";
  list->TitleAlign = haCenter;
  list->LineIndex = 3;
  list->TextIndent = 32;
  list->Link.SetText("DI Header");
  list->Lines.Add("ORDER_NO=1");
  list->Lines.Add("REMARK=-1");
  // This line is 302 characters long, more than a length of one byte can express. It tests long
  // strings inside a nested list.
  list->Lines.Add(std::string(300, 'L') + "=0");
  list->Ellipsis = false;
  list->TitleBrush = {clWhite, bsSolid};
  list->BodyBrush = {clAqua, bsSolid};
  list->Pen = {clBlack, 1, psSolid};
  list->TitleFont.Name = "Times";
  list->BodyFont.Underline = true;
  // The size of the list must agree with its pictures, as Pixels reads each one with the list's
  // width and height.
  list->Images.Width = 3;
  list->Images.Height = 2;
  list->Images.Images = {Picture(3, 2, 0x000100), Picture(3, 2, 0xFF0000)};
  box->ListItems.push_back(std::move(list));
  // A list item with nothing but a name and a cleared Visible flag follows the full one, so its
  // empty lines and images must not upset the reading of what comes after.
  auto hidden = std::make_unique<TDCListDataItem>();
  hidden->Name = "Hidden";
  hidden->Visible = false;
  box->ListItems.push_back(std::move(hidden));

  auto bitmap = std::make_unique<TDCBitmapItem>();
  bitmap->Name = "Logo";
  bitmap->Right = RelCoord(40);
  bitmap->Bottom = RelCoord(20);
  bitmap->KeepAspect = false;
  // The seed sets the top bit, so each pixel is stored as a negative integer and has to come back
  // as the same unsigned colour.
  bitmap->Bitmap = Picture(4, 3, 0x80000000);
  box->BitmapItems.push_back(std::move(bitmap));
  Library.AddVertexStyle(std::move(box));

  auto plain = std::make_unique<TDCVertexStyle>();
  plain->Name = "Plain";
  Library.AddVertexStyle(std::move(plain));

  auto arrow = std::make_unique<TDCEdgeStyle>();
  arrow->Name = "Arrow";
  arrow->LinePen = {clGreen, 3, psDash};
  arrow->EndPen = {clNavy, 1, psInsideFrame};
  arrow->EndBrush = {clLime, bsDiagCross};
  arrow->BendsAllowed = false;
  arrow->ExtraFlag = true;
  arrow->EndSize = 9;
  // The two ends have different kinds, which shows up a swap of source and target.
  arrow->SourceEnd = ekDiamondCircle;
  arrow->TargetEnd = ekOpenArrow;
  // Note is neither written by EdgeRecord nor compared by ExpectSameEdgeStyle, so a library that
  // was stored and loaded may differ here.
  arrow->Note = "not stored";
  auto caption = std::make_unique<TDCTextboxStyle>();
  caption->Name = "Caption";
  caption->Text = "JOIN";
  caption->Pen = {clRed, 2, psDot};
  caption->Brush = {clWindow, bsSolid};
  caption->Font = {"Arial", 9, clWindowText, true, false, false, false};
  caption->Distance = -12;
  caption->Angle = 270;
  caption->Position = tpMiddle;
  caption->TextAlign = haRight;
  caption->AnchorLine = alSelected;
  // 100000 needs more than 16 bits, and the 256 characters below are the shortest text whose
  // length doesn't fit into one byte.
  caption->ExtraValue = 100000;
  caption->ExtraText = std::string(256, 'E');
  arrow->TextBoxStyles.push_back(std::move(caption));
  // The second text box follows the long text of the first, so an error in reading that length
  // would spoil this one too.
  auto tail = std::make_unique<TDCTextboxStyle>();
  tail->Name = "Tail";
  tail->Visible = false;
  arrow->TextBoxStyles.push_back(std::move(tail));
  Library.AddEdgeStyle(std::move(arrow));

  auto line = std::make_unique<TDCEdgeStyle>();
  line->Name = "Line";
  Library.AddEdgeStyle(std::move(line));
}

// The version is written as given and also passed to each vertex record, so the number in the head
// and the fields present always agree. Any number is accepted: 110 leaves out points, ports and
// snap fields. Such bytes can't bring back those values, so a library read from them can't equal a
// sample that has them set.
std::string StoredLayout(const TDCStyleLibrary &Library, std::int32_t Version) {
  TDCWriter w;
  w.WriteString("T2DSL");
  w.WriteInteger(Version);
  w.WriteString("     ");
  w.WriteString(Library.LibName);
  // Vertex styles come first, then edge styles, each in a list of its own. Both lists are written
  // even when they are empty.
  w.WriteListBegin();
  for (const auto &s : Library.VertexStyles)
    VertexRecord(w, *s, Version);
  w.WriteListEnd();
  w.WriteListBegin();
  for (const auto &s : Library.EdgeStyles)
    EdgeRecord(w, *s);
  w.WriteListEnd();
  return w.Bytes();
}

void ExpectSameVertexStyle(const TDCVertexStyle &A, const TDCVertexStyle &B) {
  // The trace stays active until the function returns and adds the style's name to each failure
  // below, including those from ExpectSameItem.
  SCOPED_TRACE("vertex style " + A.Name);
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.ResizeMode, B.ResizeMode);
  EXPECT_EQ(A.Width, B.Width);
  EXPECT_EQ(A.Height, B.Height);
  EXPECT_EQ(A.AttachRule, B.AttachRule);
  EXPECT_EQ(A.AttachKind, B.AttachKind);
  EXPECT_EQ(A.InnerLeft, B.InnerLeft);
  EXPECT_EQ(A.InnerTop, B.InnerTop);
  EXPECT_EQ(A.InnerRight, B.InnerRight);
  EXPECT_EQ(A.InnerBottom, B.InnerBottom);
  EXPECT_EQ(A.Ports, B.Ports);
  EXPECT_EQ(A.SnapToCentre, B.SnapToCentre);
  EXPECT_EQ(A.SnapX, B.SnapX);
  EXPECT_EQ(A.SnapY, B.SnapY);

  // The sizes are asserted because the loop indexes both lists with the same i. A failed ASSERT
  // leaves this function only: the remaining lists of this style are skipped, while the caller
  // goes on with the next style. The order of the items counts, as they are compared pair by pair.
  ASSERT_EQ(A.DrawItems.size(), B.DrawItems.size());
  for (std::size_t i = 0; i < A.DrawItems.size(); ++i) {
    const auto &a = *A.DrawItems[i];
    const auto &b = *B.DrawItems[i];
    ExpectSameItem(a, b);
    EXPECT_EQ(a.Shape, b.Shape);
    EXPECT_EQ(a.Pen, b.Pen);
    EXPECT_EQ(a.Brush, b.Brush);
    EXPECT_EQ(a.Points, b.Points);
  }
  ASSERT_EQ(A.DataItems.size(), B.DataItems.size());
  for (std::size_t i = 0; i < A.DataItems.size(); ++i) {
    const auto &a = *A.DataItems[i];
    const auto &b = *B.DataItems[i];
    ExpectSameItem(a, b);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.Font, b.Font);
    EXPECT_EQ(a.Brush, b.Brush);
    EXPECT_EQ(a.AutoWidth, b.AutoWidth);
    EXPECT_EQ(a.AutoHeight, b.AutoHeight);
    EXPECT_EQ(a.HAlign, b.HAlign);
    EXPECT_EQ(a.VAlign, b.VAlign);
    EXPECT_EQ(a.TextMode, b.TextMode);
    EXPECT_EQ(a.Separator, b.Separator);
  }
  ASSERT_EQ(A.ListItems.size(), B.ListItems.size());
  for (std::size_t i = 0; i < A.ListItems.size(); ++i) {
    const auto &a = *A.ListItems[i];
    const auto &b = *B.ListItems[i];
    ExpectSameItem(a, b);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.TitleAlign, b.TitleAlign);
    // Image lists and lines are compared as a whole, so a failure tells that they differ but not
    // at which pixel or line.
    EXPECT_EQ(a.Images, b.Images);
    EXPECT_EQ(a.Lines, b.Lines);
    EXPECT_EQ(a.TextIndent, b.TextIndent);
    EXPECT_EQ(a.Link, b.Link);
    EXPECT_EQ(a.Ellipsis, b.Ellipsis);
    EXPECT_EQ(a.TitleBrush, b.TitleBrush);
    EXPECT_EQ(a.BodyBrush, b.BodyBrush);
    EXPECT_EQ(a.Pen, b.Pen);
    EXPECT_EQ(a.TitleFont, b.TitleFont);
    EXPECT_EQ(a.BodyFont, b.BodyFont);
  }
  ASSERT_EQ(A.BitmapItems.size(), B.BitmapItems.size());
  for (std::size_t i = 0; i < A.BitmapItems.size(); ++i) {
    const auto &a = *A.BitmapItems[i];
    const auto &b = *B.BitmapItems[i];
    ExpectSameItem(a, b);
    EXPECT_EQ(a.Bitmap, b.Bitmap);
    EXPECT_EQ(a.KeepAspect, b.KeepAspect);
  }
}

void ExpectSameEdgeStyle(const TDCEdgeStyle &A, const TDCEdgeStyle &B) {
  SCOPED_TRACE("edge style " + A.Name);
  EXPECT_EQ(A.Name, B.Name);
  EXPECT_EQ(A.LinePen, B.LinePen);
  EXPECT_EQ(A.EndPen, B.EndPen);
  EXPECT_EQ(A.EndBrush, B.EndBrush);
  EXPECT_EQ(A.BendsAllowed, B.BendsAllowed);
  EXPECT_EQ(A.ExtraFlag, B.ExtraFlag);
  EXPECT_EQ(A.EndSize, B.EndSize);
  EXPECT_EQ(A.SourceEnd, B.SourceEnd);
  EXPECT_EQ(A.TargetEnd, B.TargetEnd);
  // The plain fields above are all checked before this fatal check, so a different number of text
  // boxes doesn't hide them.
  ASSERT_EQ(A.TextBoxStyles.size(), B.TextBoxStyles.size());
  for (std::size_t i = 0; i < A.TextBoxStyles.size(); ++i)
    ExpectSameTextbox(*A.TextBoxStyles[i], *B.TextBoxStyles[i]);
}

// Start here to compare whole libraries. A different number of vertex styles ends the comparison
// before any edge style is looked at. Styles with the same content in another order count as
// different.
void ExpectSameLibrary(const TDCStyleLibrary &A, const TDCStyleLibrary &B) {
  EXPECT_EQ(A.LibName, B.LibName);
  ASSERT_EQ(A.VertexStyles.size(), B.VertexStyles.size());
  for (std::size_t i = 0; i < A.VertexStyles.size(); ++i)
    ExpectSameVertexStyle(*A.VertexStyles[i], *B.VertexStyles[i]);
  ASSERT_EQ(A.EdgeStyles.size(), B.EdgeStyles.size());
  for (std::size_t i = 0; i < A.EdgeStyles.size(); ++i)
    ExpectSameEdgeStyle(*A.EdgeStyles[i], *B.EdgeStyles[i]);
}

} // namespace dcfixture
