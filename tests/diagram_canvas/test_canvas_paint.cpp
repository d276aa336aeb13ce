// The canvas as a user sees it: scale and pointer conversion, the painted picture (grid,
// page outline, background picture, objects, style items, end decorations, hints), the
// exclusive-or layer, the document events and drops.
#include "CanvasTestSupport.h"
#include "DCActors.h"
#include "DCPaint.h"
#include "DCStyleLib.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace canvastest;

namespace {

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);

// A white box of the given size.
std::unique_ptr<TDCDiagramBox> MakeBox(int W = 400, int H = 300) {
  // The box has no parent, so the returned pointer is its sole owner. The white fill matters
  // because many tests below compare untouched pixels with White.
  auto box = std::make_unique<TDCDiagramBox>();
  box->SetColor(clWhite);
  box->resize(W, H);
  return box;
}

// The box takes ownership, and the returned pointer is valid as long as the box keeps the object.
// Internal mode leaves the vertex unselected, so no handles blacken the pixels a test counts.
TDCCustomVertex *AddPlainVertex(TDCDiagramBox &Box, TDCRect R) {
  auto vertex = std::make_unique<TDCCustomVertex>();
  vertex->SetRect(R);
  return AsVertex(Box.AddObject(std::move(vertex), TDCMode::Internal));
}

// A library with one vertex style "S" of 100 x 50 holding Item, and edge style "E".
std::unique_ptr<TDCStyleLibrary> LibraryWith(std::unique_ptr<TDCStyleItem> Item) {
  auto library = std::make_unique<TDCStyleLibrary>();
  auto style = std::make_unique<TDCVertexStyle>();
  style->Name = "S";
  style->Width = 100;
  style->Height = 50;
  if (Item) {
    // Kind decides which list takes the item, and the static_cast is valid only while Kind matches
    // the real class. Each branch releases the pointer straight into the new owner; with an
    // unlisted kind nothing is released and the parameter frees the item on return.
    switch (Item->Kind()) {
    case TDCItemKind::Draw:
      style->DrawItems.emplace_back(static_cast<TDCDrawItem *>(Item.release()));
      break;
    case TDCItemKind::Data:
      style->DataItems.emplace_back(static_cast<TDCDataItem *>(Item.release()));
      break;
    case TDCItemKind::List:
      style->ListItems.emplace_back(static_cast<TDCListDataItem *>(Item.release()));
      break;
    default:
      break;
    }
  }
  library->AddVertexStyle(std::move(style));
  return library;
}

// Pixels in R that differ between two pictures of the same size.
int Differing(const QImage &A, const QImage &B, const QRect &R) {
  int count = 0;
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x)
      count += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
  return count;
}

} // namespace

// ---------------------------------------------------------------------------------------

TEST(CanvasScale, SettingTheScaleRaisesTheEventOnlyOnChangeAndKeepsItPositive) {
  auto box = MakeBox();
  std::vector<std::pair<TDCScaleChange, std::int32_t>> calls;
  // The handler gets the new scale by reference and may replace it. It records the requested value
  // first and then turns 200 into 150, which is the value the box must keep.
  box->OnScaleChange = [&](TDCScaleChange mode, std::int32_t &newScale) {
    calls.emplace_back(mode, newScale);
    if (newScale == 200)
      newScale = 150;
  };
  // A new box already stands at 100, so this call changes nothing and must stay silent.
  box->SetScale(100);
  EXPECT_TRUE(calls.empty());

  box->SetScale(200);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, TDCScaleChange::Grow);
  EXPECT_EQ(box->Scale(), 150);
  EXPECT_DOUBLE_EQ(box->ScaleFactor(), 1.5);

  // Going from 150 to 0 counts as shrinking, and the stored scale stops at 1. A negative scale
  // ends at 1 as well, which keeps the division by the scale in pointer conversion possible.
  box->SetScale(0);
  EXPECT_EQ(calls.back().first, TDCScaleChange::Shrink);
  EXPECT_EQ(box->Scale(), 1);
  box->SetScale(-40);
  EXPECT_EQ(box->Scale(), 1);
}

TEST(CanvasInput, PointerPixelsBecomeDiagramUnitsWithHalvesToEven) {
  auto box = MakeBox();
  box->SetScale(200);
  // At 200 percent the pixels are halved: 101 gives 50.5 and 51 gives 25.5. Both are exact halves
  // and go to the even neighbour, 50 and 26, so one is rounded down and the other up.
  Hover(*box, {101, 51});
  EXPECT_EQ(box->MousePos(), (TDCPoint{50, 26}));
  box->SetScale(100);
  Hover(*box, {101, 51});
  EXPECT_EQ(box->MousePos(), (TDCPoint{101, 51}));
}

// ---------------------------------------------------------------------------------------

