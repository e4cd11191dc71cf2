// Stamp row procedures: each kind, textures, colour sources and the tint.

#include "document/pixels/StampRows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "document/pixels/CFillColorCalculator.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FF00 | 0xFF;  // opaque red
constexpr ArgbPixel kTransparent = 0x00000000;

CompositeParams Params(uint8_t opacity, uint8_t textureAmount = 0) {
  CompositeParams p;
  p.opacity = opacity;
  p.textureAmount = textureAmount;
  return p;
}

// A one-row stamp of n pixels.
std::vector<ArgbPixel> Stamp(uint8_t kind, bool sourced, bool textured, ArgbPixel colour,
                             const std::vector<uint8_t>& coverage, std::vector<ArgbPixel> pixels,
                             const CompositeParams& p, const std::vector<uint8_t>* texture = nullptr) {
  const StampRowProc proc = GetStampRowProc(kind, sourced, textured);
  EXPECT_NE(proc, nullptr);
  const auto n = static_cast<int32_t>(coverage.size());
  proc(colour, coverage.data(), n, texture ? texture->data() : nullptr, n, pixels.data(), n, 1, n,
       0, 0, p);
  return pixels;
}

class SolidSource final : public CFillColorCalculator {
 public:
  explicit SolidSource(ArgbPixel value, bool fail = false) : value(value), fail(fail) {}
  void FillColors(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes, ArgbPixel) override {
    ++calls;
    asked = rect;
    if (fail) throw std::runtime_error("source failed");
    for (int32_t y = 0; y < rect.bottom - rect.top; ++y)
      for (int32_t x = 0; x < rect.right - rect.left; ++x)
        buffer[y * rowBytes / 4 + x] = value;
  }
  ArgbPixel value;
  bool fail;
  int calls = 0;
  IntRect asked{};
};

TEST(StampRows, UnknownKindHasNoProcedure) { EXPECT_EQ(GetStampRowProc(3, false, false), nullptr); }

TEST(StampRows, UncoveredPixelsStayAsTheyWere) {
  const ArgbPixel d = MakeArgbPixel(200, 10, 20, 30);
  for (uint8_t kind : {0, 1, 2})
    for (bool textured : {false, true}) {
      const std::vector<uint8_t> texture{77};
      EXPECT_EQ(Stamp(kind, false, textured, kRed, {0}, {d}, Params(128, 90), &texture)[0], d)
          << int(kind) << textured;
    }
}

TEST(StampRows, CappedKindDoesNotBuildUpAlpha) {
  CompositeParams p = Params(128);
  std::vector<ArgbPixel> capped{kTransparent}, plain{kTransparent};
  for (int dab = 0; dab < 2; ++dab) {
    capped = Stamp(0, false, false, kRed, {255}, capped, p);
    plain = Stamp(1, false, false, kRed, {255}, plain, p);
  }
  EXPECT_EQ(PixelAlpha(capped[0]), 128);
  EXPECT_EQ(PixelAlpha(plain[0]), 192);
}

TEST(StampRows, FullStampIgnoresTheColoursOwnAlpha) {
  const ArgbPixel colour = WithAlpha(kRed, 3);
  EXPECT_EQ(Stamp(1, false, false, colour, {255}, {MakeArgbPixel(255, 0, 0, 255)}, Params(255))[0],
            WithAlpha(kRed, 255));
}

TEST(StampRows, TextureAmountZeroChangesNothing) {
  const std::vector<uint8_t> coverage{0, 40, 128, 255};
  const std::vector<uint8_t> texture{255, 0, 90, 13};
  const std::vector<ArgbPixel> pixels(4, MakeArgbPixel(100, 50, 60, 70));
  for (uint8_t kind : {0, 1, 2})
    EXPECT_EQ(Stamp(kind, false, true, kRed, coverage, pixels, Params(200, 0), &texture),
              Stamp(kind, false, false, kRed, coverage, pixels, Params(200, 0)))
        << int(kind);
  // A full texture amount with a black texture thins kind 1 away and lightens kind 2 to white.
  const std::vector<uint8_t> black{0};
  const ArgbPixel grey = MakeArgbPixel(255, 128, 128, 128);
  EXPECT_EQ(Stamp(1, false, true, kRed, {255}, {grey}, Params(255, 255), &black)[0], grey);
  EXPECT_EQ(Stamp(2, false, true, kRed, {255}, {grey}, Params(255, 255), &black)[0], 0xFFFFFFFFu);
}

