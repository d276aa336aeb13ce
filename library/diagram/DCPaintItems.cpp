/*
 * Draws what lies on a vertex: shapes, pictures, text fields and lists, in that order, each kind
 * over the ones before. The style first lays out its items for the vertex rectangle; the items
 * then yield offsets in diagram units, which the draw context turns into pixels. List items take
 * their pixel geometry from one function that needs no painter, so that drawing, finding the line
 * under a point and computing a fitting height agree. All three run the layout before they ask for
 * that geometry.
 */
#include "DCPaintItems.h"

#include "DCGeometry.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The item's rectangle inside the vertex rectangle R, as diagram coordinates.
struct TItemArea {
  std::int32_t L; // vertex left
  std::int32_t T; // vertex top
  TDCRect Offsets;

  std::int32_t X1() const { return DCAdd(L, Offsets.Left); }
  std::int32_t Y1() const { return DCAdd(T, Offsets.Top); }
  std::int32_t X2() const { return DCAdd(L, Offsets.Right); }
  std::int32_t Y2() const { return DCAdd(T, Offsets.Bottom); }
  std::int32_t Width() const { return DCSub(Offsets.Right, Offsets.Left); }
  std::int32_t Height() const { return DCSub(Offsets.Bottom, Offsets.Top); }
};

// A tiny zoom may round this to 0, which DCToQFont raises to 1.
std::int32_t ScaledFontHeight(const TDCDrawContext &Context, const TDCFont &Font) {
  return DCRound(Context.ScaleFactor * Font.PixelHeight(Context.ScreenPpi));
}

void DrawDrawItem(const TDCDrawContext &Context, TDCDrawItem &Item, const TDCRect &R,
                  TDCVertex &Parent) {
  // CalcRect runs even for an invisible item, unlike in the other draw functions here. The zeros
  // stand where a data item passes the size of its text.
  const TItemArea area{R.Left, R.Top, Item.CalcRect(R, 0, 0)};
  if (!Item.Visible)
    return;
  QPainter &c = *Context.Canvas;
  c.setPen(DCToQPen(Item.Pen));
  c.setBrush(DCToQBrush(Item.Brush));
  const QPoint a(Context.PX(area.X1()), Context.PY(area.Y1()));
  const QPoint b(Context.PX(area.X2()), Context.PY(area.Y2()));
  switch (Item.Shape) {
  case shRectangle:
    DCRectangle(c, a.x(), a.y(), b.x(), b.y());
    break;
  case shRoundRect: {
    // The corner measures 20 diagram units across: 30 pixels at a scale of 1.5.
    const int corner = DCRound(20 * Context.ScaleFactor);
    DCRoundRect(c, a.x(), a.y(), b.x(), b.y(), corner, corner);
    break;
  }
  case shEllipse:
    DCEllipse(c, a.x(), a.y(), b.x(), b.y());
    break;
  case shLine:
    DCLine(c, a, b);
    break;
  case shDiamond: {
    QPolygon diamond;
    for (TDCPoint p : Item.DiamondPoints(R))
      diamond << Context.P(p);
    c.drawPolygon(diamond);
    break;
  }
  case shCustom:
    // Without a handler nothing appears. The handler gets the painter with the item's pen and
    // brush already set, and the rectangle in pixels.
    if (Item.OnDrawCustom)
      Item.OnDrawCustom(&c, Context.Zoom(), Context.PaintMode, Context.Offset,
                        TDCRect{a.x(), a.y(), b.x(), b.y()}, &Parent, Item);
    break;
  case shPolygon: {
    QPolygon polygon;
    for (TDCPoint p : Item.PolygonPoints(R))
      polygon << Context.P(p);
    if (!polygon.isEmpty())
      c.drawPolygon(polygon);
    break;
  }
  default:
    break;
  }
}

void DrawBitmapItem(const TDCDrawContext &Context, TDCBitmapItem &Item, const TDCRect &R) {
  if (!Item.Visible)
    return;
  const TDCRect r = Item.PictureRect(R);
  DCStretchDraw(*Context.Canvas, Context.PX(r.Left), Context.PY(r.Top), Context.PX(r.Right),
                Context.PY(r.Bottom), DCToQImage(Item.Bitmap));
}

