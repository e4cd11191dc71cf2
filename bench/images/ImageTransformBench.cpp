// A 30-degree bilinear rotation of 2000 x 2000 pixels and Gaussian blurs of 1024 x 1024 pixels at
// radius 2 and 8: ours (the bitmap transform and the image blur) beside pixman's affine bilinear
// transform and its separable Gaussian convolution filter on the same pixels. Images are made
// outside the timed loops; both sides write a fresh destination each time.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "base/CKpMatrix.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"

namespace {

constexpr int kRotateSide = 2000;
constexpr int kBlurSide = 1024;
constexpr double kAngle = 30 * std::numbers::pi / 180;

std::vector<uint32_t> Noise(int w, int h) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  std::mt19937 random(7);
  for (uint32_t& p : pixels) p = random() | 0xFF000000u | 0xFFu;  // opaque in both layouts
  return pixels;
}

P<CDbImage> NoiseImage(int side) {
  const auto pixels = Noise(side, side);
  P<CDbImage> image = NewImageBuffer({0, 0, side, side}, NoPixelValue);
  image->SetPixels({0, 0, side, side}, pixels.data(), side * 4);
  return image;
}

void BM_OursRotate30Bilinear(benchmark::State& state) {
  P<CDbImage> image = NoiseImage(kRotateSide);
  CKpMatrix m;
  m.SetToRotation(kAngle);
  P<CNineSliceGuideHandle> none;
  for (auto _ : state) {
    P<CDbElement> turned = image->Clone(&m, 0x140, none);
    benchmark::DoNotOptimize(turned.get());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRotateSide} * kRotateSide);
}

void BM_PixmanRotate30Bilinear(benchmark::State& state) {
  auto pixels = Noise(kRotateSide, kRotateSide);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kRotateSide, kRotateSide,
                                                 pixels.data(), kRotateSide * 4);
  // The rotated square's bounds, and the inverse mapping from them back to the source.
  const double c = std::cos(kAngle), s = std::sin(kAngle);
  const int side = int(std::ceil(kRotateSide * (c + s)));
  std::vector<uint32_t> out(size_t(side) * side);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, out.data(), side * 4);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-kRotateSide * s), 0);
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(-s));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::DoNotOptimize(out[12345]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRotateSide} * kRotateSide);
  pixman_image_unref(dst);
  pixman_image_unref(src);
}

// Our blur takes a sigma and reaches ceil(3 sigma) pixels: radius r is sigma r / 3.
void BM_OursGaussianBlur(benchmark::State& state) {
  const int radius = int(state.range(0));
  P<CDbImage> image = NoiseImage(kBlurSide);
  for (auto _ : state) {
    P<CDbImage> out = NewImageBuffer({0, 0, kBlurSide, kBlurSide}, NoPixelValue);
    CDbImage::GaussianBlur(*image, *out, {0, 0, kBlurSide, kBlurSide}, radius / 3.0);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBlurSide} * kBlurSide);
}

// pixman's Gaussian reaches 2.5 times its scale: the filter is made with scale r / 2.5 and no
// transform, so every output pixel is the weighted sum of the (2r + 1)-square around it.
void BM_PixmanGaussianBlur(benchmark::State& state) {
  const int radius = int(state.range(0));
  auto pixels = Noise(kBlurSide, kBlurSide);
  std::vector<uint32_t> out(pixels.size());
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kBlurSide, kBlurSide,
                                                 pixels.data(), kBlurSide * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kBlurSide, kBlurSide,
                                                 out.data(), kBlurSide * 4);
  for (auto _ : state) {
    int count = 0;
    const pixman_fixed_t scale = pixman_double_to_fixed(radius / 2.5);
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &count, scale, scale, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_GAUSSIAN, PIXMAN_KERNEL_GAUSSIAN, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
    free(params);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kBlurSide,
                             kBlurSide);
    benchmark::DoNotOptimize(out[12345]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBlurSide} * kBlurSide);
  pixman_image_unref(dst);
  pixman_image_unref(src);
}

}  // namespace

BENCHMARK(BM_OursRotate30Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanRotate30Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursGaussianBlur)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanGaussianBlur)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
