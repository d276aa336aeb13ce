// Drawing of the diagram kit with Qt: conversion of the kit's plain pen, brush, font,
// colour and picture records to Qt objects, drawing primitives with the classic raster
// conventions, and the drawing of every diagram object (vertices with their style items,
// edges with their end decorations, handles, labels, text boxes) and of the exclusive-or
// outlines that actors show while dragging.
//
// Raster conventions: a rectangle, rounded rectangle or ellipse given by (X1, Y1, X2, Y2)
// covers the pixels X1 .. X2 - 1 and Y1 .. Y2 - 1; text is placed by the top-left corner
// of its cell and, while the brush is solid, painted on the brush; text is drawn in the
// font's colour. A diagram coordinate v is drawn at pixel Round((v - Offset) * ScaleFactor).
#pragma once

#include "DCObjs.h"
#include "DCStyles.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPolygon>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class TDCDiagram;

// ---------------------------------------------------------------------------------------
// Conversions.

// A plain colour as it is; a system colour from the application's palette (the classic
// palette of the kit when there is no application).
QColor DCToQColor(TDCColor Color);
// Width in pixels, independent of any transformation; style 5 gives no pen.
QPen DCToQPen(const TDCPen &Pen);
// Style 1 gives no brush.
QBrush DCToQBrush(const TDCBrush &Brush);
// The font with an em height of PixelHeight pixels (at least 1). "Arial" is served by its
// metric-compatible twin where Arial itself is not installed.
QFont DCToQFont(const TDCFont &Font, std::int32_t PixelHeight);
QImage DCToQImage(const TDCPicture &Picture);
TDCPicture DCFromQImage(const QImage &Image);
// The screen's logical pixels per inch (96 without a screen).
std::int32_t DCScreenPpi();
// Texts are 8-bit UTF-8 strings; Qt gets them converted.
QString DCToQString(const std::string &Text);

// ---------------------------------------------------------------------------------------
// Primitives with the raster conventions above, using the painter's pen and brush.

void DCRectangle(QPainter &Canvas, int X1, int Y1, int X2, int Y2);
void DCRoundRect(QPainter &Canvas, int X1, int Y1, int X2, int Y2, int CornerW, int CornerH);
void DCEllipse(QPainter &Canvas, int X1, int Y1, int X2, int Y2);
void DCLine(QPainter &Canvas, QPoint From, QPoint To);
// The text cell's size in the painter's font: the advance width and the font's height.
QSize DCTextExtent(QPainter &Canvas, const QString &Text);
// Text with the top-left corner of its cell at (X, Y), in TextColor; a solid brush paints
// the cell first.
void DCTextOut(QPainter &Canvas, int X, int Y, const QString &Text, const QColor &TextColor);
// Stretches Image into (X1, Y1, X2, Y2); nothing for an empty image or an empty target.
void DCStretchDraw(QPainter &Canvas, int X1, int Y1, int X2, int Y2, const QImage &Image);
// An image-list icon: as DCStretchDraw, but the colour of the icon's bottom-left pixel is
// transparent, as for icons made from plain bitmaps.
void DCDrawIcon(QPainter &Canvas, int X1, int Y1, int X2, int Y2, const TDCPicture &Icon);

// ---------------------------------------------------------------------------------------
// Drawing of diagram objects.

// The arguments every object draw receives.
struct TDCDrawContext {
  QPainter *Canvas = nullptr;
  double ScaleFactor = 1.0;
  TDCPaintMode PaintMode = TDCPaintMode::Screen;
  TDCDataUpdateMode DataUpdate = duAutomatic;
  // The diagram point drawn at the canvas origin.
  TDCPoint Offset;
  std::int32_t ScreenPpi = 96;
  // Printer dots per inch (vertical); scales label fonts in printer mode.
  std::int32_t PrinterDpi = 96;
  // Optional: an icon that a list item's line shows in place of its own while it is
  // drawn, for marks derived from data outside the diagram (never stored with it).
  TDCLineIconEvent LineIcon;
  // Optional: the title a list item shows in place of its own, and the lines drawn marked
  // (bold text after a check mark), for marks derived from data outside the diagram.
  TDCListTitleEvent ListTitle;
  TDCLineMarkEvent LineMark;
  // Optional: the notes at the right of list items' lines.
  TDCLineNoteEvent LineNote;
  // Optional: the ends an edge shows in place of its style's.
  TDCEdgeEndsEvent EdgeEnds;

