// Shared value types of the diagram kit: points, rectangles, relative coordinates,
// colours, pens, brushes, fonts and pictures, the rounding rules of diagram arithmetic,
// and the kit's error class.
//
// Everything here is plain data over the standard library. The kit's styles and objects
// hold only these records; the canvas converts them to Qt pens, brushes and fonts when it
// draws, so library-wide styles never need a live QGuiApplication.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Error raised by the diagram kit; what() is the exact message text.
class EDCError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------
// Rounding used wherever diagram arithmetic passes through real numbers.

// Rounds to the nearest integer, halves to even. Results beyond the 32-bit range saturate;
// NaN gives 0.
std::int32_t DCRound(double Value);

// Rounds toward zero, saturating like DCRound.
std::int32_t DCTrunc(double Value);

// ---------------------------------------------------------------------------------------
// Points and rectangles, in diagram units (one unit is one pixel at a canvas Scale of 100).

struct TDCPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  friend bool operator==(const TDCPoint &, const TDCPoint &) = default;
  friend TDCPoint operator+(TDCPoint A, TDCPoint B) { return {A.X + B.X, A.Y + B.Y}; }
  friend TDCPoint operator-(TDCPoint A, TDCPoint B) { return {A.X - B.X, A.Y - B.Y}; }
};

struct TDCRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  friend bool operator==(const TDCRect &, const TDCRect &) = default;

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  TDCPoint TopLeft() const { return {Left, Top}; }
  TDCPoint BottomRight() const { return {Right, Bottom}; }
  // True when Right <= Left or Bottom <= Top.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Boundary included on all four sides.
  bool Contains(TDCPoint P) const {
    return P.X >= Left && P.X <= Right && P.Y >= Top && P.Y <= Bottom;
  }
  // Whether R lies wholly inside this rectangle, boundary included.
  bool Contains(const TDCRect &R) const {
    return R.Left >= Left && R.Right <= Right && R.Top >= Top && R.Bottom <= Bottom;
  }
  // Whether the two rectangles share at least one point, boundaries included.
  bool Touches(const TDCRect &R) const {
    return R.Left <= Right && R.Right >= Left && R.Top <= Bottom && R.Bottom >= Top;
  }
  TDCRect Offset(std::int32_t DX, std::int32_t DY) const {
    return {Left + DX, Top + DY, Right + DX, Bottom + DY};
  }
  TDCRect Offset(TDCPoint D) const { return Offset(D.X, D.Y); }
  // Grown by D on every side (shrunk for a negative D).
  TDCRect Inflated(std::int32_t D) const { return {Left - D, Top - D, Right + D, Bottom + D}; }
  // Left <= Right and Top <= Bottom, corners swapped where needed.
  TDCRect Normalized() const;
  // Smallest rectangle holding both.
  TDCRect United(const TDCRect &R) const;
  // Smallest rectangle holding this one and the point.
  TDCRect United(TDCPoint P) const;
};

// The kit's shared routines.
inline TDCPoint MakePoint(std::int32_t X, std::int32_t Y) {
  return {X, Y};
}
inline TDCRect MakeRect(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B) {
  return {L, T, R, B};
}
// Round(V * N / 100).
std::int32_t PercentOf(std::int32_t V, std::int32_t N);
// A / (B / 100) as a real number (infinite or NaN when B is 0, as real division gives).
double PercentRatio(double A, double B);
// X * printer dots per inch (vertical) / screen pixels per inch, rounded.
std::int32_t PrinterFactor(std::int32_t X, std::int32_t PrinterDpi, std::int32_t ScreenPpi);

// ---------------------------------------------------------------------------------------
// Relative coordinates: one axis of a position relative to a rectangle.

enum : std::uint8_t { orNear = 0, orCentre = 1, orFar = 2 };

struct TDCRelCoord {
  std::int32_t Value = 0;
  std::uint8_t Origin = orNear; // 0 near edge, 1 centre, 2 far edge
  std::uint8_t Percent = 0;     // non-zero: Value is a percentage of the interval's length

  friend bool operator==(const TDCRelCoord &, const TDCRelCoord &) = default;

  // Object rule, against the interval [A, B]: base A, A + Trunc((B - A) / 2) or B (for
  // origin 1, and for 2 and any other origin), plus Round(Value * (B - A) / 100) when
  // Percent, else plus Value. Used for inner rectangles, ports and snap points.
  std::int32_t Resolve(std::int32_t A, std::int32_t B) const;

