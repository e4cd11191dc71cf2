// Tracing a selection mask into paths beside potrace on the same bitmap: 300 discs with holes on
// a 2048 x 2048 mask. Both produce closed Bezier outlines of every boundary.

#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/contours/MaskTracing.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbMask.h"

namespace {

constexpr int kSize = 2048;
constexpr int kDiscs = 300;
constexpr int kWordBits = static_cast<int>(8 * sizeof(potrace_word));

struct Disc {
  double x, y, outer, inner;
};

std::vector<Disc> MakeDiscs() {
  std::vector<Disc> discs;
  uint32_t state = 12345;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < kDiscs; ++i) {
    const double outer = 20 + next(40);
    discs.push_back({60.0 + next(kSize - 120), 60.0 + next(kSize - 120), outer, outer * 0.45});
  }
  return discs;
}

// The selection as one byte a pixel: inside a disc and outside its hole.
std::vector<uint8_t> MakePixels() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize, 0);
  for (const Disc& d : MakeDiscs()) {
    for (int y = static_cast<int>(d.y - d.outer); y <= d.y + d.outer; ++y)
      for (int x = static_cast<int>(d.x - d.outer); x <= d.x + d.outer; ++x) {
        const double r = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
        if (r <= d.outer && r > d.inner) pixels[static_cast<size_t>(y) * kSize + x] = 255;
      }
  }
  return pixels;
}

void BM_TraceMaskToPath(benchmark::State& state) {
  const std::vector<uint8_t> pixels = MakePixels();
  P<CDbMask> mask = new CDbMask({0, 0, kSize, kSize}, 0);
  mask->SetValues({0, 0, kSize, kSize}, pixels.data(), kSize);
  int32_t contours = 0;
  for (auto _ : state) {
    P<CDbPath> path = NewDbPath(nullptr, nullptr, nullptr, 0);
    TraceMaskToPath(mask.get(), path.get());
    contours = path->GetContourCount();
    benchmark::DoNotOptimize(contours);
  }
  state.counters["contours"] = contours;
}
BENCHMARK(BM_TraceMaskToPath)->Unit(benchmark::kMillisecond);

void BM_Potrace(benchmark::State& state) {
  const std::vector<uint8_t> pixels = MakePixels();
  const int words = (kSize + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> map(static_cast<size_t>(words) * kSize, 0);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (pixels[static_cast<size_t>(y) * kSize + x] >= 128)
        map[static_cast<size_t>(y) * words + x / kWordBits] |=
            potrace_word{1} << (kWordBits - 1 - x % kWordBits);
  potrace_bitmap_t bitmap{kSize, kSize, words, map.data()};
  potrace_param_t* param = potrace_param_default();
  int paths = 0;
  for (auto _ : state) {
    potrace_state_t* result = potrace_trace(param, &bitmap);
    if (!result || result->status != POTRACE_STATUS_OK) {
      state.SkipWithError("potrace failed");
      if (result) potrace_state_free(result);
      break;
    }
    paths = 0;
    for (potrace_path_t* p = result->plist; p; p = p->next) ++paths;
    potrace_state_free(result);
    benchmark::DoNotOptimize(paths);
  }
  potrace_param_free(param);
  state.counters["contours"] = paths;
}
BENCHMARK(BM_Potrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
