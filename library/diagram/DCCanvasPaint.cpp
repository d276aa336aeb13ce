// Painting of the canvas: every paint renders its clip rectangle into an off-screen
// buffer and copies it in one step.
#include "DCCanvas.h"

#include "DCExport.h"
#include "DCGeometry.h"
#include "DCPaint.h"

#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

#include <algorithm>

void TDCDiagramBox::TakeSurface() {
  // Only what is in view: a picture of a whole big diagram would cost what the diagram
  // holds at the start of every drag.
  QRect area = visibleRegion().boundingRect();
  if (area.isEmpty())
    area = rect();
  QImage surface(area.size(), QImage::Format_RGB32);
  if (!surface.isNull())
    PaintPicture(surface, area, false);
  FSurface = surface;
  FSurfaceArea = area;
}

void TDCDiagramBox::paintEvent(QPaintEvent *Event) {
  const QRect clip = Event->rect();
  if (!FSurface.isNull() && FXor.IsEmpty()) {
    // Nothing is drawn on top any more: show the diagram as it is now, all of it.
    FSurface = QImage();
    if (clip != rect())
      update();
  }
  if (!FSurface.isNull()) {
    // A drag is drawing in exclusive-or mode over the picture of its start; what lies
    // beyond that picture (the view moved) is shown as it is now.
    QImage buffer;
    if (FSurfaceArea.contains(clip)) {
      buffer = FSurface.copy(clip.translated(-FSurfaceArea.topLeft()));
    } else {
      buffer = QImage(clip.size(), QImage::Format_RGB32);
      if (buffer.isNull())
        return;
      PaintPicture(buffer, clip, false);
      const QRect shared = clip & FSurfaceArea;
      if (!shared.isEmpty())
        QPainter(&buffer).drawImage(shared.topLeft() - clip.topLeft(), FSurface,
                                    shared.translated(-FSurfaceArea.topLeft()));
    }
    QPainter canvas(&buffer);
    FXor.Paint(canvas, clip.topLeft());
    canvas.end();
    QPainter(this).drawImage(clip.topLeft(), buffer);
    return;
  }
  if (FAutoSize)
    ApplyAutoSize();
  QImage buffer(clip.size(), QImage::Format_RGB32);
  try {
    if (buffer.isNull())
      throw EDCError(DCPaintBufferError);
    PaintArea(buffer, clip);
  } catch (const std::exception &error) {
    // The paint is abandoned; errors may not cross Qt's event loop.
    if (OnError)
      OnError(error);
    return;
  }
  QPainter(this).drawImage(clip.topLeft(), buffer);
  if (!FHintShowing)
    for (const QPointer<QWidget> &overlay : Overlays)
      if (overlay)
        overlay->update();
}

void TDCDiagramBox::resizeEvent(QResizeEvent *Event) {
  // The picture under exclusive-or shapes no longer fits the box.
  if (!FSurface.isNull() && Event->size() != Event->oldSize()) {
    FSurface = QImage();
    update();
  }
  if (FAutoSize && !FResizing) {
    FResizing = true;
    ApplyAutoSize();
    FResizing = false;
  }
  if (OnResize)
    OnResize(this);
}

void TDCDiagramBox::PaintArea(QImage &Buffer, const QRect &Clip) {
  PaintPicture(Buffer, Clip, true);
}

void TDCDiagramBox::PaintPicture(QImage &Buffer, const QRect &Clip, bool WithShapes) {
  Buffer.fill(DCToQColor(FColor));
  QPainter canvas(&Buffer);
  DrawBackground(canvas, Clip);
  const double k = 100.0 / FScale;
  const TDCPoint origin = DCAreaOrigin(Clip, FScale);
  if (FShowGrid)
    DrawGrid(canvas, origin);
  if (FShowPrinterPage)
    DrawPrinterPage(canvas, origin);
  // Only the objects the clip can show, found through the document's index; the clip is
  // widened by what is drawn in pixels whatever the zoom (handles, pens, arrow heads).
  const std::int32_t reach = DCRound(32 * k);
  const TDCRect area{DCSub(origin.X, reach), DCSub(origin.Y, reach),
                     DCAdd(DCRound(Clip.right() * k), reach),
                     DCAdd(DCRound(Clip.bottom() * k), reach)};
  DrawObjectsIn(canvas, origin, area);
  if (WithShapes)
    FXor.Paint(canvas, Clip.topLeft());
  if (FHintShowing)
    DrawHint(canvas, Clip);
}

void TDCDiagramBox::DrawObjects(QPainter &Canvas, TDCPaintMode Mode, TDCPoint Origin) {
  TDCDrawContext context = DCScreenContext(Canvas, FScaleFactor, FDataUpdate, Origin);
  context.LineIcon = OnGetLineIcon;
  context.ListTitle = OnGetListTitle;
  context.LineMark = OnGetLineMark;
  context.LineNote = OnGetLineNote;
  context.EdgeEnds = OnGetEdgeEnds;
  if (Mode != TDCPaintMode::Screen) {
    context.PaintMode = Mode;
    context.ScaleFactor = PrintScaleFactor();
    context.PrinterDpi = PrinterMetrics().Dpi;
  }
  DCDrawObjects(context, FDiagram);
}