// Measures all lines first, lets CalcRect place the block by the widest one, then aligns each line
// inside that area.
void DrawDataItem(const TDCDrawContext &Context, TDCDataItem &Item, const TDCRect &R) {
  if (!Item.Visible)
    return;
  QPainter &c = *Context.Canvas;
  c.setFont(DCToQFont(Item.Font, ScaledFontHeight(Context, Item.Font)));
  QBrush brush = DCToQBrush(Item.Brush);
  c.setBrush(brush);
  const QColor textColor = DCToQColor(Item.Font.Color);

  const std::vector<std::string> pieces = Item.Pieces();
  std::vector<QString> lines;
  lines.reserve(pieces.size());
  for (const std::string &piece : pieces)
    lines.push_back(DCToQString(piece));
  std::size_t widest = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (DCTextExtent(c, lines[i]).width() > DCTextExtent(c, lines[widest]).width())
      widest = i;
  Item.LineCount = static_cast<std::int32_t>(lines.size());

  const QSize extent = DCTextExtent(c, lines[widest]);
  // CalcRect is given diagram units, so the pixel sizes are converted: at a scale of 2, 30 pixels
  // count as 15.
  const std::int32_t cw = Context.ToUnits(extent.width());
  const std::int32_t ch = Context.ToUnits(extent.height());
  const TItemArea area{R.Left, R.Top, Item.CalcRect(R, cw, ch * Item.LineCount)};
  // QRect's corner form includes both points, while X2 and Y2 are exclusive, hence the - 1.
  const QRect clip(QPoint(Context.PX(area.X1()), Context.PY(area.Y1())),
                   QPoint(Context.PX(area.X2()) - 1, Context.PY(area.Y2()) - 1));

  for (std::int32_t i = 0; i < Item.LineCount; ++i) {
    const QString &line = lines[static_cast<std::size_t>(i)];
    const QSize pixels = DCTextExtent(c, line);
    const std::int32_t w = Context.ToUnits(pixels.width());
    const std::int32_t h = Context.ToUnits(pixels.height());
    std::int32_t dx = 0;
    if (Item.HAlign == haRight)
      dx = area.Width() - w;
    else if (Item.HAlign == haCenter)
      dx = DCRound(area.Width() / 2.0 - w / 2.0);
    std::int32_t dy = i * pixels.height();
    // Centres the block as a whole: 3 lines of height 10 in an area of 50 start at 10, 20 and 30.
    // With vaBottom they start at 20, 30 and 40.
    if (Item.VAlign == vaCenter)
      dy = DCRound(area.Height() / 2.0 - (Item.LineCount / 2.0 - i) * h);
    else if (Item.VAlign == vaBottom)
      dy = area.Height() - (Item.LineCount - i) * h;
    // Only the first line's pass fills the background; another fill of the whole clip would wipe
    // out the lines already written.
    if (i > 0)
      brush.setStyle(Qt::NoBrush);
    c.save();
    c.setClipRect(clip);
    if (brush.style() != Qt::NoBrush)
      c.fillRect(clip, brush);
    // Keeps DCTextOut from painting the line's cell over the background filled above.
    c.setBrush(Qt::NoBrush);
    DCTextOut(c, Context.PX(DCAdd(area.X1(), dx)), Context.PY(DCAdd(area.Y1(), dy)), line,
              textColor);
    c.restore();
    c.setBrush(brush);
  }
}

// Where a list item's parts lie in pixels; drawing and hit tests share it.
struct TListGeometry {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
  // The title band's height (0 without a title); it ends at FirstLineY.
  int Band = 0;
  // Line i's text cell begins at FirstLineY + i * LineHeight + 2.
  int FirstLineY = 0;
  int LineHeight = 0;
  TItemArea Area{};
  // Whether line Row is drawn; the first line that is not gives way to the ellipsis.
  bool Shows(int Row) const { return FirstLineY + 2 + (Row + 1) * LineHeight < Bottom; }
  int LineY(int Row) const { return FirstLineY + Row * LineHeight + 2; }
};

// Builds the font just as the drawing does, so that measured and drawn lines agree, but needs no
// painter: hit tests have none.
int FontHeight(const TDCDrawContext &Context, const TDCFont &Font) {
  return QFontMetrics(DCToQFont(Font, ScaledFontHeight(Context, Font))).height();
}