  // Item rule, an offset from the near edge within a length N: with
  // v = Percent ? Round(Value * N / 100) : Value, the result is v for origin 0,
  // Round(v + N / 2) for origin 1 and N + v for origin 2 and any other origin.
  std::int32_t ItemOffset(std::int32_t N) const;

  // v of the item rule alone: the value with a percentage resolved against N.
  std::int32_t ItemValue(std::int32_t N) const;
};

inline TDCRelCoord RelCoord(std::int32_t Value, std::uint8_t Origin = orNear,
                            bool Percent = false) {
  return {Value, Origin, static_cast<std::uint8_t>(Percent ? 1 : 0)};
}

// A point given by two relative coordinates.
struct TDCPointObj {
  TDCRelCoord X;
  TDCRelCoord Y;

  friend bool operator==(const TDCPointObj &, const TDCPointObj &) = default;

  // Object rule per axis: (X.Resolve(L, R), Y.Resolve(T, B)).
  TDCPoint Resolve(const TDCRect &R) const {
    return {X.Resolve(R.Left, R.Right), Y.Resolve(R.Top, R.Bottom)};
  }
};

// ---------------------------------------------------------------------------------------
// Colours: red in the low byte, then green, then blue, 0 in the top byte. A value with the
// top bit set names a system colour; its low byte is the system colour number.

using TDCColor = std::uint32_t;

inline constexpr TDCColor clBlack = 0x000000;
inline constexpr TDCColor clMaroon = 0x000080;
inline constexpr TDCColor clGreen = 0x008000;
inline constexpr TDCColor clNavy = 0x800000;
inline constexpr TDCColor clGray = 0x808080;
inline constexpr TDCColor clRed = 0x0000FF;
inline constexpr TDCColor clLime = 0x00FF00;
inline constexpr TDCColor clYellow = 0x00FFFF;
inline constexpr TDCColor clBlue = 0xFF0000;
inline constexpr TDCColor clAqua = 0xFFFF00;
inline constexpr TDCColor clWhite = 0xFFFFFF;

inline constexpr TDCColor clSystemColor = 0x80000000;
// System colours by their classic numbers.
inline constexpr TDCColor clWindow = clSystemColor | 5;
inline constexpr TDCColor clWindowText = clSystemColor | 8;
inline constexpr TDCColor clBtnFace = clSystemColor | 15;
inline constexpr TDCColor clBtnShadow = clSystemColor | 16;
inline constexpr TDCColor clBtnText = clSystemColor | 18;
inline constexpr TDCColor clHighlight = clSystemColor | 13;
inline constexpr TDCColor clHighlightText = clSystemColor | 14;
inline constexpr TDCColor clInfoText = clSystemColor | 23;
inline constexpr TDCColor clInfoBk = clSystemColor | 24;

inline constexpr TDCColor MakeColor(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return static_cast<TDCColor>(R) | (static_cast<TDCColor>(G) << 8) |
         (static_cast<TDCColor>(B) << 16);
}
inline constexpr std::uint8_t RedOf(TDCColor C) {
  return C & 0xFF;
}
inline constexpr std::uint8_t GreenOf(TDCColor C) {
  return (C >> 8) & 0xFF;
}
inline constexpr std::uint8_t BlueOf(TDCColor C) {
  return (C >> 16) & 0xFF;
}
inline constexpr bool IsSystemColor(TDCColor C) {
  return (C & clSystemColor) != 0;
}

// Maps a system colour number to a plain colour. The canvas may install one that reads
// the platform palette; without one a fixed classic palette is used.
using TDCSystemColorResolver = std::function<TDCColor(std::uint8_t SystemColorNumber)>;
void SetSystemColorResolver(TDCSystemColorResolver Resolver);

// A plain colour unchanged; a system colour through the resolver (top byte cleared).
TDCColor ResolveColor(TDCColor C);

// ---------------------------------------------------------------------------------------
// Pens, brushes, fonts.

enum : std::uint8_t {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6
};
enum : std::uint8_t { pmCopy = 4, pmNotXor = 15 };
enum : std::uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7
};

struct TDCPen {
  TDCColor Color = clBlack;
  std::int32_t Width = 1; // pixels
  std::uint8_t Style = psSolid;
  std::uint8_t Mode = pmCopy; // raster mode; never stored

  friend bool operator==(const TDCPen &, const TDCPen &) = default;
};

struct TDCBrush {
  TDCColor Color = clWhite;
  std::uint8_t Style = bsSolid;

  friend bool operator==(const TDCBrush &, const TDCBrush &) = default;
};

