// Conversions, raster primitives and exclusive-or outlines. Object and item drawing are in
// DCPaintObjects.cpp and DCPaintItems.cpp.
#include "DCPaint.h"

#include "DCGeometry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <QHash>
#include <QPaintDevice>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Measures of texts by font. Measuring a text shapes it, which costs more than drawing
// it, and a diagram measures the same titles and field names at every paint: widths are
// kept per font (and the resolution the painter's font was made for) and text. Bounded:
// a full store starts again empty.
class TTextMeasures {
public:
  struct TMeasure {
    int Width;
    int Height;
    int Ascent;
  };

  // The lock is held for the whole call, shaping included, and the numbers are returned by value,
  // so a later clearing of the store cannot reach a caller.
  TMeasure Measure(const QPainter &Canvas, const QString &Text) {
    const QFont &font = Canvas.font();
    // The same font measures differently at another resolution, so the dpi is part of the key; 0
    // covers a painter without a device.
    const int dpi = Canvas.device() != nullptr ? Canvas.device()->logicalDpiY() : 0;
    std::lock_guard lock(FLock);
    TFontMeasures &measures = Find(font, dpi);
    const auto found = measures.Widths.constFind(Text);
    if (found != measures.Widths.cend())
      return {found.value(), measures.Height, measures.Ascent};
    // Checked only after a miss and before the insert, so a font keeps at most MaxTexts widths;
    // its height and ascent survive the clearing.
    if (measures.Widths.size() >= MaxTexts)
      measures.Widths.clear();
    const int width = QFontMetrics(font).horizontalAdvance(Text);
    measures.Widths.insert(Text, width);
    return {width, measures.Height, measures.Ascent};
  }

private:
  static constexpr qsizetype MaxTexts = 8192;
  static constexpr std::size_t MaxFonts = 32;

  // Height and ascent belong to the font, not to a text, so Find takes them once and only the
  // width is looked up per text.
  struct TFontMeasures {
    QFont Font;
    int Dpi;
    int Height;
    int Ascent;
    QHash<QString, int> Widths;
  };

  // The caller must hold FLock. Adding a font may move or drop the entries in FFonts, so a
  // returned reference is good only until the next call.
  TFontMeasures &Find(const QFont &Font, int Dpi) {
    for (TFontMeasures &measures : FFonts)
      if (measures.Dpi == Dpi && measures.Font == Font)
        return measures;
    if (FFonts.size() >= MaxFonts)
      FFonts.clear();
    const QFontMetrics metrics(Font);
    FFonts.push_back({Font, Dpi, metrics.height(), metrics.ascent(), {}});
    return FFonts.back();
  }

  // Guards FFonts and the hashes inside it. It is not recursive, so Find relies on Measure's lock
  // and takes none.
  std::mutex FLock;
  std::vector<TFontMeasures> FFonts;
};

// Made on first use and never destroyed: the fonts it holds must not be released after
// the application's font machinery is gone at exit.
TTextMeasures &TextMeasures() {
  static TTextMeasures *const measures = new TTextMeasures;
  return *measures;
}

// The palette role standing in for a classic system colour number, if there is one.
bool PaletteRole(std::uint8_t Number, QPalette::ColorRole &Role) {
  switch (Number) {
  case 4: // menu
    Role = QPalette::Window;
    return true;
  case 5: // window
    Role = QPalette::Base;
    return true;
  case 7: // menu text
  case 8: // window text
    Role = QPalette::Text;
    return true;
  case 13: // highlight
    Role = QPalette::Highlight;
    return true;
  case 14: // highlight text
    Role = QPalette::HighlightedText;
    return true;
  case 15: // button face
    Role = QPalette::Button;
    return true;
  case 16: // button shadow
    Role = QPalette::Dark;
    return true;
  case 18: // button text
    Role = QPalette::ButtonText;
    return true;
  case 20: // button highlight
    Role = QPalette::Light;
    return true;
  case 21: // dark 3D shadow
    Role = QPalette::Shadow;
    return true;
  case 22: // 3D light
    Role = QPalette::Midlight;
    return true;
  case 23: // tooltip text
    Role = QPalette::ToolTipText;
    return true;
  case 24: // tooltip background
    Role = QPalette::ToolTipBase;
    return true;
  // Role stays unassigned here, so a caller may read it only after a true result.
  default:
    return false;
  }
}

QColor PlainColor(TDCColor C) {
  return QColor(RedOf(C), GreenOf(C), BlueOf(C));
}

