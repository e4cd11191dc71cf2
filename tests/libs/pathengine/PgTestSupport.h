#pragma once
// Shapes, measures and checks shared by the path engine tests.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgPath.h"

namespace pgtest {

struct Pt {
  double x;
  double y;
};

// A closed polygon contour.
inline void AddPolygon(PgPath* path, const std::vector<Pt>& points) {
  PgMoveTo(path, static_cast<float>(points[0].x), static_cast<float>(points[0].y));
  for (size_t i = 1; i < points.size(); ++i) {
    PgLineTo(path, static_cast<float>(points[i].x), static_cast<float>(points[i].y));
  }
  PgClosePath(path);
}

// A path of one closed polygon.
inline PgPathPtr Polygon(const std::vector<Pt>& points) {
  PgPathPtr p = PgCreatePath();
  AddPolygon(p.get(), points);
  return p;
}

// An axis-aligned rectangle; clockwise in y-down terms = orientation 2 when positive is true.
inline void AddRect(PgPath* path, double x0, double y0, double x1, double y1, bool positive = true) {
  if (positive) AddPolygon(path, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
  else AddPolygon(path, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A circle of n cubic arcs (n >= 4), starting at angle `phase`.
inline void AddCircle(PgPath* path, double cx, double cy, double r, int n = 4, bool positive = true,
                      double phase = 0) {
  double step = 2 * M_PI / n * (positive ? -1 : 1);
  double k = 4.0 / 3.0 * std::tan(step / 4);
  auto pt = [&](double a) { return Pt{cx + r * std::cos(a), cy + r * std::sin(a)}; };
  Pt start = pt(phase);
  PgMoveTo(path, static_cast<float>(start.x), static_cast<float>(start.y));
  for (int i = 0; i < n; ++i) {
    double a0 = phase + i * step;
    double a1 = a0 + step;
    Pt p0 = pt(a0);
    Pt p3 = i == n - 1 ? start : pt(a1);
    Pt c1{p0.x - k * r * std::sin(a0), p0.y + k * r * std::cos(a0)};
    Pt c2{p3.x + k * r * std::sin(a1), p3.y - k * r * std::cos(a1)};
    PgCurveTo(path, static_cast<float>(c1.x), static_cast<float>(c1.y), static_cast<float>(c2.x),
              static_cast<float>(c2.y), static_cast<float>(p3.x), static_cast<float>(p3.y));
  }
  PgClosePath(path);
}

inline PgPathPtr Rect(double x0, double y0, double x1, double y1, bool positive = true) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), x0, y0, x1, y1, positive);
  return p;
}

// A closed curve through n samples of r(θ) = radius·(1 + wave·sin(lobes·θ)): Catmull-Rom cubics,
// or straight edges between the samples when `lines`; `positive` picks the direction.
inline PgPathPtr WavyRing(double cx, double cy, double radius, double wave, int lobes, int n, bool lines = false,
                          bool positive = true) {
  auto at = [&](int i) {
    double t = (positive ? -2 : 2) * M_PI * i / n;
    double r = radius * (1 + wave * std::sin(lobes * t));
    return Pt{cx + r * std::cos(t), cy + r * std::sin(t)};
  };
  PgPathPtr p = PgCreatePath();
  Pt start = at(0);
  PgMoveTo(p.get(), static_cast<float>(start.x), static_cast<float>(start.y));
  for (int i = 0; i < n; ++i) {
    Pt p0 = at(i), p1 = i + 1 == n ? start : at(i + 1), pm = at(i - 1), pp = at(i + 2);
    if (lines) {
      PgLineTo(p.get(), static_cast<float>(p1.x), static_cast<float>(p1.y));
      continue;
    }
    PgCurveTo(p.get(), static_cast<float>(p0.x + (p1.x - pm.x) / 6), static_cast<float>(p0.y + (p1.y - pm.y) / 6),
              static_cast<float>(p1.x - (pp.x - p0.x) / 6), static_cast<float>(p1.y - (pp.y - p0.y) / 6),
              static_cast<float>(p1.x), static_cast<float>(p1.y));
  }
  PgClosePath(p.get());
  return p;
}

// The engine error code a call ends with, 0 when it returns.
inline int32_t CodeOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const PgEngineError& e) {
    return e.Code();
  }
  return 0;
}

