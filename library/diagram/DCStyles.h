// Vertex and edge styles and the items a vertex style is made of.
//
// A style is plain data: sizes, relative coordinates, pens, brushes, fonts, pictures and
// texts, plus the non-visual operations on them (copying, placing items inside a vertex
// rectangle, stream records). Drawing is not done here: the canvas owns one drawing unit
// that switches on TDCStyleItem::Kind() and paints each item with Qt, using CalcRect,
// Layout results and the item's fields. This keeps the kit's data free of QtGui, so a
// library-wide style library can outlive the application object.
//
// Stream records (SaveToWriter / LoadFromReader) follow the style library file layout;
// versions 110 to 115 are read, 115 is written.
#pragma once

#include "DCStreams.h"
#include "DCTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Versions of style records and style library streams.
inline constexpr std::int32_t DCStyleVersion = 115;
inline constexpr std::int32_t DCStyleMinVersion = 110;

enum class TDCItemKind : std::uint8_t { Draw, Bitmap, Data, List, TextBox };

// ---------------------------------------------------------------------------------------

// Base of all items. Coordinates place the item inside the vertex rectangle; by default
// an item fills it.
class TDCStyleItem {
public:
  TDCStyleItem() = default;
  TDCStyleItem(const TDCStyleItem &) = delete;
  TDCStyleItem &operator=(const TDCStyleItem &) = delete;
  virtual ~TDCStyleItem() = default;

  std::string Name;
  TDCRelCoord Left;
  TDCRelCoord Top;
  TDCRelCoord Right = RelCoord(0, orFar);
  TDCRelCoord Bottom = RelCoord(0, orFar);
  // Bottom offset from the vertex top, set by the last vertex Layout (draw items only);
  // neither stored nor copied.
  std::int32_t LayoutBottom = 0;
  bool Visible = true;

  virtual TDCItemKind Kind() const = 0;
  // A new item of the same class, filled by its Assign.
  virtual std::unique_ptr<TDCStyleItem> Clone() const = 0;

  // The item header: name, the four coordinates, visibility.
  virtual void SaveToWriter(TDCWriter &Writer) const;
  virtual void LoadFromReader(TDCReader &Reader, std::int32_t Version);

  // The item's left, top, right and bottom as offsets from Rect's left and top, each by
  // the item rule over Rect's width or height. The content sizes serve data items only.
  virtual TDCRect CalcRect(const TDCRect &Rect, std::int32_t ContentWidth,
                           std::int32_t ContentHeight) const;

protected:
  // Copies name, coordinates and visibility.
  void AssignItem(const TDCStyleItem &Source);
};

// Shapes of a draw item.
enum : std::uint8_t {
  shRectangle = 0,
  shRoundRect = 1,
  shEllipse = 2,
  shLine = 3,
  shDiamond = 4,
  shCustom = 5,
  shPolygon = 6,
};
// A polygon is drawn through at most this many points; more are kept and stored.
inline constexpr std::size_t DCMaxPolygonPoints = 26;

class TDCDrawItem : public TDCStyleItem {
public:
  std::uint8_t Shape = shRectangle;
  TDCPen Pen;
  TDCBrush Brush;
  std::vector<TDCPointObj> Points; // polygon corners
  TDCDrawCustomDrawItemEvent OnDrawCustom;

  TDCItemKind Kind() const override { return TDCItemKind::Draw; }
  std::unique_ptr<TDCStyleItem> Clone() const override;
  void Assign(const TDCDrawItem &Source);

  // The corners of a diamond in the item rectangle, in diagram units: left, top, right,
  // bottom middle points.
  std::array<TDCPoint, 4> DiamondPoints(const TDCRect &Rect) const;
  // The polygon's corners in diagram units, at most DCMaxPolygonPoints. Each point is
  // placed by the item rule against the whole vertex rectangle, from the item's top-left
  // corner; a y origin other than 0, 1, 2 gives 0, an x origin other than 0, 1 counts as 2.
  std::vector<TDCPoint> PolygonPoints(const TDCRect &Rect) const;

  // Header, shape, pen, brush, point count and points (points from version 111 on).
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version) override;
};

// A picture stretched into the item rectangle. A new bitmap item has all four
// coordinates at (0, near edge): it has no size until they are set.
class TDCBitmapItem : public TDCStyleItem {
public:
  TDCBitmapItem();

  TDCPicture Bitmap;
  bool KeepAspect = true;

  TDCItemKind Kind() const override { return TDCItemKind::Bitmap; }
  std::unique_ptr<TDCStyleItem> Clone() const override;
  void Assign(const TDCBitmapItem &Source);

  // Where the picture is stretched to, in diagram units: from the item's top-left corner,
  // its right and bottom offsets serving as width and height; with KeepAspect one of them
  // shrinks to the bitmap's proportions.
  TDCRect PictureRect(const TDCRect &Rect) const;
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version) override;
};

