#pragma once
// Numeric routines on one cubic Bezier segment: split, trim, subdivide, flatten, length, tight
// bounds, transform and hit test. Segments are stored in single precision and worked on in
// double precision.

#include <cstdint>

#include "base/FloatRect.h"

class CKpMatrix;

// Start point, first control point, second control point, end point; the parameter t runs from
// 0 at p0 to 1 at p3. A segment whose controls sit on their end points (p1 == p0, p2 == p3) is the
// straight line p0-p3 for splitting and flattening.
struct BezierSegment {
  FloatPoint p0;
  FloatPoint p1;
  FloatPoint p2;
  FloatPoint p3;

  friend bool operator==(const BezierSegment&, const BezierSegment&) = default;
};
static_assert(sizeof(BezierSegment) == 32, "BezierSegment is four float points");

// Most points FlattenBezierSegment writes: six levels of halving.
inline constexpr int32_t kMaxFlattenedPoints = 64;

// The parts 0..t and t..1. Either output may be the input itself.
void SplitBezierSegment(const BezierSegment& segment, double t, BezierSegment& first,
                        BezierSegment& second);

// Reduces the segment in place to its part between the parameters a and b.
void TrimBezierSegment(BezierSegment& segment, double a, double b);

// Writes the largest power of two k <= n of equal-parameter pieces, in order, and returns k;
// 0 for n <= 0. pieces must hold n segments.
int32_t SubdivideBezierSegment(const BezierSegment& segment, int32_t n, BezierSegment pieces[]);

// Writes the end points of the flat pieces in order along the segment (p0 is not written) and
// returns their count, at most kMaxFlattenedPoints.
int32_t FlattenBezierSegment(const BezierSegment& segment, FloatPoint points[kMaxFlattenedPoints]);

// Length of the polyline from p0 through the flattened points.
double BezierSegmentLength(const BezierSegment& segment);

// Range of one coordinate of the cubic over 0 <= t <= 1, given that coordinate of p0..p3.
void CubicCoordinateExtent(double c0, double c1, double c2, double c3, double& minimum,
                           double& maximum);

// Tight bounds of the curve (not of its control points).
void GetBezierSegmentBounds(const BezierSegment& segment, FloatRect& bounds);

// Maps the four points through the matrix; nothing without a matrix.
void TransformBezierSegment(BezierSegment& points, const CKpMatrix* matrix);

// The parameter of the segment's point nearest to the point when that lies within the tolerance,
// else a negative value.
float HitTestBezierSegment(const BezierSegment& segment, const FloatPoint& point,
                           float tolerance);
