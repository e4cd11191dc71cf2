// The 8-bit image: its rectangles (including buffers too large for 16-bit edges), the plug-in
// colour table, and palette lookup through the closed forms, the cache and the colour hash.

#include "document/pixels/CDb8BitImage.h"

#include <gtest/gtest.h>

#include <random>

#include "base/EVekErr.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}

P<CDb8BitImage> MakeImage(int32_t width, int32_t height) {
  return CDb8BitImage::NewDb8BitImage({0, 0, width, height}, nullptr);
}

void SetPalette(CDb8BitImage& image, std::initializer_list<uint32_t> colors) {
  int16_t i = 0;
  for (uint32_t c : colors) image.mPalette[static_cast<size_t>(i++)].color = c;
  image.mCount = i;
  image.mHasher = nullptr;
}

TEST(CDb8BitImage, WorkRectOfWideBufferDoesNotWrapPast16Bits) {
  // 40000 pixels would wrap to a negative edge in a 16-bit field.
  P<CDb8BitImage> image = MakeImage(40000, 2);
  EXPECT_EQ(image->GetWorkRect(), (IntRect{0, 0, 40000, 2}));
  const FloatRect wide{-5.0f, 0.0f, 70000.0f, 1.0f};
  image->SetWorkRect(&wide);
  EXPECT_EQ(image->GetWorkRect(), (IntRect{0, 0, 40000, 1}));
}

TEST(CDb8BitImage, ContentRectIsClampedIntoTheBuffer) {
  P<CDb8BitImage> image = MakeImage(10, 8);
  EXPECT_FALSE(image->HasContentRect());
  EXPECT_EQ(image->GetContentRect(), (FloatRect{0, 0, 10, 8}));

  // Zero height on the bottom edge grows upwards; past the buffer it is cut.
  const FloatRect flat{2.0f, 8.0f, 30.0f, 8.0f};
  image->SetContentRect(&flat);
  EXPECT_TRUE(image->HasContentRect());
  EXPECT_EQ(image->GetContentRect(), (FloatRect{2, 7, 10, 8}));
  EXPECT_EQ(image->GetWorkRect(), (IntRect{2, 7, 10, 8}));

  const FloatRect negative{-3.0f, -1.0f, 4.0f, 5.0f};
  image->SetContentRect(&negative);
  EXPECT_EQ(image->GetWorkRect(), (IntRect{0, 0, 4, 5}));
  image->SetContentRect(nullptr);
  EXPECT_EQ(image->GetWorkRect(), (IntRect{0, 0, 10, 8}));
}

TEST(CDb8BitImage, CoversVisiblePixelsOnlyWhereTheOtherIsOpaqueToo) {
  P<CDb8BitImage> a = MakeImage(4, 4);
  P<CDb8BitImage> b = MakeImage(4, 4);
  a->GetPixelBuffer().SetPixel(1, 1, Rgb(1, 2, 3));
  EXPECT_FALSE(a->CoversVisiblePixelsOf(b.get()));
  b->GetPixelBuffer().SetPixel(1, 1, Rgb(9, 9, 9, 1));
  EXPECT_TRUE(a->CoversVisiblePixelsOf(b.get()));
  EXPECT_FALSE(a->CoversVisiblePixelsOf(nullptr));
}

TEST(CDb8BitImage, CopyFromTakesPixelsAndPaletteState) {
  P<CDb8BitImage> source = MakeImage(3, 2);
  source->GetPixelBuffer().SetPixel(2, 1, Rgb(7, 8, 9));
  SetPalette(*source, {Rgb(7, 8, 9), Rgb(0, 0, 0)});
  source->mPalette[1].locked = 1;
  source->mTransparencyKind = kTransparencyIndex;
  const FloatRect content{1, 0, 3, 2};
  source->SetContentRect(&content);

  P<CDb8BitImage> copy = MakeImage(3, 2);
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetPixelBuffer().GetPixel(2, 1), Rgb(7, 8, 9));
  EXPECT_EQ(copy->mCount, 2);
  EXPECT_TRUE(copy->mPalette[1].locked);
  EXPECT_EQ(copy->mTransparencyKind, kTransparencyIndex);
  EXPECT_EQ(copy->GetWorkRect(), (IntRect{1, 0, 3, 2}));
  EXPECT_EQ(copy->FindColorIndexFast(Rgb(7, 8, 9)), 0);
}

TEST(CDb8BitImage, PlugInColorTableCarriesTheTransparentEntry) {
  P<CDb8BitImage> image = MakeImage(2, 2);
  SetPalette(*image, {Rgb(0x12, 0x34, 0x56), Rgb(1, 2, 3)});
  TPlugInColorTable table{};

  image->mTransparencyKind = kTransparencyIndex;  // no entry with alpha 0
  image->FillPlugInColorTable(table);
  EXPECT_EQ(table.transparentIndex, -1);
  EXPECT_EQ(table.transparencyFlag, 1);
  EXPECT_EQ(table.entryCount, 2);
  EXPECT_EQ(table.capacity, 256);
  EXPECT_EQ(table.specs[0].red, 0x1200);
  EXPECT_EQ(table.specs[0].blue, 0x5600);
  EXPECT_EQ(image->GetColorTableSize(), 2);

  image->mTransparencyKind = kTransparencyIndexAlpha;
  image->mMatteColor = Rgb(0xAB, 0, 0, 0);
  image->FillPlugInColorTable(table);
  EXPECT_EQ(table.transparentIndex, 2);
  EXPECT_EQ(table.entryCount, 3);
  EXPECT_EQ(table.specs[2].red, 0xAB00);
  EXPECT_EQ(image->GetColorTableSize(), 3);
}