TEST(StampRows, TextureCoverage) {
  EXPECT_EQ(TextureCoverage(200, 17, 255, 0), 200);  // texture amount 0
  EXPECT_EQ(TextureCoverage(200, 100, 0, 0), MulDiv255(100, 200));
  EXPECT_EQ(TextureCoverage(50, 100, 0, 60), MulDiv255(100, 50));  // below the threshold
}

// A semi-opaque dab of kind 0 made every pixel of its rectangle translucent, touched or not.
TEST(StampRows, CappedStampLeavesUncoveredPixelsOpaque) {
  const ArgbPixel opaque = MakeArgbPixel(255, 0, 0, 200);
  CompositeParams tinted = Params(128);
  tinted.tintAmount = 40;
  SolidSource source(kRed);
  CompositeParams sourced = Params(128);
  sourced.colorSourceKind = 1;
  sourced.colorSource = &source;
  for (bool useSource : {false, true}) {
    const auto out = Stamp(0, useSource, false, kRed, {0, 255}, {opaque, kTransparent},
                           useSource ? sourced : tinted);
    EXPECT_EQ(out[0], opaque) << useSource;
    EXPECT_EQ(PixelAlpha(out[1]), 128) << useSource;
  }
}

TEST(StampRows, ColourSourceIsAskedOnceAndFailureTouchesNothing) {
  SolidSource source(MakeArgbPixel(255, 0, 255, 0));
  CompositeParams p = Params(255);
  p.colorSourceKind = 1;
  p.colorSource = &source;
  std::vector<uint8_t> coverage{255, 255, 255, 255, 0, 0};  // 3 x 2
  std::vector<ArgbPixel> pixels(6, kTransparent);
  GetStampRowProc(1, true, false)(0, coverage.data(), 3, nullptr, 0, pixels.data(), 3, 2, 3, 10,
                                  20, p);
  EXPECT_EQ(source.calls, 1);
  EXPECT_EQ(source.asked, (IntRect{10, 20, 13, 22}));
  EXPECT_EQ(pixels[0], source.value);
  EXPECT_EQ(pixels[5], kTransparent);

  SolidSource failing(kRed, true);
  p.colorSource = &failing;
  std::vector<ArgbPixel> untouched(6, MakeArgbPixel(9, 8, 7, 6));
  const auto before = untouched;
  EXPECT_THROW(GetStampRowProc(0, true, true)(0, coverage.data(), 3, coverage.data(), 3,
                                              untouched.data(), 3, 2, 3, 0, 0, p),
               std::runtime_error);
  EXPECT_EQ(untouched, before);
}

// White over an opaque grey darkened by the tint goes no lighter than grey minus the tint colour
// times the coverage, floored at the limit.
TEST(StampRows, TintLimitsLightening) {
  const ArgbPixel grey = MakeArgbPixel(255, 128, 128, 128);
  const ArgbPixel white = 0xFFFFFFFF;
  const struct {
    uint8_t limit, expected;
  } cases[] = {{50, 50}, {10, 28}};
  for (const auto& c : cases) {
    CompositeParams p = Params(255);
    p.tintAmount = 1;
    for (int k = 0; k < 3; ++k) {
      p.tintColor[k] = 100;
      p.tintLimit[k] = c.limit;
    }
    for (uint8_t kind : {0, 1, 2})
      EXPECT_EQ(Stamp(kind, false, false, white, {255}, {grey}, p)[0],
                MakeArgbPixel(255, c.expected, c.expected, c.expected))
          << int(kind);
  }
  // Without a tint the limits are not read: white is painted.
  CompositeParams untinted = Params(255);
  untinted.tintLimit[0] = 200;
  EXPECT_EQ(Stamp(2, false, false, white, {255}, {grey}, untinted)[0], white);
}

}  // namespace