TListGeometry ListGeometry(const TDCDrawContext &Context, TDCListDataItem &Item, const TDCRect &R) {
  // The item is placed in the part of the vertex below LinkTop, and the result is then made
  // relative to the vertex top again. With R.Top 100 and LinkTop 40, an offset of 5 becomes 45,
  // which is 145 in the diagram.
  const TDCRect linked{R.Left, DCAdd(R.Top, Item.LinkTop), R.Right, R.Bottom};
  TDCRect offsets = Item.CalcRect(linked, 0, 0);
  offsets.Top = DCAdd(offsets.Top, Item.LinkTop);
  offsets.Bottom = DCAdd(offsets.Bottom, Item.LinkTop);
  TListGeometry g;
  g.Area = {R.Left, R.Top, offsets};
  g.Left = Context.PX(g.Area.X1());
  g.Right = Context.PX(g.Area.X2());
  g.Top = Context.PY(g.Area.Y1());
  g.Bottom = Context.PY(g.Area.Y2());
  g.FirstLineY = Context.PY(DCAdd(g.Area.Y1(), 2));
  // The item's own title decides whether there is a band; a title supplied through ListTitle
  // replaces only the text.
  if (!Item.Title.empty()) {
    g.Band = FontHeight(Context, Item.TitleFont) + 4;
    g.FirstLineY += g.Band;
  }
  g.LineHeight = FontHeight(Context, Item.BodyFont);
  return g;
}

// A check mark in the pixels (X1, Y1, X2, Y2), for a marked line.
void DrawCheckMark(QPainter &Canvas, int X1, int Y1, int X2, int Y2, double ScaleFactor) {
  const int w = X2 - X1;
  const int h = Y2 - Y1;
  // Also catches the negative size that the caller passes when the text indent leaves no room.
  if (w < 3 || h < 3)
    return;
  QPen pen(QColor(0, 128, 0));
  pen.setWidthF(std::max(1.5, 2.0 * ScaleFactor));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  Canvas.setPen(pen);
  // In a 10 by 10 box the stroke runs from (1, 5.5) by (4, 8.5) to (9, 1.5).
  const QPointF points[] = {
      {X1 + w * 0.1, Y1 + h * 0.55}, {X1 + w * 0.4, Y1 + h * 0.85}, {X1 + w * 0.9, Y1 + h * 0.15}};
  Canvas.drawPolyline(points, 3);
  Canvas.restore();
}

