// The single-pixel blend by mode, and its agreement with the row procedures.

#include "document/pixels/BlendPixelByMode.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "document/pixels/BlendModes.h"

namespace {

ArgbPixel Px(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return MakeArgbPixel(a, r, g, b); }

TEST(BlendPixelByMode, ModesWithoutAFunctionReturnTheSource) {
  const ArgbPixel s = Px(77, 1, 2, 3), d = Px(200, 90, 80, 70);
  for (int mode : {0, 1, 6, 15, 16, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 55, 56, 200, 255})
    EXPECT_EQ(BlendPixelByMode(s, d, static_cast<uint8_t>(mode)), s) << mode;
  // Pin light has a function, but the lookup keeps mode 21 with the default.
  EXPECT_EQ(GetBlendPixelProc(21)(s, 77, d), s);
  EXPECT_EQ(PinLightPixel(Px(255, 10, 200, 128), 255, Px(255, 60, 100, 250)), Px(255, 20, 144, 250));
}

TEST(BlendPixelByMode, TransparentDestinationGivesTheSource) {
  const ArgbPixel s = Px(140, 200, 100, 30), d = Px(0, 60, 180, 250);
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    if (mode == kBlendDissolve || mode == kBlendInvert || mode == kBlendErase)
      continue;  // these return their own result, not the weighted colour
    EXPECT_EQ(BlendPixelByMode(s, d, static_cast<uint8_t>(mode)), s) << mode;
  }
}

TEST(BlendPixelByMode, ModesWithTheirOwnResult) {
  const ArgbPixel white = 0xFFFFFFFF;
  EXPECT_EQ(BlendPixelByMode(Px(255, 5, 5, 5), white, kBlendInvert), Px(255, 0, 0, 0));
  EXPECT_EQ(PixelAlpha(BlendPixelByMode(Px(255, 5, 5, 5), Px(0, 1, 2, 3), kBlendInvert)), 0);

  const ArgbPixel d = Px(90, 1, 2, 3);
  EXPECT_EQ(BlendPixelByMode(Px(255, 9, 9, 9), d, kBlendDissolve), Px(255, 9, 9, 9));
  EXPECT_EQ(BlendPixelByMode(Px(0, 9, 9, 9), d, kBlendDissolve), d);
  for (int i = 0; i < 100; ++i) {
    const ArgbPixel p = BlendPixelByMode(Px(100, 9, 9, 9), d, kBlendDissolve);
    ASSERT_TRUE(p == Px(255, 9, 9, 9) || p == Px(255, 1, 2, 3)) << std::hex << p;
  }

  EXPECT_EQ(BlendPixelByMode(Px(128, 255, 0, 0), Px(255, 0, 0, 255), kBlendErase),
            ReplacePixel(128, Px(128, 255, 0, 0), Px(255, 0, 0, 255)));
  // Tint over black gives the source colour; over a transparent pixel it leaves the source as it
  // is rather than tinting it toward colour bytes nobody sees.
  EXPECT_EQ(BlendPixelByMode(Px(100, 10, 200, 30), Px(255, 0, 0, 0), kBlendTint),
            Px(100, 10, 200, 30));
  EXPECT_EQ(BlendPixelByMode(Px(100, 10, 200, 30), NoPixelValue, kBlendTint),
            Px(100, 10, 200, 30));
}

TEST(BlendPixelByMode, WeightingByDestinationAlpha) {
  // Multiply over a half-transparent destination: the source moved halfway toward the product.
  const ArgbPixel s = Px(255, 200, 100, 0), d = Px(128, 100, 100, 100);
  const ArgbPixel product = Px(255, 78, 39, 0);
  EXPECT_EQ(BlendPixelByMode(s, d, kBlendMultiply), BlendArgbPixels(128, product, s));
  // Hue of a grey source: a grey at the destination's luminance.
  const ArgbPixel hue = BlendPixelByMode(Px(255, 70, 70, 70), Px(255, 200, 40, 120), kBlendHue);
  EXPECT_EQ(hue, Px(255, 97, 97, 97));
}

// Over a partly transparent destination the per-pixel result is the source moved toward the
// mode's colour by the destination's alpha, keeping the source alpha, and nothing more: the
// luminance modes are not weighted by the source alpha a second time (the caller composites by
// it), tint uses the same colour as its rows, and soft light 2 the same expression as its plane.
// Worked out independently of this code.
TEST(BlendPixelByMode, PartlyTransparentDestinationGolden) {
  const ArgbPixel s = Px(150, 200, 100, 30), d = Px(100, 60, 180, 250);
  const struct {
    uint8_t mode;
    ArgbPixel expected;
  } cases[] = {
      {kBlendHue, Px(150, 215, 111, 37)},       {kBlendLuminosity, Px(150, 133, 120, 105)},
      {kBlendTint, Px(150, 166, 120, 84)},      {kBlendSoftLight2, Px(150, 155, 127, 115)},
      {kBlendSoftDodge, Px(150, 176, 118, 73)},
  };
  for (const auto& c : cases) EXPECT_EQ(BlendPixelByMode(s, d, c.mode), c.expected) << int(c.mode);
}

