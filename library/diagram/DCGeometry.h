// Edge geometry shared by the objects, the document and the canvas: segment distance,
// perpendicular feet, attaching edge ends, end decoration wings and grid offsets.
//
// All values are diagram units. Arithmetic that passes through real numbers rounds with
// DCRound (halves to even) and DCTrunc.
#pragma once

#include "DCObjs.h"

#include <cstdint>
#include <optional>

// Distance above which a point is off a segment.
inline constexpr std::int32_t DCHitDistance = 3;
// The distance that stands for "not on the segment".
inline constexpr std::int32_t DCNoHit = 999;
// Margin of the fixed path of an edge from a vertex to itself.
inline constexpr std::int32_t DCLoopMargin = 20;
// A resized vertex must stay more than this in both directions.
inline constexpr std::int32_t DCMinVertexExtent = 10;

// Signed distance of P from the segment A -> B, rounded; 999 when the segment has zero
// length or the projection of P does not fall strictly inside it.
std::int32_t DCSegmentDistance(TDCPoint P, TDCPoint A, TDCPoint B);
// |DCSegmentDistance| <= 3.
bool DCOnSegment(TDCPoint P, TDCPoint A, TDCPoint B);
// Foot of the perpendicular from P on the line through A and B (P itself when A = B).
TDCPoint DCPerpendicularFoot(TDCPoint P, TDCPoint A, TDCPoint B);
// Reflection of P across the line through A and B.
TDCPoint DCReflect(TDCPoint P, TDCPoint A, TDCPoint B);
// Euclidean length of A -> B.
double DCDistance(TDCPoint A, TDCPoint B);

// Moves an edge's start (end) handle onto its Source (Target) by the vertex's
// AttachOffset for the pointer at P; the label and text boxes follow. Other handles, and
// ends without a vertex, are left alone.
void DCAttachEdgeEnd(TDCHandle *Handle, TDCPoint P);

// The two wing points of an end decoration of size Size at tip T on the edge segment
// A -> B: 2 * Size back along the segment and Size to either side. None when A = B.
struct TDCEndWings {
  TDCPoint W1;
  TDCPoint W2;
};
std::optional<TDCEndWings> DCEndWings(TDCPoint T, TDCPoint A, TDCPoint B, std::int32_t Size);

// The offset that moves V to the nearest multiple of Step (a value half-way moves toward
// zero); 0 for a step of 0 or less.
std::int32_t DCGridOffset(std::int32_t V, std::int32_t Step);
TDCPoint DCGridOffset(TDCPoint P, std::int32_t Step);

// Grid snapping of one object: a vertex moves its snap point (or centre) onto the grid, an
// edge moves each bend directly (labels stay), a handle that is not an edge end shifts;
// other objects are left alone.
void DCSnapObject(TDCObject *Obj, std::int32_t Step);

// Wrapping 32-bit arithmetic, as coordinates from damaged files may sit at the limits.
inline std::int32_t DCAdd(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) + static_cast<std::uint32_t>(B));
}
inline std::int32_t DCSub(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) - static_cast<std::uint32_t>(B));
}
inline TDCPoint DCAdd(TDCPoint A, TDCPoint B) {
  return {DCAdd(A.X, B.X), DCAdd(A.Y, B.Y)};
}
inline TDCPoint DCSub(TDCPoint A, TDCPoint B) {
  return {DCSub(A.X, B.X), DCSub(A.Y, B.Y)};
}
inline TDCRect DCOffsetRect(const TDCRect &R, TDCPoint D) {
  return {DCAdd(R.Left, D.X), DCAdd(R.Top, D.Y), DCAdd(R.Right, D.X), DCAdd(R.Bottom, D.Y)};
}
