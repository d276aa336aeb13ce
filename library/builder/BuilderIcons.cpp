/*
 * Paints the button images with QPainter, so no image files are needed. Each public function hands
 * Draw a lambda with its strokes and fills; Draw prepares a transparent square of Side pixels,
 * runs the lambda on it and wraps the result in a QIcon. The coordinates in the lambdas are pixels
 * of that square, with y growing downwards. Nothing is cached: a call paints the image anew, and
 * since it uses QPixmap, the QGuiApplication must exist by then.
 */
#include "BuilderIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>
#include <tuple>

namespace {

// The shapes below are written as plain numbers for a square of 20, so changing Side alone would
// crop them or leave a margin, not scale them.
constexpr int Side = 20;

QIcon Draw(const std::function<void(QPainter &)> &paint) {
  QPixmap pixmap(Side, Side);
  // A new pixmap's content is undefined until it is filled; the transparent fill also lets the
  // button's background show around the shape.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  // Painting has to be finished before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

const QColor Ink(40, 40, 40);

// Sets both pen and brush, so callers may use it after other drawing without restoring the
// painter; drawPolygon closes the outline itself.
void Arrow(QPainter &painter, const QPolygonF &shape, const QColor &fill) {
  painter.setPen(QPen(Ink, 1));
  painter.setBrush(fill);
  painter.drawPolygon(shape);
}

} // namespace

namespace BuilderIcons {

QIcon EditMode() {
  return Draw([](QPainter &p) {
    Arrow(p,
          QPolygonF({{5, 2}, {5, 16}, {8.5, 12.5}, {11, 18}, {13, 17}, {10.5, 11.5}, {15, 11.5}}),
          Qt::white);
  });
}

QIcon AddLink() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(255, 255, 200));
    // The half coordinates centre a one pixel pen on a pixel, which keeps upright and level edges
    // sharp under antialiasing.
    p.drawRect(QRectF(1.5, 1.5, 7, 6));
    p.drawRect(QRectF(11.5, 12.5, 7, 6));
    p.setPen(QPen(QColor(0, 0, 160), 1.6));
    // The line leaves the first box at its right edge (1.5 + 7 = 8.5) and turns down at x 15 to
    // meet the top of the second box at 12.5.
    p.drawLine(QPointF(8.5, 5), QPointF(15, 5));
    p.drawLine(QPointF(15, 5), QPointF(15, 12.5));
  });
}

QIcon JoinOnPlace() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(1.5, 1.5, 7, 6));
    p.drawRect(QRectF(11.5, 1.5, 7, 6));
    p.setPen(QPen(QColor(0, 0, 160), 1.6));
    p.drawLine(QPointF(8.5, 4.5), QPointF(11.5, 4.5));
    // A key below: a ring, a shaft and two teeth.
    const QColor rim(120, 80, 0);
    p.setPen(QPen(rim, 1.2));
    p.setBrush(QColor(212, 160, 23));
    // Centre 5.5 and radius 3 put the ring's right edge at 8.5, where the shaft begins.
    p.drawEllipse(QPointF(5.5, 14), 3, 3);
    p.drawLine(QPointF(8.5, 14), QPointF(17.5, 14));
    p.drawLine(QPointF(14.5, 14), QPointF(14.5, 17));
    p.drawLine(QPointF(17, 14), QPointF(17, 17));
  });
}

QIcon FieldTypes() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(1.5, 2.5, 17, 15));
    p.drawLine(QPointF(1.5, 6.5), QPointF(18.5, 6.5));
    // Lines of names, their types paler at the right.
    for (const double y : {9.5, 12.5, 15.5}) {
      p.setPen(QPen(Ink, 1.4));
      p.drawLine(QPointF(4, y), QPointF(9, y));
      p.setPen(QPen(QColor(0, 0, 160), 1.4));
      p.drawLine(QPointF(12, y), QPointF(16.5, y));
    }
  });
}

QIcon Zoom() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    // The handle begins just outside the rim: on the diagonal the circle ends near 8 + 5.5 * 0.71
    // = 11.9.
    p.drawLine(QPointF(12.2, 12.2), QPointF(17.5, 17.5));
  });
}