// Regression: the per-pixel soft light 1, soft dodge and soft burn took the destination channel
// as the source and the other way round, so a colour blended one pixel at a time came out
// different from the same colour blended by rows.
TEST(BlendPixelByMode, SoftModesTakeTheSourceFirst) {
  const ArgbPixel s = Px(255, 200, 100, 30), d = Px(255, 60, 180, 250);
  for (uint8_t mode : {kBlendSoftLight1, kBlendSoftDodge, kBlendSoftBurn}) {
    ArgbPixel byRows = 0;
    GetSourceRowProc(mode)(&s, 1, &d, 1, nullptr, 0, &byRows, 1, 1, 1, 255, mode);
    EXPECT_EQ(BlendPixelByMode(s, d, mode), byRows) << int(mode);
    EXPECT_NE(BlendPixelByMode(d, s, mode), byRows) << int(mode);
  }
}

// The three routes to a mode's pixels (pixel-source rows, constant-source rows, and the
// per-pixel blend that filters composite themselves) give equal pixels wherever their
// definitions meet: over opaque and transparent destinations, at full coverage, through a mask at
// full opacity, and at an opacity without a mask. (With both a mask and an opacity the channel
// rows round opacity x alpha x mask once where the others round twice, and over partly
// transparent destinations the two routes mix with different roundings, by definition.)
// Modes 18 to 22 composite as normal in the constant-source and per-pixel routes by definition,
// mode 16 has no pixel-source route, the per-pixel "erase" replaces toward the source rather
// than erasing, and dissolve's rows make the opacity the chance of the draw, so those are left
// out where they differ by definition.
TEST(BlendPixelByMode, RoutesAgreeForEveryMode) {
  std::mt19937 random(5);
  std::vector<ArgbPixel> sources, destinations;
  std::vector<uint8_t> maskBytes;
  for (int i = 0; i < 400; ++i) {
    sources.push_back(WithAlpha(random(), i % 4 == 0 ? 255 : static_cast<uint8_t>(random())));
    destinations.push_back(WithAlpha(random(), i % 2 ? 255 : 0));
    maskBytes.push_back(static_cast<uint8_t>(random()));
  }
  struct Coverage {
    bool masked;
    uint8_t opacity;
  };
  for (const Coverage coverage : {Coverage{false, 255}, Coverage{true, 255}, Coverage{false, 140}}) {
    const bool full = !coverage.masked && coverage.opacity == 255;
    for (int m = 0; m < kBlendModeCount; ++m) {
      const auto mode = static_cast<uint8_t>(m);
      if (mode == kBlendReplaceOutsideMask) continue;
      if (mode == kBlendDissolve && !full) continue;
      const bool normalInConstantRoute = mode >= kBlendLinearDodge && mode <= kBlendHardMix;
      for (size_t i = 0; i < sources.size(); ++i) {
        const ArgbPixel s = sources[i], d = destinations[i];
        const uint8_t* mask = coverage.masked ? &maskBytes[i] : nullptr;
        const uint8_t c = coverage.masked ? maskBytes[i] : coverage.opacity;
        const bool opaqueOverOpaque = PixelAlpha(s) == 255 && PixelAlpha(d) == 255;
        if (mode == kBlendDissolve && !opaqueOverOpaque) continue;  // random by definition
        ArgbPixel bySource = 0, byConstant = 0;
        GetSourceRowProc(mode)(&s, 1, &d, 1, mask, 1, &bySource, 1, 1, 1, coverage.opacity, mode);
        GetConstSourceRowProc(mode)(s, &d, 1, mask, 1, &byConstant, 1, 1, 1, coverage.opacity,
                                    mode);
        const auto over = [&](ArgbPixel u) {
          return full ? CompositePixel(u, d) : CompositePixelWithOpacity(u, c, d);
        };
        if (normalInConstantRoute) {
          EXPECT_EQ(byConstant, over(s)) << "mode " << m << " pixel " << i;
          continue;
        }
        EXPECT_EQ(byConstant, bySource) << "mode " << m << " pixel " << i << " mask "
                                        << coverage.masked << " opacity " << int(coverage.opacity);
        const BlendPixelProc proc = GetBlendPixelProc(mode);
        if (proc != GetBlendPixelProc(0) && mode != kBlendErase) {
          EXPECT_EQ(over(proc(s, PixelAlpha(s), d)), bySource) << "mode " << m << " pixel " << i;
        }
      }
    }
  }
}

}  // namespace
