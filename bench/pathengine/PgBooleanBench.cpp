// Boolean operations of the path engine beside the same operations in lib2geom.
//
// The shapes are built once, in double precision for lib2geom and rounded to floats for the
// engine; each iteration runs one whole operation and frees its result. lib2geom combines two
// operands at a time, so the self-union of many circles folds them one by one there.

#include <benchmark/benchmark.h>

#include <2geom/intersection-graph.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>

#include <cmath>
#include <vector>

#include "libs/pathengine/PgEngine.h"

namespace {

struct Point {
  double x;
  double y;
};

// One closed contour of cubic pieces: start, then (c1, c2, end) per piece.
struct Contour {
  Point start;
  std::vector<Point> pieces;  // three points per piece
};

using Shape = std::vector<Contour>;

PgPathPtr ToEngine(const Shape& shape) {
  PgPathPtr path = PgCreatePath();
  for (const Contour& c : shape) {
    PgMoveTo(path.get(), static_cast<float>(c.start.x), static_cast<float>(c.start.y));
    for (size_t i = 0; i + 2 < c.pieces.size(); i += 3) {
      const Point* p = &c.pieces[i];
      PgCurveTo(path.get(), static_cast<float>(p[0].x), static_cast<float>(p[0].y), static_cast<float>(p[1].x),
                static_cast<float>(p[1].y), static_cast<float>(p[2].x), static_cast<float>(p[2].y));
    }
    PgClosePath(path.get());
  }
  return path;
}

Geom::PathVector ToGeom(const Shape& shape) {
  Geom::PathVector result;
  for (const Contour& c : shape) {
    // The values are the engine's floats widened, so both libraries see the same shapes.
    auto f = [](Point p) { return Geom::Point(static_cast<float>(p.x), static_cast<float>(p.y)); };
    Geom::Path path(f(c.start));
    for (size_t i = 0; i + 2 < c.pieces.size(); i += 3) {
      const Point* p = &c.pieces[i];
      bool straight = p[0].x == p[1].x && p[0].y == p[1].y && p[1].x == p[2].x && p[1].y == p[2].y;
      if (straight) path.appendNew<Geom::LineSegment>(f(p[2]));
      else path.appendNew<Geom::CubicBezier>(f(p[0]), f(p[1]), f(p[2]));
    }
    path.close(true);
    result.push_back(path);
  }
  return result;
}

// A closed curve through n samples of r(θ) = radius·(1 + wave·sin(lobes·θ)), each span a cubic
// with Catmull-Rom tangents. It runs clockwise in y-up terms: the engine's positive orientation
// (interior on the (dy, -dx) side), which its union rule counts as inside.
Contour WavyCircle(Point centre, double radius, double wave, int lobes, int n) {
  auto at = [&](int i) {
    double t = -2 * M_PI * i / n;
    double r = radius * (1 + wave * std::sin(lobes * t));
    return Point{centre.x + r * std::cos(t), centre.y + r * std::sin(t)};
  };
  Contour c{at(0), {}};
  for (int i = 0; i < n; ++i) {
    Point p0 = at(i), p1 = at(i + 1), pm = at(i - 1), pp = at(i + 2);
    c.pieces.push_back({p0.x + (p1.x - pm.x) / 6, p0.y + (p1.y - pm.y) / 6});
    c.pieces.push_back({p1.x - (pp.x - p0.x) / 6, p1.y - (pp.y - p0.y) / 6});
    c.pieces.push_back(i + 1 == n ? at(0) : p1);
  }
  return c;
}

Contour Circle(Point centre, double radius) { return WavyCircle(centre, radius, 0, 0, 4); }

// Clockwise in y-up terms, like WavyCircle.
Contour Rect(double x0, double y0, double x1, double y1) {
  Contour c{{x0, y0}, {}};
  for (Point p : {Point{x0, y1}, Point{x1, y1}, Point{x1, y0}, Point{x0, y0}}) {
    c.pieces.push_back(p);
    c.pieces.push_back(p);
    c.pieces.push_back(p);
  }
  return c;
}

// Two wavy rings of 256 cubics whose lobes cross each other some forty times.
Shape TwoCurvedA() { return {WavyCircle({0, 0}, 100, 0.15, 9, 256)}; }
Shape TwoCurvedB() { return {WavyCircle({7, 4}, 100, 0.15, 11, 256)}; }

// 100 circles on a 10 x 10 grid, each overlapping its eight neighbours.
Shape HundredCircles() {
  Shape shape;
  for (int i = 0; i < 100; ++i) shape.push_back(Circle({30.0 * (i % 10), 30.0 * (i / 10)}, 25));
  return shape;
}

// A long strip and 50 rectangles along it; each shares a horizontal edge with the strip and a
// stretch of a vertical edge with each neighbour.
Shape Strip() { return {Rect(0, 0, 1000, 100)}; }
Shape FiftyRects() {
  Shape shape;
  for (int i = 0; i < 50; ++i) {
    double x = 20.0 * i;
    shape.push_back(i % 2 ? Rect(x, 40, x + 20, 100) : Rect(x, 0, x + 20, 60));
  }
  return shape;
}

void EngineUnionCurved(benchmark::State& state) {
  PgPathPtr a = ToEngine(TwoCurvedA());
  PgPathPtr b = ToEngine(TwoCurvedB());
  for (auto _ : state) benchmark::DoNotOptimize(PgUnion(a.get(), b.get()));
}

void Geom2UnionCurved(benchmark::State& state) {
  Geom::PathVector a = ToGeom(TwoCurvedA());
  Geom::PathVector b = ToGeom(TwoCurvedB());
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(a, b);
    benchmark::DoNotOptimize(graph.getUnion());
  }
}

void EngineSelfUnionCircles(benchmark::State& state) {
  PgPathPtr circles = ToEngine(HundredCircles());
  for (auto _ : state) benchmark::DoNotOptimize(PgSelfUnion(circles.get()));
}

void Geom2SelfUnionCircles(benchmark::State& state) {
  Shape shape = HundredCircles();
  std::vector<Geom::PathVector> circles;
  for (const Contour& c : shape) circles.push_back(ToGeom({c}));
  for (auto _ : state) {
    Geom::PathVector acc = circles[0];
    for (size_t i = 1; i < circles.size(); ++i) acc = Geom::PathIntersectionGraph(acc, circles[i]).getUnion();
    benchmark::DoNotOptimize(acc);
  }
}

void EngineSubtractRects(benchmark::State& state) {
  PgPathPtr strip = ToEngine(Strip());
  PgPathPtr rects = ToEngine(FiftyRects());
  // The area of the strip outside the rectangles.
  for (auto _ : state) benchmark::DoNotOptimize(PgSubtract(rects.get(), strip.get()));
}

void Geom2SubtractRects(benchmark::State& state) {
  Geom::PathVector strip = ToGeom(Strip());
  Geom::PathVector rects = ToGeom(FiftyRects());
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(strip, rects);
    benchmark::DoNotOptimize(graph.getAminusB());
  }
}

}  // namespace

BENCHMARK(EngineUnionCurved)->Unit(benchmark::kMillisecond);
BENCHMARK(Geom2UnionCurved)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineSelfUnionCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(Geom2SelfUnionCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineSubtractRects)->Unit(benchmark::kMillisecond);
BENCHMARK(Geom2SubtractRects)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