inline PgPathPtr Circle(double cx, double cy, double r, int n = 4, bool positive = true) {
  PgPathPtr p = PgCreatePath();
  AddCircle(p.get(), cx, cy, r, n, positive);
  return p;
}

inline double ContourArea(const PgContour* c) {
  double area = 0;
  PgPoint origin = PgContourStart(c);
  PgPoint from = origin;
  for (const PgSegment* s = c->first->next; s; s = s->next) {
    area += PgCubicArea(PgSegmentCubic(from, s), origin);
    from = s->end;
  }
  return area;
}

// Signed area: orientation-2 contours count positive.
inline double SignedArea(const PgPath* path) {
  double area = 0;
  if (!path) return 0;
  for (const PgContour* c = path->contours; c; c = c->next) area += ContourArea(c);
  return area;
}

inline int ContourCount(const PgPath* path) { return path ? path->contourCount : 0; }

// A deep copy of every record of a path, to check that operations leave inputs alone.
struct PathImage {
  std::vector<float> values;
  explicit PathImage(const PgPath* p) {
    values.push_back(static_cast<float>(p->contourCount));
    values.push_back(p->width);
    values.push_back(static_cast<float>(p->userData));
    values.push_back(p->nonZeroFill);
    values.push_back(p->normalized);
    for (const PgContour* c = p->contours; c; c = c->next) {
      values.push_back(static_cast<float>(c->segmentCount));
      values.push_back(static_cast<float>(c->orderKey));
      values.push_back(c->reversed);
      for (const PgSegment* s = c->first; s; s = s->next) {
        for (float v : {s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y, s->width}) values.push_back(v);
      }
    }
  }
  bool operator==(const PathImage& o) const { return values == o.values; }
};

// Flattened polyline of a contour, for the independent crossing check.
inline std::vector<Pt> Flatten(const PgContour* c, int perSegment = 16) {
  std::vector<Pt> out;
  PgPoint from = PgContourStart(c);
  out.push_back({from.x, from.y});
  for (const PgSegment* s = c->first->next; s; s = s->next) {
    PgCubic k = PgSegmentCubic(from, s);
    bool straight = PgIsStraight(from, s);
    int n = straight ? 1 : perSegment;
    for (int i = 1; i <= n; ++i) {
      double t = static_cast<double>(i) / n;
      double u = 1 - t;
      out.push_back({u * u * u * k.p0.x + 3 * u * u * t * k.c1.x + 3 * u * t * t * k.c2.x + t * t * t * k.p3.x,
                     u * u * u * k.p0.y + 3 * u * u * t * k.c1.y + 3 * u * t * t * k.c2.y + t * t * t * k.p3.y});
    }
    from = s->end;
  }
  return out;
}