void DrawListItem(const TDCDrawContext &Context, TDCListDataItem &Item, const TDCRect &R,
                  const TDCVertex &Vertex) {
  if (!Item.Visible)
    return;
  QPainter &c = *Context.Canvas;
  c.setPen(DCToQPen(Item.Pen));
  const TListGeometry g = ListGeometry(Context, Item, R);
  const TItemArea &area = g.Area;
  const int left = g.Left;
  const int right = g.Right;
  const int top = g.Top;
  const int bottom = g.Bottom;

  if (g.Band > 0) {
    c.setBrush(DCToQBrush(Item.TitleBrush));
    c.setFont(DCToQFont(Item.TitleFont, ScaledFontHeight(Context, Item.TitleFont)));
    const int titleBottom = g.FirstLineY;
    DCRectangle(c, left, top, right, titleBottom);
    const QString title =
        DCToQString(Context.ListTitle ? Context.ListTitle(Vertex, Item) : Item.Title);
    const std::int32_t tw = Context.ToUnits(DCTextExtent(c, title).width());
    std::int32_t tx = 0;
    if (Item.TitleAlign == haRight)
      tx = area.Width() - tw;
    else if (Item.TitleAlign == haCenter)
      tx = DCRound(area.Width() / 2.0 - tw / 2.0);
    // Inside the frame, so that the text's background leaves the frame alone.
    c.save();
    c.setClipRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, titleBottom - 2)));
    DCTextOut(c, Context.PX(DCAdd(area.X1(), tx)), g.FirstLineY - g.Band, title,
              DCToQColor(Item.TitleFont.Color));
    c.restore();
  }

  const QFont bodyFont = DCToQFont(Item.BodyFont, ScaledFontHeight(Context, Item.BodyFont));
  QFont markedFont = bodyFont;
  markedFont.setBold(true);
  c.setFont(bodyFont);
  c.setBrush(DCToQBrush(Item.BodyBrush));
  // With top 10 and a title font 14 high at scale 1, Band is 18: the body starts at 28 while the
  // title rectangle reaches to 30, so the body, drawn second, covers its lower edge.
  DCRectangle(c, left, top + g.Band, right, bottom);
  const QColor textColor = DCToQColor(Item.BodyFont.Color);
  const int textX = Context.PX(DCAdd(area.X1(), DCAdd(Item.TextIndent, 2)));
  const int iconX = Context.PX(DCAdd(area.X1(), 2));
  const int iconRight = Context.PX(DCAdd(area.X1(), DCAdd(2, Item.Images.Width)));
  const int iconHeight = DCRound(Item.Images.Height * Context.ScaleFactor);

  for (std::size_t i = 0; i < Item.Lines.Lines.size(); ++i) {
    const int row = static_cast<int>(i);
    const int y = g.LineY(row);
    // With FirstLineY 30, LineHeight 16 and Bottom 70, rows 0 and 1 end at 48 and 64 and are
    // drawn; row 2 would end at 80.
    if (g.Shows(row)) {
      const TDCPicture *icon = Context.LineIcon ? Context.LineIcon(Vertex, Item, i) : nullptr;
      // An icon from LineIcon wins; a null from it falls back to the item's own image, and a
      // negative index means there is none.
      const std::int32_t k = Item.LineImageIndex(i);
      if (!icon && k >= 0)
        icon = &Item.Images.Images[static_cast<std::size_t>(k)];
      if (icon)
        DCDrawIcon(c, iconX, y, iconRight, y + iconHeight, *icon);
      const bool marked = Context.LineMark && Context.LineMark(Vertex, Item, i);
      if (marked) {
        // Between the icon and the text, as tall as the icon.
        const int gap = std::max(1, DCRound(3 * Context.ScaleFactor));
        // With 20 pixels between icon and text and a gap of 3, the mark is at most 14 wide. Below
        // 3 no mark is drawn, but the name is still bold.
        const int side = std::min(textX - iconRight - 2 * gap, std::max(iconHeight, 3));
        DrawCheckMark(c, iconRight + gap, y, iconRight + gap + side, y + side, Context.ScaleFactor);
        c.setFont(markedFont);
      }
      const QString name = DCToQString(TDCDataList::NameOf(Item.Lines[i]));
      DCTextOut(c, textX, y, name, textColor);
      // Measured before the body font returns, so a marked name counts with its bold width.
      const int nameRight = textX + DCTextExtent(c, name).width();
      if (marked)
        c.setFont(bodyFont);
      if (Context.LineNote) {
        const QString note = DCToQString(Context.LineNote(Vertex, Item, i));
        const int noteWidth = note.isEmpty() ? 0 : DCTextExtent(c, note).width();
        const int noteX = right - 4 - noteWidth;
        // A note without room is dropped, not shortened. With right 200, a note 60 wide starts at
        // 136; a name ending at 120 and two spaces of 8 together leave room for it.
        if (noteWidth > 0 && noteX >= nameRight + DCTextExtent(c, QStringLiteral("  ")).width()) {
          c.save();
          c.setBrush(Qt::NoBrush);
          // Half way to the body's colour.
          const QColor body = DCToQBrush(Item.BodyBrush).color();
          const QColor pale((textColor.red() + body.red()) / 2,
                            (textColor.green() + body.green()) / 2,
                            (textColor.blue() + body.blue()) / 2);
          DCTextOut(c, noteX, y, note, pale);
          c.restore();
        }
      }
    } else {
      // Every further line would put the same dots on the same place.
      if (Item.Ellipsis) {
        c.setBrush(Qt::NoBrush);
        const int wd = DCTextExtent(c, QStringLiteral("....")).width();
        const int hx = DCTextExtent(c, QStringLiteral("X")).height();
        DCTextOut(c, Context.PX(DCSub(area.X2(), wd)), Context.PY(DCSub(area.Y2(), hx)),
                  QStringLiteral("..."), textColor);
      }
      break;
    }
  }
}

} // namespace

