// The path engine's stroke outline, nearest point and curve refitting beside their peers: AGG's
// stroker, lib2geom's nearest time on a path and lib2geom's least-squares cubic fitting.
//
// Inputs are built once, outside the timed loops, from the same points (the engine's floats
// widened for the peers). Each iteration runs the whole operation; the engine's results are
// freed inside the loop, as a caller would.

#include <benchmark/benchmark.h>

#include <2geom/bezier-utils.h>
#include <2geom/path.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <cmath>
#include <vector>

#include "libs/pathengine/PgContourOffset.h"
#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgNearest.h"
#include "libs/pathengine/PgStroke.h"

namespace {

struct Point {
  float x;
  float y;
};

// An open polyline of n segments that turns at every vertex: a wave along x.
std::vector<Point> WavyPolyline(int n) {
  std::vector<Point> points;
  for (int i = 0; i <= n; ++i) {
    points.push_back(Point{static_cast<float>(i * 6.0), static_cast<float>(20 * std::sin(i * 0.35))});
  }
  return points;
}

// Samples of a smooth open curve, as a refitting input: many short lines along gentle turns.
std::vector<Point> SmoothSamples(int n) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i) {
    double t = i * 0.01;
    points.push_back(Point{static_cast<float>(t * 40 + 30 * std::cos(t * 1.3)), static_cast<float>(60 * std::sin(t))});
  }
  return points;
}

PgPathPtr Polyline(const std::vector<Point>& points) {
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) PgLineTo(path.get(), points[i].x, points[i].y);
  return path;
}

constexpr int kStrokeSegments = 1000;
constexpr float kStrokeWidth = 4;

void EngineStrokeRound(benchmark::State& state) {
  PgPathPtr path = Polyline(WavyPolyline(kStrokeSegments));
  for (auto _ : state) {
    PgPathPtr outline = PgStroke(path.get(), kStrokeWidth, PG_JOIN_ROUND, 4, PG_CAP_ROUND);
    benchmark::DoNotOptimize(outline.get());
  }
}

void AggStrokeRound(benchmark::State& state) {
  agg::path_storage storage;
  std::vector<Point> points = WavyPolyline(kStrokeSegments);
  storage.move_to(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) storage.line_to(points[i].x, points[i].y);
  for (auto _ : state) {
    agg::conv_stroke<agg::path_storage> stroke(storage);
    stroke.width(kStrokeWidth);
    stroke.line_join(agg::round_join);
    stroke.line_cap(agg::round_cap);
    stroke.rewind(0);
    double x, y;
    unsigned vertices = 0;
    while (!agg::is_stop(stroke.vertex(&x, &y))) vertices += 1;
    benchmark::DoNotOptimize(vertices);
  }
}

// A closed wavy ring of n cubics, and a grid of query points around it.
struct NearestInput {
  PgPathPtr engine;
  Geom::Path geom;
  std::vector<Point> queries;
};

NearestInput MakeNearestInput(int n) {
  auto at = [&](int i) {
    double t = 2 * M_PI * i / n;
    double r = 100 * (1 + 0.2 * std::sin(7 * t));
    return Point{static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t))};
  };
  NearestInput input{PgCreatePath(), Geom::Path(Geom::Point(at(0).x, at(0).y)), {}};
  PgMoveTo(input.engine.get(), at(0).x, at(0).y);
  for (int i = 0; i < n; ++i) {
    Point p0 = at(i), p1 = at(i + 1), pm = at(i - 1), pp = at(i + 2);
    Point c1{p0.x + (p1.x - pm.x) / 6, p0.y + (p1.y - pm.y) / 6};
    Point c2{p1.x - (pp.x - p0.x) / 6, p1.y - (pp.y - p0.y) / 6};
    Point end = i + 1 == n ? at(0) : p1;
    PgCurveTo(input.engine.get(), c1.x, c1.y, c2.x, c2.y, end.x, end.y);
    input.geom.appendNew<Geom::CubicBezier>(Geom::Point(c1.x, c1.y), Geom::Point(c2.x, c2.y), Geom::Point(end.x, end.y));
  }
  input.geom.close(true);
  for (int i = 0; i < 32; ++i) {
    for (int j = 0; j < 32; ++j) input.queries.push_back(Point{static_cast<float>(-150 + i * 9.7), static_cast<float>(-150 + j * 9.7)});
  }
  return input;
}

constexpr int kNearestSegments = 64;

void EngineNearestPoint(benchmark::State& state) {
  NearestInput input = MakeNearestInput(kNearestSegments);
  for (auto _ : state) {
    double sum = 0;
    for (const Point& q : input.queries) {
      PgPoint point{q.x, q.y};
      sum += PgNearestPointOnPath(input.engine.get(), PgPoint{q.x, q.y}, point);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.queries.size()));
}

void Geom2NearestPoint(benchmark::State& state) {
  NearestInput input = MakeNearestInput(kNearestSegments);
  for (auto _ : state) {
    double sum = 0;
    for (const Point& q : input.queries) {
      Geom::Point query(q.x, q.y);
      Geom::PathTime t = input.geom.nearestTime(query);
      sum += Geom::distance(input.geom.pointAt(t), query);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.queries.size()));
}

constexpr int kRefitPoints = 2000;
constexpr float kRefitTolerance = 0.5f;

void EngineRefit(benchmark::State& state) {
  PgPathPtr path = Polyline(SmoothSamples(kRefitPoints));
  int64_t segments = 0;
  for (auto _ : state) {
    PgPathPtr refit = PgRefit(path.get(), kRefitTolerance, 30, 16, false, false);
    segments = refit->contours ? refit->contours->segmentCount - 1 : 0;
    benchmark::DoNotOptimize(refit.get());
  }
  state.counters["cubics"] = static_cast<double>(segments);
}

void Geom2Refit(benchmark::State& state) {
  std::vector<Geom::Point> data;
  for (const Point& p : SmoothSamples(kRefitPoints)) data.emplace_back(p.x, p.y);
  const unsigned maxCubics = 512;
  std::vector<Geom::Point> cubics(4 * maxCubics);
  int count = 0;
  for (auto _ : state) {
    // lib2geom's error bound is a squared distance.
    count = Geom::bezier_fit_cubic_r(cubics.data(), data.data(), static_cast<int>(data.size()),
                                     kRefitTolerance * kRefitTolerance, maxCubics);
    benchmark::DoNotOptimize(cubics.data());
  }
  state.counters["cubics"] = count;
}

}  // namespace

BENCHMARK(EngineStrokeRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(AggStrokeRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineNearestPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(Geom2NearestPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineRefit)->Unit(benchmark::kMicrosecond);
BENCHMARK(Geom2Refit)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
