#include "document/services/SwatchPreviews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "document/pixels/Compositing.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0x0000FFFF;
constexpr uint32_t kUntouched = 0x12345678;

TFillParms HardFill() { return TFillParms{}; }

TBrushParms Round(uint16_t diameter) {
  TBrushParms parms = DefaultBrushParms();
  parms.tipDiameter = diameter;
  parms.antiAliased = 0;
  return parms;
}

// The rows and columns that hold a pixel other than the background, inside the area.
IntRect InkBounds(const CDbImage& image, const IntRect& area, uint32_t background) {
  IntRect ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      if (image.GetPixel(x, y) != background) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}

}  // namespace

TEST(FillSwatch, FillsTheRectangleOverTheBackgroundPixelByPixel) {
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 8, 6}, kUntouched);
  DrawFillSwatch(image.get(), HardFill(), nullptr, kRed, FloatRect{1, 1, 7, 5}, true, true, false);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
      EXPECT_EQ(image->GetPixel(x, y), inside ? kRed : kUntouched) << x << "," << y;
    }
}

TEST(FillSwatch, ATranslucentFillShowsOverOpaqueBlackOnATransparentImage) {
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 4, 4}, NoPixelValue);
  const uint32_t halfWhite = 0xFFFFFF80;
  DrawFillSwatch(image.get(), HardFill(), nullptr, halfWhite, FloatRect{0, 0, 4, 4}, true, true, false);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const uint32_t pixel = image->GetPixel(x, y);
      EXPECT_EQ(PixelAlpha(pixel), 255) << "opaque over the black background";
      EXPECT_NEAR(PixelRed(pixel), 128, 1);
      EXPECT_EQ(PixelRed(pixel), PixelGreen(pixel));
      EXPECT_EQ(PixelRed(pixel), PixelBlue(pixel));
    }
}

TEST(FillSwatch, ASilhouettePaintsTheContrastingColourWhereTheFillIsLight) {
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 5, 3}, kBlack);
  DrawFillSwatch(image.get(), HardFill(), nullptr, kWhite, FloatRect{0, 0, 4, 3}, true, false, true);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(image->GetPixel(x, y), x < 4 ? kWhite : kBlack) << x << "," << y;
  // A black fill has no luminance: its silhouette paints nothing.
  P<CDbImage> dark = NewImageBuffer(IntRect{0, 0, 4, 3}, kUntouched);
  DrawFillSwatch(dark.get(), HardFill(), nullptr, kBlack, FloatRect{0, 0, 4, 3}, false, false, true);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(dark->GetPixel(x, y), kUntouched);
}

TEST(StrokeSwatch, AThinStrokeRunsAcrossTheMiddleOnTheBackground) {
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 24, 12}, kUntouched);
  DrawStrokeSwatch(image.get(), Round(2), nullptr, kRed, FloatRect{2, 2, 22, 10}, false);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const uint32_t pixel = image->GetPixel(x, y);
      const bool inside = x >= 2 && x < 22 && y >= 2 && y < 10;
      if (!inside) EXPECT_EQ(pixel, kUntouched) << x << "," << y;
      else EXPECT_TRUE(pixel == kWhite || pixel == kRed) << x << "," << y;
    }
  const IntRect ink = InkBounds(*image, IntRect{2, 2, 22, 10}, kWhite);
  EXPECT_LE(ink.top, 6);
  EXPECT_GE(ink.bottom, 6);
  EXPECT_LE(ink.bottom - ink.top, 3);
  EXPECT_GE(ink.right - ink.left, 16) << "the stroke spans the swatch";
}

TEST(StrokeSwatch, ATooLargeStrokeIsFittedIntoTheSwatch) {
  // A 30-pixel tip in a 10-pixel-high swatch: thinned until it fits, moved in until it fits.
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 40, 10}, kUntouched);
  DrawStrokeSwatch(image.get(), Round(30), nullptr, kRed, FloatRect{0, 0, 40, 10}, true);
  const IntRect ink = InkBounds(*image, IntRect{0, 0, 40, 10}, kBlack);
  ASSERT_LT(ink.left, ink.right) << "something was drawn";
  EXPECT_LT(ink.bottom - ink.top, 10) << "thinned below the full height";
  EXPECT_GT(ink.left, 0) << "moved in from the left edge";
  EXPECT_LT(ink.right, 40) << "moved in from the right edge";
}