TEST(CanvasPaint, GridLinesEveryStepFromTheFirstStepOnAlsoInAPartialRepaint) {
  auto box = MakeBox(300, 230);
  box->SetShowGrid(true);
  box->SetGridStep(50);
  box->SetGridColor(clRed);
  // This full repaint serves as the reference for the partial one at the end. With step 50 in a
  // 300 x 230 box there are horizontal lines at 50 to 200 and vertical ones at 50 to 250.
  const QImage picture = Picture(*box);
  for (int y : {50, 100, 150, 200})
    EXPECT_EQ(CountColor(picture, QRect(0, y, 300, 1), Red), 300) << y;
  for (int x : {50, 100, 150, 200, 250})
    EXPECT_EQ(CountColor(picture, QRect(x, 0, 1, 230), Red), 230) << x;
  // No line at 0: the first row and column meet only the lines across them.
  EXPECT_EQ(CountColor(picture, QRect(0, 0, 300, 1), Red), 5);
  // Column 0 is crossed by the four horizontal lines, while row 0 above is crossed by the five
  // vertical ones.
  EXPECT_EQ(CountColor(picture, QRect(0, 0, 1, 230), Red), 4);
  EXPECT_EQ(At(picture, 75, 75), White);

  // The area starts at (30,120), which is no multiple of the step. Lines counted from the corner
  // of the repainted area would land elsewhere than in the full picture, for example at x = 80
  // instead of 50 and 100.
  const QRect area(30, 120, 200, 60);
  EXPECT_EQ(PictureOf(*box, area), picture.copy(area));
}

TEST(CanvasPaint, PrinterPageOutlineAndBackgroundPicture) {
  auto box = MakeBox(400, 300);
  // A printer of screen resolution: its page in diagram units is its size in dots.
  box->SetPrinterMetrics({96, 150, 100});
  box->SetShowPrinterPage(true);
  TDCPicture picture;
  picture.SetSize(20, 10);
  // SetSize has already given Pixels its length, so assign keeps the count and changes only the
  // colour.
  picture.Pixels.assign(picture.Pixels.size(), clGreen);
  box->SetBitmap(picture);

  // Pages of 150 x 100 repeat over the 400 x 300 box. The next borders, x = 450 and y = 300, fall
  // outside the picture, whose last pixel is (399,299).
  QImage image = Picture(*box);
  for (int x : {150, 300})
    EXPECT_EQ(CountColor(image, QRect(x, 0, 1, 300), Black), 300) << x;
  for (int y : {100, 200})
    EXPECT_EQ(CountColor(image, QRect(0, y, 400, 1), Black), 400) << y;
  EXPECT_EQ(CountColor(image, QRect(0, 0, 20, 10), Green), 200);
  // The picture covers columns 0 to 19, so column 20 is the first one beside it and shows that
  // nothing is stretched or tiled.
  EXPECT_EQ(At(image, 20, 5), White);

  // Centred, the 20 x 10 picture starts at (400 - 20) / 2 = 190 and (300 - 10) / 2 = 145. Its old
  // place in the corner must turn white again.
  box->SetCenterBitmap(true);
  image = Picture(*box);
  EXPECT_EQ(CountColor(image, QRect(190, 145, 20, 10), Green), 200);
  EXPECT_EQ(At(image, 5, 5), White);
}

TEST(CanvasPaint, PlainVertexAndEdgeWithHandlesOnlyWhenSelected) {
  auto box = MakeBox();
  TDCCustomVertex *a = AddPlainVertex(*box, {40, 40, 120, 90});
  TDCCustomVertex *b = AddPlainVertex(*box, {240, 40, 320, 90});
  auto edge = std::make_unique<TDCCustomEdge>(a, b, TDCPoint{120, 65}, TDCPoint{240, 65});
  edge->Label()->Text = "joins";
  TDCCustomEdge *e = AsEdge(box->AddObject(std::move(edge), TDCMode::Internal));

  QImage image = Picture(*box);
  EXPECT_EQ(At(image, 40, 60), Black);  // vertex frame
  EXPECT_EQ(At(image, 119, 60), Black); // right edge is its last pixel column
  EXPECT_EQ(At(image, 80, 60), White);
  EXPECT_EQ(CountColor(image, QRect(121, 65, 118, 1), Black), 118); // the segment
  EXPECT_GT(CountDark(image, QRect(160, 55, 40, 20)), 20);          // the label text
  EXPECT_EQ(At(image, 37, 37), White);                              // no corner handle
  // Drawing the label set its bounds around the label's point for hit tests.
  EXPECT_TRUE(e->Label()->Bounds.Contains(e->Label()->Pos()));
  EXPECT_GT(e->Label()->Bounds.Width(), 10);

  box->Select(a, false);
  box->Select(e, true);
  image = Picture(*box);
  EXPECT_EQ(CountColor(image, QRect(36, 36, 8, 8), Black), 64);  // a's top-left handle
  EXPECT_EQ(CountColor(image, QRect(116, 86, 8, 8), Black), 64); // a's bottom-right handle
  // The edge's end grip is small: a black frame around the selection colour.
  EXPECT_EQ(CountColor(image, QRect(238, 63, 5, 5), Black), 16);
  EXPECT_EQ(CountColor(image, QRect(239, 64, 3, 3), DCSelectionColor()), 9);
  EXPECT_EQ(At(image, 237, 37), White); // b is not selected
}

