#pragma once
// An area reference for the boolean tests that shares nothing with the engine: paths are written
// as text ("M x y L x y C x y x y x y Z"), flattened in double precision and measured row by row
// under their own fill rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "libs/pathengine/PgEngine.h"

namespace pgtest {

struct TextShape {
  std::string data;
  bool nonZero;
};

struct GridPoint {
  double x;
  double y;
};

using Polyline = std::vector<GridPoint>;

// The closed contours of the text, each flattened into many short lines.
inline std::vector<Polyline> FlattenText(const std::string& data) {
  std::vector<Polyline> contours;
  std::istringstream in(data);
  std::string token;
  GridPoint at{0, 0};
  auto number = [&] {
    double v = 0;
    in >> v;
    return v;
  };
  while (in >> token) {
    if ((token == "L" || token == "C") && contours.empty()) {
      ADD_FAILURE() << "path text draws before its first move";
      break;
    }
    if (token == "M") {
      at = {number(), number()};
      contours.push_back({at});
    } else if (token == "L") {
      at = {number(), number()};
      contours.back().push_back(at);
    } else if (token == "C") {
      GridPoint c1{number(), number()}, c2{number(), number()}, end{number(), number()};
      constexpr int kSteps = 256;
      for (int i = 1; i <= kSteps; ++i) {
        double t = static_cast<double>(i) / kSteps, u = 1 - t;
        contours.back().push_back({u * u * u * at.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                                   u * u * u * at.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y});
      }
      at = end;
    } else if (token == "Z") {
      if (!contours.empty()) at = contours.back().front();
    } else {
      ADD_FAILURE() << "unknown path token " << token;
      break;
    }
  }
  return contours;
}

// The engine path of the same text, built with the engine's own calls.
inline PgPathPtr PathFromText(const TextShape& shape) {
  PgPathPtr path = PgCreatePath();
  std::istringstream in(shape.data);
  std::string token;
  auto f = [&] {
    double v = 0;
    in >> v;
    return static_cast<float>(v);
  };
  while (in >> token) {
    if (token == "M") {
      float x = f(), y = f();
      PgMoveTo(path.get(), x, y);
    } else if (token == "L") {
      float x = f(), y = f();
      PgLineTo(path.get(), x, y);
    } else if (token == "C") {
      float v[6];
      for (float& x : v) x = f();
      PgCurveTo(path.get(), v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (token == "Z") {
      PgClosePath(path.get());
    }
  }
  PgSetFillRule(path.get(), shape.nonZero ? 1 : 0);
  return path;
}

// A shape's flattened contours and its fill rule.
struct SampledShape {
  std::vector<Polyline> contours;
  bool nonZero;
};

inline SampledShape Sample(const TextShape& shape) { return SampledShape{FlattenText(shape.data), shape.nonZero}; }

// The crossings of one grid row with a shape's lines, sorted by x, each with its direction.
struct RowCrossings {
  std::vector<std::pair<double, int>> at;
  RowCrossings(const std::vector<Polyline>& contours, double y) {
    for (const Polyline& c : contours) {
      for (size_t i = 0; i < c.size(); ++i) {
        const GridPoint& a = c[i];
        const GridPoint& b = c[(i + 1) % c.size()];
        if ((a.y <= y) == (b.y <= y)) continue;
        at.push_back({a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1});
      }
    }
    std::sort(at.begin(), at.end());
  }
};

// The area of a combination of two shapes (`keep` takes whether each covers a point), sampled
// on rows `step` apart: each row's crossings are found once and swept, and the covered length of
// the row is measured exactly, so thin slanted regions are not lost between sample points.
inline double CombinedGridArea(const SampledShape& a, const SampledShape& b, const std::function<bool(bool, bool)>& keep,
                               double y0, double y1, double step) {
  double area = 0;
  for (double y = y0 + step / 2; y < y1; y += step) {
    RowCrossings ra(a.contours, y), rb(b.contours, y);
    std::vector<std::pair<double, int>> events;  // x, then 1 or 2 for a's or b's crossing, signed
    for (const auto& c : ra.at) events.push_back({c.first, c.second});
    for (const auto& c : rb.at) events.push_back({c.first, 2 * c.second});
    std::sort(events.begin(), events.end());
    int wa = 0, wb = 0;
    double from = 0;
    for (const auto& [x, d] : events) {
      bool inA = a.nonZero ? wa != 0 : (wa & 1) != 0;
      bool inB = b.nonZero ? wb != 0 : (wb & 1) != 0;
      if (keep(inA, inB)) area += (x - from) * step;
      if (d == 1 || d == -1) wa += d;
      else wb += d / 2;
      from = x;
    }
  }
  return area;
}

}  // namespace pgtest
