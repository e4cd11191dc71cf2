#include "base/geometry/BezierDistance.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec {
  double x;
  double y;
};

Vec ToVec(const FloatPoint& p) { return {p.x, p.y}; }

// Samples of the parameter range before refining; enough that two distinct local minima of the
// distance along a cubic (at most three) fall into different sample intervals for practical
// shapes, and cheap enough for hit testing every segment of a path.
constexpr int kSamples = 64;
// Golden-section steps per candidate interval: shrinks it below 1e-10 of the parameter range.
constexpr int kRefineSteps = 48;

struct Cubic {
  Vec p[4];

  Vec At(double t) const {
    const double u = 1.0 - t;
    const double b0 = u * u * u;
    const double b1 = 3.0 * u * u * t;
    const double b2 = 3.0 * u * t * t;
    const double b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
  }
};

double SquaredDistance(const Vec& a, const Vec& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The control point lies on the chord p0-p3 itself (not merely on its line).
bool OnChord(const Vec& p0, const Vec& p3, const Vec& c) {
  const double dx = p3.x - p0.x;
  const double dy = p3.y - p0.y;
  const double chord2 = dx * dx + dy * dy;
  const double ox = c.x - p0.x;
  const double oy = c.y - p0.y;
  if (chord2 == 0.0) return ox == 0.0 && oy == 0.0;
  const double cross = ox * dy - oy * dx;
  const double along = ox * dx + oy * dy;
  // Relative to the chord so that the test does not depend on the drawing's scale.
  return std::fabs(cross) <= 1e-9 * chord2 && along >= 0.0 && along <= chord2;
}

// Minimum of the squared distance over [lo, hi] by golden-section search; the distance along a
// short stretch of a cubic has a single minimum.
double RefineMinimum(const Cubic& curve, const Vec& q, double lo, double hi, double& best) {
  constexpr double kGolden = 0.6180339887498949;
  double a = lo;
  double b = hi;
  double c = b - kGolden * (b - a);
  double d = a + kGolden * (b - a);
  double fc = SquaredDistance(curve.At(c), q);
  double fd = SquaredDistance(curve.At(d), q);
  for (int i = 0; i < kRefineSteps; ++i) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = SquaredDistance(curve.At(c), q);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = SquaredDistance(curve.At(d), q);
    }
  }
  const double t = fc < fd ? c : d;
  best = std::min(fc, fd);
  return t;
}

}  // namespace

float DistanceToBezierSegment(const BezierSegment& segment, const FloatPoint& point,
                              float& parameter, float tolerance) {
  const Cubic curve{{ToVec(segment.p0), ToVec(segment.p1), ToVec(segment.p2), ToVec(segment.p3)}};
  const Vec q = ToVec(point);
  const double tol = tolerance;

  double left = curve.p[0].x, right = curve.p[0].x, top = curve.p[0].y, bottom = curve.p[0].y;
  for (const Vec& p : curve.p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Written so that a NaN coordinate refuses the point too.
  if (!(q.x >= left - tol && q.x <= right + tol && q.y >= top - tol && q.y <= bottom + tol))
    return tolerance;

  double bestT;
  double best2;
  const Vec& p0 = curve.p[0];
  const Vec& p3 = curve.p[3];
  if (OnChord(p0, p3, curve.p[1]) && OnChord(p0, p3, curve.p[2])) {
    const double dx = p3.x - p0.x;
    const double dy = p3.y - p0.y;
    const double chord2 = dx * dx + dy * dy;
    bestT = chord2 > 0.0 ? std::clamp(((q.x - p0.x) * dx + (q.y - p0.y) * dy) / chord2, 0.0, 1.0)
                         : 0.0;
    best2 = SquaredDistance({p0.x + bestT * dx, p0.y + bestT * dy}, q);
  } else {
    double samples[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i)
      samples[i] = SquaredDistance(curve.At(static_cast<double>(i) / kSamples), q);
    bestT = 0.0;
    best2 = samples[0];
    // Refine around every local minimum of the samples: the nearest point may lie near any.
    for (int i = 0; i <= kSamples; ++i) {
      const bool lowerThanBefore = i == 0 || samples[i] <= samples[i - 1];
      const bool lowerThanAfter = i == kSamples || samples[i] <= samples[i + 1];
      if (!lowerThanBefore || !lowerThanAfter) continue;
      if (samples[i] < best2) {
        best2 = samples[i];
        bestT = static_cast<double>(i) / kSamples;
      }
      double refined2;
      const double lo = static_cast<double>(std::max(i - 1, 0)) / kSamples;
      const double hi = static_cast<double>(std::min(i + 1, kSamples)) / kSamples;
      const double t = RefineMinimum(curve, q, lo, hi, refined2);
      if (refined2 < best2) {
        best2 = refined2;
        bestT = t;
      }
    }
  }

  // Compared as returned, so that a result below the tolerance always comes with its parameter.
  const float distance = static_cast<float>(std::sqrt(best2));
  if (!(distance < tolerance)) return tolerance;
  parameter = static_cast<float>(bestT);
  return distance;
}
