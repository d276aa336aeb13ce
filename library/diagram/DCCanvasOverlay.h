// The exclusive-or layer of the canvas. Actors draw outlines and rubber bands "directly on
// the control" while the user drags; Qt draws only inside paint events, so the canvas keeps
// the shapes drawn so far and applies them, in exclusive-or mode, on top of the picture the
// control showed when the first of them was drawn. Drawing a shape that is already on the
// layer takes it away again, which is what drawing it twice in exclusive-or mode does to
// the pixels. A full repaint of the canvas clears the layer, as it would wipe such drawings
// off a real surface.
#pragma once

#include "DCPaint.h"

#include <QPolygon>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

class QPainter;

class TDCXorLayer final : public TDCXorCanvas {
public:
  // Told before every drawing, while the layer still holds only the earlier shapes.
  std::function<void()> OnBeforeChange;
  // Told the control area (pixels) whose picture a drawing changed.
  std::function<void(const QRect &Area)> OnChange;

  void XorRectangle(int X1, int Y1, int X2, int Y2) override;
  void XorPolyline(const QPolygon &Points, bool Dotted = false) override;

  void Clear() { FShapes.clear(); }
  bool IsEmpty() const { return FShapes.empty(); }
  std::size_t Count() const { return FShapes.size(); }

  // Applies every shape to a picture whose top-left pixel is Origin in control pixels:
  // black pen of width 1, not-exclusive-or, so each pixel under a shape is inverted.
  void Paint(QPainter &Canvas, QPoint Origin) const;

private:
  struct TShape {
    bool Rectangle = false;
    bool Dotted = false;
    QPolygon Points;

    friend bool operator==(const TShape &, const TShape &) = default;
  };

  void Toggle(TShape Shape);

  std::vector<TShape> FShapes;
};