// Defaults: "Arial", 8 points, black, no style flags.
struct TDCFont {
  std::string Name = "Arial";
  std::int32_t Size = 8; // points
  TDCColor Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const TDCFont &, const TDCFont &) = default;

  // Pixel height for a screen of Ppi pixels per inch: Size * Ppi / 72, halves away from
  // zero.
  std::int32_t PixelHeight(std::int32_t Ppi) const;
};

// ---------------------------------------------------------------------------------------
// Pictures: a width, a height and one colour per pixel.

struct TDCPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<TDCColor> Pixels; // row by row: Pixels[y * Width + x]

  friend bool operator==(const TDCPicture &, const TDCPicture &) = default;

  // Sets the size; every pixel becomes black. Negative sizes count as 0.
  void SetSize(std::int32_t W, std::int32_t H);
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  // Colour at (X, Y); black outside the picture.
  TDCColor Pixel(std::int32_t X, std::int32_t Y) const;
  // Ignored outside the picture.
  void SetPixel(std::int32_t X, std::int32_t Y, TDCColor C);
};

// Icons of one size; pictures of another size are cut or padded with black when stored.
struct TDCImageList {
  std::int32_t Width = 16;
  std::int32_t Height = 16;
  std::vector<TDCPicture> Images;

  friend bool operator==(const TDCImageList &, const TDCImageList &) = default;

  std::int32_t Count() const { return static_cast<std::int32_t>(Images.size()); }
};

// ---------------------------------------------------------------------------------------
// Draw arguments and events shared by objects, styles and canvas.

// 0 screen, 1 printer.
enum class TDCPaintMode : std::uint8_t { Screen = 0, Printer = 1 };

// duAutomatic: styled objects fetch data texts through the style's data event while
// drawing; duManual: they draw the texts they hold.
enum TDCDataUpdateMode : std::uint8_t { duAutomatic = 0, duManual = 1 };

// Classes defined by the object model and the canvas; only referred to here.
class TDCObject;
class TDCDataObject;
class QPainter;
class TDCDrawItem;

// Data event: text for field Fieldname of the object with the given Id.
using TDCGetDataEvent = std::function<std::string(std::int32_t Id, const std::string &Fieldname,
                                                  TDCDataObject *theObject)>;

// The icon to show for line Line of a vertex's list item Item while it is drawn; null
// keeps the line's own icon.
class TDCVertex;
class TDCListDataItem;
using TDCLineIconEvent = std::function<const TDCPicture *(
    const TDCVertex &Vertex, const TDCListDataItem &Item, std::size_t Line)>;
// The title that a vertex's list item Item shows while it is drawn: its own Title to keep
// it. For titles derived from data outside the diagram (never stored with it).
using TDCListTitleEvent =
    std::function<std::string(const TDCVertex &Vertex, const TDCListDataItem &Item)>;
// A note drawn at the right of line Line of a vertex's list item Item while it is drawn, in
// a paler colour than the line (a field's type beside its name); empty for none. A note
// that does not fit beside the line's text is left out.
using TDCLineNoteEvent = std::function<std::string(const TDCVertex &Vertex,
                                                   const TDCListDataItem &Item, std::size_t Line)>;
// Whether line Line of a vertex's list item Item is drawn marked while it is drawn.
using TDCLineMarkEvent =
    std::function<bool(const TDCVertex &Vertex, const TDCListDataItem &Item, std::size_t Line)>;

// How the ends of an edge are drawn while it is drawn, in place of its style's: the end
// kinds, and whether an end is drawn hollow (white inside its outline). For marks derived
// from data outside the diagram (never stored with it).
class TDCEdge;
struct TDCEdgeEnds {
  std::uint8_t SourceEnd = 0;
  std::uint8_t TargetEnd = 0;
  bool SourceHollow = false;
  bool TargetHollow = false;
};
// Ends holds the edge's style's ends, not hollow, when called; the event may change it.
using TDCEdgeEndsEvent = std::function<void(const TDCEdge &Edge, TDCEdgeEnds &Ends)>;

// Draws an end decoration of kind 0 (custom) at BorderPoint.
using TDCDrawCustomEndEvent = std::function<void(
    QPainter *Canvas, double ScaleFactor, TDCPaintMode PaintMode, TDCDataUpdateMode DataUpdate,
    TDCPoint Offset, TDCPoint BorderPoint, TDCObject *Parent)>;

// Draws a draw item of shape 5 (custom). ScaleFactor is the zoom in percent; Rect is in
// pixels.
using TDCDrawCustomDrawItemEvent =
    std::function<void(QPainter *Canvas, double ScaleFactor, TDCPaintMode PaintMode,
                       TDCPoint Offset, TDCRect Rect, TDCObject *Parent, TDCDrawItem &DrawItem)>;