// The crossing point of two segments when they cross properly, away from their ends by more than
// `margin` of their parameter range.
inline bool SegmentsCross(Pt a, Pt b, Pt c, Pt d, double margin, Pt* at = nullptr) {
  double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  if (den == 0) return false;
  double s = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
  double t = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
  if (at) *at = Pt{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
  return s > margin && s < 1 - margin && t > margin && t < 1 - margin;
}

// Counts proper crossings between the flattened contours of a path (and within each). Crossings
// within a few tolerances of a vertex are the engine's "meeting at the vertex", and crossings of
// nearly parallel pieces are flattening noise where two contours run along the same curve (a hole
// touching its outer boundary along a stretch); neither counts.
inline int CountCrossings(const PgPath* path, double margin = 0.0) {
  std::vector<std::vector<Pt>> lines;
  std::vector<Pt> vertices;
  for (const PgContour* c = path->contours; c; c = c->next) {
    lines.push_back(Flatten(c, 64));
    for (const PgSegment* s = c->first; s; s = s->next) vertices.push_back({s->end.x, s->end.y});
  }
  auto nearVertex = [&](Pt p) {
    for (const Pt& v : vertices) {
      if (std::fabs(v.x - p.x) < 4 * kPgEps && std::fabs(v.y - p.y) < 4 * kPgEps) return true;
    }
    return false;
  };
  int crossings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i; j < lines.size(); ++j) {
      const auto& p = lines[i];
      const auto& q = lines[j];
      for (size_t a = 0; a + 1 < p.size(); ++a) {
        for (size_t b = (i == j ? a + 2 : 0); b + 1 < q.size(); ++b) {
          if (i == j && a == 0 && b + 2 == q.size()) continue;  // closing neighbours
          Pt at{};
          if (!SegmentsCross(p[a], p[a + 1], q[b], q[b + 1], margin, &at) || nearVertex(at)) continue;
          double ux = p[a + 1].x - p[a].x, uy = p[a + 1].y - p[a].y, vx = q[b + 1].x - q[b].x, vy = q[b + 1].y - q[b].y;
          double sine = std::fabs(ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
          if (sine > 0.05) crossings += 1;
        }
      }
    }
  }
  return crossings;
}

// Summed length of the path's contours (octagonal estimate of each segment).
inline double Perimeter(const PgPath* path) {
  double length = 0;
  if (!path) return 0;
  for (const PgContour* c = path->contours; c; c = c->next) {
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      length += PgCurveLength(PgSegmentCubic(from, s));
      from = s->end;
    }
  }
  return length;
}

// A random polygon of n vertices in [0, size)², vertices optionally on an integer grid (so that
// edges share vertices, run collinear and meet exactly).
inline PgPathPtr RandomPolygon(std::mt19937& rng, int n, double size, bool grid = false) {
  std::uniform_real_distribution<double> u(0, size);
  auto q = [&](double v) { return grid ? std::round(v) : v; };
  std::vector<Pt> points;
  for (int i = 0; i < n; ++i) points.push_back({q(u(rng)), q(u(rng))});
  PgPathPtr p = PgCreatePath();
  AddPolygon(p.get(), points);
  return p;
}

// A random closed contour of n cubics with random controls in [0, size)²: loops, cusps and
// near-tangencies included.
inline PgPathPtr RandomCurves(std::mt19937& rng, int n, double size) {
  std::uniform_real_distribution<double> u(0, size);
  PgPathPtr p = PgCreatePath();
  float x0 = static_cast<float>(u(rng)), y0 = static_cast<float>(u(rng));
  PgMoveTo(p.get(), x0, y0);
  for (int i = 0; i < n; ++i) {
    float c[4] = {static_cast<float>(u(rng)), static_cast<float>(u(rng)), static_cast<float>(u(rng)),
                  static_cast<float>(u(rng))};
    bool last = i == n - 1;
    PgCurveTo(p.get(), c[0], c[1], c[2], c[3], last ? x0 : static_cast<float>(u(rng)),
              last ? y0 : static_cast<float>(u(rng)));
  }
  PgClosePath(p.get());
  return p;
}

// Checks the form every boolean result has: contours closed, none crossing another or itself,
// sorted by order key, each key grouping one outer boundary (orientation 2, positive area) with
// its holes (negative area), in any order within the group.
inline void ExpectNormalized(const PgPath* path) {
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->normalized, 1);
  EXPECT_EQ(CountCrossings(path), 0);
  int32_t key = -1;
  int outers = 1;
  for (const PgContour* c = path->contours; c; c = c->next) {
    EXPECT_TRUE(PgContourIsClosed(c));
    EXPECT_GE(c->orderKey, key) << "contours sorted by order key";
    if (c->orderKey != key) {
      EXPECT_EQ(outers, 1) << "one outer boundary in group " << key;
      key = c->orderKey;
      outers = 0;
    }
    if (ContourArea(c) > 0) outers += 1;
  }
  EXPECT_EQ(outers, 1) << "one outer boundary in group " << key;
}

}  // namespace pgtest
