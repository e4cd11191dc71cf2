// Building 8-bit palettes: the fixed system tables, and adaptive palettes that land on the
// image's own colours, keep locked colours and leave room for the transparent entry.

#include <gtest/gtest.h>

#include <set>

#include "document/pixels/CDb8BitImage.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}

P<CDb8BitImage> ImageOf(std::initializer_list<uint32_t> colours, int32_t repeat) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage(
      {0, 0, static_cast<int32_t>(colours.size()) * repeat, 3}, nullptr);
  int32_t x = 0;
  for (uint32_t c : colours)
    for (int32_t k = 0; k < repeat; ++k, ++x)
      for (int32_t y = 0; y < 3; ++y) image->GetPixelBuffer().SetPixel(x, y, c);
  return image;
}

std::set<uint32_t> PaletteOf(const CDb8BitImage& image) {
  std::set<uint32_t> colours;
  for (int32_t i = 0; i < image.mCount; ++i) colours.insert(image.mPalette[static_cast<size_t>(i)].color);
  return colours;
}

TEST(CDb8BitImageBuilding, SystemPalettesHaveTheirFixedEntries) {
  uint32_t mac[256];
  CDb8BitImage::FillSystemPalette(4, mac);
  EXPECT_EQ(mac[0], Rgb(255, 255, 255));
  EXPECT_EQ(mac[214], Rgb(0, 0, 51));
  EXPECT_EQ(mac[215], Rgb(238, 0, 0));
  EXPECT_EQ(mac[245], Rgb(238, 238, 238));
  EXPECT_EQ(mac[255], Rgb(0, 0, 0));
  EXPECT_EQ(std::set<uint32_t>(mac, mac + 256).size(), 256u);

  uint32_t windows[256];
  CDb8BitImage::FillSystemPalette(5, windows);
  EXPECT_EQ(windows[0], Rgb(0, 0, 0));
  EXPECT_EQ(windows[8], Rgb(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(windows[255], Rgb(255, 255, 255));
}

TEST(CDb8BitImageBuilding, AdaptivePaletteLandsOnTheImageColours) {
  const uint32_t a = Rgb(10, 200, 90), b = Rgb(250, 20, 20), c = Rgb(30, 30, 240),
                 d = Rgb(128, 128, 128);
  // At 64 colours the quantiser works at 5 bits, close enough for the web-snap pass to move each
  // entry onto the image colour it stands for.
  P<CDb8BitImage> image = ImageOf({a, b, c, d}, 5);
  image->BuildAdaptivePalette(64, nullptr, 0, 0);
  EXPECT_EQ(PaletteOf(*image), (std::set<uint32_t>{a, b, c, d}));
  ColorIndexCache cache;
  for (uint32_t colour : {a, b, c, d})
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->MapColor(colour, cache))].color, colour);
}

TEST(CDb8BitImageBuilding, AdaptivePaletteSnapsNearWebColours) {
  // 2 from a web value: snapped even without web snapping asked for.
  P<CDb8BitImage> image = ImageOf({Rgb(53, 100, 202), Rgb(250, 250, 250)}, 4);
  image->BuildAdaptivePalette(64, nullptr, 0, 0);
  EXPECT_EQ(PaletteOf(*image), (std::set<uint32_t>{Rgb(51, 102, 204), Rgb(250, 250, 250)}));
}

TEST(CDb8BitImageBuilding, LockedColourIsKeptExactlyAndLocked) {
  P<CDb8BitImage> image = ImageOf({Rgb(200, 10, 10), Rgb(10, 200, 10)}, 4);
  const uint32_t locked[] = {Rgb(0, 0, 250)};
  image->BuildAdaptivePalette(64, locked, 1, 0);
  const std::set<uint32_t> palette = PaletteOf(*image);
  EXPECT_EQ(palette, (std::set<uint32_t>{Rgb(0, 0, 250), Rgb(200, 10, 10), Rgb(10, 200, 10)}));
  int32_t lockedEntries = 0;
  for (int32_t i = 0; i < image->mCount; ++i) lockedEntries += image->mPalette[static_cast<size_t>(i)].locked;
  EXPECT_EQ(lockedEntries, 1);
}

TEST(CDb8BitImageBuilding, IndexAlphaPaletteLeavesTheLastSlotForTransparency) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 64, 64}, nullptr);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) image->GetPixelBuffer().SetPixel(x, y, Rgb(x * 4, y * 4, (x ^ y) * 4));
  image->mTransparencyKind = kTransparencyIndexAlpha;
  image->mMatteColor = Rgb(1, 2, 3, 0xFF);
  image->BuildAdaptivePalette(256, nullptr, 0, 0);
  ASSERT_LE(image->mCount, 255);
  ASSERT_GT(image->mCount, 200);
  EXPECT_EQ(image->mPalette[static_cast<size_t>(image->mCount)].color, Rgb(1, 2, 3, 0));
  // Every pixel finds a close entry.
  ColorIndexCache cache(64);
  int64_t error = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t p = image->GetPixelBuffer().GetPixel(x, y);
      const uint32_t q = image->mPalette[static_cast<size_t>(image->MapColor(p, cache))].color;
      for (int shift : {8, 16, 24}) {
        const int32_t delta = int32_t((p >> shift) & 0xFF) - int32_t((q >> shift) & 0xFF);
        error += delta * delta;
      }
    }
  EXPECT_LT(error / (64 * 64 * 3), 100);
}

TEST(CDb8BitImageBuilding, AlphaPaletteStartsTransparentAndRisesInAlpha) {
  const uint32_t red = Rgb(250, 20, 20), blue = Rgb(20, 20, 250);
  P<CDb8BitImage> image = ImageOf({red, Rgb(250, 20, 20, 128), Rgb(250, 20, 20, 128), blue,
                                   Rgb(20, 20, 250, 0), Rgb(20, 20, 250, 255)},
                                  2);
  image->BuildAlphaPalette(256, 15, nullptr, 0, 0);
  EXPECT_EQ(image->mTransparencyKind, kTransparencyRgba);
  EXPECT_EQ(image->mAlphaLevels, 15);
  ASSERT_GE(image->mCount, 3);
  EXPECT_EQ(image->mPalette[0].color, Rgb(255, 255, 255, 0));
  for (int32_t i = 1; i < image->mCount; ++i)
    EXPECT_LE(image->mPalette[static_cast<size_t>(i - 1)].color & 0xFF,
              image->mPalette[static_cast<size_t>(i)].color & 0xFF);
  // Level 8 of 15 for alpha 128: (8 x 255 + 6) / 15 = 136.
  EXPECT_TRUE(PaletteOf(*image).count(Rgb(250, 20, 20, 136)));
  EXPECT_TRUE(PaletteOf(*image).count(Rgb(20, 20, 250, 255)));
}

}  // namespace