enum : std::uint8_t { haLeft = 0, haRight = 1, haCenter = 2 };
enum : std::uint8_t { vaTop = 0, vaCenter = 1, vaBottom = 2 };
enum : std::uint8_t { tmSingleLine = 0, tmSeparated = 1 };

// A data text fetched through the style's data event under the item's Name.
class TDCDataItem : public TDCStyleItem {
public:
  std::string Text;
  TDCFont Font;
  TDCBrush Brush;
  bool AutoWidth = false;
  bool AutoHeight = false;
  std::uint8_t HAlign = haLeft;
  std::uint8_t VAlign = vaTop;
  std::uint8_t TextMode = tmSingleLine;
  std::string Separator;
  // Lines found by the last drawing; neither stored nor copied.
  std::int32_t LineCount = 0;

  TDCItemKind Kind() const override { return TDCItemKind::Data; }
  std::unique_ptr<TDCStyleItem> Clone() const override;
  void Assign(const TDCDataItem &Source);
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version) override;

  // As the base, except that with AutoWidth (AutoHeight) the horizontal (vertical) extent
  // is ContentWidth (ContentHeight), placed by the origin of Left (Top); Right (Bottom)
  // is then ignored.
  TDCRect CalcRect(const TDCRect &Rect, std::int32_t ContentWidth,
                   std::int32_t ContentHeight) const override;

  // The pieces drawn as lines: Text alone in mode 0; in mode 1 the parts of Text between
  // occurrences of Separator (an empty separator never occurs).
  std::vector<std::string> Pieces() const;
};

// Ordered text lines "name=value". A line's name is the text before its first "=", its
// value the text after it; a line without "=" has an empty name and an empty value.
class TDCDataList {
public:
  std::vector<std::string> Lines;

  friend bool operator==(const TDCDataList &, const TDCDataList &) = default;

  std::int32_t Count() const { return static_cast<std::int32_t>(Lines.size()); }
  void Add(std::string Line) { Lines.push_back(std::move(Line)); }
  void Clear() { Lines.clear(); }
  const std::string &operator[](std::size_t I) const { return Lines[I]; }

  static std::string NameOf(const std::string &Line);
  static std::string ValueOf(const std::string &Line);
  // The value of the first line whose name is Name; empty when there is none.
  std::string Values(const std::string &Name) const;
};

// Kind codes of a list item's link.
inline constexpr const char *DCLinkDrawItem = "DI";
inline constexpr const char *DCLinkBitmapItem = "BI";
inline constexpr const char *DCLinkDataItem = "Dt";

// A reference from a list item to another item of the same vertex style. Its text form is
// the two-character kind code, a blank and the name; no link is "   <none>".
struct TDCItemLink {
  std::string KindCode = "  ";
  std::string Name = "<none>";

  friend bool operator==(const TDCItemLink &, const TDCItemLink &) = default;

  bool IsNone() const { return KindCode == "  " && Name == "<none>"; }
  std::string Text() const;
  // Kind code from the first two characters (padded with blanks), name from the fourth
  // character on.
  void SetText(const std::string &Value);
  static TDCItemLink None() { return {}; }
};

// A titled box with a list of lines, each with an optional icon.
class TDCListDataItem : public TDCStyleItem {
public:
  TDCListDataItem();

  std::string Title = "untitled";
  std::uint8_t TitleAlign = haLeft;
  // Stored and read; not copied, no effect on drawing.
  std::int32_t LineIndex = -1;
  TDCImageList Images;
  // Each line is name "=" image index; the name is shown.
  TDCDataList Lines;
  std::int32_t TextIndent = 0;
  TDCItemLink Link;
  // Top offset taken from the linked item by the last vertex Layout; not stored.
  std::int32_t LinkTop = 0;
  bool Ellipsis = true;
  TDCBrush TitleBrush;
  TDCBrush BodyBrush;
  TDCPen Pen;
  TDCFont TitleFont; // "Arial", 10 points, bold, black
  TDCFont BodyFont;  // "Arial", 8 points, black

  TDCItemKind Kind() const override { return TDCItemKind::List; }
  std::unique_ptr<TDCStyleItem> Clone() const override;
  void Assign(const TDCListDataItem &Source);
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version) override;

  // The image index of line I: the value of the first line with the same name read as an
  // integer, when it is one and names an image of Images; else -1.
  std::int32_t LineImageIndex(std::size_t I) const;
};

enum : std::uint8_t { tpStart = 0, tpMiddle = 1, tpEnd = 2 };
enum : std::uint8_t { alAlways = 0, alSelected = 1, alNever = 2 };

// The look and data field of one text box of an edge. Its coordinates play no part.
class TDCTextboxStyle : public TDCStyleItem {
public:
  std::string Text;
  TDCPen Pen;
  TDCBrush Brush;
  TDCFont Font;
  std::int32_t Distance = 0;
  std::int32_t Angle = 0; // degrees, relative to the edge segment
  std::uint8_t Position = tpStart;
  std::uint8_t TextAlign = haLeft;
  std::uint8_t AnchorLine = alAlways;
  std::int32_t ExtraValue = 0;
  std::string ExtraText;

