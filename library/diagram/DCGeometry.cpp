/*
 * Works out positions in a diagram: segment distances, grid offsets, where edge ends meet
 * vertices, vertex resizing, and the places of labels and text boxes. DCSegmentDistance and
 * DCPerpendicularFoot are the base on which hit tests, new bends and the sliding of labels rest.
 * Attaching and snapping produce offsets, which are then applied by moving a handle or a vertex,
 * so a zero offset means that it stays. Labels and text boxes keep a Ratio along a segment, from
 * which they are placed again when the path has changed.
 */
#include "DCGeometry.h"

#include "DCStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

// The 64-bit parameter lets even the lowest 32-bit value be negated without overflow. Differences
// of coordinates must be widened before the subtraction, as the callers here do.
std::int64_t Abs64(std::int64_t V) {
  return V < 0 ? -V : V;
}

TDCPoint RoundPoint(double X, double Y) {
  return {DCRound(X), DCRound(Y)};
}

// The path handle of Edge under P (the last hit wins), else Edge itself when P is on one
// of its segments.
TDCObject *HitPath(TDCCustomEdge &Edge, TDCPoint P) {
  TDCObject *result = nullptr;
  for (TDCHandle *handle : Edge.Points())
    if (TDCObject *hit = handle->HitTest(P))
      result = hit;
  // Handles come before segments: near a bend both can be hit, and the bend could not be picked if
  // the line won.
  if (result)
    return result;
  const auto &points = Edge.Points();
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    if (DCOnSegment(P, points[i]->Pos(), points[i + 1]->Pos()))
      return &Edge;
  return nullptr;
}

// The segment a text box is based on: From toward Toward, and the fraction of it at which
// the base point lies. Unknown positions count as the start position.
struct TBoxBase {
  TDCPoint From;
  TDCPoint Toward;
  double Fraction;
};

// Start and end positions read the second point from their side, so an edge needs at least two
// points.
TBoxBase BoxBase(const std::vector<TDCHandle *> &Points, std::uint8_t Position) {
  const std::size_t n = Points.size();
  switch (Position) {
  case tpMiddle: {
    // With 4 points i is 2 and the base is halfway between points 1 and 2. With 5 points it is
    // point 2 itself; From then equals Toward, and DirectionAngle returns 0.
    const std::size_t i = n / 2;
    if (n % 2 == 0)
      return {Points[i - 1]->Pos(), Points[i]->Pos(), 0.5};
    return {Points[i]->Pos(), Points[i]->Pos(), 0.5};
  }
  case tpEnd:
    // Runs backward from the last point, so the quarter is measured from the edge's end.
    return {Points[n - 1]->Pos(), Points[n - 2]->Pos(), 0.25};
  default:
    return {Points[0]->Pos(), Points[1]->Pos(), 0.25};
  }
}

// Direction of From -> Toward; 0 for a vertical direction, turned by pi when it points to
// the left.
double DirectionAngle(TDCPoint From, TDCPoint Toward) {
  // Also catches two equal points; either way the division below would be by zero.
  if (Toward.X == From.X)
    return 0.0;
  double theta = std::atan((static_cast<double>(Toward.Y) - From.Y) /
                           (static_cast<double>(Toward.X) - From.X));
  // atan cannot tell a direction from its opposite. From (0, 0) toward (-10, 10) it gives -pi/4;
  // less pi that is -5pi/4, whose cosine is negative and sine positive, as the direction requires.
  if (Toward.X < From.X)
    theta -= std::numbers::pi;
  return theta;
}

// Offset of a text box centre from its anchor.
TDCPoint BoxOffset(const TDCTextboxStyle &Style, double Theta) {
  // Style.Angle is in degrees and counts from the segment's direction, so the box turns with the
  // edge. Angle 90, Distance 20 and Theta 0 give the offset (0, 20).
  const double angle = Style.Angle * std::numbers::pi / 180.0 + Theta;
  return {DCRound(std::cos(angle) * Style.Distance), DCRound(std::sin(angle) * Style.Distance)};
}

