// Drawing of vertices, edges, handles, labels and text boxes, and of the end decorations
// of styled edges.
#include "DCDocument.h"
#include "DCGeometry.h"
#include "DCPaint.h"
#include "DCPaintItems.h"

#include <QPainter>
#include <QRegion>

namespace {

// Where an adjacent's text goes, in pixels, with the painter's font set for it: the text's
// extent, the box centred on the adjacent's point, and the frame one pixel larger on the
// left and top and two on the right and bottom.
struct TAdjacentBox {
  QSize Extent;
  QPoint Centre;
  int L, T, R, B;

  QRect Frame() const { return QRect(QPoint(L - 1, T - 1), QPoint(R + 1, B + 1)); }
};

TAdjacentBox PlaceAdjacentBox(const TDCDrawContext &Context, const TDCAdjacent &Adjacent,
                              const QString &Text, const TDCFont &Font) {
  QPainter &c = *Context.Canvas;
  const std::int32_t fontHeight = Font.PixelHeight(Context.ScreenPpi);
  const std::int32_t pixelHeight =
      Context.OnScreen() ? DCRound(Context.ScaleFactor * fontHeight)
                         : DCRound(static_cast<double>(Context.ScreenPpi) / Context.PrinterDpi *
                                   Context.ScaleFactor * fontHeight);
  c.setFont(DCToQFont(Font, pixelHeight));
  TAdjacentBox box;
  box.Extent = DCTextExtent(c, Text);
  box.Centre = Context.P(Adjacent.Pos());
  const int halfW = DCRound(box.Extent.width() / 2.0);
  const int halfH = DCRound(box.Extent.height() / 2.0);
  box.L = box.Centre.x() - halfW;
  box.T = box.Centre.y() - halfH;
  box.R = box.Centre.x() + halfW;
  box.B = box.Centre.y() + halfH;
  return box;
}

// Label and text box pens and brushes are applied by the caller; this is the shared
// text rule: the box centred on the adjacent's point, the dotted anchor line when asked,
// the frame, the text at the box's top, and Bounds set from the box for hit tests.
void DrawAdjacentBox(const TDCDrawContext &Context, TDCAdjacent &Adjacent, const QString &Text,
                     const TDCFont &Font, std::uint8_t Align, bool AnchorLine) {
  QPainter &c = *Context.Canvas;
  const TAdjacentBox box = PlaceAdjacentBox(Context, Adjacent, Text, Font);
  const QSize extent = box.Extent;
  const int l = box.L;
  const int t = box.T;
  const int r = box.R;
  const int b = box.B;

  if (AnchorLine) {
    const QPen pen = c.pen();
    QPen dotted(Qt::black, 1, Qt::CustomDashLine);
    dotted.setDashPattern({1, 1});
    dotted.setCosmetic(true);
    c.setPen(dotted);
    DCLine(c, Context.P(Adjacent.Anchor()->Pos()), box.Centre);
    c.setPen(pen);
  }
  DCRectangle(c, l - 1, t - 1, r + 2, b + 2);
  c.setBrush(Qt::NoBrush);
  int x = l;
  if (Align == haRight)
    x = r - extent.width();
  else if (Align == haCenter)
    x = l + DCRound((r - l - extent.width()) / 2.0);
  DCTextOut(c, x, t, Text, DCToQColor(Font.Color));

  const std::int32_t m = Context.Zoom();
  const auto units = [m](int v, std::int32_t origin) {
    return DCAdd(m > 0 ? DCRound(100.0 / m * v) : v, origin);
  };
  Adjacent.Bounds = {units(l, Context.Offset.X), units(t, Context.Offset.Y),
                     units(r, Context.Offset.X), units(b, Context.Offset.Y)};
}

void DrawHandle(const TDCDrawContext &Context, const TDCHandle &Handle) {
  QPainter &c = *Context.Canvas;
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  c.setPen(pen);
  c.setBrush(Qt::black);
  const QPoint p = Context.P(Handle.Pos());
  DCRectangle(c, p.x() - DCHandleSize, p.y() - DCHandleSize, p.x() + DCHandleSize,
              p.y() + DCHandleSize);
}

void DrawCornerHandles(const TDCDrawContext &Context, const TDCCustomVertex &Vertex) {
  // Handles are an editing aid and are left out of any output that is not on screen.
  if (Vertex.Selected && Context.OnScreen())
    for (const TDCHandle *handle : Vertex.Handles())
      DrawHandle(Context, *handle);
}

void DrawPlainVertex(const TDCDrawContext &Context, const TDCCustomVertex &Vertex) {
  QPainter &c = *Context.Canvas;
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  c.setPen(pen);
  c.setBrush(Qt::white);
  const QPoint tl = Context.P(Vertex.Rect().TopLeft());
  const QPoint br = Context.P(Vertex.Rect().BottomRight());
  DCRectangle(c, tl.x(), tl.y(), br.x(), br.y());
}

void DrawStyledVertex(const TDCDrawContext &Context, TDCVertex &Vertex) {
  QPainter &c = *Context.Canvas;
  c.save();
  // A style without items would leave the vertex invisible, so the plain black and white box
  // stands in for it.
  if (Vertex.Style().HasItems())
    DCDrawVertexItems(Context, Vertex);
  else
    DrawPlainVertex(Context, Vertex);
  c.restore();
}

// Joins all points of the edge, both ends included, in their stored order. The caller sets the
// pen.
void DrawPath(const TDCDrawContext &Context, const TDCCustomEdge &Edge) {
  QPolygon line;
  for (const TDCHandle *handle : Edge.Points())
    line << Context.P(handle->Pos());
  Context.Canvas->drawPolyline(line);
}

// A grip of an edge's path: a small square in the selection colour, framed black, so
// that little of the text around it is covered.
void DrawGrip(const TDCDrawContext &Context, const TDCHandle &Handle) {
  QPainter &c = *Context.Canvas;
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  c.setPen(pen);
  c.setBrush(DCSelectionColor());
  const QPoint p = Context.P(Handle.Pos());
  DCRectangle(c, p.x() - DCGripSize, p.y() - DCGripSize, p.x() + DCGripSize + 1,
              p.y() + DCGripSize + 1);
}

// The selection of an edge: a band in the selection colour along its path, beneath the
// line, left out where the edge's labels and text boxes show their texts (Frames).
void DrawSelectionHalo(const TDCDrawContext &Context, const TDCCustomEdge &Edge,
                       const QRegion &Frames) {
  if (!Edge.Selected || !Context.OnScreen())
    return;
  QPainter &c = *Context.Canvas;
  c.save();
  if (!Frames.isEmpty())
    c.setClipRegion(QRegion(c.window()).subtracted(Frames));
  QPen pen(DCSelectionColor(), DCSelectionHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setCosmetic(true);
  c.setPen(pen);
  c.setBrush(Qt::NoBrush);
  DrawPath(Context, Edge);
  c.restore();
}

// The frame of an adjacent's text as it will be drawn; empty for an empty text.
QRect AdjacentFrame(const TDCDrawContext &Context, const TDCAdjacent &Adjacent,
                    const std::string &Text, const TDCFont &Font) {
  if (Text.empty())
    return {};
  QPainter &c = *Context.Canvas;
  c.save();
  const QRect frame = PlaceAdjacentBox(Context, Adjacent, DCToQString(Text), Font).Frame();
  c.restore();
  return frame;
}

TDCFont LabelFont() {
  TDCFont font;
  font.Size = 10;
  return font;
}

// The handle marks the anchor, not the place of the text, which may lie elsewhere.
void DrawSelectedAnchor(const TDCDrawContext &Context, const TDCAdjacent &Adjacent) {
  if (Adjacent.Selected && Context.OnScreen()) {
    Context.Canvas->save();
    DrawHandle(Context, *Adjacent.Anchor());
    Context.Canvas->restore();
  }
}

void DrawLabel(const TDCDrawContext &Context, TDCAdjacent &Label) {
  QPainter &c = *Context.Canvas;
  c.save();
  c.setPen(Qt::NoPen);
  c.setBrush(Qt::NoBrush);
  DrawAdjacentBox(Context, Label, DCToQString(Label.Text), LabelFont(), haLeft, false);
  c.restore();
  DrawSelectedAnchor(Context, Label);
}

void DrawTextBox(const TDCDrawContext &Context, TDCTextBox &Box) {
  const TDCTextboxStyle &style = Box.Style();
  // Leaves before anything is drawn, so an empty box shows no anchor handle either and keeps the
  // Bounds of its last drawing.
  if (style.Text.empty())
    return;
  QPainter &c = *Context.Canvas;
  c.save();
  c.setPen(DCToQPen(style.Pen));
  c.setBrush(DCToQBrush(style.Brush));
  const bool anchorLine =
      style.AnchorLine == alAlways || (style.AnchorLine == alSelected && Box.Selected);
  DrawAdjacentBox(Context, Box, DCToQString(style.Text), style.Font, style.TextAlign, anchorLine);
  c.restore();
  DrawSelectedAnchor(Context, Box);
}

// One end decoration of Edge: the target end (A = last but one point, B = last point) or
// the source end (A = second point, B = first point); the tip is where A -> B crosses the
// border of the end's vertex. An end whose segment does not cross that border, or has no
// length, is left undecorated.
void DrawEnd(const TDCDrawContext &Context, TDCEdge &Edge, bool TargetEnd,
             const TDCEdgeEnds &Ends) {
  const TDCEdgeStyle &style = Edge.Style();
  const auto &points = Edge.Points();
  const std::size_t n = points.size();
  const TDCPoint a = TargetEnd ? points[n - 2]->Pos() : points[1]->Pos();
  const TDCPoint b = TargetEnd ? points[n - 1]->Pos() : points[0]->Pos();
  const TDCCustomVertex *vertex = TargetEnd ? Edge.Target() : Edge.Source();
  const std::uint8_t kind = TargetEnd ? Ends.TargetEnd : Ends.SourceEnd;
  if (!vertex || kind == ekNone)
    return;
  const std::optional<TDCPoint> tip = vertex->BorderPoint(a, b);
  if (!tip)
    return;
  if (kind == ekCustom) {
    if (style.OnDrawCustomEnd)
      style.OnDrawCustomEnd(Context.Canvas, Context.ScaleFactor, Context.PaintMode,
                            Context.DataUpdate, Context.Offset, *tip, &Edge);
    return;
  }
  const std::optional<TDCEndWings> wings = DCEndWings(*tip, a, b, style.EndSize);
  if (!wings)
    return;
  QPainter &c = *Context.Canvas;
  const bool hollow = TargetEnd ? Ends.TargetHollow : Ends.SourceHollow;
  if (hollow)
    c.setBrush(Qt::white);
  const auto pixel = [&Context](TDCPoint p) {
    const QPoint q = Context.P(p);
    return TDCPoint{q.x(), q.y()};
  };
  const TDCPoint t = pixel(*tip);
  const TDCPoint w1 = pixel(wings->W1);
  const TDCPoint w2 = pixel(wings->W2);
  const TDCPoint d = DCReflect(t, w1, w2);
  const auto q = [](TDCPoint p) { return QPoint(p.X, p.Y); };
  const int s = style.EndSize;
  const auto circle = [&c, s](TDCPoint centre) {
    DCEllipse(c, centre.X - s, centre.Y - s, centre.X + s, centre.Y + s);
  };
  const auto diamond = [&] { c.drawPolygon(QPolygon() << q(t) << q(w1) << q(d) << q(w2)); };
  switch (kind) {
  case ekFilledArrow:
    c.drawPolygon(QPolygon() << q(t) << q(w1) << q(w2));
    break;
  case ekOpenArrow:
    c.drawPolyline(QPolygon() << q(w1) << q(t) << q(w2));
    break;
  case ekCircle:
    // Centred on the border, half of it lies under the vertex: a hollow one, which says
    // something about the vertex, lies whole in front of it.
    circle(hollow ? TDCPoint{(w1.X + w2.X) / 2, (w1.Y + w2.Y) / 2} : t);
    break;
  case ekFilledDiamond:
    diamond();
    break;
  case ekDiamondArrow: {
    diamond();
    const TDCPoint shift = d - t;
    c.drawPolyline(QPolygon() << q(w1 + shift) << q(d) << q(w2 + shift));
    break;
  }
  case ekDiamondCircle:
    diamond();
    circle(d);
    break;
  default:
    break;
  }
}

// Edges draw their selection beneath everything of their own, then the line, the end
// decorations and their texts on top; the grips come later, above the vertices
// (DCDrawEdgeGrips). A selected edge is drawn in its place among the edges, beneath the
// vertices, so that the texts of the boxes it crosses stay as they are.
void DrawPlainEdge(const TDCDrawContext &Context, TDCCustomEdge &Edge) {
  QPainter &c = *Context.Canvas;
  if (Edge.Selected && Context.OnScreen())
    DrawSelectionHalo(Context, Edge,
                      AdjacentFrame(Context, *Edge.Label(), Edge.Label()->Text, LabelFont()));
  c.save();
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  c.setPen(pen);
  c.setBrush(Qt::white);
  DrawPath(Context, Edge);
  c.restore();
  DrawLabel(Context, *Edge.Label());
}

void DrawStyledEdge(const TDCDrawContext &Context, TDCEdge &Edge) {
  QPainter &c = *Context.Canvas;
  TDCEdgeStyle &style = Edge.Style();
  for (TDCTextBox *box : Edge.TextBoxes()) {
    TDCTextboxStyle &boxStyle = box->Style();
    if (boxStyle.Visible && Context.DataUpdate == duAutomatic && style.OnGetData)
      boxStyle.Text = style.OnGetData(Edge.Id, boxStyle.Name, Edge.DataObject());
  }
  if (Edge.Selected && Context.OnScreen()) {
    QRegion frames;
    for (const TDCTextBox *box : Edge.TextBoxes())
      if (box->Style().Visible)
        frames += AdjacentFrame(Context, *box, box->Style().Text, box->Style().Font);
    DrawSelectionHalo(Context, Edge, frames);
  }
  c.save();
  c.setPen(DCToQPen(style.LinePen));
  c.setBrush(Qt::white);
  DrawPath(Context, Edge);
  c.restore();
  c.save();
  c.setPen(DCToQPen(style.EndPen));
  TDCEdgeEnds ends{style.SourceEnd, style.TargetEnd};
  if (Context.EdgeEnds)
    Context.EdgeEnds(Edge, ends);
  for (const bool targetEnd : {true, false}) {
    c.setBrush(DCToQBrush(style.EndBrush));
    DrawEnd(Context, Edge, targetEnd, ends);
  }
  c.restore();
  for (TDCTextBox *box : Edge.TextBoxes())
    if (box->Style().Visible)
      DrawTextBox(Context, *box);
}

} // namespace

// Picks the drawing function by the object's type. The styled classes are tested before the
// general ones: a TDCVertex is also a TDCCustomVertex, so in the reverse order it would be drawn
// as a plain box. The same holds for edges and for text boxes among the adjacents. An object that
// matches no branch is skipped.
void DCDrawObject(const TDCDrawContext &Context, TDCObject *Obj) {
  if (auto *vertex = dynamic_cast<TDCVertex *>(Obj)) {
    DrawStyledVertex(Context, *vertex);
    DrawCornerHandles(Context, *vertex);
  } else if (auto *plainVertex = AsVertex(Obj)) {
    // DrawPlainVertex leaves its pen and brush on the painter, so they are undone here.
    Context.Canvas->save();
    DrawPlainVertex(Context, *plainVertex);
    Context.Canvas->restore();
    DrawCornerHandles(Context, *plainVertex);
  } else if (auto *edge = dynamic_cast<TDCEdge *>(Obj)) {
    DrawStyledEdge(Context, *edge);
  } else if (auto *plainEdge = AsEdge(Obj)) {
    DrawPlainEdge(Context, *plainEdge);
  } else if (auto *box = dynamic_cast<TDCTextBox *>(Obj)) {
    DrawTextBox(Context, *box);
  } else if (auto *label = AsAdjacent(Obj)) {
    DrawLabel(Context, *label);
  } else if (auto *handle = AsHandle(Obj)) {
    Context.Canvas->save();
    DrawHandle(Context, *handle);
    Context.Canvas->restore();
  }
}

void DCDrawEdgeGrips(const TDCDrawContext &Context, const TDCCustomEdge &Edge) {
  if (!Context.OnScreen())
    return;
  QPainter &c = *Context.Canvas;
  bool saved = false;
  for (const TDCHandle *handle : Edge.Points())
    if (Edge.Selected || (handle->HandleKind == hkBend && handle->Selected)) {
      if (!saved) {
        c.save();
        saved = true;
      }
      DrawGrip(Context, *handle);
    }
  if (saved)
    c.restore();
}

void DCDrawObjects(const TDCDrawContext &Context, const TDCDiagram &Diagram) {
  for (TDCCustomEdge *edge : Diagram.Edges())
    DCDrawObject(Context, edge);
  for (TDCCustomVertex *vertex : Diagram.Vertices())
    DCDrawObject(Context, vertex);
  for (TDCCustomEdge *edge : Diagram.Edges())
    DCDrawEdgeGrips(Context, *edge);
}
