#include "document/services/ColorRamps.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "document/services/ColorModels.h"

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return b << 24 | g << 16 | r << 8 | 0xFF; }

P<CDbImage> Canvas(int32_t width, int32_t height) {
  return NewImageBuffer(IntRect{0, 0, width, height}, 0x12345600);
}

}  // namespace

TEST(ColorRamp, GreyFallsFromWhiteAcrossEveryRow) {
  P<CDbImage> image = Canvas(5, 3);
  PaintColorRamp(image.get(), nullptr, kGreyRamp);
  // Step 255 / 5 = 51: 255, 204, 153, 102, 51.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      const uint32_t level = 255 - 51 * x;
      EXPECT_EQ(image->GetPixel(x, y), Rgb(level, level, level)) << x << "," << y;
    }
}

TEST(ColorRamp, ColorFieldRunsHueAcrossSaturationThenValueDown) {
  P<CDbImage> image = Canvas(4, 4);
  PaintColorRamp(image.get(), nullptr, kColorFieldRamp);
  // Row 0 has saturation 0: white all along.
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->GetPixel(x, 0), Rgb(255, 255, 255));
  // Saturation rises by 255 / 2 per row over the first half, then value falls by the same step.
  const double hueStep = 255.0 / 4;
  const struct {
    int32_t y;
    uint32_t saturation, value;
  } rows[] = {{1, 127, 255}, {2, 255, 255}, {3, 255, 127}};
  for (const auto& row : rows)
    for (int32_t x = 0; x < 4; ++x) {
      const auto hue = static_cast<uint32_t>(hueStep * x);
      EXPECT_EQ(image->GetPixel(x, row.y), PackedHsvToRgb(row.saturation << 24 | row.value << 16 | hue << 8 | 0xFF))
          << x << "," << row.y;
    }
  EXPECT_EQ(image->GetPixel(0, 2), Rgb(255, 0, 0)) << "full saturation at hue 0 is red";
}

TEST(ColorRamp, WebSafeFieldHoldsOnlyMultiplesOf51) {
  P<CDbImage> image = Canvas(16, 10);
  PaintColorRamp(image.get(), nullptr, kWebSafeColorFieldRamp);
  P<CDbImage> plain = Canvas(16, 10);
  PaintColorRamp(plain.get(), nullptr, kColorFieldRamp);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const uint32_t pixel = image->GetPixel(x, y);
      EXPECT_EQ(pixel & 0xFF, 0xFFu);
      for (int shift : {8, 16, 24}) {
        const uint32_t level = (pixel >> shift) & 0xFF;
        EXPECT_EQ(level % 51, 0u) << x << "," << y;
        const auto unsnapped = static_cast<int32_t>((plain->GetPixel(x, y) >> shift) & 0xFF);
        EXPECT_LE(std::abs(unsnapped - static_cast<int32_t>(level)), 25) << "snapped to the nearest level";
      }
    }
}

TEST(ColorRamp, OtherKindsLeaveTheImageAlone) {
  for (int32_t kind : {-1, 3, 99}) {
    P<CDbImage> image = Canvas(3, 3);
    PaintColorRamp(image.get(), nullptr, kind);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(image->GetPixel(x, y), 0x12345600u);
  }
  PaintColorRamp(nullptr, nullptr, kGreyRamp);
}

TEST(ColorRamp, ASingleRowImageIsPainted) {
  P<CDbImage> image = Canvas(2, 1);
  PaintColorRamp(image.get(), nullptr, kColorFieldRamp);
  EXPECT_EQ(image->GetPixel(0, 0), Rgb(255, 255, 255));
}
