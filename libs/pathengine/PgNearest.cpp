#include "libs/pathengine/PgNearest.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgNumeric.h"

namespace {

const double kNoDistance2 = static_cast<double>(kPgNoValue) * static_cast<double>(kPgNoValue);

double Distance2(PgPoint a, PgPoint b) {
  double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

struct Search {
  PgPoint query;
  PgPoint best;
  PgPoint hint;
  float radius = kPgNoValue;
  double best2 = kNoDistance2;
  PgPoint current{};

  // A candidate at squared distance d2: nearer wins; an equal one wins when nearer to the hint.
  void Offer(PgPoint p, double d2) {
    if (d2 < best2 || (d2 == best2 && Distance2(p, hint) < Distance2(best, hint))) {
      best2 = d2;
      best = p;
    }
  }
};

// The box of the points enlarged by r cannot hold a point nearer than r to the query.
bool OutOfReach(const Search& s, std::initializer_list<PgPoint> points) {
  float xMin = kPgNoValue, yMin = kPgNoValue, xMax = -kPgNoValue, yMax = -kPgNoValue;
  for (PgPoint p : points) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  return s.query.x < xMin - s.radius || s.query.x > xMax + s.radius || s.query.y < yMin - s.radius ||
         s.query.y > yMax + s.radius;
}

double Cross(PgPoint o, PgPoint a, PgPoint b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

bool InTriangle(PgPoint a, PgPoint b, PgPoint c, PgPoint q) {
  double d1 = Cross(a, b, q), d2 = Cross(b, c, q), d3 = Cross(c, a, q);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// The convex hull of four points is the union of the four triangles they form.
bool InsideHull(const PgPoint pts[4], PgPoint q) {
  return InTriangle(pts[0], pts[1], pts[2], q) || InTriangle(pts[0], pts[1], pts[3], q) ||
         InTriangle(pts[0], pts[2], pts[3], q) || InTriangle(pts[1], pts[2], pts[3], q);
}

void VertexMove(float x, float y, void* user) {
  auto& s = *static_cast<Search*>(user);
  if (s.best2 == 0) return;
  PgPoint p{x, y};
  s.Offer(p, Distance2(p, s.query));
}

void VertexCurve(float, float, float, float, float x, float y, void* user) { VertexMove(x, y, user); }

void SegmentMove(float x, float y, void* user) { static_cast<Search*>(user)->current = PgPoint{x, y}; }

void SegmentLine(float x, float y, void* user) {
  auto& s = *static_cast<Search*>(user);
  PgPoint end{x, y};
  if (s.best2 != 0 && !OutOfReach(s, {s.current, end})) {
    PgPoint p;
    double d2 = PgPointSegmentDistance(s.current, end, s.query, p);
    if (d2 <= s.best2) {
      s.Offer(p, d2);
      s.radius = static_cast<float>(std::sqrt(s.best2));
    }
  }
  s.current = end;
}

void SegmentCurve(float c1x, float c1y, float c2x, float c2y, float x, float y, void* user) {
  auto& s = *static_cast<Search*>(user);
  PgCubic k{s.current, {c1x, c1y}, {c2x, c2y}, {x, y}};
  s.current = k.p3;
  if (s.best2 == 0 || OutOfReach(s, {k.p0, k.c1, k.c2, k.p3})) return;
  // The curve lies within its control hull: from a query outside the hull it comes no nearer
  // than the nearest of the hull's edges and diagonals. A query inside the hull can lie much
  // nearer to the curve than to any of them (the middle of an arch), so it is always measured.
  const PgPoint pts[4] = {k.p0, k.c1, k.c2, k.p3};
  bool close = InsideHull(pts, s.query);
  for (int i = 0; i < 4 && !close; ++i) {
    for (int j = i + 1; j < 4 && !close; ++j) {
      PgPoint p;
      close = PgPointSegmentDistance(pts[i], pts[j], s.query, p) < s.best2;
    }
  }
  if (!close) return;
  PgPoint p;
  bool degenerate = false;
  double d2 = PgNearestOnCubic(k, s.query, p, degenerate, s.hint);
  if (d2 <= s.best2) {
    s.Offer(p, d2);
    s.radius = static_cast<float>(std::sqrt(s.best2));
  }
}

}  // namespace

float PgNearestPointOnPath(const PgPath* path, PgPoint query, PgPoint& point) {
  PgCheckPath(path);
  Search s;
  s.query = query;
  s.hint = point;
  s.best = point;
  PgWalkCallbacks vertices;
  vertices.onMove = VertexMove;
  vertices.onLine = VertexMove;
  vertices.onCurve = VertexCurve;
  PgWalkPath(path, vertices, &s);
  if (s.best2 == kNoDistance2) return kPgNoValue;
  s.radius = static_cast<float>(std::sqrt(s.best2));
  PgWalkCallbacks segments;
  segments.onMove = SegmentMove;
  segments.onLine = SegmentLine;
  segments.onCurve = SegmentCurve;
  PgWalkPath(path, segments, &s);
  point = s.best;
  return static_cast<float>(std::sqrt(s.best2));
}

double PgPointSegmentDistance(PgPoint p0, PgPoint p1, PgPoint q, PgPoint& nearest) {
  double dx = static_cast<double>(p1.x) - p0.x, dy = static_cast<double>(p1.y) - p0.y;
  double b = dx * (static_cast<double>(q.x) - p0.x) + dy * (static_cast<double>(q.y) - p0.y);
  double len2 = dx * dx + dy * dy;
  if (b <= 0) {
    nearest = p0;
    return Distance2(q, p0);
  }
  if (b >= len2) {
    nearest = p1;
    return Distance2(q, p1);
  }
  double u = b / len2;
  double x = p0.x + u * dx, y = p0.y + u * dy;
  nearest = PgPoint{static_cast<float>(x), static_cast<float>(y)};
  double ex = x - q.x, ey = y - q.y;
  return ex * ex + ey * ey;
}

double PgNearestOnCubic(const PgCubic& k, PgPoint q, PgPoint& nearest, bool& degenerate, PgPoint hint) {
  degenerate = false;
  PgPower px, py;
  PgCubicCoefficients(k, px, py);
  double d0 = Distance2(k.p0, q), d3 = Distance2(k.p3, q);
  double best2 = d0 <= d3 ? d0 : d3;
  nearest = d0 <= d3 ? k.p0 : k.p3;
  auto offer = [&](double t) {
    PgPoint p{static_cast<float>(PgEvalPower(px, t)), static_cast<float>(PgEvalPower(py, t))};
    double d2 = Distance2(p, q);
    if (d2 < best2 || (d2 == best2 && Distance2(p, hint) < Distance2(nearest, hint))) {
      best2 = d2;
      nearest = p;
    }
  };
  double a = px.a, b = px.b, c = px.c, e = px.d - q.x;
  double g = py.a, h = py.b, l = py.c, o = py.d - q.y;
  // Half the derivative of the squared distance, a quintic in t.
  double k5 = 3 * (a * a + g * g);
  double k4 = 5 * (a * b + g * h);
  double k3 = 4 * a * c + 2 * b * b + 2 * h * h + 4 * g * l;
  double k2 = 3 * (b * c + a * e) + 3 * (h * l + g * o);
  double k1 = 2 * b * e + c * c + 2 * h * o + l * l;
  double k0 = c * e + l * o;
  if (k5 != 0) {
    auto quintic = [&](double t) { return ((((k5 * t + k4) * t + k3) * t + k2) * t + k1) * t + k0; };
    float roots[4];
    int n = PgSolveQuartic(5 * k5, 4 * k4, 3 * k3, 2 * k2, k1, roots);
    double cuts[6];
    int count = 0;
    cuts[count++] = 0;
    for (int i = 0; i < n; ++i) {
      if (roots[i] > 0 && roots[i] < 1 && roots[i] > cuts[count - 1]) cuts[count++] = roots[i];
    }
    cuts[count++] = 1;
    for (int i = 0; i + 1 < count; ++i) {
      double lo = cuts[i], hi = cuts[i + 1];
      double flo = quintic(lo), fhi = quintic(hi);
      if (i > 0 && flo == 0) offer(lo);
      if (!((flo < 0 && fhi > 0) || (flo > 0 && fhi < 0))) continue;
      // Bisection on a monotone piece: the sign change brackets exactly one root.
      double mid = (lo + hi) / 2;
      while (hi - lo > 1e-4) {
        mid = (lo + hi) / 2;
        double fm = quintic(mid);
        if (std::fabs(fm) <= 0.001) break;
        if ((fm < 0) == (flo < 0)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
        mid = (lo + hi) / 2;
      }
      offer(mid);
    }
    return best2;
  }
  if (k4 == 0 && k3 == 0 && k2 == 0 && k1 == 0 && k0 == 0) {
    degenerate = true;
    return best2;
  }
  float roots[4];
  int n = PgSolveQuartic(k4, k3, k2, k1, k0, roots);
  for (int i = 0; i < n; ++i) {
    if (roots[i] > 0 && roots[i] < 1) offer(roots[i]);
  }
  return best2;
}

float PgSegmentHit(const PgCubic& k, PgPoint q, float& t, float maxDistance) {
  float xMin = std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), xMax = std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x});
  float yMin = std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y}), yMax = std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
  if (q.x < xMin || q.x > xMax || q.y < yMin || q.y > yMax) return maxDistance;
  bool straight = k.c2 == k.p3 && (k.c1 == k.c2 || k.c1 == k.p0);
  if (straight) {
    double dx = static_cast<double>(k.p3.x) - k.p0.x, dy = static_cast<double>(k.p3.y) - k.p0.y;
    double u;
    if (dx == 0 && dy == 0) {
      if (q != k.p0) return maxDistance;
      u = 0;
    } else if (std::fabs(dx) >= std::fabs(dy)) {
      u = (static_cast<double>(q.x) - k.p0.x) / dx;
    } else {
      u = (static_cast<double>(q.y) - k.p0.y) / dy;
    }
    if (u < 0 || u > 1) return maxDistance;
    double ex = k.p0.x + u * dx - q.x, ey = k.p0.y + u * dy - q.y;
    float d = static_cast<float>(std::sqrt(ex * ex + ey * ey));
    if (d < maxDistance) t = static_cast<float>(u);
    return d;
  }
  PgPower px, py;
  PgCubicCoefficients(k, px, py);
  float limit = maxDistance;
  auto examine = [&](const PgPower& p, float value) {
    float roots[3];
    int n = PgSolveCubic(p.a, p.b, p.c, p.d - value, roots);
    for (int i = 0; i < n; ++i) {
      double u = roots[i];
      if (u < 0 || u > 1) continue;
      double x = PgEvalPower(px, u), y = PgEvalPower(py, u);
      if (!(std::fabs(x - q.x) < limit)) continue;
      float d = static_cast<float>(PgHypot(x - q.x, y - q.y));
      if (d < limit) {
        limit = d;
        t = static_cast<float>(u);
      }
    }
  };
  examine(px, q.x);
  examine(py, q.y);
  return limit;
}
