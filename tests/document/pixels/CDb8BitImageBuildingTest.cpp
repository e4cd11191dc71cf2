// Building 8-bit palettes: the fixed system tables, and adaptive palettes that land on the
// image's own colours, keep locked colours and leave room for the transparent entry.

#include <gtest/gtest.h>

#include <set>

#include "base/CKpDict.h"
#include "document/images/CDbImagePixelEnumerator.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/services/CExportOptions.h"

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
  image->BuildAdaptivePalette(64, nullptr, 0, CDb8BitImage::kWebSnapOff);
  EXPECT_EQ(PaletteOf(*image), (std::set<uint32_t>{a, b, c, d}));
  // The entries moved by a few levels only: the lookup follows them instead of being dropped,
  // and still maps each colour to its own entry.
  ASSERT_TRUE(image->mHasher);
  ColorIndexCache cache;
  for (uint32_t colour : {a, b, c, d})
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->MapColor(colour, cache))].color, colour);
}

TEST(CDb8BitImageBuilding, AdaptivePaletteSnapsNearWebColours) {
  // (53, 100, 202) lies 2 from a web value on every channel, (250, 250, 250) lies 5 from white.
  const uint32_t near = Rgb(53, 100, 202), light = Rgb(250, 250, 250);
  const struct {
    int32_t tolerance;
    std::set<uint32_t> palette;
  } cases[] = {
      // Without web snapping asked for, colours within 3 are snapped all the same.
      {CDb8BitImage::kWebSnapOff, {Rgb(51, 102, 204), light}},
      // Asked for, half the tolerance counts: 0 and 1 snap nothing, 12 snaps both.
      {0, {near, light}},
      {1, {near, light}},
      {6, {Rgb(51, 102, 204), light}},
      {12, {Rgb(51, 102, 204), Rgb(255, 255, 255)}},
  };
  for (const auto& c : cases) {
    P<CDb8BitImage> image = ImageOf({near, light}, 4);
    image->BuildAdaptivePalette(64, nullptr, 0, c.tolerance);
    EXPECT_EQ(PaletteOf(*image), c.palette) << "tolerance " << c.tolerance;
  }
}

TEST(CDb8BitImageBuilding, EntryNearTheFeederBackgroundBecomesTheBackground) {
  // An element feeder's bands are filled with opaque white: the entry standing for the near-white
  // pixels (RGB distance 75) becomes white; the far colours stay as they are.
  const uint32_t nearWhite = Rgb(250, 250, 250), blue = Rgb(10, 100, 200), red = Rgb(200, 30, 30);
  P<CDbImage> element = NewImageBuffer(IntRect{0, 0, 6, 2}, 0);
  for (int32_t x = 0; x < 6; ++x)
    for (int32_t y = 0; y < 2; ++y)
      element->SetPixel(x, y, x < 2 ? nearWhite : x < 4 ? blue : red);
  P<CPixelFeeder> feeder = NewPixelFeeder(element.get());
  ASSERT_EQ(feeder->GetBackground(), Rgb(255, 255, 255));
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 6, 2}, feeder.get());
  image->BuildAdaptivePalette(64, nullptr, 0, CDb8BitImage::kWebSnapOff);
  EXPECT_EQ(PaletteOf(*image), (std::set<uint32_t>{Rgb(255, 255, 255), blue, red}));
}

TEST(CDb8BitImageBuilding, LockedColourIsKeptExactlyAndLocked) {
  P<CDb8BitImage> image = ImageOf({Rgb(200, 10, 10), Rgb(10, 200, 10)}, 4);
  const uint32_t locked[] = {Rgb(0, 0, 250)};
  image->BuildAdaptivePalette(64, locked, 1, CDb8BitImage::kWebSnapOff);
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
  image->BuildAdaptivePalette(256, nullptr, 0, CDb8BitImage::kWebSnapOff);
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
  image->BuildAlphaPalette(256, 15, nullptr, 0, CDb8BitImage::kWebSnapOff);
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

// Width n x 1, pixel k of colour k*step grey-ish (distinct, distinct luminance).
P<CDb8BitImage> DistinctColours(int32_t n) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, n, 1}, nullptr);
  for (int32_t k = 0; k < n; ++k)
    image->GetPixelBuffer().SetPixel(k, 0, Rgb(static_cast<uint32_t>(k % 256),
                                              static_cast<uint32_t>(k / 256 * 40), 7));
  return image;
}