// Accepts corners in any order and treats X2 and Y2 as exclusive: (10, 0, 4, 5) becomes left 4,
// width 6, pixels 4 to 9. Equal coordinates give an empty rectangle, which the shape primitives
// skip.
QRect NormalRect(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1)
    std::swap(X1, X2);
  if (Y2 < Y1)
    std::swap(Y1, Y2);
  return QRect(X1, Y1, X2 - X1, Y2 - Y1);
}

// The rectangle whose outline a pen of width 1 draws on the border pixels of R.
QRect OutlineRect(const QRect &R) {
  // Qt's stroke reaches one pixel past the width and height it is given, so an R 10 pixels wide
  // must be passed as 9.
  return QRect(R.x(), R.y(), R.width() - 1, R.height() - 1);
}

QPoint Pixel(TDCPoint P, double ScaleFactor) {
  return {DCRound(P.X * ScaleFactor), DCRound(P.Y * ScaleFactor)};
}

} // namespace

// ---------------------------------------------------------------------------------------
// Conversions

QColor DCToQColor(TDCColor Color) {
  if (!IsSystemColor(Color))
    return PlainColor(Color);
  QPalette::ColorRole role;
  // The palette needs a gui application; the cast yields null for a core application or none at
  // all. The low byte of a system colour is its number, and numbers without a role go on to
  // ResolveColor.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
      PaletteRole(static_cast<std::uint8_t>(Color & 0xFF), role))
    return QGuiApplication::palette().color(QPalette::Active, role);
  return PlainColor(ResolveColor(Color));
}

QPen DCToQPen(const TDCPen &Pen) {
  Qt::PenStyle style = Qt::SolidLine;
  switch (Pen.Style) {
  case psDash:
    style = Qt::DashLine;
    break;
  case psDot:
    style = Qt::DotLine;
    break;
  case psDashDot:
    style = Qt::DashDotLine;
    break;
  case psDashDotDot:
    style = Qt::DashDotDotLine;
    break;
  case psClear:
    style = Qt::NoPen;
    break;
  default:
    break;
  }
  // A width of 0 becomes 1, and a style without a case above is drawn solid.
  QPen pen(DCToQColor(Pen.Color), std::max(1, Pen.Width), style, Qt::RoundCap, Qt::RoundJoin);
  pen.setCosmetic(true);
  return pen;
}

QBrush DCToQBrush(const TDCBrush &Brush) {
  Qt::BrushStyle style = Qt::SolidPattern;
  switch (Brush.Style) {
  case bsClear:
    style = Qt::NoBrush;
    break;
  case bsHorizontal:
    style = Qt::HorPattern;
    break;
  case bsVertical:
    style = Qt::VerPattern;
    break;
  case bsFDiagonal:
    style = Qt::FDiagPattern;
    break;
  case bsBDiagonal:
    style = Qt::BDiagPattern;
    break;
  case bsCross:
    style = Qt::CrossPattern;
    break;
  case bsDiagCross:
    style = Qt::DiagCrossPattern;
    break;
  default:
    break;
  }
  return QBrush(DCToQColor(Brush.Color), style);
}

QFont DCToQFont(const TDCFont &Font, std::int32_t PixelHeight) {
  static const bool substituted = [] {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    return true;
  }();
  (void)substituted;
  QFont font(DCToQString(Font.Name));
  // Qt rejects a pixel size of 0 or less, which a far zoomed-out font can round to, hence the
  // floor of 1.
  font.setPixelSize(std::max(1, PixelHeight));
  font.setBold(Font.Bold);
  font.setItalic(Font.Italic);
  font.setUnderline(Font.Underline);
  font.setStrikeOut(Font.StrikeOut);
  return font;
}

