/*
 * Turns a diagram into a PNG, SVG or PDF file, an image in memory or a printed page. Each route
 * first works out the picture's area in scaled pixels and throws if it is empty, so nothing is
 * created for an empty diagram. It then sets up its own paint device and hands the painter to
 * DCPaintArea, which draws the area with its top left corner at the device's origin. For files the
 * ending of the name picks the route, and failures are raised as EDCError.
 */
#include "DCExport.h"

#include "DCDocument.h"
#include "DCPaint.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be in a plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWith(const std::string &text, const std::string &end) {
  // The length is compared first; for a text shorter than the ending the subtraction would wrap
  // around.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

QString FileNameText(const std::string &FileName) {
  return QFile::decodeName(QByteArray::fromStdString(FileName));
}

QRect CheckedArea(const TDCDiagram &Diagram, const TDCPictureOptions &Options) {
  const QRect area = DCPictureArea(Diagram, Options);
  if (area.isEmpty())
    throw EDCError("The diagram has no objects to show");
  return area;
}

// A file that could not be written whole is not left behind.
[[noreturn]] void CannotCreate(const std::string &FileName) {
  QFile::remove(FileNameText(FileName));
  throw EDCError("Cannot create file " + FileName);
}

void ExportImage(const TDCDiagram &Diagram, const std::string &FileName,
                 const TDCPictureOptions &Options) {
  // The image is finished before the file is touched, so a diagram that cannot be drawn leaves an
  // existing file as it was.
  const QImage image = DCDiagramImage(Diagram, Options);
  if (!image.save(FileNameText(FileName), "PNG"))
    CannotCreate(FileName);
}

void ExportSvg(const TDCDiagram &Diagram, const std::string &FileName,
               const TDCPictureOptions &Options) {
  const QRect area = CheckedArea(Diagram, Options);
  QSvgGenerator svg;
  svg.setFileName(FileNameText(FileName));
  svg.setSize(area.size());
  // Starts at (0, 0) and not at the area's own corner, since DCPaintArea already shifts the
  // drawing there.
  svg.setViewBox(QRect(QPoint(0, 0), area.size()));
  svg.setResolution(DCScreenPpi());
  QPainter canvas;
  if (!canvas.begin(&svg))
    CannotCreate(FileName);
  DCPaintArea(canvas, Diagram, Options, area);
  // Ended by hand rather than by the destructor, which could not report that finishing the file
  // failed.
  if (!canvas.end())
    CannotCreate(FileName);
}

void ExportPdf(const TDCDiagram &Diagram, const std::string &FileName,
               const TDCPictureOptions &Options) {
  const QRect area = CheckedArea(Diagram, Options);
  // One page the size of the picture, one pixel being one screen pixel.
  const int ppi = DCScreenPpi();
  QPdfWriter pdf(FileNameText(FileName));
  pdf.setResolution(ppi);
  // Page sizes are in points, 72 to the inch: at 96 pixels per inch a picture 960 pixels wide gets
  // a page 960 * 72 / 96 = 720 points wide. Margins are zero, so the picture fills the page.
  pdf.setPageLayout(QPageLayout(
      QPageSize(QSizeF(area.width() * 72.0 / ppi, area.height() * 72.0 / ppi), QPageSize::Point),
      QPageLayout::Portrait, QMarginsF()));
  QPainter canvas;
  if (!canvas.begin(&pdf))
    CannotCreate(FileName);
  DCPaintArea(canvas, Diagram, Options, area);
  if (!canvas.end())
    CannotCreate(FileName);
}

} // namespace

TDCPictureFormat DCPictureFormat(const std::string &FileName) {
  const std::string name = Lower(FileName);
  if (EndsWith(name, ".png"))
    return TDCPictureFormat::Png;
  if (EndsWith(name, ".svg"))
    return TDCPictureFormat::Svg;
  if (EndsWith(name, ".pdf"))
    return TDCPictureFormat::Pdf;
  return TDCPictureFormat::Unknown;
}

