#include "base/BezierSegment.h"

#include <algorithm>
#include <cmath>

#include "base/CKpMatrix.h"
#include "base/geometry/BezierDistance.h"
#include "base/geometry/PlaneGeometry.h"

namespace {

// A segment in double precision, as the flattening stack holds it.
struct DSegment {
  double x[4];
  double y[4];

  static DSegment From(const BezierSegment& s) {
    return {{s.p0.x, s.p1.x, s.p2.x, s.p3.x}, {s.p0.y, s.p1.y, s.p2.y, s.p3.y}};
  }

  bool IsStraightWithEndControls() const {
    return x[1] == x[0] && y[1] == y[0] && x[2] == x[3] && y[2] == y[3];
  }
};

double Lerp(double a, double b, double t) { return a + t * (b - a); }

// De Casteljau on one coordinate; a straight segment with end controls keeps its controls on the
// ends of each part. in and the outputs may overlap.
void SplitCoordinate(const double in[4], double t, bool straight, double first[4],
                     double second[4]) {
  const double c0 = in[0], c1 = in[1], c2 = in[2], c3 = in[3];
  if (straight) {
    const double m = Lerp(c0, c3, t);
    first[0] = c0;
    first[1] = c1;
    first[2] = first[3] = m;
    second[0] = second[1] = m;
    second[2] = c2;
    second[3] = c3;
    return;
  }
  const double a = Lerp(c0, c1, t);
  const double q = Lerp(c1, c2, t);
  const double d = Lerp(c2, c3, t);
  const double b = Lerp(a, q, t);
  const double e = Lerp(q, d, t);
  const double m = Lerp(b, e, t);
  first[0] = c0;
  first[1] = a;
  first[2] = b;
  first[3] = m;
  second[0] = m;
  second[1] = e;
  second[2] = d;
  second[3] = c3;
}

void SplitD(const DSegment& in, double t, DSegment& first, DSegment& second) {
  const bool straight = in.IsStraightWithEndControls();
  const DSegment copy = in;
  SplitCoordinate(copy.x, t, straight, first.x, second.x);
  SplitCoordinate(copy.y, t, straight, first.y, second.y);
}

BezierSegment ToFloat(const DSegment& s) {
  auto point = [&s](int i) {
    return FloatPoint{static_cast<float>(s.x[i]), static_cast<float>(s.y[i])};
  };
  return {point(0), point(1), point(2), point(3)};
}

// Both controls lie within 3/64 of the chord's rough length from the chord.
bool IsFlat(const DSegment& s) {
  const double dx = s.x[0] - s.x[3];
  const double dy = s.y[0] - s.y[3];
  const double adx = std::fabs(dx);
  const double ady = std::fabs(dy);
  const double d = std::max(adx, ady) + std::min(adx, ady) / 2.0;
  const double u = d == 0.0 ? -1.0 : 0.046875 * d;
  const double c1 = (s.x[0] - s.x[1]) * dy - (s.y[0] - s.y[1]) * dx;
  const double c2 = (s.x[0] - s.x[2]) * dy - (s.y[0] - s.y[2]) * dx;
  return std::fabs(c1) <= u && std::fabs(c2) <= u;
}

constexpr int kMaxFlattenDepth = 6;

}  // namespace

void SplitBezierSegment(const BezierSegment& segment, double t, BezierSegment& first,
                        BezierSegment& second) {
  DSegment a, b;
  SplitD(DSegment::From(segment), t, a, b);
  first = ToFloat(a);
  second = ToFloat(b);
}

void TrimBezierSegment(BezierSegment& segment, double a, double b) {
  BezierSegment unused;
  if (a > 0.0 && a < 1.0) {
    SplitBezierSegment(segment, a, unused, segment);
    if (b >= 1.0) return;
    b = (b - a) / (1.0 - a);
  }
  if (b < 1.0) SplitBezierSegment(segment, b, segment, unused);
}

int32_t SubdivideBezierSegment(const BezierSegment& segment, int32_t n, BezierSegment pieces[]) {
  if (n <= 0) return 0;
  pieces[0] = segment;
  int32_t count = 1;
  // From the last piece to the first, so that a split never overwrites a piece not yet split.
  while (static_cast<int64_t>(count) * 2 <= n) {
    for (int32_t i = count - 1; i >= 0; --i)
      SplitBezierSegment(pieces[i], 0.5, pieces[2 * i], pieces[2 * i + 1]);
    count *= 2;
  }
  return count;
}

