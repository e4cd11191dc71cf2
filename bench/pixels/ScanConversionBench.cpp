// Filling outlines into an 8-bit coverage mask at 2048 x 2048, ours beside cairo's A8 image
// surface on the same input: a 1000-vertex self-intersecting polygon under both fill rules, and a
// path of 500 cubics. Inputs and masks are made outside the timed loops; clearing the mask is
// timed on both sides.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "document/images/CDbMask.h"
#include "document/pixels/UPolyDrawer.h"

namespace {

constexpr int kSize = 2048;
constexpr int kShift = 2;  // the factory anti-aliasing level: 4 x 4 samples a pixel

// A star-like polygon whose vertices jump across the centre: many self-intersections.
std::vector<FloatPoint> SelfIntersectingPolygon() {
  std::vector<FloatPoint> p;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> radius(300.0, 1000.0);
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * std::numbers::pi * (i * 0.38196601125);  // golden-angle steps
    const double r = radius(random);
    p.push_back({float(1024 + r * std::cos(a)), float(1024 + r * std::sin(a))});
  }
  return p;
}

struct Cubic {
  FloatPoint p0, p1, p2, p3;
};

// A closed path of 500 cubics winding round the centre.
std::vector<Cubic> CubicPath() {
  std::vector<Cubic> path;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> radius(400.0, 1000.0);
  auto at = [](double a, double r) {
    return FloatPoint{float(1024 + r * std::cos(a)), float(1024 + r * std::sin(a))};
  };
  FloatPoint start = at(0, 900), previous = start;
  for (int i = 1; i <= 500; ++i) {
    const double a = 2 * std::numbers::pi * i / 500.0;
    const FloatPoint end = i == 500 ? start : at(a, radius(random));
    path.push_back({previous, at(a - 0.008, radius(random)), at(a - 0.004, radius(random)), end});
    previous = end;
  }
  return path;
}

// The cubics as line segments, 16 to each: what the path code hands the drawer.
std::vector<FloatPoint> Flatten(const std::vector<Cubic>& path) {
  std::vector<FloatPoint> points;
  points.reserve(path.size() * 16);
  for (const Cubic& c : path)
    for (int k = 1; k <= 16; ++k) {
      const float t = k / 16.0f, u = 1 - t;
      const float a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      points.push_back({a * c.p0.x + b * c.p1.x + d * c.p2.x + e * c.p3.x,
                        a * c.p0.y + b * c.p1.y + d * c.p2.y + e * c.p3.y});
    }
  return points;
}

void BM_OursPolygonNonZero(benchmark::State& state) {
  const auto polygon = SelfIntersectingPolygon();
  P<CDbMask> mask = NewDbMask(IntRect{0, 0, kSize, kSize}, 0);
  for (auto _ : state) {
    mask->Fill(mask->GetBounds(), 0);
    UPolyDrawer2 drawer = UPolyDrawer2::AtShift(mask.get(), kShift);
    drawer.AddContour(polygon);
    drawer.DrawToMask();
    benchmark::DoNotOptimize(mask->ValueAt(1024, 1024));
  }
}

void BM_OursPolygonEvenOdd(benchmark::State& state) {
  const auto polygon = SelfIntersectingPolygon();
  P<CDbMask> mask = NewDbMask(IntRect{0, 0, kSize, kSize}, 0);
  for (auto _ : state) {
    mask->Fill(mask->GetBounds(), 0);
    UPolyDrawer::DrawPointListAtShift(polygon, *mask, kShift);
    benchmark::DoNotOptimize(mask->ValueAt(1024, 1024));
  }
}

void BM_OursCubics(benchmark::State& state) {
  const auto path = CubicPath();
  P<CDbMask> mask = NewDbMask(IntRect{0, 0, kSize, kSize}, 0);
  for (auto _ : state) {
    mask->Fill(mask->GetBounds(), 0);
    UPolyDrawer2 drawer = UPolyDrawer2::AtShift(mask.get(), kShift);
    drawer.AddContour(Flatten(path));
    drawer.DrawToMask();
    benchmark::DoNotOptimize(mask->ValueAt(1024, 1024));
  }
}

struct CairoMask {
  CairoMask() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cr = cairo_create(surface);
  }
  ~CairoMask() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Clear() {
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
                size_t(cairo_image_surface_get_stride(surface)) * kSize);
    cairo_surface_mark_dirty(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

void CairoPolygon(benchmark::State& state, cairo_fill_rule_t rule) {
  const auto polygon = SelfIntersectingPolygon();
  CairoMask mask;
  cairo_set_fill_rule(mask.cr, rule);
  for (auto _ : state) {
    mask.Clear();
    cairo_move_to(mask.cr, polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i) cairo_line_to(mask.cr, polygon[i].x, polygon[i].y);
    cairo_close_path(mask.cr);
    cairo_fill(mask.cr);
    cairo_surface_flush(mask.surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(mask.surface)[1024 * kSize]);
  }
}
void BM_CairoPolygonNonZero(benchmark::State& state) { CairoPolygon(state, CAIRO_FILL_RULE_WINDING); }
void BM_CairoPolygonEvenOdd(benchmark::State& state) { CairoPolygon(state, CAIRO_FILL_RULE_EVEN_ODD); }

void BM_CairoCubics(benchmark::State& state) {
  const auto path = CubicPath();
  CairoMask mask;
  for (auto _ : state) {
    mask.Clear();
    cairo_move_to(mask.cr, path[0].p0.x, path[0].p0.y);
    for (const Cubic& c : path) cairo_curve_to(mask.cr, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
    cairo_close_path(mask.cr);
    cairo_fill(mask.cr);
    cairo_surface_flush(mask.surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(mask.surface)[1024 * kSize]);
  }
}

}  // namespace

BENCHMARK(BM_OursPolygonNonZero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPolygonNonZero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPolygonEvenOdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPolygonEvenOdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursCubics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoCubics)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
