#include "base/QuadTests.h"

#include <cmath>

bool IsConvexQuad(const FloatPoint quad[4]) {
  bool allNonNegative = true;
  bool allNonPositive = true;
  for (int i = 0; i < 4; ++i) {
    const FloatPoint& a = quad[i];
    const FloatPoint& b = quad[(i + 1) % 4];
    const FloatPoint& c = quad[(i + 2) % 4];
    // Single precision, as the corners are; a NaN makes both tests fail.
    const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    allNonNegative = allNonNegative && turn >= 0.0f;
    allNonPositive = allNonPositive && turn <= 0.0f;
  }
  return allNonNegative || allNonPositive;
}

bool IsUprightRectQuad(const FloatPoint quad[4], double tolerance) {
  auto within = [tolerance](float a, float b) {
    return static_cast<double>(std::fabs(a - b)) <= tolerance;
  };
  return within(quad[0].y, quad[1].y) &&  // top edge horizontal
         within(quad[2].y, quad[3].y) &&  // bottom edge horizontal
         within(quad[0].x, quad[3].x) &&  // left edge vertical
         within(quad[1].x, quad[2].x) &&  // right edge vertical
         quad[1].x >= quad[0].x &&        // not mirrored left to right
         quad[3].y >= quad[0].y;          // not mirrored top to bottom
}

bool IsRightAngleAt(const FloatPoint& p, const FloatPoint& q, const FloatPoint& r) {
  const float dot = (r.x - p.x) * (p.x - q.x) + (r.y - p.y) * (p.y - q.y);
  const double pq = std::hypot(static_cast<double>(p.x - q.x), static_cast<double>(p.y - q.y));
  const double pr = std::hypot(static_cast<double>(r.x - p.x), static_cast<double>(r.y - p.y));
  // A zero side makes the quotient infinite or NaN, and the comparison then fails.
  return std::fabs(dot / (pq * pr)) < 0.005;
}

bool IsRectangularQuad(const FloatPoint quad[4]) {
  return IsRightAngleAt(quad[0], quad[1], quad[3]) && IsRightAngleAt(quad[2], quad[1], quad[3]);
}
