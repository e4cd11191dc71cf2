// The row procedures of replace, erase, dissolve, the bevel-profile mode, the channel-formula
// family's alpha handling and the single-colour destinations.

#include "document/pixels/RowCompositing.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/BevelProfiles.h"
#include "document/pixels/BlendModes.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

ArgbPixel Px(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return MakeArgbPixel(a, r, g, b); }
constexpr ArgbPixel kRed = 0x0000FFFF;

// One pixel through the pixel-source procedure of a mode.
ArgbPixel Blend1(uint8_t mode, ArgbPixel s, ArgbPixel d, const uint8_t* mask = nullptr,
                 uint8_t opacity = 255) {
  ArgbPixel out = 0;
  GetSourceRowProc(mode)(&s, 1, &d, 1, mask, 1, &out, 1, 1, 1, opacity, mode);
  return out;
}
ArgbPixel BlendConst1(uint8_t mode, ArgbPixel s, ArgbPixel d, const uint8_t* mask = nullptr,
                      uint8_t opacity = 255) {
  ArgbPixel out = 0;
  GetConstSourceRowProc(mode)(s, &d, 1, mask, 1, &out, 1, 1, 1, opacity, mode);
  return out;
}

// The alpha cases of the channel-formula family, with multiply: effective source alpha by the
// mask and opacity case (one rounding when both apply), the opaque shortcuts, and the union.
TEST(RowCompositing, ChannelFamilyAlphaCases) {
  const ArgbPixel s = Px(200, 200, 100, 30), opaqueD = Px(255, 60, 180, 250);
  const ArgbPixel product = Px(0, 47, 71, 29);
  const uint8_t m = 100;
  EXPECT_EQ(Blend1(kBlendMultiply, s, opaqueD), MixArgbColor(200, product, opaqueD, 255));
  EXPECT_EQ(Blend1(kBlendMultiply, s, opaqueD, nullptr, 128),
            MixArgbColor(MulDiv255(200, 128), product, opaqueD, 255));
  EXPECT_EQ(Blend1(kBlendMultiply, s, opaqueD, &m), MixArgbColor(MulDiv255(200, 100), product, opaqueD, 255));
  EXPECT_EQ(Blend1(kBlendMultiply, s, opaqueD, &m, 128),
            MixArgbColor(MulDiv255Squared(128, 200, 100), product, opaqueD, 255));
  // Over a transparent destination: the source's colour with the effective alpha.
  EXPECT_EQ(Blend1(kBlendMultiply, s, Px(0, 1, 2, 3), &m), Px(MulDiv255(200, 100), 200, 100, 30));
  // An opaque source over a partly transparent destination mixes from the source.
  const ArgbPixel halfD = Px(128, 60, 180, 250);
  EXPECT_EQ(Blend1(kBlendMultiply, WithAlpha(s, 255), halfD), MixArgbColor(128, product, WithAlpha(s, 255), 255));
  // Both partial: the source moved toward the product by the destination alpha, then over.
  const ArgbPixel u = BlendArgbPixels(128, product, s);
  const uint32_t v = 200 + 128 - MulDiv255(200, 128);
  EXPECT_EQ(Blend1(kBlendMultiply, s, halfD), MixArgbColor(AlphaRatio(200, v), u, halfD, v));
  // A mask byte of 0 leaves the destination, copied to a separate output.
  const uint8_t zero = 0;
  for (uint8_t mode : {kBlendMultiply, kBlendHue, kBlendOverlay, kBlendSoftLight1})
    EXPECT_EQ(Blend1(mode, s, halfD, &zero), halfD) << int(mode);
}

