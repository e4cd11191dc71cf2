// Walking a region's rectangles beside pixman's region on the same area: a disc scanned into
// runs, one band per pixel row, with holes so that rows have several spans. Each walk adds up the
// coordinates of every rectangle: through NextRect (Walk) and through ForEachRect (ForEach); the
// pixman side is the same loop over its rectangle array under both names. pixman is linked by
// this benchmark only.

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <vector>

#include "base/IntRegion.h"

namespace {

// Whether the pixel is inside: a disc with a ring of square holes.
bool Inside(int32_t x, int32_t y, int32_t size) {
  const int64_t dx = 2 * x - size;
  const int64_t dy = 2 * y - size;
  if (dx * dx + dy * dy > int64_t{size} * size) return false;
  return ((x / 4) + (y / 4)) % 3 != 0;
}

IntRegion BuildOurs(int32_t size) {
  IntRegionBuilder builder(IntRect{0, 0, size, size});
  for (int32_t y = 0; y < size; ++y) {
    builder.BeginRow();
    bool inside = false;
    int32_t runStart = 0;
    for (int32_t x = 0; x < size; ++x) {
      if (Inside(x, y, size) != inside) {
        builder.AddRun(x - runStart);
        runStart = x;
        inside = !inside;
      }
    }
    builder.EndRow(1);
  }
  return builder.Finish();
}

void BuildPixman(int32_t size, pixman_region32_t* region) {
  std::vector<pixman_box32_t> boxes;
  for (int32_t y = 0; y < size; ++y) {
    int32_t start = -1;
    for (int32_t x = 0; x <= size; ++x) {
      const bool in = x < size && Inside(x, y, size);
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        boxes.push_back({start, y, x, y + 1});
        start = -1;
      }
    }
  }
  pixman_region32_init_rects(region, boxes.data(), static_cast<int>(boxes.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t size : {16, 128, 512, 2048}) b->Arg(size);
}

void BM_RegionWalk_Ours(benchmark::State& state) {
  const IntRegion region = BuildOurs(static_cast<int32_t>(state.range(0)));
  int64_t rects = 0;
  for (auto _ : state) {
    IntRegionRectIter iter;
    IntRect r;
    int64_t sum = 0;
    rects = 0;
    while (region.NextRect(iter, r)) {
      sum += r.left + r.right + r.top + r.bottom;
      ++rects;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * rects);
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_RegionWalk_Ours)->Apply(Sizes);

void BM_RegionForEach_Ours(benchmark::State& state) {
  const IntRegion region = BuildOurs(static_cast<int32_t>(state.range(0)));
  int64_t rects = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    rects = 0;
    region.ForEachRect([&](const IntRect& r) {
      sum += r.left + r.right + r.top + r.bottom;
      ++rects;
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * rects);
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_RegionForEach_Ours)->Apply(Sizes);

void BM_RegionForEach_Pixman(benchmark::State& state) {
  pixman_region32_t region;
  BuildPixman(static_cast<int32_t>(state.range(0)), &region);
  int64_t rects = 0;
  for (auto _ : state) {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += boxes[i].x1 + boxes[i].x2 + boxes[i].y1 + boxes[i].y2;
    rects = count;
    benchmark::DoNotOptimize(sum);
  }
  pixman_region32_fini(&region);
  state.SetItemsProcessed(state.iterations() * rects);
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_RegionForEach_Pixman)->Apply(Sizes);

void BM_RegionWalk_Pixman(benchmark::State& state) {
  pixman_region32_t region;
  BuildPixman(static_cast<int32_t>(state.range(0)), &region);
  int64_t rects = 0;
  for (auto _ : state) {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += boxes[i].x1 + boxes[i].x2 + boxes[i].y1 + boxes[i].y2;
    rects = count;
    benchmark::DoNotOptimize(sum);
  }
  pixman_region32_fini(&region);
  state.SetItemsProcessed(state.iterations() * rects);
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_RegionWalk_Pixman)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
