#pragma once
// Shapes, measures and checks shared by the path engine tests.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "document/pathengine/PgEngine.h"
#include "document/pathengine/PgNumeric.h"
#include "document/pathengine/PgPath.h"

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

// Whether two segments cross properly, away from their ends by more than `margin` of their
// parameter range.
inline bool SegmentsCross(Pt a, Pt b, Pt c, Pt d, double margin) {
  double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
  if (den == 0) return false;
  double s = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
  double t = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
  return s > margin && s < 1 - margin && t > margin && t < 1 - margin;
}

// Counts proper crossings between the flattened contours of a path (and within each), ignoring
// crossings within `margin` of a polyline vertex.
inline int CountCrossings(const PgPath* path, double margin = 0.02) {
  std::vector<std::vector<Pt>> lines;
  for (const PgContour* c = path->contours; c; c = c->next) lines.push_back(Flatten(c));
  int crossings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i; j < lines.size(); ++j) {
      const auto& p = lines[i];
      const auto& q = lines[j];
      for (size_t a = 0; a + 1 < p.size(); ++a) {
        for (size_t b = (i == j ? a + 2 : 0); b + 1 < q.size(); ++b) {
          if (i == j && a == 0 && b + 2 == q.size()) continue;  // closing neighbours
          if (SegmentsCross(p[a], p[a + 1], q[b], q[b + 1], margin)) crossings += 1;
        }
      }
    }
  }
  return crossings;
}

}  // namespace pgtest