TEST(RowCompositing, ReplaceModes) {
  const ArgbPixel d[2] = {Px(255, 1, 2, 3), Px(40, 4, 5, 6)};
  const ArgbPixel source[2] = {NoPixelValue, Px(128, 9, 9, 9)};
  ArgbPixel out[2];
  BlendRowsReplace(source, 2, d, 2, nullptr, 0, out, 2, 1, 2, 255, 1);
  EXPECT_EQ(out[0], NoPixelValue);
  EXPECT_EQ(out[1], source[1]);
  const uint8_t mask[2] = {128, 0};
  BlendRowsReplace(source, 2, d, 2, mask, 2, out, 2, 1, 2, 200, 1);
  EXPECT_EQ(out[0], ReplacePixel(MulDiv255(128, 200), NoPixelValue, d[0]));
  EXPECT_EQ(out[1], d[1]);

  // A constant colour at opacity 0 in place does nothing; into a separate output it copies.
  ArgbPixel inPlace[2] = {d[0], d[1]};
  BlendRowsConstReplace(kRed, inPlace, 2, nullptr, 0, inPlace, 2, 1, 2, 0, 1);
  EXPECT_EQ(inPlace[0], d[0]);
  BlendRowsConstReplace(kRed, d, 2, nullptr, 0, out, 2, 1, 2, 0, 1);
  EXPECT_EQ(out[0], d[0]);
  EXPECT_EQ(out[1], d[1]);
  BlendRowsConstReplace(kRed, d, 2, nullptr, 0, out, 2, 1, 2, 255, 1);
  EXPECT_EQ(out[0], kRed);
  BlendRowsConstReplace(kRed, d, 2, nullptr, 0, out, 2, 1, 2, 100, 1);
  EXPECT_EQ(out[1], ReplacePixel(100, kRed, d[1]));

  // Replace outside the mask paints where the mask is 0 and leaves full mask alone.
  const uint8_t outside[2] = {255, 0};
  ArgbPixel row[2] = {d[0], d[1]};
  GetConstSourceRowProc(kBlendReplaceOutsideMask)(kRed, row, 2, outside, 2, row, 2, 1, 2, 255,
                                                  kBlendReplaceOutsideMask);
  EXPECT_EQ(row[0], d[0]);
  EXPECT_EQ(row[1], kRed);
  // At partial opacity the inverted mask is scaled by it.
  const uint8_t partial[2] = {55, 0};
  GetConstSourceRowProc(kBlendReplaceOutsideMask)(kRed, d, 2, partial, 2, out, 2, 1, 2, 100,
                                                  kBlendReplaceOutsideMask);
  EXPECT_EQ(out[0], ReplacePixel(MulDiv255(200, 100), kRed, d[0]));
  EXPECT_EQ(out[1], ReplacePixel(100, kRed, d[1]));
}

// Mode 16 has no pixel-source form: it fails before it writes anything.
TEST(RowCompositing, ReplaceOutsideMaskFailsForPixelSources) {
  const ArgbPixel source = kRed, d = Px(255, 1, 2, 3);
  ArgbPixel out = 0x12345678;
  EXPECT_EQ(CodeOf([&] {
              GetSourceRowProc(kBlendReplaceOutsideMask)(&source, 1, &d, 1, nullptr, 0, &out, 1, 1,
                                                         1, 255, kBlendReplaceOutsideMask);
            }),
            kEInternalError);
  EXPECT_EQ(out, 0x12345678u);
}

TEST(RowCompositing, Erase) {
  const ArgbPixel opaque = Px(255, 0, 0, 0);
  EXPECT_EQ(Blend1(kBlendEraseToNoPixel, opaque, kRed), NoPixelValue);
  EXPECT_EQ(Blend1(kBlendEraseToNoPixel, Px(128, 7, 7, 7), kRed), Px(127, 255, 0, 0));
  const uint8_t m = 128;
  EXPECT_EQ(Blend1(kBlendEraseToNoPixel, opaque, kRed, &m, 255), Px(127, 255, 0, 0));
  EXPECT_EQ(BlendConst1(kBlendEraseToNoPixel, opaque, kRed, &m, 255), Px(127, 255, 0, 0));
  EXPECT_EQ(Blend1(kBlendEraseToNoPixel, Px(0, 7, 7, 7), kRed), kRed);
  // Mode 25 erases toward the colour the renderer set.
  SetEraseColor(Px(255, 0, 255, 0));
  EXPECT_EQ(Blend1(kBlendErase, opaque, kRed), Px(255, 0, 255, 0));
  EXPECT_EQ(BlendConst1(kBlendErase, Px(128, 1, 1, 1), kRed),
            ReplacePixel(128, Px(255, 0, 255, 0), kRed));
  SetEraseColor(NoPixelValue);
}

TEST(RowCompositing, DissolveWithOpacityMakesDrawnPixelsOpaque) {
  std::vector<ArgbPixel> source(200, Px(30, 10, 20, 30));
  source[0] = Px(0, 10, 20, 30);
  std::vector<ArgbPixel> clear(200, Px(0, 1, 1, 1)), out(200);
  BlendRowsDissolve(source.data(), 200, clear.data(), 200, nullptr, 0, out.data(), 200, 1, 200,
                    100, kBlendDissolve);
  EXPECT_EQ(out[0], Px(0, 10, 20, 30));
  for (size_t i = 1; i < out.size(); ++i) ASSERT_EQ(out[i], Px(255, 10, 20, 30)) << i;
  // Over an opaque destination the opacity is the chance of taking the source.
  std::vector<ArgbPixel> opaque(200, Px(255, 1, 1, 1));
  BlendRowsDissolve(source.data(), 200, opaque.data(), 200, nullptr, 0, out.data(), 200, 1, 200,
                    128, kBlendDissolve);
  int taken = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    ASSERT_TRUE(out[i] == Px(255, 10, 20, 30) || out[i] == Px(255, 1, 1, 1));
    taken += out[i] == Px(255, 10, 20, 30);
  }
  EXPECT_GT(taken, 50);
  EXPECT_LT(taken, 150);
}

