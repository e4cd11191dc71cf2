// Boolean operations of the path engine beside the same operations in lib2geom (curves) and
// Clipper (polygons).
//
// The shapes are built once, in double precision for the peers and rounded to floats for the
// engine; each iteration runs one whole operation and frees its result. lib2geom combines two
// operands at a time, so the self-union of many circles folds them one by one there.
//
// The growth series run the same pair of shapes at 16 to 4,096 segments per operand with a fixed
// number of crossings, so the time per segment should stay flat as the count grows.

#include <benchmark/benchmark.h>

#include <2geom/intersection-graph.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <clipper.hpp>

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

// Two wavy rings of n cubics each, with few lobes so that the shapes, and so their crossings,
// stay the same from 16 segments up: only the number of segments grows.
Shape WavyA(int n) { return {WavyCircle({0, 0}, 100, 0.12, 3, n)}; }
Shape WavyB(int n) { return {WavyCircle({9, 5}, 100, 0.12, 4, n)}; }

// The same rings as polygons: n straight edges through the samples.
Contour WavyPolygon(Point centre, double radius, double wave, int lobes, int n) {
  Contour c = WavyCircle(centre, radius, wave, lobes, n);
  for (size_t i = 0; i + 2 < c.pieces.size(); i += 3) c.pieces[i] = c.pieces[i + 1] = c.pieces[i + 2];
  return c;
}
Shape PolygonA(int n) { return {WavyPolygon({0, 0}, 100, 0.12, 3, n)}; }
Shape PolygonB(int n) { return {WavyPolygon({9, 5}, 100, 0.12, 4, n)}; }

// A strip and k rectangles along it, as FiftyRects: each shares a horizontal edge with the strip
// and a stretch of a vertical edge with each neighbour.
Shape LongStrip(int k) { return {Rect(0, 0, 20.0 * k, 100)}; }
Shape StripRects(int k) {
  Shape shape;
  for (int i = 0; i < k; ++i) {
    double x = 20.0 * i;
    shape.push_back(i % 2 ? Rect(x, 40, x + 20, 100) : Rect(x, 0, x + 20, 60));
  }
  return shape;
}

// Clipper works on integers: coordinates are scaled by 1000 and rounded.
ClipperLib::Paths ToClipper(const Shape& shape) {
  ClipperLib::Paths paths;
  auto scaled = [](Point p) {
    return ClipperLib::IntPoint(std::llround(static_cast<float>(p.x) * 1000.0),
                                std::llround(static_cast<float>(p.y) * 1000.0));
  };
  for (const Contour& c : shape) {
    ClipperLib::Path path{scaled(c.start)};
    for (size_t i = 2; i < c.pieces.size(); i += 3) path.push_back(scaled(c.pieces[i]));
    path.pop_back();  // the closing point repeats the start
    paths.push_back(path);
  }
  return paths;
}

// The growth series: each runs one operation on shapes built for state.range(0) segments (or
// rectangles): the union of A and B, or the area of A outside B.
enum class Op { kUnion, kAMinusB };
using MakeShape = Shape (*)(int);

template <MakeShape A, MakeShape B, Op op>
void Engine(benchmark::State& state) {
  PgPathPtr a = ToEngine(A(static_cast<int>(state.range(0))));
  PgPathPtr b = ToEngine(B(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // PgSubtract(x, y) keeps what of y lies outside x.
    benchmark::DoNotOptimize(op == Op::kUnion ? PgUnion(a.get(), b.get()) : PgSubtract(b.get(), a.get()));
  }
}

template <MakeShape A, MakeShape B, Op op>
void Geom2(benchmark::State& state) {
  Geom::PathVector a = ToGeom(A(static_cast<int>(state.range(0))));
  Geom::PathVector b = ToGeom(B(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(a, b);
    benchmark::DoNotOptimize(op == Op::kUnion ? graph.getUnion() : graph.getAminusB());
  }
}

template <MakeShape A, MakeShape B, Op op>
void Clipper(benchmark::State& state) {
  ClipperLib::Paths a = ToClipper(A(static_cast<int>(state.range(0))));
  ClipperLib::Paths b = ToClipper(B(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    clipper.Execute(op == Op::kUnion ? ClipperLib::ctUnion : ClipperLib::ctDifference, result,
                    ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(result);
  }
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

// Segments per operand.
#define GROWTH RangeMultiplier(4)->Range(16, 4096)->Unit(benchmark::kMicrosecond)
BENCHMARK(Engine<WavyA, WavyB, Op::kUnion>)->Name("EngineUnionWavy")->GROWTH;
BENCHMARK(Geom2<WavyA, WavyB, Op::kUnion>)->Name("Geom2UnionWavy")->GROWTH;
BENCHMARK(Engine<WavyA, WavyB, Op::kAMinusB>)->Name("EngineSubtractWavy")->GROWTH;
BENCHMARK(Geom2<WavyA, WavyB, Op::kAMinusB>)->Name("Geom2SubtractWavy")->GROWTH;
BENCHMARK(Engine<PolygonA, PolygonB, Op::kUnion>)->Name("EngineUnionPolygons")->GROWTH;
BENCHMARK(Geom2<PolygonA, PolygonB, Op::kUnion>)->Name("Geom2UnionPolygons")->GROWTH;
BENCHMARK(Clipper<PolygonA, PolygonB, Op::kUnion>)->Name("ClipperUnionPolygons")->GROWTH;
// Rectangles along the strip.
#define RECTS Arg(12)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)
BENCHMARK(Engine<LongStrip, StripRects, Op::kAMinusB>)->Name("EngineSubtractStripRects")->RECTS;
BENCHMARK(Geom2<LongStrip, StripRects, Op::kAMinusB>)->Name("Geom2SubtractStripRects")->RECTS;
BENCHMARK(Clipper<LongStrip, StripRects, Op::kAMinusB>)->Name("ClipperSubtractStripRects")->RECTS;

BENCHMARK_MAIN();