int32_t FlattenBezierSegment(const BezierSegment& segment,
                             FloatPoint points[kMaxFlattenedPoints]) {
  // Pending second halves have strictly increasing depths 1..6, so six slots suffice.
  DSegment pending[kMaxFlattenDepth];
  int pendingDepth[kMaxFlattenDepth];
  int pendingCount = 0;

  DSegment current = DSegment::From(segment);
  int depth = 0;
  int32_t count = 0;
  for (;;) {
    if (depth >= kMaxFlattenDepth || current.IsStraightWithEndControls() || IsFlat(current)) {
      points[count++] = FloatPoint{static_cast<float>(current.x[3]),
                                   static_cast<float>(current.y[3])};
      if (pendingCount == 0) return count;
      --pendingCount;
      current = pending[pendingCount];
      depth = pendingDepth[pendingCount];
      continue;
    }
    DSegment first, second;
    SplitD(current, 0.5, first, second);
    pending[pendingCount] = second;
    pendingDepth[pendingCount] = depth + 1;
    ++pendingCount;
    current = first;
    ++depth;
  }
}

double BezierSegmentLength(const BezierSegment& segment) {
  FloatPoint points[kMaxFlattenedPoints + 1];
  points[0] = segment.p0;
  const int32_t count = FlattenBezierSegment(segment, points + 1);
  double length = 0.0;
  for (int32_t i = 1; i <= count; ++i)
    length += std::hypot(static_cast<double>(points[i].x) - points[i - 1].x,
                         static_cast<double>(points[i].y) - points[i - 1].y);
  return length;
}

void CubicCoordinateExtent(double c0, double c1, double c2, double c3, double& minimum,
                           double& maximum) {
  minimum = std::min(c0, c3);
  maximum = std::max(c0, c3);
  const bool inside = c1 >= minimum && c1 <= maximum && c2 >= minimum && c2 <= maximum;
  if (inside) return;
  // The coordinate as ((l t + h) t + g) t + c0; its extremes are where 3l t^2 + 2h t + g = 0.
  const double g = 3.0 * (c1 - c0);
  const double h = 3.0 * (c2 - c1) - g;
  const double l = c3 - h - g - c0;
  double roots[2];
  const int count = SolveQuadratic(3.0 * l, 2.0 * h, g, roots);
  for (int i = 0; i < count; ++i) {
    const double t = roots[i];
    if (!(t >= 0.0 && t <= 1.0)) continue;
    const double value = ((l * t + h) * t + g) * t + c0;
    if (value < minimum)
      minimum = value;
    else if (value > maximum)
      maximum = value;
  }
}

void GetBezierSegmentBounds(const BezierSegment& segment, FloatRect& bounds) {
  double left, right, top, bottom;
  CubicCoordinateExtent(segment.p0.x, segment.p1.x, segment.p2.x, segment.p3.x, left, right);
  CubicCoordinateExtent(segment.p0.y, segment.p1.y, segment.p2.y, segment.p3.y, top, bottom);
  bounds = FloatRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                     static_cast<float>(bottom)};
}

void TransformBezierSegment(BezierSegment& points, const CKpMatrix* matrix) {
  if (matrix == nullptr) return;
  for (FloatPoint* p : {&points.p0, &points.p1, &points.p2, &points.p3})
    matrix->TransformPoint(*p, *p);
}

float HitTestBezierSegment(const BezierSegment& segment, const FloatPoint& point,
                           float tolerance) {
  const FloatPoint& p0 = segment.p0;
  if (segment.p1 == p0 && segment.p2 == p0 && segment.p3 == p0) {
    const double distance = std::hypot(static_cast<double>(point.x) - p0.x,
                                       static_cast<double>(point.y) - p0.y);
    return distance <= tolerance ? 0.0f : -tolerance;
  }
  float parameter = -100.0f;
  const float distance = DistanceToBezierSegment(segment, point, parameter, tolerance);
  if (!(distance < tolerance)) return -distance;
  return parameter >= 0.0f && parameter <= 1.0f ? parameter : -tolerance;
}