  // Round((v - Offset) * ScaleFactor), per axis.
  std::int32_t PX(std::int32_t X) const;
  std::int32_t PY(std::int32_t Y) const;
  QPoint P(TDCPoint Point) const { return {PX(Point.X), PY(Point.Y)}; }
  // The zoom in percent, Round(ScaleFactor * 100).
  std::int32_t Zoom() const;
  // A pixel length in diagram units, Round(100 / Zoom * Pixels).
  std::int32_t ToUnits(std::int32_t Pixels) const;
  bool OnScreen() const { return PaintMode == TDCPaintMode::Screen; }
};

// The context of a screen drawing at ScaleFactor with Origin at the painter's origin.
TDCDrawContext DCScreenContext(QPainter &Canvas, double ScaleFactor, TDCDataUpdateMode DataUpdate,
                               TDCPoint Origin);

// The look of a selected edge on screen: a band of DCSelectionHaloWidth pixels in the
// selection colour beneath its line (and beneath its labels and text boxes, which keep
// their own background), and small grips of 2 * DCGripSize + 1 pixels on its path points.
// The grips are the only part drawn above the vertices, so that the field names of the
// boxes a selected edge crosses stay readable.
QColor DCSelectionColor();
inline constexpr int DCSelectionHaloWidth = 5;
inline constexpr int DCGripSize = 2;

// Draws one vertex (with its corner handles when selected), handle, label or text box, or
// an edge without its grips.
void DCDrawObject(const TDCDrawContext &Context, TDCObject *Obj);
// Screen: the grips of Edge's path: every point of a selected edge, else the bends that
// are selected themselves. Nothing on a printer.
void DCDrawEdgeGrips(const TDCDrawContext &Context, const TDCCustomEdge &Edge);
// The edges in list order, then the vertices, then (screen) the edges' grips.
void DCDrawObjects(const TDCDrawContext &Context, const TDCDiagram &Diagram);

// The text an adjacent shows: a text box's style text, a label's own text.
const std::string &DCAdjacentText(const TDCAdjacent &Adjacent);

// Where a point falls on a vertex's list items as the canvas draws them on screen at
// ScaleFactor: the item drawn on top there, whether on its title band, and the line shown
// there (lines hidden behind the ellipsis do not count).
struct TDCListPlace {
  TDCListDataItem *Item = nullptr; // null: on no list item
  bool OnTitle = false;
  std::optional<std::size_t> Line;
};
// P in diagram units. Runs the style's layout for the vertex rectangle, as drawing does.
TDCListPlace DCListPlaceAt(TDCVertex &Vertex, TDCPoint P, double ScaleFactor);
// The height (diagram units) at which Vertex, keeping its top and width, shows the first
// Lines lines of its list item ItemName whole on screen at scale 100; its own height when
// it has no such visible item.
std::int32_t DCListFittingHeight(TDCVertex &Vertex, const std::string &ItemName, std::size_t Lines);

// ---------------------------------------------------------------------------------------
// Exclusive-or outlines.

// A surface on which shapes are drawn with a black pen of width 1 in exclusive-or mode:
// drawing the same shape twice restores the picture.
class TDCXorCanvas {
public:
  // Outline of (X1, Y1, X2, Y2) by the raster convention, no fill; corners in any order.
  virtual void XorRectangle(int X1, int Y1, int X2, int Y2) = 0;
  // Open polyline through Points; Dotted selects the dotted pen.
  virtual void XorPolyline(const QPolygon &Points, bool Dotted = false) = 0;

protected:
  ~TDCXorCanvas() = default;
};

// The outline of an object at pixels Round(v * ScaleFactor): a vertex its rectangle, an
// edge its segments, a path handle the one or two segments that meet there, a corner
// handle its vertex, an anchor or a label or text box the box's Bounds and a dotted line
// from its anchor to its centre (nothing when its text is empty).
void DCDrawOutline(TDCXorCanvas &Canvas, TDCObject *Obj, double ScaleFactor);
// The one or two segments of Edge that meet at Handle.
void DCDrawBendOutline(TDCXorCanvas &Canvas, const TDCCustomEdge &Edge, const TDCHandle &Handle,
                       double ScaleFactor);