// A selected edge that crosses a box with field names, and whose own text (a plain edge's
// label, a styled edge's text box) lies between the boxes: selecting it changes no pixel
// of the box it crosses nor of its text; the selection shows as a band beside its line
// and in small grips at its ends, which are all it adds inside its own boxes.
TEST(CanvasPaint, ASelectedEdgeLeavesTheTextsOfTheBoxesItCrossesAndItsOwnTextAsTheyWere) {
  TDCStyleLibrary edges;
  auto edgeStyle = std::make_unique<TDCEdgeStyle>();
  edgeStyle->Name = "T";
  edgeStyle->LinePen.Color = clBlue;
  auto boxStyle = std::make_unique<TDCTextboxStyle>();
  boxStyle->Name = "CARD";
  boxStyle->Position = tpStart; // a quarter along the line, on it
  boxStyle->Text = "1:n";
  boxStyle->Brush.Style = bsClear;
  boxStyle->Pen.Style = psClear;
  boxStyle->Font.Size = 10;
  edgeStyle->TextBoxStyles.push_back(std::move(boxStyle));
  edges.AddEdgeStyle(std::move(edgeStyle));

  auto fields = std::make_unique<TDCListDataItem>();
  fields->Title = "ORDERS";
  fields->BodyBrush.Color = clAqua;
  for (const char *line : {"ORDERNO=-1", "CUSTNO=-1", "SHIPDATE=-1", "AMOUNT=-1", "REMARK=-1"})
    fields->Lines.Add(line);
  auto boxes = LibraryWith(std::move(fields));
  boxes->VertexStyles[0]->Width = 120;
  boxes->VertexStyles[0]->Height = 95;

  for (const bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "text box" : "label");
    auto box = MakeBox(600, 300);
    TDCCustomVertex *a = AddPlainVertex(*box, {20, 100, 80, 150});
    TDCCustomVertex *b = AddPlainVertex(*box, {520, 100, 580, 150});
    auto *crossed = AsVertex(box->AddObject(
        std::make_unique<TDCVertex>(TDCPoint{400, 100}, "S", boxes.get()), TDCMode::Internal));
    std::unique_ptr<TDCCustomEdge> made;
    if (styled)
      made = std::make_unique<TDCEdge>(a, b, TDCPoint{80, 125}, TDCPoint{520, 125}, "T", &edges);
    else
      made = std::make_unique<TDCCustomEdge>(a, b, TDCPoint{80, 125}, TDCPoint{520, 125});
    made->Label()->Text = "joins"; // at the middle, (300,125)
    TDCCustomEdge *edge = AsEdge(box->AddObject(std::move(made), TDCMode::Internal));
    TDCAdjacent *text = edge->Label();
    if (styled) // at (190,125)
      text = dynamic_cast<TDCEdge *>(edge)->TextBoxes()[0];

    const QImage plain = Picture(*box);
    box->Select(edge, false);
    const QImage selected = Picture(*box);

    const TDCRect c = crossed->Rect();
    const QRect crossedArea(c.Left, c.Top, c.Width(), c.Height());
    ASSERT_GT(CountDark(plain, QRect(c.Left + 30, 125, c.Width() - 30, 1)), 3); // names on the line
    EXPECT_EQ(Differing(selected, plain, crossedArea), 0);

    const TDCRect t = text->Bounds;
    const QRect textArea(t.Left - 1, t.Top - 1, t.Width() + 3, t.Height() + 3);
    ASSERT_GT(CountDark(plain, textArea), 15);
    EXPECT_EQ(Differing(selected, plain, textArea), 0);

    // The band beside the line, between the boxes.
    const QRect beside(90, 121, 60, 9);
    EXPECT_EQ(CountColor(plain, beside, DCSelectionColor()), 0);
    EXPECT_GT(CountColor(selected, beside, DCSelectionColor()), 150);

    // Inside the edge's own boxes only the grips (5 x 5 around its ends) differ.
    const QRect grips[] = {QRect(78, 123, 5, 5), QRect(518, 123, 5, 5)};
    for (const TDCCustomVertex *end : {a, b}) {
      const TDCRect r = end->Rect();
      const QRect area(r.Left, r.Top, r.Width(), r.Height());
      EXPECT_EQ(Differing(selected, plain, area), Differing(selected, plain, area & grips[0]) +
                                                      Differing(selected, plain, area & grips[1]));
    }
  }
}