TEST(CDb8BitImage, MapColorClosedFormsAndTransparency) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  ColorIndexCache cache;

  image->mCount = 216;
  image->mUniformLevels = 6;
  EXPECT_EQ(image->MapColor(Rgb(255, 0, 51), cache), 34);

  image->mUniformLevels = 0;
  image->mCount = 16;
  image->mGrayFlag = 1;
  EXPECT_EQ(image->MapColor(Rgb(255, 255, 255), cache), 0);
  EXPECT_EQ(image->MapColor(Rgb(0, 0, 0), cache), 15);

  image->mGrayFlag = 0;
  SetPalette(*image, {Rgb(0, 0, 0), Rgb(250, 250, 250)});
  image->mTransparencyKind = kTransparencyIndexAlpha;
  EXPECT_EQ(image->MapColor(Rgb(255, 255, 255, 15), cache), 2);
  EXPECT_EQ(image->MapColor(Rgb(255, 255, 255, 16), cache), 1);
  // Without transparency a transparent pixel is mapped by its colour, and noticed.
  image->mTransparencyKind = kTransparencyNone;
  EXPECT_EQ(image->MapColor(Rgb(240, 240, 240, 0), cache), 1);
  EXPECT_EQ(image->mSawTransparentFlag, 1);
}

TEST(CDb8BitImage, HasherFindsEveryPaletteColourAndNearlyTheNearest) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i)
    image->mPalette[static_cast<size_t>(i)].color = Rgb(random() & 0xFF, random() & 0xFF,
                                                        random() & 0xFF);
  image->mCount = 200;
  image->UpdateHasher();
  ASSERT_TRUE(image->mHasher);
  for (int i = 0; i < 200; ++i) {
    const uint32_t c = image->mPalette[static_cast<size_t>(i)].color;
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->mHasher->FindExact(c))].color, c);
  }
  // The bucket search is an approximation of the full search: each palette colour maps to
  // itself, and over many colours the total error stays within a few percent of the best.
  ColorIndexCache cache;
  for (int i = 0; i < 200; ++i) {
    const uint32_t c = image->mPalette[static_cast<size_t>(i)].color;
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->MapColor(c, cache))].color, c);
  }
  int64_t bestTotal = 0, gotTotal = 0;
  for (int k = 0; k < 2000; ++k) {
    const uint32_t c = Rgb(random() & 0xFF, random() & 0xFF, random() & 0xFF);
    int32_t best = 1 << 30;
    for (int i = 0; i < 200; ++i) {
      const uint32_t p = image->mPalette[static_cast<size_t>(i)].color;
      const int dr = int((c >> 8) & 0xFF) - int((p >> 8) & 0xFF);
      const int dg = int((c >> 16) & 0xFF) - int((p >> 16) & 0xFF);
      const int db = int(c >> 24) - int(p >> 24);
      best = std::min(best, dr * dr + dg * dg + db * db);
    }
    const uint32_t got = image->mPalette[static_cast<size_t>(image->MapColor(c, cache))].color;
    const int dr = int((c >> 8) & 0xFF) - int((got >> 8) & 0xFF);
    const int dg = int((c >> 16) & 0xFF) - int((got >> 16) & 0xFF);
    const int db = int(c >> 24) - int(got >> 24);
    bestTotal += best;
    gotTotal += dr * dr + dg * dg + db * db;
  }
  EXPECT_LE(gotTotal, bestTotal + bestTotal / 50);
}

TEST(CDb8BitImage, NearestTieGoesToTheFirstEntry) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  SetPalette(*image, {Rgb(90, 100, 100), Rgb(110, 100, 100)});
  ColorIndexCache cache;
  EXPECT_EQ(image->MapColor(Rgb(100, 100, 100), cache), 0);
  EXPECT_EQ(image->FindColorIndexFast(Rgb(110, 100, 100)), 1);
}

TEST(CDb8BitImage, StaleHasherIsRebuiltAfterThePaletteChanges) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  SetPalette(*image, {Rgb(0, 0, 0), Rgb(255, 255, 255)});
  image->UpdateHasher();
  image->mPalette[1].color = Rgb(200, 0, 0);
  image->UpdateHasher();
  EXPECT_EQ(image->FindColorIndexFast(Rgb(200, 0, 0)), 1);
  ColorIndexCache cache;
  EXPECT_EQ(image->MapColor(Rgb(190, 10, 0), cache), 1);
}

TEST(CDb8BitImage, FindUnlockedColorIndexSkipsLockedEntries) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  SetPalette(*image, {Rgb(10, 10, 10), Rgb(200, 200, 200), Rgb(20, 20, 20)});
  image->UpdateHasher();
  EXPECT_EQ(image->FindUnlockedColorIndex(Rgb(10, 10, 10)), 0);
  image->mPalette[0].locked = 1;
  EXPECT_EQ(image->FindUnlockedColorIndex(Rgb(10, 10, 10)), 2);
  for (auto& entry : image->mPalette) entry.locked = 1;
  EXPECT_EQ(image->FindUnlockedColorIndex(Rgb(10, 10, 10)), 0);

  SetPalette(*image, {});
  EXPECT_EQ(image->FindUnlockedColorIndex(Rgb(10, 10, 10)), -1);
  EXPECT_EQ(image->FindColorIndex(Rgb(10, 10, 10)), -1);
}

}  // namespace
