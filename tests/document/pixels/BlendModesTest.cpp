// The blend modes: their colour formulas to the bit, their names, the gate for mode bytes from
// outside, the lookup tables and the dissolve generator.

#include "document/pixels/BlendModes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "document/pixels/BlendPixelByMode.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};
ArgbPixel Opaque(Rgb c) { return MakeArgbPixel(255, c.r, c.g, c.b); }

// Three source / destination pairs, with the colour each mode gives for them, worked out from the
// modes' formulas by hand and by an independent script.
const Rgb kSource[3] = {{200, 100, 30}, {128, 255, 0}, {10, 64, 250}};
const Rgb kDestination[3] = {{60, 180, 250}, {128, 0, 255}, {20, 127, 3}};

struct Golden {
  uint8_t mode;
  Rgb expected[3];
};

const Golden kGoldens[] = {
    {2, {{47, 71, 29}, {64, 0, 0}, {1, 32, 3}}},
    {3, {{140, 80, 220}, {0, 255, 255}, {10, 63, 247}}},
    {4, {{94, 163, 247}, {129, 0, 255}, {2, 64, 6}}},
    {5, {{213, 209, 251}, {192, 255, 255}, {29, 159, 250}}},
    {8, {{5, 25, 25}, {1, 0, 0}, {0, 0, 0}}},
    {9, {{60, 100, 30}, {128, 0, 0}, {10, 64, 3}}},
    {10, {{200, 180, 250}, {128, 255, 255}, {20, 127, 250}}},
    {11, {{239, 127, 49}, {46, 89, 1}, {51, 79, 175}}},
    {12, {{70, 177, 240}, {128, 0, 255}, {19, 128, 1}}},
    {13, {{230, 130, 60}, {46, 89, 1}, {27, 78, 255}}},
    {14, {{30, 150, 220}, {211, 167, 255}, {16, 108, 1}}},
    {18, {{255, 255, 255}, {255, 255, 255}, {30, 191, 253}}},
    {19, {{139, 159, 234}, {128, 255, 0}, {0, 0, 76}}},
    {20, {{205, 125, 55}, {129, 255, 0}, {0, 0, 248}}},
    {21, {{144, 180, 60}, {128, 254, 0}, {20, 127, 244}}},
    {22, {{255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
    {29, {{113, 150, 167}, {128, 210, 45}, {14, 87, 158}}},
    {30, {{130, 140, 140}, {128, 127, 127}, {15, 95, 126}}},
    {31, {{250, 230, 230}, {254, 255, 255}, {30, 191, 253}}},
    {32, {{167, 140, 222}, {128, 255, 255}, {29, 128, 248}}},
    {33, {{172, 140, 58}, {129, 255, 0}, {1, 63, 246}}},
    {34, {{96, 168, 246}, {128, 0, 255}, {3, 95, 26}}},
    {35, {{86, 168, 246}, {128, 0, 255}, {3, 95, 5}}},
    {36, {{255, 255, 255}, {255, 255, 255}, {20, 170, 153}}},
    {37, {{6, 63, 213}, {1, 0, 0}, {0, 0, 0}}},
    {38, {{255, 255, 255}, {255, 255, 255}, {10, 128, 253}}},
    {39, {{21, 35, 25}, {1, 0, 0}, {0, 0, 0}}},
    {40, {{138, 145, 140}, {128, 255, 128}, {10, 85, 76}}},
    {41, {{131, 159, 234}, {128, 128, 255}, {5, 64, 126}}},
    {42, {{65, 209, 255}, {129, 255, 255}, {1, 84, 1}}},
    {43, {{205, 133, 180}, {129, 255, 255}, {0, 32, 248}}},
    {44, {{65, 199, 255}, {129, 0, 0}, {0, 0, 1}}},
    {45, {{205, 122, 53}, {129, 0, 0}, {0, 0, 247}}},
    {46, {{255, 255, 255}, {255, 255, 255}, {30, 191, 253}}},
    {47, {{4, 24, 24}, {0, 0, 0}, {0, 0, 0}}},
    {48, {{131, 146, 132}, {128, 128, 128}, {2, 83, 128}}},
    {49, {{204, 124, 54}, {128, 254, 0}, {0, 0, 247}}},
    {50, {{244, 208, 228}, {0, 255, 255}, {30, 63, 249}}},
    {51, {{200, 180, 250}, {128, 0, 255}, {10, 127, 3}}},
    {52, {{60, 100, 250}, {128, 255, 255}, {20, 64, 3}}},
    {53, {{60, 180, 30}, {128, 0, 0}, {20, 127, 250}}},
    {54, {{0, 80, 220}, {0, 0, 255}, {10, 63, 0}}},
};

// An opaque source over an opaque destination at full coverage gives exactly the mode's colour.
TEST(BlendModes, PixelSourceGivesEachModesFormula) {
  for (const Golden& golden : kGoldens) {
    for (int i = 0; i < 3; ++i) {
      const ArgbPixel source = Opaque(kSource[i]), destination = Opaque(kDestination[i]);
      ArgbPixel out = 0;
      GetSourceRowProc(golden.mode)(&source, 1, &destination, 1, nullptr, 0, &out, 1, 1, 1, 255,
                                    golden.mode);
      EXPECT_EQ(out, Opaque(golden.expected[i])) << "mode " << int(golden.mode) << " pair " << i;
    }
  }
}

// The per-pixel form and the constant-source rows give the same colours, except modes 18 to 22,
// which composite as normal there.
TEST(BlendModes, ConstantSourceAndPerPixelGiveEachModesFormula) {
  for (const Golden& golden : kGoldens) {
    for (int i = 0; i < 3; ++i) {
      const ArgbPixel source = Opaque(kSource[i]), destination = Opaque(kDestination[i]);
      const bool normalHere = golden.mode >= 18 && golden.mode <= 22;
      const ArgbPixel expected = normalHere ? source : Opaque(golden.expected[i]);
      ArgbPixel out = 0;
      GetConstSourceRowProc(golden.mode)(source, &destination, 1, nullptr, 0, &out, 1, 1, 1, 255,
                                         golden.mode);
      EXPECT_EQ(out, expected) << "mode " << int(golden.mode) << " pair " << i;
      EXPECT_EQ(BlendPixelByMode(source, destination, golden.mode) | 0xFF, expected)
          << "mode " << int(golden.mode) << " pair " << i;
    }
  }
}

// Partly transparent pixels, with mask and opacity together (one rounding of opacity x alpha x
// mask), an opaque source over a partly transparent destination, and a faint source over an opaque
// one: the whole separable blend of the pixel-source rows, worked out independently of this code.
// The luminance modes, tint and the table-driven soft modes each take a different route to it.
TEST(BlendModes, PartlyTransparentPixelsGolden) {
  struct Case {
    uint8_t mode;
    ArgbPixel source, destination;
    int32_t mask;  // -1: no mask
    uint8_t opacity;
    ArgbPixel expected;
  };
  auto px = [](uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return MakeArgbPixel(a, r, g, b); };
  const ArgbPixel s1 = px(200, 200, 100, 30), d1 = px(128, 60, 180, 250);
  const ArgbPixel s2 = px(255, 40, 220, 90), d2 = px(90, 230, 20, 140);
  const ArgbPixel s3 = px(77, 10, 64, 250), d3 = px(255, 20, 127, 3);
  const Case cases[] = {
      {11, s1, d1, 100, 180, px(155, 116, 157, 176)}, {11, s2, d2, -1, 255, px(255, 26, 197, 74)},
      {11, s3, d3, -1, 128, px(255, 25, 120, 29)},    {12, s1, d1, 100, 180, px(155, 86, 166, 209)},
      {12, s2, d2, -1, 255, px(255, 100, 153, 106)},  {12, s3, d3, -1, 128, px(255, 20, 127, 3)},
      {13, s1, d1, 100, 180, px(155, 115, 157, 178)}, {13, s2, d2, -1, 255, px(255, 26, 197, 74)},
      {13, s3, d3, -1, 128, px(255, 21, 120, 42)},    {14, s1, d1, 100, 180, px(155, 79, 161, 206)},
      {14, s2, d2, -1, 255, px(255, 116, 176, 124)},  {14, s3, d3, -1, 128, px(255, 19, 124, 3)},
      {29, s1, d1, 100, 180, px(155, 94, 161, 197)},  {29, s2, d2, -1, 255, px(255, 59, 200, 95)},
      {29, s3, d3, -1, 128, px(255, 19, 121, 27)},    {35, s1, d1, 100, 180, px(155, 89, 164, 210)},
      {35, s2, d2, -1, 255, px(255, 101, 154, 101)},  {35, s3, d3, -1, 128, px(255, 17, 122, 3)},
      {40, s1, d1, 100, 180, px(155, 98, 160, 192)},  {40, s2, d2, -1, 255, px(255, 74, 168, 96)},
      {40, s3, d3, -1, 128, px(255, 18, 121, 14)},    {41, s1, d1, 100, 180, px(155, 97, 162, 208)},
      {41, s2, d2, -1, 255, px(255, 88, 184, 94)},    {41, s3, d3, -1, 128, px(255, 18, 117, 22)},
  };
  for (const Case& c : cases) {
    const uint8_t maskByte = static_cast<uint8_t>(c.mask);
    ArgbPixel out = 0;
    GetSourceRowProc(c.mode)(&c.source, 1, &c.destination, 1, c.mask < 0 ? nullptr : &maskByte, 1,
                             &out, 1, 1, 1, c.opacity, c.mode);
    EXPECT_EQ(out, c.expected) << "mode " << int(c.mode) << std::hex << " source " << c.source;
  }
}

TEST(BlendModes, FormulaEdgeCases) {
  struct Case {
    uint8_t mode, s, d, expected;
  };
  const Case cases[] = {
      {kBlendColorDodge, 255, 0, 255}, {kBlendColorBurn, 0, 255, 0},
      {32, 255, 255, 2},               {32, 128, 128, 128},
      {kBlendLinearBurn, 128, 128, 1}, {47, 128, 128, 0},
      {kBlendInterpolation, 255, 255, 255},
      {kBlendHardMix, 100, 155, 255},  {kBlendHardMix, 100, 154, 0},
      {kBlendVividLight, 128, 0, 128}, {kBlendVividLight, 128, 255, 128},
  };
  for (const Case& c : cases) {
    const ArgbPixel s = MakeArgbPixel(255, c.s, c.s, c.s), d = MakeArgbPixel(255, c.d, c.d, c.d);
    ArgbPixel out = 0;
    GetSourceRowProc(c.mode)(&s, 1, &d, 1, nullptr, 0, &out, 1, 1, 1, 255, c.mode);
    EXPECT_EQ(PixelRed(out), c.expected) << int(c.mode) << " " << int(c.s) << " " << int(c.d);
  }
  // Tint leaves white alone and gives the source colour over black.
  const ArgbPixel source = MakeArgbPixel(255, 10, 200, 30);
  const ArgbPixel white = 0xFFFFFFFF, black = 0x000000FF;
  ArgbPixel out = 0;
  GetSourceRowProc(kBlendTint)(&source, 1, &white, 1, nullptr, 0, &out, 1, 1, 1, 255, kBlendTint);
  EXPECT_EQ(out, white);
  GetSourceRowProc(kBlendTint)(&source, 1, &black, 1, nullptr, 0, &out, 1, 1, 1, 255, kBlendTint);
  EXPECT_EQ(out, source);
}

TEST(BlendModes, LuminanceModesOverGrey) {
  const ArgbPixel grey = MakeArgbPixel(255, 90, 90, 90);
  const ArgbPixel colour = MakeArgbPixel(255, 200, 40, 120);
  for (uint8_t mode : {kBlendHue, kBlendSaturation, kBlendColor}) {
    ArgbPixel out = 0;
    GetSourceRowProc(mode)(&colour, 1, &grey, 1, nullptr, 0, &out, 1, 1, 1, 255, mode);
    const int lum = (4915 * PixelRed(out) + 9667 * PixelGreen(out) + 1802 * PixelBlue(out) + 8192) >> 14;
    EXPECT_NEAR(lum, 90, 1) << int(mode);
  }
  // Saturation from a grey source turns the destination grey at its own luminance (97 here).
  ArgbPixel out = 0;
  GetSourceRowProc(kBlendSaturation)(&grey, 1, &colour, 1, nullptr, 0, &out, 1, 1, 1, 255,
                                     kBlendSaturation);
  EXPECT_EQ(out, MakeArgbPixel(255, 97, 97, 97));
}

TEST(BlendModes, NamesForScripts) {
  std::set<int32_t> named;
  int count = 0;
  for (const BlendModeName* entry = kBlendModeNames; entry->name; ++entry, ++count) {
    named.insert(entry->value);
    EXPECT_EQ(BlendModeFromName(entry->name), entry->value);
    EXPECT_EQ(BlendModeToName(static_cast<uint8_t>(entry->value)), entry->name);
  }
  EXPECT_EQ(count, 46);
  EXPECT_EQ(named.size(), 46u);
  EXPECT_EQ(BlendModeToName(37), u"colorBurn");
  EXPECT_EQ(BlendModeFromName(u"softdodge"), 40);
  EXPECT_EQ(CodeOf([] { BlendModeToName(1); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { BlendModeToName(56); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { BlendModeFromName(u"colorburn"); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { BlendModeFromName(u"2"); }), kEBadParam);
}

// Mode bytes from documents and scripts: 56 and above would silently replace what lies beneath,
// and 16 would make every draw from pixels fail; both are refused where the byte comes in.
TEST(BlendModes, UnknownOrConstantOnlyModeBytesAreRefused) {
  for (int32_t bad : {-1, 16, 56, 57, 200, 255, 256})
    EXPECT_EQ(CodeOf([bad] { CheckElementBlendMode(bad); }), kEBadParam) << bad;
  for (int32_t good = 0; good < kBlendModeCount; ++good) {
    if (good == 16) continue;
    EXPECT_EQ(CheckElementBlendMode(good), good);
  }
}

TEST(BlendModes, Tables) {
  InitCompositingTables();
  const int32_t* curve = InterpolationCurve();
  EXPECT_EQ(curve[0], 0);
  EXPECT_EQ(curve[255], 128);
  EXPECT_EQ(curve[128], 64);  // 64 - 64 cos(128 pi / 255) = 64.39
  for (uint8_t mode = 34; mode <= 45; ++mode) EXPECT_NE(BlendLutPlane(mode), nullptr);
  EXPECT_EQ(BlendLutPlane(33), nullptr);
  EXPECT_EQ(BlendLutPlane(46), nullptr);
  // Plane entries are [source][destination]: dodge divides the destination, its inverse the
  // source.
  EXPECT_EQ(BlendLutPlane(36)[128 * 256 + 100], 201);
  EXPECT_EQ(BlendLutPlane(38)[100 * 256 + 128], 201);
  EXPECT_EQ(GetSourceRowProc(0) == &BlendRowsNormal || GetSourceRowProc(0) == &BlendRowsNormalVector,
            true);
}

// Dissolve decides at random only where the source is partly transparent.
TEST(BlendModes, DissolveDrawsOnlyForPartialAlpha) {
  const ArgbPixel d = MakeArgbPixel(255, 1, 2, 3);
  SeedDissolveRandom(1234);
  std::vector<ArgbPixel> first;
  for (int i = 0; i < 64; ++i) first.push_back(DissolvePixel(MakeArgbPixel(100, 9, 9, 9), d));
  SeedDissolveRandom(1234);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(DissolvePixel(MakeArgbPixel(255, 9, 9, 9), d), MakeArgbPixel(255, 9, 9, 9));
    ASSERT_EQ(DissolvePixel(MakeArgbPixel(0, 9, 9, 9), d), d);
  }
  std::set<ArgbPixel> seen;
  for (int i = 0; i < 64; ++i) {
    const ArgbPixel p = DissolvePixel(MakeArgbPixel(100, 9, 9, 9), d);
    ASSERT_EQ(p, first[i]) << "an opaque or transparent source drew a number";
    seen.insert(p);
  }
  EXPECT_EQ(seen, (std::set<ArgbPixel>{MakeArgbPixel(255, 9, 9, 9), d}));
}

// Regression: dissolve drew from one process-wide generator, so threads compositing at once
// raced on it and disturbed each other's sequences. Each thread now has its own.
TEST(BlendModes, DissolveGeneratorIsPerThread) {
  const ArgbPixel d = MakeArgbPixel(255, 1, 2, 3);
  auto run = [d](std::vector<ArgbPixel>& out) {
    SeedDissolveRandom(99);
    for (auto& p : out) p = DissolvePixel(MakeArgbPixel(128, 200, 0, 0), d);
  };
  std::vector<ArgbPixel> alone(20000);
  run(alone);
  std::vector<ArgbPixel> a(20000), b(20000);
  std::thread ta([&] { run(a); });
  std::thread tb([&] { run(b); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, alone);
  EXPECT_EQ(b, alone);
}

}  // namespace