// End decorations on an edge from vertex (0,100)-(100,150) to (200,100)-(300,150) along
// y = 125: the target tip lies at (200,125), the source tip at (100,125); size 5.
TEST(CanvasPaint, EndDecorationsSitOnTheVertexBordersInTheirShapes) {
  struct TCase {
    std::uint8_t Kind;
    QPoint Filled;    // a pixel of the decoration's fill near the target tip
    QPoint Untouched; // a pixel near the tip that the decoration leaves alone
    bool Lines;       // end pen pixels expected near the target tip
  };
  const TCase cases[] = {
      {ekNone, {}, {194, 127}, false},
      {ekFilledArrow, {194, 127}, {185, 127}, true},
      {ekOpenArrow, {}, {194, 127}, true},
      {ekCircle, {198, 127}, {193, 128}, true},
      {ekFilledDiamond, {185, 124}, {178, 125}, true},
      {ekDiamondArrow, {185, 124}, {176, 118}, true},
      {ekDiamondCircle, {185, 124}, {188, 131}, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    TDCStyleLibrary library;
    auto style = std::make_unique<TDCEdgeStyle>();
    style->Name = "E";
    style->LinePen.Color = clBlue;
    style->EndPen.Color = clGreen;
    style->EndBrush.Color = clRed;
    style->TargetEnd = c.Kind;
    style->SourceEnd = ekCircle;
    library.AddEdgeStyle(std::move(style));

    auto box = MakeBox();
    TDCCustomVertex *a = AddPlainVertex(*box, {0, 100, 100, 150});
    TDCCustomVertex *b = AddPlainVertex(*box, {200, 100, 300, 150});
    box->AddObject(
        std::make_unique<TDCEdge>(a, b, TDCPoint{50, 125}, TDCPoint{250, 125}, "E", &library),
        TDCMode::Internal);
    const QImage image = Picture(*box);
    if (!c.Filled.isNull()) {
      EXPECT_EQ(At(image, c.Filled.x(), c.Filled.y()), Red);
    }
    EXPECT_NE(At(image, c.Untouched.x(), c.Untouched.y()), Red);
    EXPECT_EQ(CountColor(image, QRect(170, 115, 31, 21), Green) > 0, c.Lines);
    // The source circle around (100,125), radius 5 pixels.
    EXPECT_EQ(At(image, 102, 127), Red);
    EXPECT_EQ(CountColor(image, QRect(94, 119, 13, 13), Green) > 0, true);
  }
}

TEST(CanvasPaint, TextBoxesShowTheirStyleTextAtTheirPlaceWithTheAnchorLine) {
  TDCStyleLibrary library;
  std::vector<std::pair<std::int32_t, std::string>> asked;
  std::string answer = "n:m";
  // The lambda captures answer by reference, so a later change of the variable reaches the next
  // paint without setting the event again.
  library.OnGetData = [&](std::int32_t id, const std::string &field, TDCDataObject *) {
    asked.emplace_back(id, field);
    return answer;
  };
  auto style = std::make_unique<TDCEdgeStyle>();
  style->Name = "T";
  style->TargetEnd = ekNone;
  auto boxStyle = std::make_unique<TDCTextboxStyle>();
  boxStyle->Name = "CARD";
  boxStyle->Position = tpMiddle;
  boxStyle->Distance = 20;
  boxStyle->Angle = 90;
  boxStyle->Brush.Color = clYellow;
  boxStyle->Font.Size = 10;
  style->TextBoxStyles.push_back(std::move(boxStyle));
  library.AddEdgeStyle(std::move(style));

  auto box = MakeBox();
  TDCCustomVertex *a = AddPlainVertex(*box, {0, 100, 100, 150});
  TDCCustomVertex *b = AddPlainVertex(*box, {300, 100, 400, 150});
  auto *edge = dynamic_cast<TDCEdge *>(box->AddObject(
      std::make_unique<TDCEdge>(a, b, TDCPoint{100, 125}, TDCPoint{300, 125}, "T", &library)));
  TDCTextBox *text = edge->TextBoxes()[0];
  // The middle of the line from (100,125) to (300,125) is (200,125). Angle 90 with distance 20
  // puts the text straight below it at y = 145, since y grows downwards.
  ASSERT_EQ(text->Anchor()->Pos(), (TDCPoint{200, 125}));
  ASSERT_EQ(text->Pos(), (TDCPoint{200, 145}));
  // This edge was added without the Internal mode and is therefore selected. Its handles are black
  // and would be counted as dark text pixels.
  box->ClearSelection();

  QImage image = Picture(*box);
  // The text box asks with the Id of its edge and the name of its own style as the field. The
  // answer is stored in the style's Text and not merely drawn.
  EXPECT_EQ(asked.back(), (std::pair<std::int32_t, std::string>{edge->Id, "CARD"}));
  EXPECT_EQ(text->Style().Text, "n:m");
  const QRect around(180, 135, 41, 21);
  EXPECT_GT(CountColor(image, around, QColor(255, 255, 0)), 100);
  EXPECT_GT(CountDark(image, around), 15);
  // The line is dotted, so a minimum of 3 black pixels among the 8 between anchor and text is
  // asked for rather than a full column.
  EXPECT_GE(CountColor(image, QRect(200, 127, 1, 8), Black), 3); // the dotted anchor line
  EXPECT_TRUE(text->Bounds.Contains(text->Pos()));
  EXPECT_GT(text->Bounds.Width(), 10);
  // Hit testing relies on the Bounds that painting has just set. Without the Picture call above,
  // the text's measured size would not be known here.
  EXPECT_EQ(box->ObjectAt(text->Pos()), text);

  // An empty text shows nothing.
  answer.clear();
  // With an empty answer the yellow background has to vanish together with the letters, not just
  // the text.
  image = Picture(*box);
  EXPECT_EQ(CountColor(image, around, QColor(255, 255, 0)), 0);
  EXPECT_EQ(CountDark(image, around), 0);
}

TEST(CanvasPaint, ThePrinterModeDrawsAtThePrintingScaleWithoutHandles) {
  auto box = MakeBox();
  TDCCustomVertex *vertex = AddPlainVertex(*box, {10, 10, 60, 40});
  box->Select(vertex, false);
  box->SetPrinterMetrics({DCScreenPpi() * 2, 1000, 1000}); // twice the screen's resolution
  EXPECT_DOUBLE_EQ(box->PrintScaleFactor(), 2.0);
  // A new QImage has undefined contents, and here the objects are drawn directly without the box's
  // own background, so the page must be filled before painting.
  QImage page(200, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  box->DrawObjects(painter, TDCPaintMode::Printer, {0, 0});
  // Painting has to be finished before the image's pixels are read.
  painter.end();
  // At factor 2 the rectangle (10,10)-(60,40) becomes (20,20)-(120,80), so the frame's outer
  // columns are 20 and 119.
  EXPECT_EQ(At(page, 20, 50), Black); // the frame at twice the size
  EXPECT_EQ(At(page, 119, 50), Black);
  // The vertex is selected, so a handle would show on screen. (17,17) would be covered by one
  // around the scaled corner (20,20), and (6,6) by one left at the unscaled corner (10,10).
  EXPECT_EQ(At(page, 17, 17), White); // no handle
  EXPECT_EQ(At(page, 6, 6), White);
}

TEST(CanvasPaint, DrawItemsInTheirShapes) {
  struct TCase {
    std::uint8_t Shape;
    std::vector<TDCPointObj> Points;
    std::vector<QPoint> Inside;  // relative to the vertex's top-left corner
    std::vector<QPoint> Outside; // likewise, inside the vertex rectangle
  };
  // Each coordinate is an offset from a side of the vertex; orFar measures it from the right or
  // bottom side. The three points therefore form a triangle over the upper left half, whatever the
  // vertex size.
  const TDCPointObj topLeft{RelCoord(0), RelCoord(0)};
  const TDCPointObj topRight{RelCoord(0, orFar), RelCoord(0)};
  const TDCPointObj bottomLeft{RelCoord(0), RelCoord(0, orFar)};
  // The test points follow from the outlines in the 100 x 50 rectangle. For the diamond, (10,5)
  // gives 40/50 + 20/25 = 1.6, above 1 and so outside; for the triangle, (80,5) gives 80/100 +
  // 5/50 = 0.9 and is inside.
  const TCase cases[] = {
      {shRectangle, {}, {{2, 2}, {97, 47}}, {}},
      {shRoundRect, {}, {{50, 25}, {2, 25}}, {{0, 0}, {99, 49}}},
      {shEllipse, {}, {{50, 25}, {3, 25}}, {{3, 3}, {96, 46}}},
      {shDiamond, {}, {{50, 25}, {50, 3}, {3, 25}}, {{10, 5}, {90, 45}}},
      {shPolygon, {topLeft, topRight, bottomLeft}, {{10, 10}, {80, 5}}, {{90, 45}, {60, 40}}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Shape));
    auto item = std::make_unique<TDCDrawItem>();
    item->Shape = c.Shape;
    item->Points = c.Points;
    // Pen and brush share one colour, so a point counts as inside whether the outline or the fill
    // covers it.
    item->Pen.Color = clRed;
    item->Brush.Color = clRed;
    auto library = LibraryWith(std::move(item));
    auto box = MakeBox();
    box->AddObject(std::make_unique<TDCVertex>(TDCPoint{100, 75}, "S", library.get()),
                   TDCMode::Internal);
    const QImage image = Picture(*box); // the vertex spans (50,50)-(150,100)
    for (QPoint p : c.Inside)
      EXPECT_EQ(At(image, 50 + p.x(), 50 + p.y()), Red) << p.x() << "," << p.y();
    for (QPoint p : c.Outside)
      EXPECT_EQ(At(image, 50 + p.x(), 50 + p.y()), White) << p.x() << "," << p.y();
  }
}

TEST(CanvasPaint, ListItemTitleLinesAndEllipsisLookTheSameInAPartialRepaint) {
  auto item = std::make_unique<TDCListDataItem>();
  item->Title = "ORDERS";
  item->BodyBrush.Color = clAqua;
  for (const char *line : {"A=-1", "B=-1", "C=-1", "D=-1", "E=-1", "F=-1", "G=-1", "H=-1"})
    item->Lines.Add(line);
  auto library = LibraryWith(std::move(item));
  // The height must be changed before the vertex is made, because the vertex takes its size from
  // the style. Half of 95 puts the top at 52.5, which comes out as 52, and the bottom follows at
  // 52 + 95 = 147.
  library->VertexStyles[0]->Height = 95;
  auto box = MakeBox();
  TDCObject *vertex = box->AddObject(
      std::make_unique<TDCVertex>(TDCPoint{100, 100}, "S", library.get()), TDCMode::Internal);
  const TDCRect r = AsVertex(vertex)->Rect();
  ASSERT_EQ(r, (TDCRect{50, 52, 150, 147}));

  const QImage image = Picture(*box);
  EXPECT_GT(CountDark(image, QRect(51, 55, 98, 14)), 20); // the title
  EXPECT_GT(CountColor(image, QRect(51, 75, 98, 70), QColor(0, 255, 255)), 1000);
  // Eight lines do not fit: the dots sit in the bottom right corner of the body.
  EXPECT_GT(CountDark(image, QRect(125, 130, 24, 17)), 2);
  // The three areas cut through the vertex at different places. Text layout, the cut-off of the
  // lines and the dots must depend on the whole item and not on the clipped area, or the copies
  // would differ.
  for (const QRect area : {QRect(60, 60, 100, 100), QRect(0, 0, 120, 90), QRect(99, 101, 60, 60)})
    EXPECT_EQ(PictureOf(*box, area), image.copy(area));
}

TEST(CanvasPaint, ListTitlesAndMarkedLinesComeFromTheBoxEventsAndHitTestsFollowTheDrawing) {
  auto item = std::make_unique<TDCListDataItem>();
  item->Title = "ORDERS";
  item->TextIndent = 20;
  item->Images.Width = 10;
  item->Images.Height = 10;
  for (const char *line : {"A=-1", "B=-1", "C=-1", "D=-1", "E=-1", "F=-1", "G=-1", "H=-1"})
    item->Lines.Add(line);
  auto library = LibraryWith(std::move(item));
  library->VertexStyles[0]->Height = 95;
  auto box = MakeBox();
  auto *vertex = static_cast<TDCVertex *>(AsVertex(box->AddObject(
      std::make_unique<TDCVertex>(TDCPoint{100, 100}, "S", library.get()), TDCMode::Internal)));
  ASSERT_EQ(vertex->Rect(), (TDCRect{50, 52, 150, 147}));

  // Where the hit test puts the title and each line, scanning down the middle; lines
  // behind the ellipsis are never found, nor is anything beside the box.
  std::vector<int> rowOf(300, -2); // -1: title
  std::vector<int> order;
  for (int y = 52; y < 147; ++y) {
    const TDCListPlace place = DCListPlaceAt(*vertex, {100, y}, 1.0);
    ASSERT_NE(place.Item, nullptr) << y;
    const int row = place.OnTitle ? -1 : place.Line ? static_cast<int>(*place.Line) : -2;
    rowOf[y] = row;
    if (row != -2 && (order.empty() || order.back() != row))
      order.push_back(row);
  }
  ASSERT_GE(order.size(), 4u);
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i], static_cast<int>(i) - 1); // title, then 0, 1, 2, ... once each
  EXPECT_LT(order.back(), 7);
  EXPECT_EQ(DCListPlaceAt(*vertex, {160, 100}, 1.0).Item, nullptr);
  const QImage plain = Picture(*box);
  box->OnGetListTitle = [](const TDCVertex &, const TDCListDataItem &title) {
    return title.Title + " r12";
  };
  box->OnGetLineMark = [](const TDCVertex &, const TDCListDataItem &, std::size_t line) {
    return line == 2;
  };
  box->update();
  const QImage shown = Picture(*box);
  const int titleTop = 52;
  int titleBottom = 52, lineTop = 0, lineBottom = 0;
  while (rowOf[titleBottom] == -1)
    ++titleBottom;
  for (int y = 52; y < 147; ++y)
    if (rowOf[y] == 2) {
      lineTop = lineTop == 0 ? y : lineTop;
      lineBottom = y + 1;
    }
  const QRect title(51, titleTop, 98, titleBottom - titleTop);
  EXPECT_GT(CountDark(shown, title), CountDark(plain, title) + 10);
  // The check mark between the icon column and the text of line 2 only, and its text
  // bolder.
  const auto ticks = [&](const QImage &image, int top, int bottom) {
    int green = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 62; x < 72; ++x)
        green += image.pixelColor(x, y).green() > 90 && image.pixelColor(x, y).red() < 90 &&
                         image.pixelColor(x, y).blue() < 90
                     ? 1
                     : 0;
    return green;
  };
  EXPECT_GT(ticks(shown, lineTop, lineBottom), 3);
  EXPECT_EQ(ticks(plain, lineTop, lineBottom), 0);
  EXPECT_EQ(ticks(shown, titleBottom, lineTop), 0);
  const QRect text(72, lineTop, 40, lineBottom - lineTop);
  EXPECT_GT(CountDark(shown, text), CountDark(plain, text));
}

