/*
 * Draws the items of one vertex on the context's QPainter. The entry point at the end has the
 * style lay itself out for the vertex rectangle and then hands each item to the drawing function
 * for its kind. Positions are worked out in diagram units, mostly through a small area helper, and
 * become pixels through PX and PY, while measured text goes back to units through ToUnits. The
 * painter is shared state: each function sets the pen, brush or font it needs and does not count
 * on what the item before it left.
 */
#include "DCPaintItems.h"

#include "DCGeometry.h"

#include <QPainter>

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
  // Width and height come from the offsets alone, as the vertex corner cancels out: offsets 10 and
  // 60 give 50 wherever the vertex lies.
  std::int32_t Width() const { return DCSub(Offsets.Right, Offsets.Left); }
  std::int32_t Height() const { return DCSub(Offsets.Bottom, Offsets.Top); }
};

std::int32_t ScaledFontHeight(const TDCDrawContext &Context, const TDCFont &Font) {
  return DCRound(Context.ScaleFactor * Font.PixelHeight(Context.ScreenPpi));
}

void DrawDrawItem(const TDCDrawContext &Context, TDCDrawItem &Item, const TDCRect &R,
                  TDCVertex &Parent) {
  // The content size is passed as 0, 0 because a shape has no text to measure; data items pass
  // their text size here.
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
    // The corner is scaled along with the shape, so it keeps its proportion: 20 pixels at factor
    // 1, 10 at 0.5.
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
    // These points are computed from the vertex rectangle and mapped one by one, so the corners a
    // and b play no part here.
    for (TDCPoint p : Item.DiamondPoints(R))
      diamond << Context.P(p);
    c.drawPolygon(diamond);
    break;
  }
  case shCustom:
    // Without a handler nothing is drawn. The handler finds the item's pen and brush already set,
    // and its rectangle is in pixels, not in diagram units.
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
  // PictureRect already yields diagram coordinates, not offsets from the vertex corner, so no
  // TItemArea is needed.
  const TDCRect r = Item.PictureRect(R);
  DCStretchDraw(*Context.Canvas, Context.PX(r.Left), Context.PY(r.Top), Context.PX(r.Right),
                Context.PY(r.Bottom), DCToQImage(Item.Bitmap));
}

void DrawDataItem(const TDCDrawContext &Context, TDCDataItem &Item, const TDCRect &R) {
  if (!Item.Visible)
    return;
  QPainter &c = *Context.Canvas;
  // The font has to be on the painter before the first DCTextExtent below, because the extents are
  // measured with it.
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
  // CalcRect works in diagram units, so the measured pixels are converted first. The text height
  // counts every line as tall as the widest one.
  const std::int32_t cw = Context.ToUnits(extent.width());
  const std::int32_t ch = Context.ToUnits(extent.height());
  const TItemArea area{R.Left, R.Top, Item.CalcRect(R, cw, ch * Item.LineCount)};
  // A QRect built from two points includes both of them, hence the - 1: edges at 10 and 50 give a
  // clip 40 pixels wide, not 41.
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
    // The lines are placed as one block. With height 100, two lines and h = 20, centring puts them
    // at 30 and 50, and bottom alignment at 60 and 80.
    if (Item.VAlign == vaCenter)
      dy = DCRound(area.Height() / 2.0 - (Item.LineCount / 2.0 - i) * h);
    else if (Item.VAlign == vaBottom)
      dy = area.Height() - (Item.LineCount - i) * h;
    // The fill covers the whole clip, not just one line, so only the first line may do it; a later
    // fill would wipe out the lines already drawn.
    if (i > 0)
      brush.setStyle(Qt::NoBrush);
    // Saved for each line so that the clip ends with it and does not cut off the items drawn next.
    c.save();
    c.setClipRect(clip);
    if (brush.style() != Qt::NoBrush)
      c.fillRect(clip, brush);
    c.setBrush(Qt::NoBrush);
    DCTextOut(c, Context.PX(DCAdd(area.X1(), dx)), Context.PY(DCAdd(area.Y1(), dy)), line,
              textColor);
    c.restore();
    c.setBrush(brush);
  }
}

