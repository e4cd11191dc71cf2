#include "document/contours/BezierHelpers.h"

#include <algorithm>
#include <cmath>

#include "document/contours/BezierPoint.h"

void PointAtDistance(double dx, double dy, double distance, double baseX, double baseY,
                     FloatPoint& out) {
  const double length = std::hypot(dx, dy);
  double ox = 0.0;
  double oy = 0.0;
  if (length != 0.0) {
    if (std::fabs(dx) > std::fabs(dy)) {
      ox = distance * dx / length;
      oy = ox * dy / dx;
    } else {
      oy = distance * dy / length;
      ox = oy * dx / dy;
    }
  }
  out = FloatPoint{static_cast<float>(baseX + ox), static_cast<float>(baseY + oy)};
}

double NormalizeVector(FloatPoint& vector) {
  const double length = std::hypot(static_cast<double>(vector.x), static_cast<double>(vector.y));
  if (length != 0.0) {
    vector.x = static_cast<float>(vector.x / length);
    vector.y = static_cast<float>(vector.y / length);
  }
  return length;
}

void LongerVector(const FloatPoint& a, const FloatPoint& b, FloatPoint& out) {
  const double la = std::hypot(static_cast<double>(a.x), static_cast<double>(a.y));
  const double lb = std::hypot(static_cast<double>(b.x), static_cast<double>(b.y));
  out = la > lb ? a : b;
}

bool IsFlatCurve(const FloatPoint& p0, const FloatPoint& c1, const FloatPoint& c2,
                 const FloatPoint& p3, double tolerance) {
  const double dx = static_cast<double>(p3.x) - p0.x;
  const double dy = static_cast<double>(p3.y) - p0.y;
  const double chord = std::hypot(dx, dy);
  if (chord == 0.0) return true;
  const double limit = chord * std::max(0.005, tolerance / 10.0);
  const auto within = [&](const FloatPoint& c) {
    const double cross = (static_cast<double>(c.y) - p0.y) * dx - (static_cast<double>(c.x) - p0.x) * dy;
    return std::fabs(cross) <= limit;
  };
  return within(c1) && within(c2);
}

bool IsFlatCurve(const BezierSegment& segment, double tolerance) {
  return IsFlatCurve(segment.p0, segment.p1, segment.p2, segment.p3, tolerance);
}

bool IsFlatCurve(const TBezierPoint& first, const TBezierPoint& second, double tolerance) {
  return IsFlatCurve(first.anchor, first.succ, second.pred, second.anchor, tolerance);
}

bool IsStraightCubic(const BezierSegment& segment) {
  return segment.p2 == segment.p3 && (segment.p1 == segment.p0 || segment.p1 == segment.p2);
}

bool IsStraightRecordPair(const TBezierPoint& first, const TBezierPoint& second) {
  return second.pred == second.anchor &&
         (first.succ == second.anchor || first.succ == first.anchor);
}

void CubicToPowerBasis(const BezierSegment& segment, FloatPoint& a3, FloatPoint& a2,
                       FloatPoint& a1, FloatPoint& a0) {
  const auto axis = [](double p0, double c1, double c2, double p3, float& r3, float& r2,
                       float& r1, float& r0) {
    const double b1 = 3.0 * (c1 - p0);
    const double b2 = 3.0 * (c2 - c1) - b1;
    const double b3 = p3 - b2 - b1 - p0;
    r0 = static_cast<float>(p0);
    r1 = static_cast<float>(b1);
    r2 = static_cast<float>(b2);
    r3 = static_cast<float>(b3);
  };
  axis(segment.p0.x, segment.p1.x, segment.p2.x, segment.p3.x, a3.x, a2.x, a1.x, a0.x);
  axis(segment.p0.y, segment.p1.y, segment.p2.y, segment.p3.y, a3.y, a2.y, a1.y, a0.y);
}