TEST(CanvasPaint, DataItemsTakeTheirTextsFromTheDataEventInAutomaticUpdate) {
  auto item = std::make_unique<TDCDataItem>();
  item->Name = "CITY";
  item->Text = "stale";
  item->Font.Size = 12;
  auto library = std::make_unique<TDCStyleLibrary>();
  std::vector<std::pair<std::int32_t, std::string>> asked;
  library->OnGetData = [&](std::int32_t id, const std::string &field, TDCDataObject *) {
    asked.emplace_back(id, field);
    return std::string("WWWWW");
  };
  auto source = LibraryWith(std::move(item));
  // The style is moved out of the helper's library into the one that carries the data event. The
  // moved-from entry in source stays behind as a null pointer and is not used again.
  library->AddVertexStyle(std::move(source->VertexStyles[0]));

  auto box = MakeBox();
  auto *vertex = dynamic_cast<TDCVertex *>(box->AddObject(
      std::make_unique<TDCVertex>(TDCPoint{100, 75}, "S", library.get()), TDCMode::Interactive));
  QImage image = Picture(*box);
  ASSERT_FALSE(asked.empty());
  // Only the last request is compared, since adding the object and painting it may both ask for
  // the text.
  EXPECT_EQ(asked.back(), (std::pair<std::int32_t, std::string>{vertex->Id, "CITY"}));
  EXPECT_EQ(vertex->Style().DataItems[0]->Text, "WWWWW");
  EXPECT_GT(CountDark(image, QRect(50, 50, 100, 20)), 30);

  // Manual update draws the text the item holds; without a data event it is cleared.
  box->SetDataUpdate(duManual);
  // In manual mode the paint leaves Text as it is, so the emptied text gives no dark pixels.
  vertex->Style().DataItems[0]->Text.clear();
  vertex->Style().OnGetData = nullptr;
  EXPECT_EQ(CountDark(Picture(*box), QRect(56, 52, 88, 16)), 0); // between the handles
  vertex->Style().DataItems[0]->Text = "kept";
  box->SetDataUpdate(duAutomatic);
  // Called for its side effect: painting is what refreshes the texts. The returned image is not
  // needed.
  Picture(*box);
  EXPECT_EQ(vertex->Style().DataItems[0]->Text, "");
}