TEST(RowCompositing, BevelProfileMapsTheSourceAlpha) {
  const ArgbPixel s = Px(100, 255, 255, 255), d = Px(255, 0, 0, 0);
  BuildBevelProfiles();
  EXPECT_EQ(Blend1(kBlendBevelProfile, s, d), CompositePixel(s, d));
  SelectBevelProfile(1, 255);  // profile 1 at full width doubles alphas below 128
  EXPECT_EQ(Blend1(kBlendBevelProfile, s, d), CompositePixel(WithAlpha(s, 200), d));
  EXPECT_EQ(BlendConst1(kBlendBevelProfile, s, d, nullptr, 128),
            CompositePixel(WithAlpha(s, 2 * MulDiv255(100, 128)), d));
  SelectBevelProfile(0, 0);
}

TEST(RowCompositing, NormalScalarIsSourceOver) {
  const ArgbPixel s = Px(100, 255, 0, 0), d = Px(180, 0, 0, 255);
  const uint8_t m = 77;
  EXPECT_EQ(Blend1(kBlendNormalScalar, s, d), CompositePixel(s, d));
  EXPECT_EQ(Blend1(kBlendNormalScalar, s, d, &m, 200), CompositePixelWithOpacity(s, MulDiv255(77, 200), d));
  EXPECT_EQ(BlendConst1(kBlendNormalScalar, s, d, nullptr, 90), CompositePixelWithOpacity(s, 90, d));
}

TEST(RowCompositing, SingleColourDestinations) {
  const ArgbPixel b = Px(255, 0, 0, 255), clear = Px(0, 0, 0, 0);
  const ArgbPixel c = Px(128, 255, 0, 0);
  const uint8_t mask[3] = {255, 0, 100};
  ArgbPixel out[3] = {1, 1, 1};

  BlendRowsConstOverColor(c, b, nullptr, 0, out, 3, 1, 3, 255, 0);
  for (ArgbPixel p : out) EXPECT_EQ(p, CompositePixel(c, b));
  BlendRowsConstOverColor(c, b, mask, 3, out, 3, 1, 3, 200, 0);
  EXPECT_EQ(out[2], CompositePixelWithOpacity(c, MulDiv255(100, 200), b));
  ArgbPixel untouched[1] = {7};
  BlendRowsConstOverColor(c, b, nullptr, 0, untouched, 1, 1, 1, 0, 0);
  BlendRowsConstOverColor(WithAlpha(c, 0), b, nullptr, 0, untouched, 1, 1, 1, 255, 0);
  EXPECT_EQ(untouched[0], 7u);
  // Over a transparent colour: full coverage takes the colour, none leaves no pixel, and partial
  // coverage scales the colour's alpha.
  BlendRowsConstOverColor(c, clear, mask, 3, out, 3, 1, 3, 255, 0);
  EXPECT_EQ(out[0], c);
  EXPECT_EQ(out[1], NoPixelValue);
  EXPECT_EQ(out[2], WithAlpha(c, MulDiv255(100, 128)));
  BlendRowsConstReplaceOverColor(c, b, mask, 3, out, 3, 1, 3, 255, 1);
  EXPECT_EQ(out[0], c);
  EXPECT_EQ(out[1], b);
  EXPECT_EQ(out[2], ReplacePixel(100, c, b));

  const ArgbPixel source[3] = {c, Px(255, 0, 255, 0), Px(0, 9, 9, 9)};
  BlendRowsOverColor(source, 3, b, nullptr, 0, out, 3, 1, 3, 255, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], CompositePixel(source[i], b)) << i;
  BlendRowsOverColor(source, 3, clear, mask, 3, out, 3, 1, 3, 255, 0);
  EXPECT_EQ(out[0], c);
  EXPECT_EQ(out[1], NoPixelValue);
  EXPECT_EQ(out[2], Px(0, 9, 9, 9));
  BlendRowsReplaceOverColor(source, 3, b, nullptr, 0, out, 3, 1, 3, 255, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], source[i]) << i;
  BlendRowsReplaceOverColor(source, 3, b, mask, 3, out, 3, 1, 3, 255, 1);
  EXPECT_EQ(out[1], b);
  EXPECT_EQ(out[2], ReplacePixel(100, source[2], b));
}

// A constant colour in modes 18 to 22 composites as normal; a pixel source uses the formula.
TEST(RowCompositing, ConstantSourceInModes18To22IsNormal) {
  const ArgbPixel c = Px(180, 200, 100, 30), d = Px(255, 60, 180, 250);
  const uint8_t m = 150;
  for (uint8_t mode = kBlendLinearDodge; mode <= kBlendHardMix; ++mode) {
    EXPECT_EQ(BlendConst1(mode, c, d, &m, 200), BlendConst1(kBlendNormal, c, d, &m, 200)) << int(mode);
    EXPECT_NE(Blend1(mode, c, d), CompositePixel(c, d)) << int(mode);
  }
}

}  // namespace
