#pragma once
// Small float-geometry routines of the contour code: a point at a distance along a direction,
// vector normalising, the longer of two vectors, straightness and flatness of a cubic segment and
// its power-basis form. Arithmetic is double; stored results are rounded to float.

#include "base/BezierSegment.h"
#include "base/FloatRect.h"

struct TBezierPoint;

// The base point moved by `distance` along the direction (dx, dy); the base itself for a zero
// direction. A negative distance goes the other way. The offset along the larger component is
// computed first and the other from the component ratio.
void PointAtDistance(double dx, double dy, double distance, double baseX, double baseY,
                     FloatPoint& out);

// Divides the vector by its length in place (a zero vector stays) and returns that length.
double NormalizeVector(FloatPoint& vector);

// out becomes a when a is strictly longer than b, else b. out may be either input.
void LongerVector(const FloatPoint& a, const FloatPoint& b, FloatPoint& out);

// Whether both control points lie within max(0.005, tolerance / 10) document units of the line
// through the end points; a segment whose end points coincide counts as flat.
bool IsFlatCurve(const FloatPoint& p0, const FloatPoint& c1, const FloatPoint& c2,
                 const FloatPoint& p3, double tolerance);
bool IsFlatCurve(const BezierSegment& segment, double tolerance);
// The segment from the first record's anchor and succ to the second's pred and anchor.
bool IsFlatCurve(const TBezierPoint& first, const TBezierPoint& second, double tolerance);

// Exactly straight: the second control on the end point, and the first on the start point or on
// the second control.
bool IsStraightCubic(const BezierSegment& segment);
bool IsStraightRecordPair(const TBezierPoint& first, const TBezierPoint& second);

// B(t) = ((a3 t + a2) t + a1) t + a0 per axis.
void CubicToPowerBasis(const BezierSegment& segment, FloatPoint& a3, FloatPoint& a2,
                       FloatPoint& a1, FloatPoint& a0);