// ---------------------------------------------------------------------------------------

// Text measures are kept between paints: they must still answer for the font and for the
// resolution of the device painted on (a printer's page after the screen).
TEST(CanvasPaint, TextExtentsFollowTheFontAndTheDevicesResolution) {
  QImage screen(200, 100, QImage::Format_RGB32);
  QImage page(200, 100, QImage::Format_RGB32);
  page.setDotsPerMeterX(11811); // 300 dpi
  page.setDotsPerMeterY(11811);
  QFont points("Liberation Sans");
  points.setPointSize(10);
  QFont pixels("Liberation Sans");
  pixels.setPixelSize(13);
  QFont bold = pixels;
  bold.setBold(true);
  const QString texts[] = {QStringLiteral("ORDERNO"), QStringLiteral("A_LONGER_FIELD_NAME"),
                           QStringLiteral("ORDERNO")};
  for (int round = 0; round < 2; ++round)
    for (QImage *device : {&screen, &page, &screen})
      for (const QFont &font : {points, pixels, bold, points})
        for (const QString &text : texts) {
          QPainter p(device);
          p.setFont(font);
          const QFontMetrics metrics(p.font());
          EXPECT_EQ(DCTextExtent(p, text), QSize(metrics.horizontalAdvance(text), metrics.height()))
              << text.toStdString() << " at " << device->logicalDpiY() << " dpi";
        }
  QPainter onScreen(&screen);
  onScreen.setFont(points);
  QPainter onPage(&page);
  onPage.setFont(points);
  EXPECT_GT(DCTextExtent(onPage, texts[0]).width(), DCTextExtent(onScreen, texts[0]).width());
}