// Bounds (90, 40, 210, 100) at Scale 150 with Margin 5 give the corners (130, 55) and (320, 155),
// so a size of 190 by 100. The size is taken from the difference because a QRect built from two
// corners counts the last pixel too and would be one larger each way. A Scale below 1 counts as 1,
// a negative Margin as 0.
QRect DCPictureArea(const TDCDiagram &Diagram, const TDCPictureOptions &Options) {
  if (Diagram.Vertices().empty() && Diagram.Edges().empty())
    return {};
  const TDCRect bounds = Diagram.GetDiagramBounds();
  const double f = std::max<std::int32_t>(Options.Scale, 1) / 100.0;
  const int margin = std::max<std::int32_t>(Options.Margin, 0);
  const QPoint topLeft(DCRound(bounds.Left * f) - margin, DCRound(bounds.Top * f) - margin);
  const QPoint bottomRight(DCRound(bounds.Right * f) + margin, DCRound(bounds.Bottom * f) + margin);
  return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}

// Goes back from scaled pixels to diagram units: a left edge of 130 at Scale 150 is 86.67, rounded
// to 87. Scale has the same lower limit as in DCPictureArea, which also keeps the division from
// meeting zero.
TDCPoint DCAreaOrigin(const QRect &Area, std::int32_t Scale) {
  const double k = 100.0 / std::max<std::int32_t>(Scale, 1);
  return {DCRound(Area.left() * k), DCRound(Area.top() * k)};
}

void DCPaintArea(QPainter &Canvas, const TDCDiagram &Diagram, const TDCPictureOptions &Options,
                 const QRect &Area) {
  const std::int32_t scale = std::max<std::int32_t>(Options.Scale, 1);
  Canvas.fillRect(QRect(QPoint(0, 0), Area.size()), DCToQColor(Options.Color));
  TDCDrawContext context =
      DCScreenContext(Canvas, scale / 100.0, Options.DataUpdate, DCAreaOrigin(Area, scale));
  context.LineIcon = Options.LineIcon;
  context.ListTitle = Options.ListTitle;
  context.LineMark = Options.LineMark;
  context.LineNote = Options.LineNote;
  context.EdgeEnds = Options.EdgeEnds;
  DCDrawObjects(context, Diagram);
}

QImage DCDiagramImage(const TDCDiagram &Diagram, const TDCPictureOptions &Options) {
  const QRect area = CheckedArea(Diagram, Options);
  QImage image(area.size(), QImage::Format_RGB32);
  // QImage reports a size it cannot allocate by being null, not by throwing.
  if (image.isNull())
    throw EDCError("The picture is too large to make");
  // As the canvas paints: a filled buffer, then the objects.
  image.fill(DCToQColor(Options.Color));
  QPainter canvas(&image);
  DCPaintArea(canvas, Diagram, Options, area);
  canvas.end();
  return image;
}

void DCExportDiagram(const TDCDiagram &Diagram, const std::string &FileName,
                     const TDCPictureOptions &Options) {
  switch (DCPictureFormat(FileName)) {
  case TDCPictureFormat::Png:
    ExportImage(Diagram, FileName, Options);
    return;
  case TDCPictureFormat::Svg:
    ExportSvg(Diagram, FileName, Options);
    return;
  case TDCPictureFormat::Pdf:
    ExportPdf(Diagram, FileName, Options);
    return;
  case TDCPictureFormat::Unknown:
    break;
  }
  // Reached only for an unknown ending, before any file is opened.
  throw EDCError("Cannot write " + FileName + ": the name must end in .png, .svg or .pdf");
}

void DCPrintDiagram(QPrinter &Printer, const TDCDiagram &Diagram,
                    const TDCPictureOptions &Options) {
  const QRect area = CheckedArea(Diagram, Options);
  QPainter canvas;
  if (!canvas.begin(&Printer))
    throw EDCError("Cannot start printing");
  const QRectF page = Printer.pageLayout().paintRectPixels(Printer.resolution());
  // The picture's own size on paper, shrunk to the page when it does not fit.
  const double natural = static_cast<double>(Printer.resolution()) / DCScreenPpi();
  // One factor serves both directions, so proportions hold, and the natural size is the upper
  // limit, so a small picture is not enlarged. At 1200 dots and 96 screen pixels per inch it is
  // 12.5; a picture 1000 pixels wide on a page 9600 dots wide is held to 9.6, or less if the
  // height demands it. CheckedArea has ruled out a zero width or height.
  const double fit =
      std::min({natural, page.width() / area.width(), page.height() / area.height()});
  canvas.scale(fit, fit);
  DCPaintArea(canvas, Diagram, Options, area);
  canvas.end();
}
