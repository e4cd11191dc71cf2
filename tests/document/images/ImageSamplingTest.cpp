// Point samplers over image snapshots and the source adapter that pairs two storages.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/ImageAdapters.h"

namespace {

constexpr ArgbPixel kRed = 0x0000FFFF;
constexpr ArgbPixel kBlue = 0xFF0000FF;
constexpr ArgbPixel kOutside = 0x12345600;

TEST(ImageSampling, SamplersAtFractionsAndTileBorders) {
  // Two columns across the tile border at x = 500.
  P<CDbImage> image = NewImageBuffer({0, 0, 1000, 4}, kRed);
  image->SetPixel(500, 1, kBlue);
  image->SetPixel(500, 2, kBlue);
  image->SetPixel(501, 1, kBlue);
  image->SetPixel(501, 2, kBlue);
  ImagePixelSnapshot snapshot(*image, kOutside);
  const int32_t at500 = 500 << 16;
  EXPECT_EQ(CDbImage::SampleNearest(at500 - 0x8000, 1 << 16, snapshot), kBlue);  // halves go up
  EXPECT_EQ(CDbImage::SampleNearest(at500 - 0x8001, 1 << 16, snapshot), kRed);
  EXPECT_EQ(CDbImage::SampleBilinear(499 << 16, 1 << 16, snapshot), kRed);  // p00
  EXPECT_EQ(CDbImage::SampleBilinear((499 << 16) | 0xFF00, 1 << 16, snapshot), kBlue);  // p10
  EXPECT_EQ(CDbImage::SampleBicubic(200 << 16, 1 << 16, snapshot), kRed);  // uniform area
  EXPECT_EQ(CDbImage::SampleBicubic(at500, 1 << 16, snapshot), kBlue);
  EXPECT_EQ(CDbImage::SampleNearest(-5 << 16, 0, snapshot), kOutside);

  P<CDbImage> clear = NewImageBuffer({0, 0, 8, 8}, NoPixelValue);
  ImagePixelSnapshot clearSnapshot(*clear, kOutside);
  EXPECT_EQ(CDbImage::SampleBicubic(3 << 16, 3 << 16, clearSnapshot), NoPixelValue);
}

// 16.16 positions near the top of the 32-bit range wrapped to negative coordinates and read a
// pixel 65536 columns away; the samplers now read the right pixel, and fixed-point positions
// that 16.16 cannot hold are refused.
TEST(ImageSampling, PositionsBeyond32767PixelsNeverWrap) {
  P<CDbImage> wide = NewImageBuffer({0, 0, 32770, 1}, kRed);
  wide->SetPixel(32768, 0, kBlue);
  ImagePixelSnapshot snapshot(*wide, kOutside);
  EXPECT_EQ(CDbImage::SampleNearest(INT32_MAX, 0, snapshot), kBlue);
  EXPECT_EQ(CDbImage::SampleBilinear(INT32_MAX & ~0xFFFF, 0, snapshot), kRed);
  EXPECT_EQ(CDbImage::ToSamplerFixed(2.5), 0x28000);
  EXPECT_THROW(CDbImage::ToSamplerFixed(40000.0), EBadParam);
  EXPECT_THROW(CDbImage::ToSamplerFixed(-40000.0), EBadParam);
}

TEST(ImageAdapters, BlendVisitsOnlyTheOverlapOncePerTilePair) {
  // A wide source and a tall destination: tiles are at most 500 wide / 250,000 pixels.
  CPixelBuffer source({0, 0, 600, 10}, kBlue);
  source.SetPixel(3, 3, kRed);  // one tile holds memory, the other stays uniform
  CPixelBuffer destination({0, 0, 10, 600}, NoPixelValue);
  struct Counter final : TPixelSourceDestinationProcessor {
    bool Process(const IntRect& part, const uint32_t*, int32_t, bool constant, uint32_t,
                 uint32_t* d, int32_t) override {
      ++calls;
      pixels += (part.right - part.left) * (part.bottom - part.top);
      constants += constant;
      *d = kRed;
      return true;
    }
    int calls = 0, pixels = 0, constants = 0;
  } counter;
  RunAdapter({-10, -10, 700, 700}, source, destination, counter);
  EXPECT_EQ(counter.pixels, 100);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.constants, 0);

  // A uniform source tile arrives as a constant.
  CPixelBuffer uniform({0, 0, 4, 4}, kBlue);
  RunAdapter({0, 0, 4, 4}, uniform, destination, counter);
  EXPECT_EQ(counter.constants, 1);

  // Into caller memory.
  uint32_t memory[4] = {};
  TPtrAdapter<uint32_t> target({2, 2, 4, 4}, memory, 8);
  StBlendPixelsSrcNoMask over(255, kBlendNormal);
  RunAdapter({0, 0, 10, 10}, uniform, target, over);
  EXPECT_EQ(memory[0], kBlue);
  EXPECT_EQ(memory[3], kBlue);
}

TEST(ImageAdapters, CompareAndComponentProcessors) {
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  image->SetPixel(1, 1, kRed);
  P<CDbMask> mask = NewDbMask({1, 1, 2, 2}, 255);
  StCompareMaskProcessor same(*mask);
  image->ProcessPixels({0, 0, 4, 4}, same);
  EXPECT_TRUE(same.equal);
  mask->SetValue(1, 1, 254);
  StCompareMaskProcessor different(*mask);
  image->ProcessPixels({0, 0, 4, 4}, different);
  EXPECT_FALSE(different.equal);

  // Grey times alpha: pure green 182, white 255, transparent 0 whatever its colour.
  P<CDbImage> colours = NewImageBuffer({0, 0, 3, 1}, 0x00FF00FF);
  colours->SetPixel(1, 0, 0xFFFFFFFF);
  colours->SetPixel(2, 0, 0xFFFFFF00);
  P<CDbMask> grey = NewDbMask({0, 0, 3, 1}, 9);
  StCopyComponentProcessor copy(-1, grey);
  colours->ProcessPixels({0, 0, 3, 1}, copy);
  EXPECT_EQ(grey->ValueAt(0, 0), 182);
  EXPECT_EQ(grey->ValueAt(1, 0), 255);
  EXPECT_EQ(grey->ValueAt(2, 0), 0);

  P<CDbMask> merged = NewDbMask({0, 0, 3, 1}, 9);
  StSetCompsFromMergedProcessor fromMerged(*colours, NoPixelValue, -1);
  merged->ProcessReadWrite({0, 0, 3, 1}, fromMerged);
  EXPECT_EQ(merged->ValueAt(0, 0), 182);
}

}  // namespace