TEST(CanvasXor, DrawingARubberBandTwiceRestoresThePicture) {
  auto box = MakeBox();
  AddPlainVertex(*box, {40, 40, 120, 90});
  const QImage before = Picture(*box);
  // The corners are given from bottom right to top left. The band is still drawn from (20,20) to
  // (99,69), because the right and bottom limits are exclusive.
  box->DrawRubberBand(100, 70, 20, 20);
  const QImage band = Picture(*box);
  EXPECT_EQ(At(band, 20, 30), Black); // inverted white
  EXPECT_EQ(At(band, 40, 69), White); // inverted vertex frame
  EXPECT_EQ(At(band, 99, 30), Black); // the band's last column is 99
  EXPECT_EQ(At(band, 100, 30), White);
  EXPECT_EQ(At(band, 60, 50), White); // no fill
  // The same band with its corners swapped must hit exactly the same pixels, since exclusive-or
  // cancels only where both drawings coincide.
  box->DrawRubberBand(20, 20, 100, 70);
  EXPECT_EQ(Picture(*box), before);

  // A repaint of the whole box wipes what was drawn in exclusive-or mode.
  box->DrawRubberBand(20, 20, 100, 70);
  box->Redraw();
  // The shape must be forgotten as well as painted over, or the next paint would bring it back.
  EXPECT_EQ(box->XorShapeCount(), 0u);
  EXPECT_EQ(Picture(*box), before);
}

// ---------------------------------------------------------------------------------------

TEST(CanvasHint, AHintedObjectUnderTheResetPointerShowsItsHintUntilTheNextInput) {
  QScrollArea area;
  // QScrollArea::setWidget takes ownership of the box, so a smart pointer here would delete it a
  // second time.
  auto *box = new TDCDiagramBox;
  box->SetColor(clWhite);
  box->resize(400, 300);
  area.setWidget(box);
  area.resize(300, 200);
  area.show();
  TDCCustomVertex *vertex = AddPlainVertex(*box, {40, 40, 120, 90});
  vertex->Hint = "CUSTOMER";
  AddPlainVertex(*box, {160, 40, 240, 90});
  box->SetDiagramHintPause(5);

  // Hints are off: nothing shows once the pause has passed.
  Hover(*box, {60, 60});
  EXPECT_TRUE(box->HintPending());
  // qWaitFor runs the event loop, without which the hint timer could not fire. The 5000 ms are
  // just an upper limit, and the wait ends as soon as the condition holds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->HintPending(); }, 5000));
  EXPECT_FALSE(box->HintShowing());

  box->SetShowDiagramHint(true);
  // The pause runs here too, but an empty Hint ends it without showing anything.
  Hover(*box, {200, 60}); // over the vertex without a hint
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->HintPending(); }, 5000));
  EXPECT_FALSE(box->HintShowing());

  Hover(*box, {60, 60});
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->HintShowing(); }, 5000));
  EXPECT_FALSE(box->HintPending());
  EXPECT_EQ(box->HintText(), "CUSTOMER");
  const QImage image = Picture(*box);
  const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
  // The tip is painted into the box's own picture, just above the pointer at (60,60). Its
  // background is the palette's tooltip colour, so the check follows the current style.
  EXPECT_GT(CountColor(image, QRect(56, 38, 60, 22), tip), 50);
  EXPECT_GT(CountDark(image, QRect(56, 38, 60, 22)), 20);

  // Moving by a single pixel is enough input to remove the hint, although the pointer is still
  // over the same vertex.
  Hover(*box, {61, 60});
  EXPECT_FALSE(box->HintShowing());
  EXPECT_EQ(CountColor(Picture(*box), QRect(56, 38, 60, 22), tip), 0);
}

// ---------------------------------------------------------------------------------------