void DrawListItem(const TDCDrawContext &Context, TDCListDataItem &Item, const TDCRect &R,
                  const TDCVertex &Vertex) {
  if (!Item.Visible)
    return;
  QPainter &c = *Context.Canvas;
  c.setPen(DCToQPen(Item.Pen));
  // The list is laid out in the part of the vertex below LinkTop. The offsets that come back count
  // from that lower top, so LinkTop is added to make them count from R.Top: with LinkTop 30, an
  // offset of 5 becomes 35.
  const TDCRect linked{R.Left, DCAdd(R.Top, Item.LinkTop), R.Right, R.Bottom};
  TDCRect offsets = Item.CalcRect(linked, 0, 0);
  offsets.Top = DCAdd(offsets.Top, Item.LinkTop);
  offsets.Bottom = DCAdd(offsets.Bottom, Item.LinkTop);
  const TItemArea area{R.Left, R.Top, offsets};
  const int left = Context.PX(area.X1());
  const int right = Context.PX(area.X2());
  const int top = Context.PY(area.Y1());
  const int bottom = Context.PY(area.Y2());

  // Height in pixels of the title strip; it stays 0 without a title, and the body then takes the
  // whole area.
  int band = 0;
  int ly = Context.PY(DCAdd(area.Y1(), 2));
  if (!Item.Title.empty()) {
    c.setBrush(DCToQBrush(Item.TitleBrush));
    c.setFont(DCToQFont(Item.TitleFont, ScaledFontHeight(Context, Item.TitleFont)));
    // Measured on a fixed sample with a tall letter and a descender, so the strip is equally high
    // whatever the title says.
    band = DCTextExtent(c, QStringLiteral("Xy")).height() + 4;
    const int titleBottom = ly + band;
    DCRectangle(c, left, top, right, titleBottom);
    const QString title = DCToQString(Item.Title);
    const std::int32_t tw = Context.ToUnits(DCTextExtent(c, title).width());
    std::int32_t tx = 0;
    if (Item.TitleAlign == haRight)
      tx = area.Width() - tw;
    else if (Item.TitleAlign == haCenter)
      tx = DCRound(area.Width() / 2.0 - tw / 2.0);
    // Inside the frame, so that the text's background leaves the frame alone.
    c.save();
    c.setClipRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, titleBottom - 2)));
    DCTextOut(c, Context.PX(DCAdd(area.X1(), tx)), ly, title, DCToQColor(Item.TitleFont.Color));
    c.restore();
    ly += band;
  }

  c.setFont(DCToQFont(Item.BodyFont, ScaledFontHeight(Context, Item.BodyFont)));
  c.setBrush(DCToQBrush(Item.BodyBrush));
  // Drawn after the title, so the body's frame lies over the lower edge of the title's.
  DCRectangle(c, left, top + band, right, bottom);
  const int lh = DCTextExtent(c, QStringLiteral("Xy")).height();
  const QColor textColor = DCToQColor(Item.BodyFont.Color);
  const int textX = Context.PX(DCAdd(area.X1(), DCAdd(Item.TextIndent, 2)));
  const int iconX = Context.PX(DCAdd(area.X1(), 2));
  const int iconRight = Context.PX(DCAdd(area.X1(), DCAdd(2, Item.Images.Width)));
  const int iconHeight = DCRound(Item.Images.Height * Context.ScaleFactor);

  for (std::size_t i = 0; i < Item.Lines.Lines.size(); ++i) {
    const int row = static_cast<int>(i);
    const int y = ly + row * lh + 2;
    // A row is drawn only if it ends above the bottom edge. With ly = 20, lh = 15 and bottom = 70,
    // rows 0 to 2 end at 37, 52 and 67 and are drawn; row 3 would end at 82.
    if (ly + 2 + (row + 1) * lh < bottom) {
      // The context's callback has the first say; the item's own image is used only when it gives
      // none, and a negative index means no icon. The text starts at textX either way, so rows
      // stay aligned.
      const TDCPicture *icon = Context.LineIcon ? Context.LineIcon(Vertex, Item, i) : nullptr;
      const std::int32_t k = Item.LineImageIndex(i);
      if (!icon && k >= 0)
        icon = &Item.Images.Images[static_cast<std::size_t>(k)];
      if (icon)
        DCDrawIcon(c, iconX, y, iconRight, y + iconHeight, *icon);
      DCTextOut(c, textX, y, DCToQString(TDCDataList::NameOf(Item.Lines[i])), textColor);
    } else {
      // Every further line would put the same dots on the same place.
      if (Item.Ellipsis) {
        c.setBrush(Qt::NoBrush);
        const int wd = DCTextExtent(c, QStringLiteral("....")).width();
        const int hx = DCTextExtent(c, QStringLiteral("X")).height();
        DCTextOut(c, Context.PX(DCSub(area.X2(), wd)), Context.PY(DCSub(area.Y2(), hx)),
                  QStringLiteral("..."), textColor);
      }
      // Also reached without an ellipsis, since all further rows would lie lower still.
      break;
    }
  }
}

} // namespace

void DCDrawVertexItems(const TDCDrawContext &Context, TDCVertex &Vertex) {
  TDCVertexStyle &style = Vertex.Style();
  const TDCRect r = Vertex.Rect();
  style.Layout(r);
  for (auto &item : style.DrawItems)
    DrawDrawItem(Context, *item, r, Vertex);
  for (auto &item : style.BitmapItems)
    DrawBitmapItem(Context, *item, r);
  for (auto &item : style.DataItems) {
    // In other update modes the text already stored in the item is drawn. Hidden items get their
    // text too, because visibility is tested only in DrawDataItem.
    if (Context.DataUpdate == duAutomatic)
      item->Text = style.OnGetData ? style.OnGetData(Vertex.Id, item->Name, Vertex.DataObject())
                                   : std::string();
    DrawDataItem(Context, *item, r);
  }
  for (auto &item : style.ListItems)
    DrawListItem(Context, *item, r, Vertex);
}