void DCDrawVertexItems(const TDCDrawContext &Context, TDCVertex &Vertex) {
  TDCVertexStyle &style = Vertex.Style();
  const TDCRect r = Vertex.Rect();
  // Must precede the items below, which compute their rectangles from the same r.
  style.Layout(r);
  for (auto &item : style.DrawItems)
    DrawDrawItem(Context, *item, r, Vertex);
  for (auto &item : style.BitmapItems)
    DrawBitmapItem(Context, *item, r);
  for (auto &item : style.DataItems) {
    // In automatic mode the stored text is overwritten at every paint, and emptied when the style
    // has no OnGetData. In other modes the text already in the item is drawn.
    if (Context.DataUpdate == duAutomatic)
      item->Text = style.OnGetData ? style.OnGetData(Vertex.Id, item->Name, Vertex.DataObject())
                                   : std::string();
    DrawDataItem(Context, *item, r);
  }
  for (auto &item : style.ListItems)
    DrawListItem(Context, *item, r, Vertex);
}

std::int32_t DCListFittingHeight(TDCVertex &Vertex, const std::string &ItemName,
                                 std::size_t Lines) {
  // Canvas stays null, as ListGeometry measures without a painter. At scale 1 a pixel is one
  // diagram unit, so a pixel difference can be added to the height.
  TDCDrawContext context;
  context.ScaleFactor = 1.0;
  context.ScreenPpi = DCScreenPpi();
  TDCVertexStyle &style = Vertex.Style();
  const TDCRect r = Vertex.Rect();
  const std::int32_t height = r.Bottom - r.Top;
  for (auto &item : style.ListItems) {
    if (!item->Visible || item->Name != ItemName)
      continue;
    style.Layout(r);
    const TListGeometry g = ListGeometry(context, *item, r);
    // The item's bottom moves with the vertex's; line Lines - 1 shows once the bottom
    // lies below the end of its cell (TListGeometry::Shows).
    const int needed = g.FirstLineY + 2 + static_cast<int>(Lines) * g.LineHeight + 1;
    // With FirstLineY 30, LineHeight 16 and 3 lines, needed is 30 + 2 + 48 + 1 = 81; a Bottom of
    // 70 and a height of 60 give 71. The result may be less than the present height, but not below
    // 1.
    return std::max<std::int32_t>(1, height + (needed - g.Bottom));
  }
  return height;
}

TDCListPlace DCListPlaceAt(TDCVertex &Vertex, TDCPoint P, double ScaleFactor) {
  TDCDrawContext context;
  context.ScaleFactor = ScaleFactor;
  context.ScreenPpi = DCScreenPpi();
  TDCVertexStyle &style = Vertex.Style();
  const TDCRect r = Vertex.Rect();
  style.Layout(r);
  const QPoint pixel = context.P(P);
  TDCListPlace place;
  // The item drawn last lies on top.
  for (auto item = style.ListItems.rbegin(); item != style.ListItems.rend(); ++item) {
    if (!(*item)->Visible)
      continue;
    const TListGeometry g = ListGeometry(context, **item, r);
    if (pixel.x() < g.Left || pixel.x() >= g.Right || pixel.y() < g.Top || pixel.y() >= g.Bottom)
      continue;
    // Set before a line is known, so the frame, the gaps and the space below the last line still
    // report the item.
    place.Item = item->get();
    // Without a title this strip is the gap above the first line and counts as neither title nor
    // line.
    if (pixel.y() < g.FirstLineY) {
      place.OnTitle = g.Band > 0;
      return place;
    }
    const int row = (pixel.y() - g.FirstLineY - 2) / std::max(g.LineHeight, 1);
    // Division truncates toward zero, so a pixel just above the first cell would also give row 0;
    // the first comparison rules that out. Pixel 61 with FirstLineY 30 and LineHeight 16 gives 29
    // / 16, row 1.
    if (pixel.y() >= g.FirstLineY + 2 && g.Shows(row) &&
        static_cast<std::size_t>(row) < (*item)->Lines.Lines.size())
      place.Line = static_cast<std::size_t>(row);
    // The topmost item hit ends the search, even when no line was found on it.
    return place;
  }
  return place;
}
