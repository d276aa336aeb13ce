/*
 * Remembers the shapes drawn in exclusive-or mode and replays them over a picture. Both drawing
 * calls end in Toggle, which drops an equal shape or appends a new one and reports the touched
 * area; Paint then inverts the pixels under what remains.
 */
#include "DCCanvasOverlay.h"

#include <QPainter>

#include <algorithm>
#include <utility>

void TDCXorLayer::XorRectangle(int X1, int Y1, int X2, int Y2) {
  // Corners are put in ascending order so that (9,9,2,2) equals (2,2,9,9) and takes it away.
  if (X2 < X1)
    std::swap(X1, X2);
  if (Y2 < Y1)
    std::swap(Y1, Y2);
  if (X1 == X2 || Y1 == Y2)
    return;
  Toggle({true, false, QPolygon() << QPoint(X1, Y1) << QPoint(X2, Y2)});
}

void TDCXorLayer::XorPolyline(const QPolygon &Points, bool Dotted) {
  if (!Points.isEmpty())
    Toggle({false, Dotted, Points});
}

void TDCXorLayer::Toggle(TShape Shape) {
  if (OnBeforeChange)
    OnBeforeChange();
  const QRect area = Shape.Points.boundingRect().adjusted(-1, -1, 1, 1);
  const auto found = std::find(FShapes.begin(), FShapes.end(), Shape);
  if (found != FShapes.end())
    FShapes.erase(found);
  else
    FShapes.push_back(std::move(Shape));
  if (OnChange)
    OnChange(area);
}

void TDCXorLayer::Paint(QPainter &Canvas, QPoint Origin) const {
  if (FShapes.empty())
    return;
  Canvas.save();
  Canvas.setRenderHint(QPainter::Antialiasing, false);
  Canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  Canvas.translate(-Origin);
  Canvas.setBrush(Qt::NoBrush);
  QPen solid(Qt::black, 1);
  solid.setCosmetic(true);
  QPen dotted(solid);
  dotted.setStyle(Qt::CustomDashLine);
  dotted.setDashPattern({1, 1});
  for (const TShape &shape : FShapes) {
    Canvas.setPen(shape.Dotted ? dotted : solid);
    if (shape.Rectangle) {
      const QPoint a = shape.Points[0];
      const QPoint b = shape.Points[1];
      // The far corner is exclusive and a one-pixel pen covers width plus one: x from 10 to 20
      // gives width 9, which marks pixels 10 to 19.
      Canvas.drawRect(QRect(a.x(), a.y(), b.x() - a.x() - 1, b.y() - a.y() - 1));
    } else if (shape.Points.size() == 1) {
      Canvas.drawPoint(shape.Points[0]);
    } else {
      Canvas.drawPolyline(shape.Points);
    }
  }
  Canvas.restore();
}