// The port of Style resolved against R that lies nearest to P.
std::optional<TDCPoint> NearestPort(const TDCVertexStyle &Style, const TDCRect &R, TDCPoint P) {
  std::optional<TDCPoint> best;
  double bestDistance = 2147483647.0;
  for (const TDCPointObj &port : Style.Ports) {
    const TDCPoint q = port.Resolve(R);
    const double d = DCDistance(q, P);
    // The strict comparison keeps the first of several equally near ports. A style without ports
    // leaves the result empty, which callers must handle.
    if (d < bestDistance) {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Segments

std::int32_t DCSegmentDistance(TDCPoint P, TDCPoint A, TDCPoint B) {
  // The result is signed, telling on which side of A to B the point lies: for A (0, 0), B (10, 0)
  // and P (4, 3), t is 0.4 and the distance -3.
  const double dx = static_cast<double>(B.X) - A.X;
  const double dy = static_cast<double>(B.Y) - A.Y;
  const double c = dx * dx + dy * dy;
  if (c == 0)
    return DCNoHit;
  const double t =
      ((static_cast<double>(P.X) - A.X) * dx + (static_cast<double>(P.Y) - A.Y) * dy) / c;
  // A projection that falls on A or B, or beyond them, is a miss, so the end points themselves
  // never hit. AddBend relies on this.
  if (t <= 0 || t >= 1)
    return DCNoHit;
  return DCRound((dx * (static_cast<double>(A.Y) - P.Y) - dy * (static_cast<double>(A.X) - P.X)) /
                 std::sqrt(c));
}

// The sign is dropped because both sides count. DCNoHit passes through the same comparison and is
// a miss as long as its magnitude exceeds DCHitDistance.
bool DCOnSegment(TDCPoint P, TDCPoint A, TDCPoint B) {
  return Abs64(DCSegmentDistance(P, A, B)) <= DCHitDistance;
}

TDCPoint DCPerpendicularFoot(TDCPoint P, TDCPoint A, TDCPoint B) {
  const double dx = static_cast<double>(B.X) - A.X;
  const double dy = static_cast<double>(B.Y) - A.Y;
  const double c = dx * dx + dy * dy;
  if (c == 0)
    return P;
  // t is not limited to 0..1, so the foot may lie beyond A or B on the extended line. Callers that
  // need it within the segment must test for that, as SlideOffset does.
  const double t =
      ((static_cast<double>(P.X) - A.X) * dx + (static_cast<double>(P.Y) - A.Y) * dy) / c;
  return RoundPoint(A.X + t * dx, A.Y + t * dy);
}

// Goes from P through the foot and as far again: P (4, 3) mirrored at the line from (0, 0) to (10,
// 0) has the foot (4, 0) and ends at (4, -3). With A equal to B the foot is P, and so is the
// result.
TDCPoint DCReflect(TDCPoint P, TDCPoint A, TDCPoint B) {
  const TDCPoint foot = DCPerpendicularFoot(P, A, B);
  return {DCSub(DCAdd(foot.X, foot.X), P.X), DCSub(DCAdd(foot.Y, foot.Y), P.Y)};
}

double DCDistance(TDCPoint A, TDCPoint B) {
  return std::hypot(static_cast<double>(B.X) - A.X, static_cast<double>(B.Y) - A.Y);
}

std::optional<TDCEndWings> DCEndWings(TDCPoint T, TDCPoint A, TDCPoint B, std::int32_t Size) {
  const double dx = static_cast<double>(B.X) - A.X;
  const double dy = static_cast<double>(B.Y) - A.Y;
  const double length = std::hypot(dx, dy);
  if (length == 0)
    return std::nullopt;
  // Scales the direction to Size; the wings then lie two sizes back from T and one size to either
  // side. For A (0, 0), B (10, 0) and Size 4, k is 0.4 and the offsets from T are (-8, 4) and (-8,
  // -4).
  const double k = Size / length;
  return TDCEndWings{DCAdd(T, RoundPoint(k * (-2 * dx - dy), k * (dx - 2 * dy))),
                     DCAdd(T, RoundPoint(k * (dy - 2 * dx), k * (-dx - 2 * dy)))};
}

// ---------------------------------------------------------------------------------------
// Grid

std::int32_t DCGridOffset(std::int32_t V, std::int32_t Step) {
  // A step of zero or less means no grid, and it must not reach the remainder below.
  if (Step <= 0)
    return 0;
  // The offset leads to the nearest multiple of Step. With Step 10, 7 gives -7, which is over half
  // a step and becomes 3; -7 gives -3. Exactly half, as for 5, stays -5, so ties go toward zero.
  const std::int64_t r = -(static_cast<std::int64_t>(V) % Step);
  if (2 * Abs64(r) <= Step)
    return static_cast<std::int32_t>(r);
  return static_cast<std::int32_t>(r < 0 ? r + Step : r - Step);
}

TDCPoint DCGridOffset(TDCPoint P, std::int32_t Step) {
  return {DCGridOffset(P.X, Step), DCGridOffset(P.Y, Step)};
}

// Vertices move as a whole by the offset of one reference point, keeping their size. Of an edge
// just the inner points snap; start and end are left out because their place follows from the
// attached vertex.
void DCSnapObject(TDCObject *Obj, std::int32_t Step) {
  if (auto *vertex = AsVertex(Obj)) {
    const auto *styled = dynamic_cast<TDCVertex *>(vertex);
    const TDCPoint reference =
        styled ? styled->SnapPoint()
               : TDCPoint{DCAdd(vertex->Left,
                                DCTrunc((static_cast<double>(vertex->Right) - vertex->Left) / 2)),
                          DCAdd(vertex->Top,
                                DCTrunc((static_cast<double>(vertex->Bottom) - vertex->Top) / 2))};
    vertex->MoveBy(reference, DCGridOffset(reference, Step));
  } else if (auto *edge = AsEdge(Obj)) {
    const auto &points = edge->Points();
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
      points[i]->SetPosition(DCAdd(points[i]->Pos(), DCGridOffset(points[i]->Pos(), Step)));
  } else if (auto *handle = AsHandle(Obj)) {
    if (handle->HandleKind != hkStart && handle->HandleKind != hkEnd)
      handle->ShiftBy(DCGridOffset(handle->Pos(), Step));
  }
}

// ---------------------------------------------------------------------------------------
// Attaching edge ends

void DCAttachEdgeEnd(TDCHandle *Handle, TDCPoint P) {
  // A handle without an edge, an inner handle or an end with no vertex stays where it is.
  if (!Handle)
    return;
  TDCCustomEdge *edge = Handle->PathEdge();
  if (!edge)
    return;
  TDCCustomVertex *vertex = nullptr;
  if (Handle->HandleKind == hkStart)
    vertex = edge->Source();
  else if (Handle->HandleKind == hkEnd)
    vertex = edge->Target();
  if (!vertex)
    return;
  Handle->ShiftBy(vertex->AttachOffset(P, Handle->Pos()));
}

TDCPoint TDCCustomVertex::AttachOffset(TDCPoint P, TDCPoint HandlePos) const {
  // Moves P to the nearest point of the rectangle; a P already inside is kept, so a plain vertex
  // lets the end rest anywhere within it.
  if (P.X < Left)
    P.X = Left;
  if (P.X > Right)
    P.X = Right;
  if (P.Y < Top)
    P.Y = Top;
  if (P.Y > Bottom)
    P.Y = Bottom;
  return DCSub(P, HandlePos);
}

TDCPoint TDCCustomVertex::AttachPointToward(TDCPoint P, const TDCObject *) const {
  return P;
}

TDCPoint TDCVertex::AttachOffset(TDCPoint P, TDCPoint HandlePos) const {
  const TDCVertexStyle &style = *FStyle;
  if (style.AttachKind == akPort) {
    // The port is sought from the handle's present position; P plays no part. Without ports the
    // handle does not move.
    const auto port = NearestPort(style, Rect(), HandlePos);
    return port ? DCSub(*port, HandlePos) : TDCPoint{0, 0};
  }
  if (style.AttachKind != akRule)
    return {0, 0};

  // P is first brought into the inner rectangle, so the four distances below are measured from a
  // point inside it or on its border.
  const TDCRect r = style.InnerRect(Rect());
  if (P.X > r.Right)
    P.X = r.Right;
  if (P.X < r.Left)
    P.X = r.Left;
  if (P.Y < r.Top)
    P.Y = r.Top;
  if (P.Y > r.Bottom)
    P.Y = r.Bottom;
  const double width = static_cast<double>(r.Right) - r.Left;
  const double height = static_cast<double>(r.Bottom) - r.Top;
  const std::int64_t toLeft = Abs64(static_cast<std::int64_t>(P.X) - r.Left);
  const std::int64_t toRight = Abs64(static_cast<std::int64_t>(P.X) - r.Right);
  const std::int64_t toTop = Abs64(static_cast<std::int64_t>(P.Y) - r.Top);
  const std::int64_t toBottom = Abs64(static_cast<std::int64_t>(P.Y) - r.Bottom);

  TDCPoint q = P;
  switch (style.AttachRule) {
  case arCentre:
    q = {DCAdd(r.Left, DCRound(width / 2)), DCAdd(r.Top, DCRound(height / 2))};
    break;
  case arSideMidpoint: {
    const std::int64_t cx = DCTrunc(r.Left + width / 2);
    const std::int64_t toCentre = Abs64(P.X - cx);
    // Nearer to the vertical centre line than to either side means top or bottom. In a rectangle
    // from (0, 0) to (100, 60), P (40, 10) is 10 from the centre line and goes to (50, 0); P (20,
    // 10) is 30 from it but 20 from the left side and goes to (0, 30).
    if (toCentre < toLeft && toCentre < toRight)
      q = {DCAdd(r.Left, DCTrunc(width / 2)), toTop < toBottom ? r.Top : r.Bottom};
    else
      q = {toRight > toLeft ? r.Left : r.Right, DCAdd(r.Top, DCTrunc(height / 2))};
    break;
  }
  case arNearestSide: {
    // A rectangle without width or height is its own border: the clamped point is on it.
    if (width == 0 || height == 0)
      break;
    // Distances are compared as percentages of the extent, not in units. In a 200 by 50 rectangle,
    // P (30, 10) has rx 15 and ry 20 and goes to the left side, although the top is nearer in
    // units.
    const double rx = static_cast<double>(std::min(toLeft, toRight)) / (width / 100);
    const double ry = static_cast<double>(std::min(toTop, toBottom)) / (height / 100);
    if (ry > rx)
      q = {toRight > toLeft ? r.Left : r.Right, P.Y};
    else
      q = {P.X, toTop < toBottom ? r.Top : r.Bottom};
    break;
  }
  case arNearestPoint:
    break;
  default:
    return {0, 0};
  }
  return DCSub(q, HandlePos);
}

// Returns a position where AttachOffset returns a movement. A style without ports, or a rule that
// does not apply, gives back P itself.
TDCPoint TDCVertex::AttachPointToward(TDCPoint P, const TDCObject *Other) const {
  const TDCVertexStyle &style = *FStyle;
  if (style.AttachKind == akPort)
    return NearestPort(style, Rect(), P).value_or(P);
  if (style.AttachKind != akRule)
    return P;
  const std::int32_t midX = DCAdd(Left, DCRound((static_cast<double>(Right) - Left) / 2));
  const std::int32_t midY = DCAdd(Top, DCRound((static_cast<double>(Bottom) - Top) / 2));
  switch (style.AttachRule) {
  case arCentre:
    return {midX, midY};
  case arSideMidpoint:
  case arNearestSide: {
    const auto *other = dynamic_cast<const TDCCustomVertex *>(Other);
    if (!other)
      return P;
    // The larger of the two distances from P to Other's top-left corner picks the axis. With P
    // (10, 10) and a corner at (30, 200), 20 is below 190, so the edge leaves at the middle of the
    // bottom side.
    if (Abs64(static_cast<std::int64_t>(other->Left) - P.X) <
        Abs64(static_cast<std::int64_t>(other->Top) - P.Y))
      return {midX, P.Y < other->Top ? Bottom : Top};
    return {other->Left > P.X ? Right : Left, midY};
  }
  case arNearestPoint: {
    const TDCRect r = style.InnerRect(Rect());
    // std::clamp requires its lower bound not to exceed the upper one; min and max ensure this
    // even when the inner rectangle has crossed sides.
    return {std::clamp(P.X, std::min(r.Left, r.Right), std::max(r.Left, r.Right)),
            std::clamp(P.Y, std::min(r.Top, r.Bottom), std::max(r.Top, r.Bottom))};
  }
  default:
    return P;
  }
}

// ---------------------------------------------------------------------------------------
// Vertex border, resizing, snapping

std::optional<TDCPoint> TDCCustomVertex::BorderPoint(TDCPoint From, TDCPoint To) const {
  // Listed in circular order, so that side i runs from corner i to the next and the last one
  // closes the rectangle.
  const TDCPoint corners[] = {{Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}};
  const double fx = static_cast<double>(To.X) - From.X;
  const double fy = static_cast<double>(To.Y) - From.Y;
  std::optional<TDCPoint> result;
  for (int side = 0; side < 4; ++side) {
    const TDCPoint s = corners[side];
    const TDCPoint e = corners[(side + 1) % 4];
    const double ex = static_cast<double>(e.X) - s.X;
    const double ey = static_cast<double>(e.Y) - s.Y;
    const double g = fy * ex - ey * fx;
    // Zero for a side parallel to the line, for a side without length and when From equals To;
    // there is no single crossing point then.
    if (g == 0)
      continue;
    const double sy = static_cast<double>(s.Y) - From.Y;
    const double sx = static_cast<double>(s.X) - From.X;
    // t is the position along the side and u the one along From to To; both must be within 0..1.
    // Going on after a hit lets the last side win: in a rectangle from (0, 0) to (100, 60), a line
    // from (-50, 30) to (150, 30) crosses right and then left, giving (0, 30).
    const double t = (sy * fx - sx * fy) / g;
    const double u = (ex * sy - sx * ey) / g;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
      result = RoundPoint(s.X + ex * t, s.Y + ey * t);
  }
  return result;
}

bool TDCCustomVertex::ResizeRect(TDCPoint Movement, std::uint8_t HandleKind) {
  // The limits are tested in 64 bits, so a large movement cannot overflow its way past the test.
  const std::int64_t l = Left, t = Top, r = Right, b = Bottom;
  const std::int64_t mx = Movement.X, my = Movement.Y;
  const std::int64_t m = DCMinVertexExtent;
  bool accepted = false;
  switch (HandleKind) {
  case hkTopLeft:
    // Both directions must leave more than DCMinVertexExtent, otherwise neither edge moves. The
    // same holds for the other three corners; any other handle kind is refused.
    accepted = l + mx < r - m && t + my < b - m;
    if (accepted) {
      Left = DCAdd(Left, Movement.X);
      Top = DCAdd(Top, Movement.Y);
    }
    break;
  case hkTopRight:
    accepted = r + mx > l + m && t + my < b - m;
    if (accepted) {
      Right = DCAdd(Right, Movement.X);
      Top = DCAdd(Top, Movement.Y);
    }
    break;
  case hkBottomLeft:
    accepted = l + mx < r - m && b + my > t + m;
    if (accepted) {
      Left = DCAdd(Left, Movement.X);
      Bottom = DCAdd(Bottom, Movement.Y);
    }
    break;
  case hkBottomRight:
    accepted = r + mx > l + m && b + my > t + m;
    if (accepted) {
      Right = DCAdd(Right, Movement.X);
      Bottom = DCAdd(Bottom, Movement.Y);
    }
    break;
  default:
    break;
  }
  if (accepted)
    UpdateHandles();
  return accepted;
}

void TDCCustomVertex::ResizeBy(TDCPoint Movement, std::uint8_t HandleKind) {
  ResizeRect(Movement, HandleKind);
}

void TDCVertex::ResizeBy(TDCPoint Movement, std::uint8_t HandleKind) {
  if (FStyle->ResizeMode == rmFixed)
    return;
  TDCPoint m = Movement;
  const double width = static_cast<double>(Right) - Left;
  const double height = static_cast<double>(Bottom) - Top;
  // Without width or height there is no proportion to keep: the drag resizes freely.
  if (FStyle->ResizeMode == rmProportional && width != 0 && height != 0) {
    const double ratio = width / height;
    // Dragging top-left or bottom-right changes both extents with equal signs of X and Y; on the
    // other two corners the signs must be opposite.
    const bool mainDiagonal = HandleKind == hkTopLeft || HandleKind == hkBottomRight;
    const double sign = mainDiagonal ? 1.0 : -1.0;
    // The larger movement leads and the other one is derived. For 200 by 100 the ratio is 2:
    // bottom-right dragged by (10, 30) becomes (60, 30), and top-right by (40, 5) becomes (40,
    // -20), growing the width by 40 and the height by 20.
    if (Abs64(m.X) < Abs64(m.Y))
      m.X = DCRound(sign * DCRound(ratio * m.Y));
    else
      m.Y = DCRound(sign * DCRound(m.X / ratio));
  }
  ResizeRect(m, HandleKind);
  // Layout and the attaching below run even when ResizeRect refused the movement.
  FStyle->Layout(Rect());
  // Walks a copy, so a change to Links while the ends are being attached cannot disturb the loop.
  const TDCObjectList ends = Links;
  for (TDCObject *end : ends)
    if (TDCHandle *handle = AsHandle(end))
      DCAttachEdgeEnd(handle, handle->Pos());
}

TDCPoint TDCVertex::SnapPoint() const {
  if (!FStyle->SnapToCentre)
    return {FStyle->SnapX.Resolve(Left, Right), FStyle->SnapY.Resolve(Top, Bottom)};
  return {DCAdd(Left, DCTrunc((static_cast<double>(Right) - Left) / 2)),
          DCAdd(Top, DCTrunc((static_cast<double>(Bottom) - Top) / 2))};
}

// ---------------------------------------------------------------------------------------
// Labels and text boxes

TDCPoint TDCAdjacent::SlideOffset(TDCPoint A, TDCPoint M) const {
  const TDCCustomEdge *edge = Edge();
  if (!edge)
    return {0, 0};
  const TDCPoint s0 = edge->Points()[0]->Pos();
  const TDCPoint s1 = edge->Points()[1]->Pos();
  // Brings the wished position back onto the edge's first segment, so the anchor slides along the
  // line instead of leaving it.
  const TDCPoint foot = DCPerpendicularFoot(DCAdd(A, M), s0, s1);
  // Holds for a foot strictly between the two points; at or beyond an end DCNoHit comes back and
  // the anchor stays at A.
  if (DCSegmentDistance(foot, s0, s1) == 0)
    return DCSub(foot, A);
  return {0, 0};
}

void TDCAdjacent::UpdateRatio() {
  const TDCCustomEdge *edge = Edge();
  if (!edge)
    return;
  const TDCPoint s0 = edge->Points()[0]->Pos();
  const double length = DCDistance(s0, edge->Points()[1]->Pos());
  // Ratio is the anchor's share of the first segment: 25 along a length of 100 gives 0.25. A
  // segment without length gives 0, which avoids dividing by zero.
  Ratio = length == 0 ? 0.0 : DCDistance(FAnchor->Pos(), s0) / length;
}

void TDCCustomEdge::PlaceLabel() {
  const TDCPoint s0 = FPoints[0]->Pos();
  const TDCPoint s1 = FPoints[1]->Pos();
  const double ratio = FLabel->Ratio;
  // The stored share of the present segment: from (0, 0) to (200, 0) with Ratio 0.25, v is (50,
  // 0), wherever the points were before.
  const TDCPoint v = RoundPoint((static_cast<double>(s1.X) - s0.X) * ratio,
                                (static_cast<double>(s1.Y) - s0.Y) * ratio);
  const TDCPoint placed = DCAdd(s0, FLabel->SlideOffset(s0, v));
  // The label moves by the same distance as its anchor, which keeps its offset from the line. This
  // must precede SetPosition, since the anchor's old position is needed for the difference.
  FLabel->MoveBy({0, 0}, DCSub(placed, FLabel->Anchor()->Pos()));
  FLabel->Anchor()->SetPosition(placed);
}

void TDCCustomEdge::PlaceAdjacents() {
  PlaceLabel();
}

void TDCEdge::PlaceAdjacents() {
  TDCCustomEdge::PlaceAdjacents();
  for (TDCTextBox *box : FTextBoxes)
    box->Place();
}

void TDCTextBox::PlaceOnCreation() {
  const TDCCustomEdge *edge = Edge();
  if (!edge)
    return;
  const TBoxBase base = BoxBase(edge->Points(), FStyle->Position);
  const TDCPoint b =
      RoundPoint(base.From.X + base.Fraction * (static_cast<double>(base.Toward.X) - base.From.X),
                 base.From.Y + base.Fraction * (static_cast<double>(base.Toward.Y) - base.From.Y));
  Anchor()->SetPosition(b);
  Anchor()->MoveBy({0, 0}, {0, 0});
  // The box centre stands off from the base point at the style's angle and distance; MoveBy takes
  // a movement, hence the difference to the present position.
  const TDCPoint centre = DCAdd(b, BoxOffset(*FStyle, DirectionAngle(base.From, base.Toward)));
  MoveBy({0, 0}, DCSub(centre, Pos()));
}

void TDCTextBox::Place() {
  const TDCCustomEdge *edge = Edge();
  if (!edge)
    return;
  const TBoxBase base = BoxBase(edge->Points(), FStyle->Position);
  const TDCPoint r = base.From;
  const TDCPoint s = base.Toward;
  // For the end position BoxBase runs backward, so origin and direction are turned round here and
  // Ratio counts from the second-last point toward the last. The angle below still uses the
  // backward direction, as on creation.
  const bool fromEnd = FStyle->Position == tpEnd;
  const TDCPoint origin = fromEnd ? s : r;
  const TDCPoint direction = fromEnd ? DCSub(r, s) : DCSub(s, r);
  const TDCPoint v = RoundPoint(direction.X * Ratio, direction.Y * Ratio);
  const TDCPoint anchor = DCAdd(origin, SlideOffset(origin, v));
  Anchor()->SetPosition(anchor);
  const TDCPoint centre = DCAdd(anchor, BoxOffset(*FStyle, DirectionAngle(r, s)));
  MoveBy({0, 0}, DCSub(centre, Pos()));
}

// ---------------------------------------------------------------------------------------
// Edge hit tests and path editing

TDCObject *TDCCustomEdge::HitTest(TDCPoint P) {
  // The label is asked first because it can lie over the line.
  if (TDCObject *hit = FLabel->HitTest(P))
    return hit;
  return HitPath(*this, P);
}

TDCObject *TDCEdge::HitTest(TDCPoint P) {
  for (TDCTextBox *box : FTextBoxes)
    if (TDCObject *hit = box->HitTest(P))
      return hit;
  return HitPath(*this, P);
}

void TDCCustomEdge::MoveBy(TDCPoint Origin, TDCPoint Movement) {
  for (std::size_t i = 0; i + 1 < FPoints.size(); ++i) {
    // Moves both points of a segment under Origin, which shifts that segment parallel to itself
    // and stretches its neighbours. An Origin away from the path moves nothing.
    if (!DCOnSegment(Origin, FPoints[i]->Pos(), FPoints[i + 1]->Pos()))
      continue;
    FPoints[i]->MoveBy(FPoints[i]->Pos(), Movement);
    FPoints[i + 1]->MoveBy(FPoints[i + 1]->Pos(), Movement);
  }
}

void TDCCustomEdge::AddBend(TDCPoint P) {
  const std::size_t count = FPoints.size();
  for (std::size_t i = 0; i + 2 <= count && i + 1 < FPoints.size(); ++i) {
    const TDCPoint a = FPoints[i]->Pos();
    const TDCPoint b = FPoints[i + 1]->Pos();
    if (!DCOnSegment(P, a, b))
      continue;
    // The bend is put exactly on the line, so adding it does not visibly change the path. The loop
    // goes on with this foot as P; with the bend standing there, the next segment starts at P and
    // is a miss.
    P = DCPerpendicularFoot(P, a, b);
    InsertBend(i + 1, P);
  }
}

void TDCEdge::AddBend(TDCPoint P) {
  if (FStyle->BendsAllowed)
    TDCCustomEdge::AddBend(P);
}
