// Resizing 4000 x 3000 pixels to 1000 x 750 and back, ours (weight lists of the cubic kernel,
// rows then columns) beside pixman's separable convolution filter with a cubic kernel. Images are
// made outside the timed loops; the filter tables are built inside on both sides.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "document/pixels/Resampling.h"

namespace {

constexpr int kBigW = 4000, kBigH = 3000, kSmallW = 1000, kSmallH = 750;

std::vector<uint32_t> Noise(int w, int h) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  std::mt19937 random(3);
  for (uint32_t& p : pixels) p = random() | 0xFF000000u | 0xFFu;  // opaque in both layouts
  return pixels;
}

// Rows through the across lists, then columns through the down lists.
void OursResize(const std::vector<uint32_t>& in, int w, int h, std::vector<uint32_t>& out, int w2,
                int h2, std::vector<uint32_t>& mid, std::vector<uint32_t>& column,
                std::vector<uint32_t>& column2) {
  const auto across = BuildResamplingWeights(w, w2, double(w2) / w, double(w) / w2, 0);
  const auto down = BuildResamplingWeights(h, h2, double(h2) / h, double(h) / h2, 0);
  for (int y = 0; y < h; ++y)
    ResampleArgbByTaps(across.data(), w2, &in[size_t(y) * w], &mid[size_t(y) * w2]);
  for (int x = 0; x < w2; ++x) {
    for (int y = 0; y < h; ++y) column[y] = mid[size_t(y) * w2 + x];
    ResampleArgbByTaps(down.data(), h2, column.data(), column2.data());
    for (int y = 0; y < h2; ++y) out[size_t(y) * w2 + x] = column2[y];
  }
}

void BM_OursDownAndUp(benchmark::State& state) {
  const auto big = Noise(kBigW, kBigH);
  std::vector<uint32_t> small(size_t(kSmallW) * kSmallH), back(big.size());
  std::vector<uint32_t> mid(size_t(kBigW) * kBigH), column(kBigH), column2(kBigH);
  for (auto _ : state) {
    OursResize(big, kBigW, kBigH, small, kSmallW, kSmallH, mid, column, column2);
    OursResize(small, kSmallW, kSmallH, back, kBigW, kBigH, mid, column, column2);
    benchmark::DoNotOptimize(back[12345]);
  }
}

void PixmanResize(pixman_image_t* src, pixman_image_t* dst, double scale, int dw, int dh) {
  const bool shrinking = scale > 1.0;
  int count = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale),
      shrinking ? PIXMAN_KERNEL_IMPULSE : PIXMAN_KERNEL_CUBIC,
      shrinking ? PIXMAN_KERNEL_IMPULSE : PIXMAN_KERNEL_CUBIC,
      shrinking ? PIXMAN_KERNEL_CUBIC : PIXMAN_KERNEL_IMPULSE,
      shrinking ? PIXMAN_KERNEL_CUBIC : PIXMAN_KERNEL_IMPULSE, 4, 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
  free(params);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale));
  pixman_image_set_transform(src, &t);
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, dw, dh);
}

void BM_PixmanDownAndUp(benchmark::State& state) {
  auto big = Noise(kBigW, kBigH);
  std::vector<uint32_t> small(size_t(kSmallW) * kSmallH), back(big.size());
  pixman_image_t* bigImage =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kBigW, kBigH, big.data(), kBigW * 4);
  pixman_image_t* smallImage =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSmallW, kSmallH, small.data(), kSmallW * 4);
  pixman_image_t* backImage =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kBigW, kBigH, back.data(), kBigW * 4);
  for (auto _ : state) {
    PixmanResize(bigImage, smallImage, 4.0, kSmallW, kSmallH);
    PixmanResize(smallImage, backImage, 0.25, kBigW, kBigH);
    benchmark::DoNotOptimize(back[12345]);
  }
  pixman_image_unref(bigImage);
  pixman_image_unref(smallImage);
  pixman_image_unref(backImage);
}

}  // namespace

BENCHMARK(BM_OursDownAndUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanDownAndUp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