TEST(CDb8BitImageBuilding, BuildPaletteMakesEachFixedKind) {
  struct Case {
    int32_t kind;
    int16_t size;
    int16_t levels;
    int32_t transparency;
    int32_t expectCount;
    uint32_t expectFirst;
    int32_t expectTransparency;
  };
  const Case cases[] = {
      {2, 128, 3, kTransparencyNone, 27, Rgb(255, 255, 255), kTransparencyNone},
      {3, 16, 0, kTransparencyNone, 16, Rgb(255, 255, 255), kTransparencyNone},
      {3, 16, 0, kTransparencyIndexAlpha, 15, Rgb(255, 255, 255), kTransparencyIndexAlpha},
      // No room for an added entry: plain index transparency on the entry nearest the matte.
      {4, 256, 0, kTransparencyIndexAlpha, 256, Rgb(255, 255, 255, 0), kTransparencyIndex},
      {5, 256, 0, kTransparencyNone, 256, Rgb(0, 0, 0), kTransparencyNone},
      {7, 256, 0, kTransparencyNone, 216, Rgb(255, 255, 255), kTransparencyNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    P<CDb8BitImage> image = ImageOf({Rgb(1, 2, 3)}, 2);
    image->mMatteColor = Rgb(255, 255, 255, 0);
    CExportOptions options;
    options.paletteKind = c.kind;
    options.paletteSize = c.size;
    options.colorLevels = c.levels;
    options.transparencyKind = c.transparency;
    image->BuildPalette(options, nullptr);
    EXPECT_EQ(image->mCount, c.expectCount);
    EXPECT_EQ(image->mPalette[0].color, c.expectFirst);
    EXPECT_EQ(options.entryCount, c.expectCount);
    EXPECT_EQ(options.colors[0], c.expectFirst);
    EXPECT_EQ(options.transparencyKind, c.expectTransparency);
    EXPECT_TRUE(options.colorListWritten);
    EXPECT_LE(options.paletteSize, std::max<int32_t>(c.expectCount, c.size));
  }
}

TEST(CDb8BitImageBuilding, ExactPaletteUpTo256ColoursAndAdaptiveBeyond) {
  for (int32_t n : {3, 256}) {
    SCOPED_TRACE(n);
    P<CDb8BitImage> image = DistinctColours(n);
    CExportOptions options;
    options.paletteKind = 6;
    image->BuildPalette(options, nullptr);
    ASSERT_EQ(image->mCount, n);
    EXPECT_EQ(options.paletteKind, 6);
    EXPECT_EQ(options.paletteSize, n);  // cut down from 256 to what is used
    EXPECT_EQ(PaletteOf(*image).size(), static_cast<size_t>(n));
    for (int32_t i = 1; i < n; ++i)
      EXPECT_GE(Luminance709(image->mPalette[static_cast<size_t>(i - 1)].color),
                Luminance709(image->mPalette[static_cast<size_t>(i)].color));
  }
  P<CDb8BitImage> image = DistinctColours(257);
  CExportOptions options;
  options.paletteKind = 6;
  image->BuildPalette(options, nullptr);
  EXPECT_EQ(options.paletteKind, 1);
  EXPECT_EQ(options.paletteSize, 256);
  EXPECT_TRUE(image->mAdaptiveFlag);
  EXPECT_GT(image->mCount, 2);
  EXPECT_LE(image->mCount, 256);
}

TEST(CDb8BitImageBuilding, ExactPaletteTakesLockedColoursAndLeavesTheMatteSlot) {
  P<CDb8BitImage> image = ImageOf({Rgb(10, 20, 30), Rgb(200, 100, 50)}, 1);
  image->mTransparencyKind = kTransparencyIndexAlpha;
  image->mMatteColor = Rgb(1, 1, 1, 0x80);
  CExportOptions options;
  options.entryCount = 1;
  options.colors[0] = Rgb(0, 0, 255);
  options.colorRecords[0].locked = 1;
  ASSERT_TRUE(image->BuildExactPalette(options));
  ASSERT_EQ(image->mCount, 3);
  EXPECT_EQ(PaletteOf(*image),
            (std::set<uint32_t>{Rgb(10, 20, 30), Rgb(200, 100, 50), Rgb(0, 0, 255)}));
  EXPECT_EQ(image->mPalette[3].color, Rgb(1, 1, 1, 0));
}

TEST(CDb8BitImageBuilding, ValidOptionsPaletteIsTakenAsItStands) {
  P<CDb8BitImage> image = ImageOf({Rgb(1, 2, 3)}, 1);
  CExportOptions options;
  options.paletteKind = 1;
  options.paletteValid = 1;
  options.entryCount = 2;
  options.colors[0] = Rgb(9, 8, 7, 0);
  options.colors[1] = Rgb(6, 5, 4);
  image->BuildPalette(options, nullptr);
  ASSERT_EQ(image->mCount, 2);
  EXPECT_EQ(image->mPalette[0].color, Rgb(9, 8, 7));
  EXPECT_TRUE(image->mExtendedFlag);
  EXPECT_FALSE(image->mAdaptiveFlag);
}

TEST(CDb8BitImageBuilding, ReservedBlackAndWhiteAreNotLeftLocked) {
  P<CDb8BitImage> image =
      ImageOf({Rgb(200, 10, 10), Rgb(10, 200, 10), Rgb(10, 10, 200), Rgb(120, 120, 0)}, 4);
  CExportOptions options;
  options.formatKind = kExportCustom;  // reserves black and white without web snapping
  options.paletteKind = 1;
  options.paletteSize = 8;
  image->BuildPalette(options, nullptr);
  const std::set<uint32_t> colours = PaletteOf(*image);
  EXPECT_TRUE(colours.count(Rgb(255, 255, 255)));
  EXPECT_TRUE(colours.count(Rgb(0, 0, 0)));
  EXPECT_GE(colours.size(), 6u);  // the image's four colours keep their own entries
  for (int32_t k = 0; k < options.entryCount; ++k)
    EXPECT_FALSE(options.colorRecords[static_cast<size_t>(k)].locked);
  EXPECT_TRUE(options.paletteValid == 0);
}

TEST(CDb8BitImageBuilding, RebuildAppliesEditsAndInvalidatesTheOptionsPalette) {
  P<CDb8BitImage> image = ImageOf({Rgb(1, 2, 3)}, 1);
  CExportOptions options;
  options.paletteKind = 7;
  options.paletteValid = 1;
  options.entryCount = 3;
  options.colors = {};
  options.colors[0] = Rgb(255, 255, 255);
  options.colors[1] = Rgb(0, 0, 0);
  options.colors[2] = Rgb(51, 51, 51);
  options.colorRecords[1].modified = 1;
  options.colorRecords[1].newColorValue = Rgb(7, 7, 7);
  EXPECT_EQ(image->RebuildPalette(options), 3);
  EXPECT_EQ(image->mPalette[1].color, Rgb(7, 7, 7));
  EXPECT_EQ(options.paletteValid, 0);
}

TEST(CDb8BitImageBuilding, OptionsPaletteForFixedKindsOnly) {
  CExportOptions gray;
  gray.paletteKind = 3;
  gray.paletteSize = 4;
  BuildOptionsPalette(gray);
  EXPECT_EQ(gray.entryCount, 4);
  EXPECT_EQ(gray.colors[3], Rgb(0, 0, 0));

  for (int32_t kind : {1, 6}) {
    CExportOptions untouched;
    untouched.paletteKind = kind;
    BuildOptionsPalette(untouched);
    EXPECT_EQ(untouched.entryCount, 0);
    EXPECT_FALSE(untouched.colorListWritten);
  }
  CExportOptions deep;
  deep.paletteKind = 3;
  deep.bitDepth = 1;
  BuildOptionsPalette(deep);
  EXPECT_EQ(deep.entryCount, 0);
}

TEST(CDb8BitImageBuilding, ColorStatisticsCountBeforeMatting) {
  P<CDbImage> source = MakeObject<CDbImage>(IntRect{0, 0, 4, 1}, 0xFFFFFF00u);
  source->SetPixel(0, 0, Rgb(51, 102, 153));
  source->SetPixel(1, 0, Rgb(50, 102, 153));
  P<IPixelEnumerator> feeder = NewPixelEnumerator(source, {0, 0, 4, 1}, 0xFFFFFF00u);
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 4, 1}, feeder.get());
  image->mMatteColor = Rgb(0, 0, 0, 0xFF);
  image->GatherColorStatistics();
  EXPECT_TRUE(image->mStatisticsValid);
  EXPECT_EQ(image->mPixelsCounted, 4);
  EXPECT_EQ(image->mTransparentWhitePixels, 2);
  EXPECT_EQ(image->mWebSafePixels, 3);  // the two transparent whites matte to black
  EXPECT_EQ(image->mDistinctColors, 3);
  EXPECT_FALSE(image->mTooManyColors);

  P<CDb8BitImage> unfed = CDb8BitImage::NewDb8BitImage({0, 0, 4, 1}, nullptr);
  unfed->GatherColorStatistics();
  EXPECT_FALSE(unfed->mStatisticsValid);
}

