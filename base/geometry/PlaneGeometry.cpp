#include "base/geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/BezierSegment.h"
#include "base/FloatRect.h"
#include "base/Rounding.h"

namespace {

// Arctangent in 1/16 steps of the ratio small/big, in degrees scaled by 2^24:
// kAtanBase[i] = round((atan(i/16) + 0.5) * 2^24), the 0.5 rounding the final shift;
// kAtanSlope[i] = round((atan((i+1)/16) - atan(i/16)) * 2^24 / 4096), per 1/65536 of the ratio.
constexpr uint32_t kAtanBase[16] = {
    8388608,   68389542,  127926546, 186556858, 243877696, 299540828, 353261819, 404823782,
    454076210, 500929980, 545349835, 587345552, 626962845, 664274723, 699373771, 732365571};
constexpr uint32_t kAtanSlope[16] = {14649, 14535, 14314, 13994, 13590, 13115, 12588, 12025,
                                     11439, 10845, 10253, 9672,  9109,  8569,  8055,  7568};

}  // namespace

int16_t VectorAngleDegrees(int32_t x, int32_t y) {
  if (y == 0) return x < 0 ? 180 : 0;
  if (x == 0) return y > 0 ? 90 : -90;

  // 64 bits: the magnitude of INT32_MIN does not fit 32.
  int64_t ax = std::llabs(static_cast<int64_t>(x));
  int64_t ay = std::llabs(static_cast<int64_t>(y));
  while ((ax | ay) > 32766) {
    ax >>= 1;
    ay >>= 1;
  }

  int32_t angle;
  if (ax == ay) {
    angle = 45;
  } else {
    const uint32_t small = static_cast<uint32_t>(ax < ay ? ax : ay);
    const uint32_t big = static_cast<uint32_t>(ax < ay ? ay : ax);
    const uint32_t f = (small * 65536u) / big;  // below 65536: small < big
    const uint32_t i = f >> 12;
    const uint32_t r = f & 4095u;
    const int32_t t = static_cast<int32_t>((r * kAtanSlope[i] + kAtanBase[i]) >> 24);
    angle = ay < ax ? t : 90 - t;
  }
  if (x < 0) angle = 180 - angle;
  if (y < 0) angle = 360 - angle;
  return static_cast<int16_t>(angle);
}

double VectorAngleDegreesFromReal(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
  while (std::fabs(x) > 32000.0 && std::fabs(y) > 32000.0) {
    x /= 2.0;
    y /= 2.0;
  }
  // One large component alone is not halved above; bring it into 32-bit range so that the whole
  // numbers below convert. Halving keeps the direction exactly.
  while (std::fabs(x) > 1.0e9 || std::fabs(y) > 1.0e9) {
    x /= 2.0;
    y /= 2.0;
  }
  if (std::fabs(x) > 0.0001 && std::fabs(y) > 0.0001) {
    while (std::fabs(x) < 1000.0 && std::fabs(y) < 1000.0) {
      x *= 2.0;
      y *= 2.0;
    }
  }
  return VectorAngleDegrees(static_cast<int32_t>(RoundHalfAwayFromZero(x)),
                            static_cast<int32_t>(RoundHalfAwayFromZero(y)));
}

int SolveQuadratic(double a, double b, double c, double roots[2]) {
  if (a == 0.0) {
    if (b == 0.0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  const double h = -b / 2.0;
  const double discriminant = h * h - a * c;
  // Also refuses the NaN that overflowing squares would make.
  if (!(discriminant >= 0.0)) return 0;
  const double q = std::fabs(h) + std::sqrt(discriminant);
  if (q == 0.0) {
    roots[0] = 0.0;
    return 1;
  }
  if (h < 0.0) {
    roots[0] = -q / a;
    roots[1] = -c / q;
  } else {
    roots[0] = q / a;
    roots[1] = c / q;
  }
  return 2;
}

double AngleDegrees(double x, double y) {
  if (y == 0.0) return x >= 0.0 ? 0.0 : 180.0;
  if (x == 0.0) return y >= 0.0 ? 90.0 : -90.0;
  const float radians = std::atan2(static_cast<float>(y), static_cast<float>(x));
  return static_cast<double>(radians) * 180.0 / 3.14159265358979323846;
}

namespace {

struct Vec {
  double x;
  double y;
};

Vec Sub(const FloatPoint& a, const FloatPoint& b) {
  return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y};
}
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y; }
double Cross(const Vec& a, const Vec& b) { return a.x * b.y - a.y * b.x; }

FloatPoint Along(const FloatPoint& p0, const Vec& d, double f) {
  return {static_cast<float>(p0.x + f * d.x), static_cast<float>(p0.y + f * d.y)};
}

}  // namespace