TEST(CanvasDocument, AddAndDeleteGoThroughTheBoxEvents) {
  auto box = MakeBox();
  std::vector<std::int32_t> added;
  box->AfterAddObject = [&](TDCObject *obj, TDCMode) {
    added.push_back(obj->Id);
    EXPECT_TRUE(obj->Selected);
  };
  bool refuse = true;
  // Returning false refuses the object: AddObject then yields nullptr, the diagram stays empty and
  // AfterAddObject is not called.
  box->OnAddObject = [&](std::unique_ptr<TDCObject> &, TDCMode) { return !refuse; };
  EXPECT_EQ(box->AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{100, 100})), nullptr);
  EXPECT_TRUE(box->Vertices().empty());
  EXPECT_TRUE(added.empty());

  refuse = false;
  TDCObject *a = box->AddObject(std::make_unique<TDCCustomVertex>(TDCPoint{100, 100}));
  // The refused object has used up no Id, so the first accepted one gets 1.
  EXPECT_EQ(added, std::vector<std::int32_t>{1});
  EXPECT_EQ(box->FindObject(1), a);

  // An internal add keeps the object's Id, does not select it and leaves Modified alone.
  box->SetModified(false);
  // The handler expects a selected object, which does not hold for an internal add, so it is
  // removed first.
  box->AfterAddObject = nullptr;
  auto loaded = std::make_unique<TDCCustomVertex>(TDCPoint{300, 100});
  loaded->Id = 17;
  TDCObject *b = box->AddObject(std::move(loaded), TDCMode::Internal);
  EXPECT_EQ(b->Id, 17);
  EXPECT_FALSE(b->Selected);
  EXPECT_FALSE(box->Modified());

  // A deleted object is no actor's current object any more, also when the actor holds a
  // part of it or is not the current actor.
  TDCEditActor edit;
  TDCAddEdgeActor addEdge;
  // Both actors get bound to the box in turn, and edit is the current one afterwards. This sets up
  // the case of an actor that is bound but no longer current.
  box->SetActor(&addEdge);
  box->SetActor(&edit);
  edit.CurrentObject = AsVertex(a)->Handles()[0];
  addEdge.CurrentObject = a;
  std::vector<std::pair<std::int32_t, TDCMode>> deleted;
  box->OnDeleteObject = [&](TDCObject *obj, TDCMode mode) {
    deleted.emplace_back(obj->Id, mode);
    // The handler's result decides the deletion: 17 is refused and stays in the diagram, the other
    // object goes.
    return obj->Id != 17;
  };
  EXPECT_FALSE(box->DeleteObject(b));
  EXPECT_TRUE(box->DeleteObject(a));
  EXPECT_EQ(edit.CurrentObject, nullptr);
  EXPECT_EQ(addEdge.CurrentObject, nullptr);
  EXPECT_EQ(box->Vertices(), std::vector<TDCCustomVertex *>{AsVertex(b)});
  EXPECT_TRUE(box->Modified());
}

TEST(CanvasDocument, ActorsBindToTheBoxAndLeaveItWhenDestroyed) {
  auto box = MakeBox();
  auto zoom = std::make_unique<TDCZoomActor>();
  EXPECT_EQ(zoom->Box(), nullptr);
  box->SetActor(zoom.get());
  EXPECT_EQ(zoom->Box(), box.get());
  // Destroying the actor has to clear the box's pointer to it; otherwise the click below would
  // reach a deleted object.
  zoom.reset();
  EXPECT_EQ(box->Actor(), nullptr);
  // Input without an actor does nothing.
  Click(*box, {10, 10});

  TDCEditActor edit;
  box->SetActor(&edit);
  // Here the box goes first, so the actor must lose its pointer to the box. The two may be
  // destroyed in either order.
  box.reset();
  EXPECT_EQ(edit.Box(), nullptr);
}

TEST(CanvasAutoSize, TheBoxCoversTheDiagramAtItsScaleButAtLeastTheVisibleArea) {
  QScrollArea area;
  auto *box = new TDCDiagramBox;
  area.setWidget(box);
  area.resize(300, 200);
  area.show();
  int resized = 0;
  box->OnResize = [&](TDCDiagramBox *) { ++resized; };
  box->SetAutoSize(true);
  const QSize visible = area.viewport()->size();
  // An empty diagram needs no room, so the visible area decides the size.
  EXPECT_EQ(box->size(), visible);
  EXPECT_GT(resized, 0);

  AddPlainVertex(*box, {500, 400, 600, 450});
  box->ApplyAutoSize();
  // The vertex ends at (600,450), and a margin of 10 units gives 610 x 460. The margin is scaled
  // too: at 200 percent the size is 1220 x 920, and SetScale applies it without a further call.
  EXPECT_EQ(box->size(), QSize(610, 460));
  box->SetScale(200);
  EXPECT_EQ(box->size(), QSize(1220, 920));
  EXPECT_EQ(box->MinWidth(), visible.width());
  EXPECT_EQ(box->MinHeight(), visible.height());
}

TEST(CanvasDrop, DragOverAsksTheHandlerWithTheDiagramPointAndADropFollows) {
  auto box = MakeBox();
  box->SetScale(200);
  std::vector<TDCPoint> over;
  bool accept = false;
  box->OnDragOver = [&](QObject *, TDCPoint p) {
    over.push_back(p);
    return accept;
  };
  std::vector<TDCPoint> dropped;
  box->OnDragDrop = [&](QObject *, TDCPoint p) { dropped.push_back(p); };

  QMimeData data;
  data.setText("CUSTOMER");
  // The events are built by hand and sent synchronously, so the handler has run when isAccepted is
  // read. They keep a pointer to data, which must outlive them.
  const auto enter = [&](QPoint p) {
    QDragEnterEvent event(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.get(), &event);
    return event.isAccepted();
  };
  EXPECT_FALSE(enter({100, 61}));
  accept = true;
  EXPECT_TRUE(enter({100, 61}));
  QDragMoveEvent move(QPoint(102, 61), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.get(), &move);
  EXPECT_TRUE(move.isAccepted());
  // The refused enter is recorded as well, hence three points. At 200 percent, y = 61 gives 30.5,
  // which goes to the even 30.
  EXPECT_EQ(over, (std::vector<TDCPoint>{{50, 30}, {50, 30}, {51, 30}}));

  QDropEvent drop(QPointF(100, 62), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.get(), &drop);
  EXPECT_EQ(dropped, std::vector<TDCPoint>{(TDCPoint{50, 31})});
}
