// Pictures of a diagram outside its canvas: the objects painted exactly as the canvas
// paints them (the same drawing code, the same placement of a pixel area), cropped to the
// objects with a margin, as a raster image, an SVG or a PDF file, or on a printer page.
//
// A picture is an area of the canvas in pixels at a zoom: the diagram's bounds
// (TDCDiagram::GetDiagramBounds) at that zoom, grown by a margin. Painting an area fills it
// with the canvas colour and draws the objects as the canvas does in screen mode; a canvas
// without background picture, grid, page outline, drag outlines or hint paints the same
// area with the same pixels.
#pragma once

#include "DCTypes.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>

class QPainter;
class QPrinter;
class TDCDiagram;

struct TDCPictureOptions {
  // Zoom in percent, as the canvas's Scale (at least 1).
  std::int32_t Scale = 100;
  // Pixels around the objects' bounds.
  std::int32_t Margin = 10;
  // The canvas colour.
  TDCColor Color = clBtnFace;
  TDCDataUpdateMode DataUpdate = duAutomatic;
  // The icons a list line shows in place of its own, as the canvas's OnGetLineIcon.
  TDCLineIconEvent LineIcon;
  // The titles and marked lines of list items, as the canvas's OnGetListTitle and
  // OnGetLineMark.
  TDCListTitleEvent ListTitle;
  TDCLineMarkEvent LineMark;
  // The notes of list lines, as the canvas's OnGetLineNote.
  TDCLineNoteEvent LineNote;
  // The ends of edges, as the canvas's OnGetEdgeEnds.
  TDCEdgeEndsEvent EdgeEnds;
};

// The kinds of picture file, chosen by the file name's extension (any case).
enum class TDCPictureFormat : std::uint8_t { Unknown, Png, Svg, Pdf };
TDCPictureFormat DCPictureFormat(const std::string &FileName);

// The canvas area in pixels that a picture shows; empty for a diagram without objects.
QRect DCPictureArea(const TDCDiagram &Diagram, const TDCPictureOptions &Options);
// The diagram point drawn at the top-left pixel of Area, as the canvas places it.
TDCPoint DCAreaOrigin(const QRect &Area, std::int32_t Scale);
// Paints Area of the canvas (pixels) with Area's top-left corner at the painter's origin:
// the colour, then the objects.
void DCPaintArea(QPainter &Canvas, const TDCDiagram &Diagram, const TDCPictureOptions &Options,
                 const QRect &Area);

// The picture as an RGB32 image. Raises EDCError for a diagram without objects or an
// image too large to make.
QImage DCDiagramImage(const TDCDiagram &Diagram, const TDCPictureOptions &Options);
// Writes the picture to FileName as PNG, SVG or PDF (one page of the picture's size) by the
// name's extension. Raises EDCError naming the file when the format is unknown, the
// diagram has no objects or the file cannot be written; a file that could not be written
// whole is removed.
void DCExportDiagram(const TDCDiagram &Diagram, const std::string &FileName,
                     const TDCPictureOptions &Options);
// Prints the picture on one page of Printer, fitted to the page's printable area (keeping
// its proportions, never enlarged beyond the printer's resolution at Options.Scale).
// Raises EDCError for a diagram without objects or a printer that cannot start.
void DCPrintDiagram(QPrinter &Printer, const TDCDiagram &Diagram, const TDCPictureOptions &Options);