void TDCDiagramBox::DrawObjectsIn(QPainter &Canvas, TDCPoint Origin, const TDCRect &Area) {
  // Pictures outside the canvas (DCExport.h) draw with the same screen context.
  TDCDrawContext context = DCScreenContext(Canvas, FScaleFactor, FDataUpdate, Origin);
  context.LineIcon = OnGetLineIcon;
  context.ListTitle = OnGetListTitle;
  context.LineMark = OnGetLineMark;
  context.LineNote = OnGetLineNote;
  context.EdgeEnds = OnGetEdgeEnds;
  std::vector<TDCCustomEdge *> edges;
  std::vector<TDCCustomVertex *> vertices;
  FDiagram.ObjectsIn(Area, edges, vertices);
  const auto draw = [&](TDCObject *Obj) {
    DCDrawObject(context, Obj);
    if (OnObjectPainted)
      OnObjectPainted(Obj);
  };
  // The order of DCDrawObjects: edges, vertices, the edges' grips on top.
  for (TDCCustomEdge *edge : edges)
    draw(edge);
  for (TDCCustomVertex *vertex : vertices)
    draw(vertex);
  for (TDCCustomEdge *edge : edges)
    DCDrawEdgeGrips(context, *edge);
  // Drawing places an edge's labels (their Bounds); the index follows them.
  for (TDCCustomEdge *edge : edges)
    FDiagram.BoundsChanged(edge);
}

double TDCDiagramBox::PrintScaleFactor() const {
  const double f = FPrintScaleMod * PrinterMetrics().Dpi / DCScreenPpi();
  return DCRound(FPrintScale * f / 100.0);
}

TDCPrinterMetrics TDCDiagramBox::PrinterMetrics() const {
  if (!FPrinterMetrics) {
    QPrinter printer(QPrinter::HighResolution);
    const int dpi = printer.resolution();
    const QRect page = printer.pageLayout().paintRectPixels(dpi);
    FPrinterMetrics = std::make_unique<TDCPrinterMetrics>(
        TDCPrinterMetrics{std::max(1, dpi), page.width(), page.height()});
  }
  return *FPrinterMetrics;
}

void TDCDiagramBox::DrawBackground(QPainter &Canvas, const QRect &Clip) const {
  if (FBitmap.Height <= 0 || FBitmapImage.isNull())
    return;
  int w = FBitmap.Width;
  int h = FBitmap.Height;
  if (FScaleBitmap) {
    w = DCRound(w * FScaleFactor);
    h = DCRound(h * FScaleFactor);
  }
  QPoint topLeft(0, 0);
  if (FCenterBitmap)
    topLeft = QPoint(DCRound(width() / 2.0 - FBitmap.Width / 2.0),
                     DCRound(height() / 2.0 - FBitmap.Height / 2.0));
  topLeft -= Clip.topLeft();
  DCStretchDraw(Canvas, topLeft.x(), topLeft.y(), topLeft.x() + w, topLeft.y() + h, FBitmapImage);
}

void TDCDiagramBox::DrawGrid(QPainter &Canvas, TDCPoint Origin) const {
  const double s = FDiagram.GridStep * FScaleFactor;
  if (s <= 0)
    return;
  TDCPen pen;
  pen.Color = FGridColor;
  pen.Style = FGridStyle;
  Canvas.save();
  Canvas.setPen(DCToQPen(pen));
  const int dx = DCRound(Origin.X * (FScale / 100.0));
  const int dy = DCRound(Origin.Y * (FScale / 100.0));
  const int rows = DCRound(height() / s);
  for (int i = 1; i <= rows; ++i) {
    const int y = DCRound(s * i) - dy;
    Canvas.drawLine(0, y, width(), y);
  }
  const int columns = DCRound(width() / s);
  for (int j = 1; j <= columns; ++j) {
    const int x = DCRound(s * j) - dx;
    Canvas.drawLine(x, 0, x, height());
  }
  Canvas.restore();
}

void TDCDiagramBox::DrawPrinterPage(QPainter &Canvas, TDCPoint Origin) const {
  const TDCPrinterMetrics printer = PrinterMetrics();
  const double f = FPrintScaleMod * printer.Dpi / DCScreenPpi();
  const std::int32_t scaled = DCRound(FPrintScale * f);
  if (scaled == 0)
    return;
  const double k = 100.0 / scaled;
  const std::int32_t w = DCRound(printer.PageWidth * k);
  const std::int32_t h = DCRound(printer.PageHeight * k);
  if (w <= 0 || h <= 0)
    return;
  const double zoom = FScale / 100.0;
  Canvas.save();
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  Canvas.setPen(pen);
  const int top = DCRound(-Origin.Y * zoom);
  const int left = DCRound(-Origin.X * zoom);
  const int columns = DCRound(100.0 / FScale * DCRound(static_cast<double>(width()) / w + 0.5));
  for (int i = 1; i <= columns; ++i) {
    const int x = DCRound((static_cast<double>(w) * i - Origin.X) * zoom);
    Canvas.drawLine(x, top, x, height() + top);
  }
  const int rows = DCRound(100.0 / FScale * DCRound(static_cast<double>(height()) / h + 0.5));
  for (int i = 1; i <= rows; ++i) {
    const int y = DCRound((static_cast<double>(h) * i - Origin.Y) * zoom);
    Canvas.drawLine(left, y, width() + left, y);
  }
  Canvas.restore();
}

void TDCDiagramBox::DrawHint(QPainter &Canvas, const QRect &Clip) const {
  Canvas.save();
  TDCFont font;
  font.Size = 8;
  Canvas.setFont(DCToQFont(font, font.PixelHeight(DCScreenPpi())));
  const QString text = DCToQString(FHintText);
  const QSize extent = DCTextExtent(Canvas, text);
  const int x = FPointer.x() - Clip.left();
  const int top = FPointer.y() - Clip.top() - extent.height() - 3;
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  Canvas.setPen(pen);
  Canvas.setBrush(DCToQColor(clInfoBk));
  DCRectangle(Canvas, x - 4, top - 1, x + extent.width() + 2, top + extent.height() + 1);
  DCTextOut(Canvas, x, top, text, Qt::black);
  Canvas.restore();
}