TEST(CDb8BitImageBuilding, ColorStatisticsStartTheFeederOverTheWholeBuffer) {
  // A feeder no pass was begun on, or one left part-way through another pass, still gives every
  // row of the buffer.
  P<CDbImage> element = NewImageBuffer(IntRect{0, 0, 3, 4}, Rgb(10, 20, 30));
  P<CPixelFeeder> feeder = NewPixelFeeder(element.get());
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 3, 4}, feeder.get());
  image->GatherColorStatistics();
  EXPECT_EQ(image->mPixelsCounted, 12);

  uint32_t row[8];
  feeder->BeginBottomUp(FloatRect{0, 0, 2, 2});
  feeder->NextRow(row, nullptr);
  image->GatherColorStatistics();
  EXPECT_EQ(image->mPixelsCounted, 12);
  EXPECT_EQ(image->mDistinctColors, 1);
}

TEST(CDb8BitImageBuilding, ClearToTransparentFillsTheContentArea) {
  P<CDb8BitImage> image = ImageOf({Rgb(1, 2, 3)}, 4);
  const FloatRect content{1, 0, 3, 2};
  image->SetContentRect(&content);
  image->mStaleFlag = 0;
  image->ClearToTransparent(*image);
  EXPECT_TRUE(image->mStaleFlag);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(1, 1), 0xFFFFFF00u);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(2, 0), 0xFFFFFF00u);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(3, 0), Rgb(1, 2, 3));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(1, 2), Rgb(1, 2, 3));
}

}  // namespace
