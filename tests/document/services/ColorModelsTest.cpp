#include "document/services/ColorModels.h"

#include <gtest/gtest.h>

#include "document/pixels/WebSafeLevels.h"

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return (b << 24) | (g << 16) | (r << 8) | a;
}

TEST(ColorModels, HslOfPrimariesAndBack) {
  double h, l, s;
  RgbToHsl(255, 0, 0, &h, &l, &s);
  EXPECT_DOUBLE_EQ(0, h);
  EXPECT_DOUBLE_EQ(127.5, l);
  EXPECT_DOUBLE_EQ(255, s);
  RgbToHsl(0, 0, 255, &h, &l, &s);
  EXPECT_NEAR(170, h, 1e-9);  // 240 degrees
  double r, g, b;
  HslToRgb(170, 127.5, 255, &r, &g, &b);
  EXPECT_NEAR(0, r, 1e-9);
  EXPECT_NEAR(0, g, 1e-9);
  EXPECT_NEAR(255, b, 1e-9);
  // Every packed colour survives the round trip within the truncation of the packed forms (a hue
  // step of 1/255 turn moves a saturated channel by up to six).
  for (uint32_t color : {Rgba(12, 200, 99), Rgba(250, 250, 3, 7), Rgba(128, 128, 128), Rgba(1, 0, 254)}) {
    const uint32_t back = PackedHslToRgb(PackedRgbToHsl(color));
    EXPECT_EQ(color & 0xFF, back & 0xFF);
    for (int shift = 8; shift <= 24; shift += 8)
      EXPECT_NEAR(static_cast<int>((color >> shift) & 0xFF), static_cast<int>((back >> shift) & 0xFF), 6) << color;
  }
  EXPECT_EQ(0xFFu, PackedRgbToHsl(Rgba(10, 20, 30)) & 0xFF);
}

TEST(ColorModels, HsvSectorsAndTheWrapAtHue255) {
  double r0, g0, b0, r1, g1, b1;
  HsvToRgb(0, 200, 180, &r0, &g0, &b0);
  HsvToRgb(255, 200, 180, &r1, &g1, &b1);
  EXPECT_DOUBLE_EQ(r0, r1);
  EXPECT_DOUBLE_EQ(g0, g1);
  EXPECT_DOUBLE_EQ(b0, b1);
  EXPECT_DOUBLE_EQ(180, r1);
  EXPECT_DOUBLE_EQ((255 - 200) * 180 / 255.0, b1);
  EXPECT_EQ(Rgba(0, 255, 0), PackedHsvToRgb(PackedRgbToHsv(Rgba(0, 255, 0))));
  double h, s, v;
  RgbToHsv(0, 0, 255, &h, &s, &v);
  EXPECT_DOUBLE_EQ(170, h);
  EXPECT_DOUBLE_EQ(255, s);
  EXPECT_DOUBLE_EQ(255, v);
}

TEST(ColorModels, WholeDegreeHues) {
  EXPECT_EQ(Rgba(255, 0, 0, 9), HsvDegreesToColor(0, 255, 255, 9));
  EXPECT_EQ(HsvDegreesToColor(0, 255, 200, 255), HsvDegreesToColor(360, 255, 200, 255));
  EXPECT_EQ(HsvDegreesToColor(0, 255, 200, 255), HsvDegreesToColor(1000, 255, 200, 255));
  EXPECT_EQ(Rgba(77, 77, 77), HsvDegreesToColor(123, 0, 77, 255));
  EXPECT_EQ(Rgba(0, 0, 255), HsvDegreesToColor(240, 255, 255, 255));
  for (int degrees : {0, 59, 60, 120, 200, 300, 359})
    EXPECT_NEAR(degrees, HueDegreesOfColor(HsvDegreesToColor(degrees, 255, 255, 255)), 2) << degrees;
  EXPECT_EQ(0, HueDegreesOfColor(Rgba(90, 90, 90)));
  EXPECT_EQ(0, HueDegreesOfColor(Rgba(0, 0, 0)));
}

TEST(WebSafe, SnapsToTheNearestStepOf0x33) {
  struct Case {
    uint32_t value, level;
  };
  const Case cases[] = {{0, 0},     {25, 0},     {26, 51},   {51, 51},   {76, 51},   {77, 102},
                        {127, 102}, {128, 153},  {178, 153}, {179, 204}, {229, 204}, {230, 255}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint32_t color = Rgba(c.value, c.value, c.value, 0x42);
    EXPECT_EQ(c.value % 51 != 0, SnapToWebSafeColor(color));
    EXPECT_EQ(Rgba(c.level, c.level, c.level, 0x42), color);
  }
  uint32_t mixed = Rgba(0x33, 0x66, 0x34);
  EXPECT_TRUE(IsNotWebSafeColor(mixed));
  EXPECT_TRUE(SnapToWebSafeColor(mixed));
  EXPECT_EQ(Rgba(0x33, 0x66, 0x33), mixed);
  EXPECT_FALSE(IsNotWebSafeColor(Rgba(0xCC, 0xFF, 0x00, 0x10)));
}

TEST(WebSafe, DitherPatternsPickTwoLevelsPerChannel) {
  struct Case {
    uint32_t value, a, b;
  };
  const Case cases[] = {{12, 0, 0}, {13, 0, 51}, {38, 0, 51}, {39, 51, 51}, {242, 204, 255}, {243, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint32_t out[4];
    GetWebSafeDitherPattern(Rgba(c.value, 0, 255, 0x80), out, false);
    EXPECT_EQ(Rgba(c.a, 0, 255, 0x80), out[0]);
    EXPECT_EQ(Rgba(c.b, 0, 255, 0x80), out[1]);
    EXPECT_EQ(out[1], out[2]);
    EXPECT_EQ(out[0], out[3]);
  }
  uint32_t snapped[4];
  GetWebSafeDitherPattern(Rgba(40, 40, 40), snapped, true);
  for (uint32_t entry : snapped) EXPECT_EQ(Rgba(51, 51, 51), entry);
}

TEST(WebSafe, AveragesOnlyOpaqueEntries) {
  const uint32_t translucent[4] = {Rgba(9, 9, 9, 254), Rgba(9, 9, 9, 254), Rgba(9, 9, 9, 254), Rgba(9, 9, 9, 254)};
  EXPECT_EQ(0x000000FFu, AverageOpaqueColors(translucent, false));
  const uint32_t pattern[4] = {Rgba(0, 51, 0), Rgba(51, 102, 0), Rgba(51, 102, 0, 0), Rgba(51, 0, 0)};
  EXPECT_EQ(Rgba(34, 51, 0), AverageOpaqueColors(pattern, false));  // 102 / 3 = 34, 153 / 3 = 51
  EXPECT_EQ(Rgba(26, 26, 0), AverageOpaqueColors(pattern, true));   // 25.5 rounds away from zero
}

TEST(WebSafe, NearWhiteAndBlack) {
  EXPECT_TRUE(IsNearWhite(Rgba(224, 255, 230)));
  EXPECT_FALSE(IsNearWhite(Rgba(223, 255, 230)));
  EXPECT_TRUE(IsNearBlack(Rgba(63, 0, 10)));
  EXPECT_FALSE(IsNearBlack(Rgba(64, 0, 10)));
  EXPECT_EQ(0xDFDFDFFFu, ClampNearWhite(Rgba(255, 255, 255, 0)));
  EXPECT_EQ(Rgba(1, 2, 3, 4), ClampNearWhite(Rgba(1, 2, 3, 4)));
}

}  // namespace