  TDCItemKind Kind() const override { return TDCItemKind::TextBox; }
  std::unique_ptr<TDCStyleItem> Clone() const override;
  void Assign(const TDCTextboxStyle &Source);
  // Its own record: name, position, pen, brush, font, alignment, extra value and text,
  // visibility, anchor line, text, distance, angle.
  void SaveToWriter(TDCWriter &Writer) const override;
  void LoadFromReader(TDCReader &Reader);
  // The record has no version-dependent parts.
  void LoadFromReader(TDCReader &Reader, std::int32_t Version) override;
};

// ---------------------------------------------------------------------------------------

enum : std::uint8_t { rmFixed = 0, rmProportional = 1, rmFree = 2 };
enum : std::uint8_t { arCentre = 0, arSideMidpoint = 1, arNearestSide = 2, arNearestPoint = 3 };
enum : std::uint8_t { akRule = 0, akPort = 1 };

class TDCVertexStyle {
public:
  TDCVertexStyle() = default;
  TDCVertexStyle(const TDCVertexStyle &) = delete;
  TDCVertexStyle &operator=(const TDCVertexStyle &) = delete;

  std::string Name;
  std::uint8_t ResizeMode = rmFree;
  std::int32_t Width = 80;
  std::int32_t Height = 50;
  // Drawn in the order draw, bitmap, data, list items.
  std::vector<std::unique_ptr<TDCDrawItem>> DrawItems;
  std::vector<std::unique_ptr<TDCDataItem>> DataItems;
  std::vector<std::unique_ptr<TDCListDataItem>> ListItems;
  std::vector<std::unique_ptr<TDCBitmapItem>> BitmapItems;
  TDCGetDataEvent OnGetData;
  std::uint8_t AttachRule = arNearestPoint;
  std::uint8_t AttachKind = akRule;
  TDCRelCoord InnerLeft;
  TDCRelCoord InnerTop;
  TDCRelCoord InnerRight = RelCoord(0, orFar);
  TDCRelCoord InnerBottom = RelCoord(0, orFar);
  std::vector<TDCPointObj> Ports;
  bool SnapToCentre = false;
  TDCRelCoord SnapX;
  TDCRelCoord SnapY;

  // Copies everything but working values; nothing when Source is null. Lists are emptied
  // first and refilled with copies of the source's items.
  void Assign(const TDCVertexStyle *Source);
  // One vertex style record. Reading first empties the item lists and the ports; parts
  // missing from older versions (ports before 112, snapping before 115) are left as they
  // are.
  void SaveToWriter(TDCWriter &Writer) const;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version);

  // Places the items for the vertex rectangle Rect: sets every draw item's LayoutBottom,
  // and shares the vertex height among the visible list items in equal bands, the first
  // visible one's link giving every list item its LinkTop.
  void Layout(const TDCRect &Rect);

  // The last item of that list whose Name equals Name exactly, or null.
  TDCDrawItem *FindDrawItem(const std::string &Name) const;
  TDCDataItem *FindDataItem(const std::string &Name) const;
  TDCListDataItem *FindListItem(const std::string &Name) const;
  TDCBitmapItem *FindBitmapItem(const std::string &Name) const;

  // The inner rectangle for the vertex rectangle R, by the object rule.
  TDCRect InnerRect(const TDCRect &R) const;
  // Whether the style has any item to draw.
  bool HasItems() const;
};

// End decoration kinds.
enum : std::uint8_t {
  ekCustom = 0,
  ekNone = 1,
  ekFilledArrow = 2,
  ekOpenArrow = 3,
  ekCircle = 4,
  ekFilledDiamond = 5,
  ekDiamondArrow = 6,
  ekDiamondCircle = 7,
};

class TDCEdgeStyle {
public:
  TDCEdgeStyle() = default;
  TDCEdgeStyle(const TDCEdgeStyle &) = delete;
  TDCEdgeStyle &operator=(const TDCEdgeStyle &) = delete;

  std::string Name;
  TDCPen LinePen;
  TDCPen EndPen;
  TDCBrush EndBrush;
  bool BendsAllowed = true;
  bool ExtraFlag = false;
  std::int32_t EndSize = 5;
  std::uint8_t SourceEnd = ekNone;
  std::uint8_t TargetEnd = ekFilledArrow;
  std::vector<std::unique_ptr<TDCTextboxStyle>> TextBoxStyles;
  TDCGetDataEvent OnGetData;
  TDCDrawCustomEndEvent OnDrawCustomEnd;
  // Free text kept only by the text diagram format; not copied, not in style streams.
  std::string Note;

  // Nothing when Source is null; Note is not copied.
  void Assign(const TDCEdgeStyle *Source);
  // One edge style record. Reading first empties TextBoxStyles.
  void SaveToWriter(TDCWriter &Writer) const;
  void LoadFromReader(TDCReader &Reader, std::int32_t Version);
};
