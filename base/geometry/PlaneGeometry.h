#pragma once
// Plane geometry helpers shared across the program: direction angles of vectors, distances from
// points to lines and segments, nearness and intersection tests, clipping of integer segments,
// the real roots of a quadratic and a small rectangle helper.
//
// Float points and rectangles are promoted to double for the arithmetic; results stored back in
// floats are rounded. All are pure functions; the only state is the clipping rectangle of
// ClipSegmentToCanvasLimits, built once.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IntRect.h"

// Direction of the integer vector in whole degrees, from a 16-entry arctangent table: 0..359 for
// vectors with both components non-zero; on the axes 0, 90, 180 and -90 (not 270) for straight
// down.
int16_t VectorAngleDegrees(int32_t x, int32_t y);

// The same for a real vector: it is scaled into the table's working range and rounded to whole
// numbers first. A non-finite component gives NaN.
double VectorAngleDegreesFromReal(double x, double y);

// Real roots of a*t^2 + b*t + c = 0 in the numerically stable form; returns how many (0, 1 or 2)
// were written to roots.
int SolveQuadratic(double a, double b, double c, double roots[2]);

// Direction in degrees, in (-180, 180], from single-precision atan2. On the axes: 0 for (x >= 0, 0),
// 180 for (x < 0, 0), 90 for (0, y > 0) and -90 for (0, y < 0).
double AngleDegrees(double x, double y);

// Distance from q to the segment p0-p1; the nearest point of the segment is written when asked
// for. A segment whose ends coincide measures to p0.
double DistancePointToSegment(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                              FloatPoint* nearest = nullptr);

// Distance from q to the infinite line through p0 and p1; its foot is written when asked for.
// Coincident line points give no line: the distance to p0, with p0 as the foot.
double DistancePointToLine(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                           FloatPoint* foot = nullptr);

// Length of p's projection on the direction v, (v . p) / |v|; 0 when |v| * scale is 0.
double ProjectionLength(double scale, const FloatPoint& p, const FloatPoint& v);

// Whether q lies within tolerancePercent percent of |p1 - p0| of the line through p0 and p1.
// Never for p0 == p1, nor for q on either of the two points.
bool IsPointNearLine(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                     double tolerancePercent);
// IsPointNearLine, and q inside the bounding box of p0 and p1 (edges included).
bool IsPointNearSegment(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                        double tolerancePercent);

// The point of the line p0-p1 that shares the guide point's x (alongX) or, failing that flag, its
// y (alongY). Returns 1 with the point written; 0, with the guide point written, when the line is
// parallel to the chosen axis line; 1 and nothing written when neither flag is set.
int32_t SnapPointToLineAlongAxis(const FloatPoint& p0, const FloatPoint& p1,
                                 const FloatPoint& guide, FloatPoint& out, bool alongX,
                                 bool alongY);

// Whether the closed segments p0-p1 and q0-q1 touch or cross (collinear overlaps included).
bool SegmentsIntersect(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q0,
                       const FloatPoint& q1);

// Whether the segment lies in the rectangle (edges included) or crosses one of its edges.
bool SegmentIntersectsRect(const FloatPoint& p0, const FloatPoint& p1, const FloatRect& rect);

// Whether the cubic segment a0, c1, c2, a1 passes within radius / scale of the hit point: the
// bounding boxes of its flattened pieces are tested against the square of that half-size.
bool BezierSegmentNearPoint(const FloatPoint& a0, const FloatPoint& c1, const FloatPoint& c2,
                            const FloatPoint& a1, const FloatPoint& hit, double scale,
                            double radius);

// Cohen-Sutherland clipping of an integer segment to the rectangle (right and bottom exclusive)
// with half-pixel rounding at the edges. Returns whether part of the segment lies inside; the
// points are changed in place to the clipped segment and keep their roles (p0 stays the end
// nearer the original p0). A rectangle without area contains nothing.
bool ClipSegmentToRect(const IntRect& rect, IntPoint& p0, IntPoint& p1);
// ClipSegmentToRect with (-32000, -32000, 32000, 32000), the limits platform drawing accepts.
bool ClipSegmentToCanvasLimits(IntPoint& p0, IntPoint& p1);

// When the rectangle fits in width x height, writes it grown about its centre to exactly that size
// and rounded outward to whole numbers; otherwise writes nothing.
void GrowRectToSize(const FloatRect& rect, float width, float height, FloatRect& out);