QImage DCToQImage(const TDCPicture &Picture) {
  if (Picture.IsEmpty())
    return {};
  QImage image(Picture.Width, Picture.Height, QImage::Format_RGB32);
  for (std::int32_t y = 0; y < Picture.Height; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (std::int32_t x = 0; x < Picture.Width; ++x) {
      // Pixels are stored row by row; widening y before the multiplication keeps the index from
      // overflowing 32 bits in a large picture.
      const TDCColor c = Picture.Pixels[static_cast<std::size_t>(y) * Picture.Width + x];
      line[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return image;
}

TDCPicture DCFromQImage(const QImage &Image) {
  TDCPicture picture;
  picture.SetSize(Image.width(), Image.height());
  // One 32-bit layout lets the rows be read as QRgb whatever format came in; alpha is not carried
  // over. A null image is 0 by 0 and skips both loops.
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      picture.SetPixel(x, y,
                       MakeColor(static_cast<std::uint8_t>(qRed(line[x])),
                                 static_cast<std::uint8_t>(qGreen(line[x])),
                                 static_cast<std::uint8_t>(qBlue(line[x]))));
  }
  return picture;
}

std::int32_t DCScreenPpi() {
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      return std::max(1, DCRound(screen->logicalDotsPerInchY()));
  return 96;
}

QString DCToQString(const std::string &Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

// ---------------------------------------------------------------------------------------
// Primitives

void DCRectangle(QPainter &Canvas, int X1, int Y1, int X2, int Y2) {
  const QRect r = NormalRect(X1, Y1, X2, Y2);
  if (r.isEmpty())
    return;
  const QPen pen = Canvas.pen();
  if (pen.style() == Qt::NoPen) {
    Canvas.fillRect(r, Canvas.brush());
  } else if (pen.style() == Qt::SolidLine && pen.width() <= 1) {
    // Filled pixel by pixel: a stroked outline loses corner pixels where the rectangle
    // reaches beyond the canvas, and a partial repaint must give the same picture.
    if (Canvas.brush().style() != Qt::NoBrush && r.width() > 2 && r.height() > 2)
      Canvas.fillRect(r.adjusted(1, 1, -1, -1), Canvas.brush());
    // A rectangle of one or two pixels in either direction is all border and gets no inner fill.
    // At 10 by 4 the fill is 8 by 2 and these strips cover the rest.
    const QColor color = pen.color();
    Canvas.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    Canvas.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    Canvas.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    Canvas.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
  } else {
    Canvas.drawRect(OutlineRect(r));
  }
}

void DCRoundRect(QPainter &Canvas, int X1, int Y1, int X2, int Y2, int CornerW, int CornerH) {
  const QRect r = NormalRect(X1, Y1, X2, Y2);
  if (r.isEmpty())
    return;
  // CornerW and CornerH are full diameters, while Qt takes radii: 20 becomes 10.
  Canvas.drawRoundedRect(OutlineRect(r), CornerW / 2.0, CornerH / 2.0, Qt::AbsoluteSize);
}

void DCEllipse(QPainter &Canvas, int X1, int Y1, int X2, int Y2) {
  const QRect r = NormalRect(X1, Y1, X2, Y2);
  if (r.isEmpty())
    return;
  Canvas.drawEllipse(OutlineRect(r));
}

void DCLine(QPainter &Canvas, QPoint From, QPoint To) {
  Canvas.drawLine(From, To);
}

QSize DCTextExtent(QPainter &Canvas, const QString &Text) {
  const TTextMeasures::TMeasure measure = TextMeasures().Measure(Canvas, Text);
  return {measure.Width, measure.Height};
}

void DCTextOut(QPainter &Canvas, int X, int Y, const QString &Text, const QColor &TextColor) {
  const TTextMeasures::TMeasure measure = TextMeasures().Measure(Canvas, Text);
  // Hatched brushes and no brush both leave the cell's background as it is.
  if (Canvas.brush().style() == Qt::SolidPattern)
    Canvas.fillRect(QRect(X, Y, measure.Width, measure.Height), Canvas.brush());
  // Put back after the text, so that frames drawn next keep their own pen.
  const QPen pen = Canvas.pen();
  Canvas.setPen(TextColor);
  // Qt positions text by its baseline, which lies Ascent pixels below the cell's top.
  Canvas.drawText(X, Y + measure.Ascent, Text);
  Canvas.setPen(pen);
}

void DCStretchDraw(QPainter &Canvas, int X1, int Y1, int X2, int Y2, const QImage &Image) {
  if (Image.isNull() || X1 == X2 || Y1 == Y2)
    return;
  Canvas.drawImage(NormalRect(X1, Y1, X2, Y2), Image);
}

void DCDrawIcon(QPainter &Canvas, int X1, int Y1, int X2, int Y2, const TDCPicture &Icon) {
  if (Icon.IsEmpty())
    return;
  // RGB32 cannot hold transparent pixels. All pixels are opaque after this conversion, so the
  // comparison below is one of plain colours.
  QImage image = DCToQImage(Icon).convertToFormat(QImage::Format_ARGB32);
  // Copied before the loop, which clears this very pixel too. Matching pixels vanish anywhere in
  // the icon, not just those connected to the corner.
  const QRgb transparent = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == transparent)
        line[x] = 0;
  }
  DCStretchDraw(Canvas, X1, Y1, X2, Y2, image);
}

// ---------------------------------------------------------------------------------------
// Draw context

TDCDrawContext DCScreenContext(QPainter &Canvas, double ScaleFactor, TDCDataUpdateMode DataUpdate,
                               TDCPoint Origin) {
  // PrinterDpi and the optional events keep their defaults. The context only points to the
  // painter, which must outlive it.
  TDCDrawContext context;
  context.Canvas = &Canvas;
  context.PaintMode = TDCPaintMode::Screen;
  context.DataUpdate = DataUpdate;
  context.Offset = Origin;
  context.ScreenPpi = DCScreenPpi();
  context.ScaleFactor = ScaleFactor;
  return context;
}

// Subtracts in double, so that distant coordinates cannot overflow an integer. With Offset.X 100
// and a scale of 1.5, X 130 lands on pixel 45.
std::int32_t TDCDrawContext::PX(std::int32_t X) const {
  return DCRound((static_cast<double>(X) - Offset.X) * ScaleFactor);
}

std::int32_t TDCDrawContext::PY(std::int32_t Y) const {
  return DCRound((static_cast<double>(Y) - Offset.Y) * ScaleFactor);
}

std::int32_t TDCDrawContext::Zoom() const {
  return DCRound(ScaleFactor * 100);
}

std::int32_t TDCDrawContext::ToUnits(std::int32_t Pixels) const {
  // The rounded percentage is used, not the exact factor: at 150 percent, 30 pixels are 20 units.
  // A factor under 0.005 rounds to 0 percent, and the length is then returned unchanged instead of
  // dividing by zero.
  const std::int32_t m = Zoom();
  return m > 0 ? DCRound(100.0 / m * Pixels) : Pixels;
}

QColor DCSelectionColor() {
  // Amber: apart from the blue of join lines and from the boxes' white and aqua.
  return QColor(255, 170, 0);
}

// The reference points into the object or its style, so it is good only while that lives and its
// text is left alone.
const std::string &DCAdjacentText(const TDCAdjacent &Adjacent) {
  if (const auto *box = dynamic_cast<const TDCTextBox *>(&Adjacent))
    return box->Style().Text;
  return Adjacent.Text;
}

// ---------------------------------------------------------------------------------------
// Outlines

void DCDrawBendOutline(TDCXorCanvas &Canvas, const TDCCustomEdge &Edge, const TDCHandle &Handle,
                       double ScaleFactor) {
  const auto &points = Edge.Points();
  // The handle is sought by identity, not by position, so coinciding points are told apart.
  const auto found = std::find(points.begin(), points.end(), &Handle);
  if (found == points.end())
    return;
  // Collects the previous point, the handle and the next point, as far as they exist: on a path A,
  // B, C the handle B gives A-B-C and the handle A gives A-B.
  QPolygon line;
  if (found != points.begin())
    line << Pixel((*(found - 1))->Pos(), ScaleFactor);
  line << Pixel(Handle.Pos(), ScaleFactor);
  if (found + 1 != points.end())
    line << Pixel((*(found + 1))->Pos(), ScaleFactor);
  Canvas.XorPolyline(line);
}

// Erasing is a second identical call, so the object's position, its text and the scale must be the
// same both times: erase before moving it.
void DCDrawOutline(TDCXorCanvas &Canvas, TDCObject *Obj, double ScaleFactor) {
  if (auto *vertex = AsVertex(Obj)) {
    const QPoint tl = Pixel(vertex->Rect().TopLeft(), ScaleFactor);
    const QPoint br = Pixel(vertex->Rect().BottomRight(), ScaleFactor);
    Canvas.XorRectangle(tl.x(), tl.y(), br.x(), br.y());
  } else if (auto *edge = AsEdge(Obj)) {
    QPolygon line;
    for (const TDCHandle *handle : edge->Points())
      line << Pixel(handle->Pos(), ScaleFactor);
    Canvas.XorPolyline(line);
  } else if (auto *adjacent = AsAdjacent(Obj)) {
    if (DCAdjacentText(*adjacent).empty())
      return;
    const TDCRect &b = adjacent->Bounds;
    const QPoint tl = Pixel(b.TopLeft(), ScaleFactor);
    const QPoint br = Pixel(b.BottomRight(), ScaleFactor);
    Canvas.XorRectangle(tl.x(), tl.y(), br.x(), br.y());
    Canvas.XorPolyline(QPolygon() << Pixel(adjacent->Anchor()->Pos(), ScaleFactor)
                                  << Pixel(adjacent->Pos(), ScaleFactor),
                       true);
  } else if (auto *handle = AsHandle(Obj)) {
    // A handle has no outline of its own. A path handle is settled first; any other is passed on
    // to its owner, for which this function runs again.
    if (TDCCustomEdge *owner = handle->PathEdge())
      DCDrawBendOutline(Canvas, *owner, *handle, ScaleFactor);
    else if (TDCObject *owner = handle->Owner())
      DCDrawOutline(Canvas, owner, ScaleFactor);
  }
}
