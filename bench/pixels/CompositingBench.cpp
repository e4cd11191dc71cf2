// Row compositing of a 1024 x 1024 source with mixed alpha over an opaque destination, in our
// blend modes beside pixman's matching operators on the same pixels.
//
// Our pixels are straight ARGB words (alpha in the low byte); pixman's are premultiplied
// 0xAARRGGBB words. Both images are prepared once, outside the timed loops, and each iteration
// composites the whole source in place over its own destination, which stays opaque. pixman has
// no separate opacity: for the masked normal case its a8 mask holds mask x opacity, computed once
// beforehand, so both sides see the same coverage.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "document/pixels/BlendModes.h"
#include "document/pixels/Compositing.h"

namespace {

constexpr int kSide = 1024;
constexpr int kCount = kSide * kSide;

struct Images {
  std::vector<ArgbPixel> source, destination;
  std::vector<uint8_t> mask;
  // pixman's forms of the same pixels; the mask already scaled by the opacity 128.
  std::vector<uint32_t> pmSource, pmDestination;
  std::vector<uint8_t> pmMask;  // rows padded to 4 bytes: 1024 already is

  Images() : source(kCount), destination(kCount), mask(kCount), pmSource(kCount),
             pmDestination(kCount), pmMask(kCount) {
    std::mt19937 random(42);
    for (int i = 0; i < kCount; ++i) {
      const uint32_t colour = random();
      // Mixed alpha: a quarter transparent, a quarter opaque, the rest anywhere between.
      const uint32_t pick = random() % 4;
      const uint8_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(random());
      source[i] = WithAlpha(colour, alpha);
      destination[i] = WithAlpha(random(), 255);
      mask[i] = static_cast<uint8_t>(random());
      pmSource[i] = Premultiplied(source[i]);
      pmDestination[i] = Premultiplied(destination[i]);
      pmMask[i] = MulDiv255(mask[i], 128);
    }
  }

  static uint32_t Premultiplied(ArgbPixel p) {
    const uint32_t a = PixelAlpha(p);
    return a << 24 | uint32_t{MulDiv255(PixelRed(p), a)} << 16 |
           uint32_t{MulDiv255(PixelGreen(p), a)} << 8 | MulDiv255(PixelBlue(p), a);
  }
};

Images& Shared() {
  static Images images;
  return images;
}

void Ours(benchmark::State& state, uint8_t mode, bool masked) {
  Images& im = Shared();
  InitCompositingTables();
  std::vector<ArgbPixel> destination = im.destination;
  const SourceRowProc blend = GetSourceRowProc(mode);
  const uint8_t* mask = masked ? im.mask.data() : nullptr;
  const uint8_t opacity = masked ? 128 : 255;
  for (auto _ : state) {
    blend(im.source.data(), kSide, destination.data(), kSide, mask, kSide, destination.data(),
          kSide, kSide, kSide, opacity, mode);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void Pixman(benchmark::State& state, pixman_op_t op, bool masked) {
  Images& im = Shared();
  std::vector<uint32_t> source = im.pmSource, destination = im.pmDestination;
  std::vector<uint8_t> maskBytes = im.pmMask;
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, source.data(), kSide * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, destination.data(), kSide * 4);
  pixman_image_t* mask =
      masked ? pixman_image_create_bits(PIXMAN_a8, kSide, kSide,
                                        reinterpret_cast<uint32_t*>(maskBytes.data()), kSide)
             : nullptr;
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(dst);
  pixman_image_unref(src);
}

struct Pairing {
  const char* name;
  uint8_t mode;
  pixman_op_t op;
};

const Pairing kPairings[] = {
    {"normal", kBlendNormal, PIXMAN_OP_OVER},
    {"multiply", kBlendMultiply, PIXMAN_OP_MULTIPLY},
    {"screen", kBlendScreen, PIXMAN_OP_SCREEN},
    {"overlay", kBlendOverlay, PIXMAN_OP_OVERLAY},
    {"darken", kBlendDarken, PIXMAN_OP_DARKEN},
    {"lighten", kBlendLighten, PIXMAN_OP_LIGHTEN},
    {"difference", kBlendDifference, PIXMAN_OP_DIFFERENCE},
    {"hue", kBlendHue, PIXMAN_OP_HSL_HUE},
    {"saturation", kBlendSaturation, PIXMAN_OP_HSL_SATURATION},
    {"color", kBlendColor, PIXMAN_OP_HSL_COLOR},
    {"luminosity", kBlendLuminosity, PIXMAN_OP_HSL_LUMINOSITY},
};

int Register() {
  for (const Pairing& p : kPairings) {
    benchmark::RegisterBenchmark((std::string("ours/") + p.name).c_str(), Ours, p.mode, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("pixman/") + p.name).c_str(), Pixman, p.op, false)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("ours/normal_mask_opacity128", Ours, kBlendNormal, true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pixman/normal_mask_opacity128", Pixman, PIXMAN_OP_OVER, true)
      ->Unit(benchmark::kMillisecond);
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