double DistancePointToSegment(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                              FloatPoint* nearest) {
  const Vec d = Sub(p1, p0);
  const Vec w = Sub(q, p0);
  const double t = Dot(w, d);
  if (t <= 0.0) {
    if (nearest) *nearest = p0;
    return std::hypot(w.x, w.y);
  }
  const double dd = Dot(d, d);
  if (t >= dd) {
    if (nearest) *nearest = p1;
    const Vec v = Sub(q, p1);
    return std::hypot(v.x, v.y);
  }
  if (nearest) *nearest = Along(p0, d, t / dd);
  return std::fabs(Cross(w, d)) / std::sqrt(dd);
}

double DistancePointToLine(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                           FloatPoint* foot) {
  const Vec d = Sub(p1, p0);
  const Vec w = Sub(q, p0);
  const double dd = Dot(d, d);
  // No direction, no line: measuring to the one point keeps the answer finite.
  if (dd == 0.0) {
    if (foot) *foot = p0;
    return std::hypot(w.x, w.y);
  }
  if (foot) *foot = Along(p0, d, Dot(w, d) / dd);
  return std::fabs(Cross(w, d)) / std::sqrt(dd);
}

double ProjectionLength(double scale, const FloatPoint& p, const FloatPoint& v) {
  const double length = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  if (length * scale == 0.0) return 0.0;
  return (static_cast<double>(v.x) * p.x + static_cast<double>(v.y) * p.y) / length;
}

bool IsPointNearLine(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                     double tolerancePercent) {
  if (p0 == p1 || q == p0 || q == p1) return false;
  const Vec d = Sub(p1, p0);
  return tolerancePercent * Dot(d, d) * 0.01 > std::fabs(Cross(d, Sub(q, p0)));
}

bool IsPointNearSegment(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q,
                        double tolerancePercent) {
  if (!IsPointNearLine(p0, p1, q, tolerancePercent)) return false;
  const auto between = [](float v, float a, float b) {
    return a <= b ? (v >= a && v <= b) : (v >= b && v <= a);
  };
  return between(q.x, p0.x, p1.x) && between(q.y, p0.y, p1.y);
}

int32_t SnapPointToLineAlongAxis(const FloatPoint& p0, const FloatPoint& p1,
                                 const FloatPoint& guide, FloatPoint& out, bool alongX,
                                 bool alongY) {
  const Vec d = Sub(p1, p0);
  if (alongX) {
    if (d.x == 0.0) {
      out = guide;
      return 0;
    }
    out = {guide.x, static_cast<float>(p0.y + (static_cast<double>(guide.x) - p0.x) * (d.y / d.x))};
    return 1;
  }
  if (alongY) {
    if (d.y == 0.0) {
      out = guide;
      return 0;
    }
    out = {static_cast<float>(p0.x + (static_cast<double>(guide.y) - p0.y) * (d.x / d.y)), guide.y};
    return 1;
  }
  return 1;
}

namespace {

// +1 counter-clockwise (in the y-down plane: e x f > 0), -1 clockwise; for collinear points -1
// when c lies behind a, +1 when beyond b, 0 when on the segment a-b.
int Orientation(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) {
  const Vec e = Sub(b, a);
  const Vec f = Sub(c, a);
  const double ef = e.x * f.y;
  const double fe = e.y * f.x;
  if (ef > fe) return 1;
  if (ef < fe) return -1;
  if (e.x * f.x < 0.0 || e.y * f.y < 0.0) return -1;
  if (Dot(e, e) < Dot(f, f)) return 1;
  return 0;
}

}  // namespace

bool SegmentsIntersect(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& q0,
                       const FloatPoint& q1) {
  return Orientation(p0, p1, q0) * Orientation(p0, p1, q1) <= 0 &&
         Orientation(q0, q1, p0) * Orientation(q0, q1, p1) <= 0;
}

bool SegmentIntersectsRect(const FloatPoint& p0, const FloatPoint& p1, const FloatRect& rect) {
  const auto inside = [&rect](const FloatPoint& p) {
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
  };
  if (rect.top <= rect.bottom && rect.left <= rect.right && inside(p0) && inside(p1)) return true;
  const FloatPoint topLeft{rect.left, rect.top};
  const FloatPoint topRight{rect.right, rect.top};
  const FloatPoint bottomRight{rect.right, rect.bottom};
  const FloatPoint bottomLeft{rect.left, rect.bottom};
  return SegmentsIntersect(p0, p1, topLeft, topRight) ||
         SegmentsIntersect(p0, p1, topRight, bottomRight) ||
         SegmentsIntersect(p0, p1, bottomRight, bottomLeft) ||
         SegmentsIntersect(p0, p1, bottomLeft, topLeft);
}

