// Adaptive palettes of 256 and 64 colours for a 1024 x 1024 photograph-like image, each iteration
// building the palette and mapping every pixel to it (no dithering), beside libimagequant doing
// the same on the same pixels. The mean squared error per channel of the mapped image is
// reported as the counter "mse".

#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "document/pixels/CDb8BitImage.h"

namespace {

constexpr int kSide = 1024;

struct Photo {
  std::vector<uint8_t> rgba;  // libimagequant's byte order
  P<CDb8BitImage> image;
};

// Smooth shaded shapes with sensor-like noise: many close colours, as in a photograph.
const Photo& GetPhoto() {
  static const Photo photo = [] {
    Photo p;
    p.rgba.resize(size_t{kSide} * kSide * 4);
    p.image = CDb8BitImage::NewDb8BitImage({0, 0, kSide, kSide}, nullptr);
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    std::vector<uint32_t> row(kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float fx = x / float(kSide), fy = y / float(kSide);
        const float sky = 1.0f - fy;
        const float blob = std::exp(-((fx - 0.6f) * (fx - 0.6f) + (fy - 0.55f) * (fy - 0.55f)) * 12.0f);
        const float r = 40 + 150 * sky * 0.4f + 200 * blob * (0.8f + 0.2f * std::sin(fx * 20));
        const float g = 70 + 140 * sky * 0.7f + 90 * blob + 40 * std::sin(fx * 7 + fy * 3);
        const float b = 60 + 190 * sky + 30 * blob * std::cos(fy * 15);
        const auto clamp = [&](float v) {
          return static_cast<uint32_t>(std::fmin(std::fmax(v + noise(random), 0.0f), 255.0f));
        };
        const uint32_t cr = clamp(r), cg = clamp(g), cb = clamp(b);
        uint8_t* q = &p.rgba[(size_t{static_cast<size_t>(y)} * kSide + x) * 4];
        q[0] = static_cast<uint8_t>(cr);
        q[1] = static_cast<uint8_t>(cg);
        q[2] = static_cast<uint8_t>(cb);
        q[3] = 255;
        row[static_cast<size_t>(x)] = 0xFF | cr << 8 | cg << 16 | cb << 24;
      }
      p.image->GetPixelBuffer().SetPixels({0, y, kSide, y + 1}, row.data(), kSide * 4);
    }
    return p;
  }();
  return photo;
}

double ErrorOf(const std::vector<uint8_t>& rgba, const std::vector<uint8_t>& indices,
               const uint32_t* paletteRgb) {
  double sum = 0.0;
  for (size_t i = 0; i < indices.size(); ++i) {
    const uint32_t c = paletteRgb[indices[i]];
    const int dr = rgba[i * 4] - int((c >> 16) & 0xFF);
    const int dg = rgba[i * 4 + 1] - int((c >> 8) & 0xFF);
    const int db = rgba[i * 4 + 2] - int(c & 0xFF);
    sum += dr * dr + dg * dg + db * db;
  }
  return sum / (3.0 * double(indices.size()));
}

void BM_OurAdaptivePalette(benchmark::State& state) {
  const Photo& photo = GetPhoto();
  CDb8BitImage& image = *photo.image;
  const int colours = static_cast<int>(state.range(0));
  std::vector<uint8_t> indices(size_t{kSide} * kSide);
  std::vector<uint32_t> row(kSide);
  for (auto _ : state) {
    image.BuildAdaptivePalette(colours, nullptr, 0, CDb8BitImage::kWebSnapOff);
    image.UpdateHasher();
    for (int y = 0; y < kSide; ++y) {
      image.GetPixelBuffer().GetPixels({0, y, kSide, y + 1}, row.data(), kSide * 4);
      ColorIndexCache cache;
      for (int x = 0; x < kSide; ++x)
        indices[size_t{static_cast<size_t>(y)} * kSide + x] =
            static_cast<uint8_t>(image.MapColor(row[static_cast<size_t>(x)], cache));
    }
    benchmark::DoNotOptimize(indices.data());
  }
  uint32_t palette[256] = {};
  for (int i = 0; i < image.mCount; ++i) {
    const uint32_t c = image.mPalette[static_cast<size_t>(i)].color;
    palette[i] = ((c >> 8) & 0xFF) << 16 | ((c >> 16) & 0xFF) << 8 | (c >> 24);
  }
  state.counters["mse"] = ErrorOf(photo.rgba, indices, palette);
  state.counters["colours"] = image.mCount;
}

void BM_LibImageQuant(benchmark::State& state) {
  const Photo& photo = GetPhoto();
  const int colours = static_cast<int>(state.range(0));
  std::vector<uint8_t> indices(size_t{kSide} * kSide);
  uint32_t palette[256] = {};
  int paletteCount = 0;
  for (auto _ : state) {
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, colours);
    liq_image* input = liq_image_create_rgba(attr, photo.rgba.data(), kSide, kSide, 0);
    liq_result* result = nullptr;
    if (liq_image_quantize(input, attr, &result) != LIQ_OK) {
      state.SkipWithError("libimagequant failed");
      break;
    }
    liq_set_dithering_level(result, 0.0f);
    liq_write_remapped_image(result, input, indices.data(), indices.size());
    const liq_palette* pal = liq_get_palette(result);
    paletteCount = static_cast<int>(pal->count);
    for (unsigned i = 0; i < pal->count; ++i)
      palette[i] = uint32_t{pal->entries[i].r} << 16 | uint32_t{pal->entries[i].g} << 8 |
                   pal->entries[i].b;
    liq_result_destroy(result);
    liq_image_destroy(input);
    liq_attr_destroy(attr);
    benchmark::DoNotOptimize(indices.data());
  }
  state.counters["mse"] = ErrorOf(photo.rgba, indices, palette);
  state.counters["colours"] = paletteCount;
}

BENCHMARK(BM_OurAdaptivePalette)->Arg(256)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibImageQuant)->Arg(256)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