QIcon ZoomToFit() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(6.5, 6.5, 7, 7));
    p.setPen(QPen(QColor(0, 0, 160), 1.6));
    // Each tuple is a corner and the directions that lead inwards from it. For {18, 2, -1, 1} the
    // strokes run from (18, 2) left to (14, 2) and down to (18, 6).
    for (const auto &[x, y, dx, dy] : {std::tuple{2.0, 2.0, 1, 1},
                                       {18.0, 2.0, -1, 1},
                                       {2.0, 18.0, 1, -1},
                                       {18.0, 18.0, -1, -1}}) {
      p.drawLine(QPointF(x, y), QPointF(x + 4 * dx, y));
      p.drawLine(QPointF(x, y), QPointF(x, y + 4 * dy));
    }
  });
}

QIcon ExportPicture() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4.5, 12, 12));
    p.setBrush(QColor(90, 160, 90));
    p.drawPolygon(QPolygonF({{2.5, 15.5}, {6.5, 9.5}, {9.5, 13}, {12.5, 15.5}}));
    // Drawn last, so that the arrow lies over the picture and its tip at x 19 passes the picture's
    // right edge at 13.5.
    Arrow(p, QPolygonF({{11, 5}, {15, 5}, {15, 2}, {19, 6.5}, {15, 11}, {15, 8}, {11, 8}}),
          QColor(60, 90, 160));
  });
}

QIcon PrintPicture() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(150, 150, 150));
    // The body is painted over the lower edge of the back sheet (8.5 against 7.5), and the front
    // sheet over the body, so the order of the three makes the paper seem to pass through.
    p.drawRect(QRectF(1.5, 7.5, 17, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 9, 5));
  });
}

QIcon SaveAs() {
  return Draw([](QPainter &p) {
    // A disk with a pencil across its corner.
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(70, 110, 170));
    p.drawRect(QRectF(1.5, 1.5, 14, 14));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 8, 5));
    p.drawRect(QRectF(3.5, 9.5, 10, 6));
    p.setBrush(QColor(230, 180, 40));
    // Painted after the disk, whose lower right corner it has to cover.
    p.drawPolygon(QPolygonF({{11, 18}, {18, 11}, {19.5, 12.5}, {12.5, 19.5}, {10.5, 19.5}}));
  });
}

QIcon Up() {
  return Draw([](QPainter &p) {
    Arrow(p, QPolygonF({{10, 3}, {17, 12}, {13, 12}, {13, 17}, {7, 17}, {7, 12}, {3, 12}}),
          QColor(0, 128, 0));
  });
}

QIcon Down() {
  return Draw([](QPainter &p) {
    // The arrow of Up mirrored top to bottom (y becomes 20 - y): the tip goes from 3 to 17. Change
    // the two shapes together.
    Arrow(p, QPolygonF({{10, 17}, {17, 8}, {13, 8}, {13, 3}, {7, 3}, {7, 8}, {3, 8}}),
          QColor(0, 128, 0));
  });
}

QIcon AddToList() {
  return Draw([](QPainter &p) {
    Arrow(p, QPolygonF({{17, 10}, {8, 3}, {8, 7}, {3, 7}, {3, 13}, {8, 13}, {8, 17}}),
          QColor(0, 100, 200));
  });
}

QIcon RemoveFromList() {
  return Draw([](QPainter &p) {
    // The arrow of AddToList mirrored left to right (x becomes 20 - x).
    Arrow(p, QPolygonF({{3, 10}, {12, 3}, {12, 7}, {17, 7}, {17, 13}, {12, 13}, {12, 17}}),
          QColor(0, 100, 200));
  });
}

QIcon Ok() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{3.5, 10.5}, {8, 15}, {16.5, 4.5}}));
  });
}

QIcon Abort() {
  return Draw([](QPainter &p) {
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(15.5, 15.5));
    p.drawLine(QPointF(15.5, 4.5), QPointF(4.5, 15.5));
  });
}

QIcon Help() {
  return Draw([](QPainter &p) {
    QFont font = p.font();
    font.setBold(true);
    // A pixel size keeps the glyph fitting the square whatever the screen's resolution; a point
    // size would vary with it.
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(0, 0, 160));
    p.drawText(QRectF(0, 0, Side, Side), Qt::AlignCenter, QStringLiteral("?"));
  });
}

} // namespace BuilderIcons