bool BezierSegmentNearPoint(const FloatPoint& a0, const FloatPoint& c1, const FloatPoint& c2,
                            const FloatPoint& a1, const FloatPoint& hit, double scale,
                            double radius) {
  const double tolerance = radius / scale;
  const FloatRect square{static_cast<float>(hit.x - tolerance), static_cast<float>(hit.y - tolerance),
                         static_cast<float>(hit.x + tolerance),
                         static_cast<float>(hit.y + tolerance)};
  if (!RectsIntersect(UnionFloatRects(BoundsOfPoints({a0, a1}), BoundsOfPoints({c1, c2})), square)) return false;

  // The start point, then the flattened points that follow it: 65 at most.
  FloatPoint points[kMaxFlattenedPoints + 1];
  points[0] = a0;
  const int32_t count = FlattenBezierSegment(BezierSegment{a0, c1, c2, a1}, points + 1);
  for (int32_t i = 0; i < count; ++i)
    if (RectsIntersect(BoundsOfPoints({points[i], points[i + 1]}), square)) return true;
  return false;
}

namespace {

constexpr int kClipTop = 1;
constexpr int kClipLeft = 2;
constexpr int kClipBottom = 4;
constexpr int kClipRight = 8;

int OutCode(const IntRect& r, int64_t x, int64_t y) {
  int code = 0;
  if (x < r.left)
    code |= kClipLeft;
  else if (x >= r.right)
    code |= kClipRight;
  if (y < r.top)
    code |= kClipTop;
  else if (y >= r.bottom)
    code |= kClipBottom;
  return code;
}

// (a * b) / c truncated toward zero; a * b of two 33-bit values needs more than 64 bits.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

}  // namespace

bool ClipSegmentToRect(const IntRect& rect, IntPoint& p0, IntPoint& p1) {
  // Without area nothing lies inside, and moving onto one edge would put a point beyond the
  // opposite one for ever.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;

  int64_t x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  bool swapped = false;
  bool accepted = false;
  // Each step moves the outside end onto an edge toward the other end; eight steps reach any
  // answer, the margin covers the half-pixel rounding.
  for (int step = 0; step < 16; ++step) {
    int code0 = OutCode(rect, x0, y0);
    const int code1 = OutCode(rect, x1, y1);
    if ((code0 | code1) == 0) {
      accepted = true;
      break;
    }
    if ((code0 & code1) != 0) break;
    if (code0 == 0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      swapped = !swapped;
      code0 = code1;
    }
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    if (code0 & kClipTop) {
      x0 += MulDiv(dx, 2 * (rect.top - y0) - 1, 2 * dy);
      y0 = rect.top;
    } else if (code0 & kClipLeft) {
      y0 += MulDiv(dy, 2 * (rect.left - x0) - 1, 2 * dx);
      x0 = rect.left;
    } else if (code0 & kClipBottom) {
      x0 += MulDiv(dx, 2 * (rect.bottom - y0) - 1, 2 * dy);
      y0 = static_cast<int64_t>(rect.bottom) - 1;
    } else {
      y0 += MulDiv(dy, 2 * (rect.right - x0) - 1, 2 * dx);
      x0 = static_cast<int64_t>(rect.right) - 1;
    }
  }
  if (swapped) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  p0 = {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
  p1 = {static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
  return accepted;
}

bool ClipSegmentToCanvasLimits(IntPoint& p0, IntPoint& p1) {
  static const IntRect limits{-32000, -32000, 32000, 32000};
  return ClipSegmentToRect(limits, p0, p1);
}

void GrowRectToSize(const FloatRect& rect, float width, float height, FloatRect& out) {
  const double w = static_cast<double>(rect.right) - rect.left;
  const double h = static_cast<double>(rect.bottom) - rect.top;
  if (w > width || h > height) return;
  const double growX = (width - w) / 2.0;
  const double growY = (height - h) / 2.0;
  out = FloatRect{static_cast<float>(rect.left - growX), static_cast<float>(rect.top - growY),
                  static_cast<float>(rect.right + growX), static_cast<float>(rect.bottom + growY)};
  RoundRectOutward(out);
}
