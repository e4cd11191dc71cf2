// Making and editing 8-bit palettes: fixed cubes and gray ramps that agree with the closed-form
// lookup, exact palettes at and past 256 colours, reduction around locked colours, web-snap
// candidates, and colour edits that keep the pixels mapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ExportPaletteSort.h"
#include "base/EVekErr.h"
#include "base/IntRect.h"
#include "document/services/CExportOptions.h"
#include "document/services/CProgressIndicator.h"

namespace {

constexpr IntRect kEverywhere{-100000, -100000, 100000, 100000};

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}

P<CDb8BitImage> MakeImage(int32_t width, int32_t height) {
  return CDb8BitImage::NewDb8BitImage({0, 0, width, height}, nullptr);
}

TEST(CDb8BitImagePalette, UniformCubeAgreesWithTheClosedFormLookup) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  image->MakeUniformPalette(1);
  ASSERT_EQ(image->mCount, 8);
  EXPECT_EQ(image->mPalette[0].color, Rgb(255, 255, 255));
  EXPECT_EQ(image->mPalette[7].color, Rgb(0, 0, 0));

  image->MakeUniformPalette(9);
  ASSERT_EQ(image->mCount, 216);
  std::mt19937 random(3);
  ColorIndexCache cache;
  for (int k = 0; k < 500; ++k) {
    const uint32_t c = Rgb(random() & 0xFF, random() & 0xFF, random() & 0xFF);
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->MapColor(c, cache))].color,
              CDb8BitImage::SnapToWeb(c));
  }
}

TEST(CDb8BitImagePalette, GrayRampLeavesRoomForTheMatteEntry) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  image->mTransparencyKind = kTransparencyIndexAlpha;
  image->mMatteColor = Rgb(10, 20, 30, 0xFF);
  image->MakeGrayPalette(256);
  ASSERT_EQ(image->mCount, 255);
  EXPECT_EQ(image->mPalette[0].color, Rgb(255, 255, 255));
  EXPECT_EQ(image->mPalette[254].color, Rgb(0, 0, 0));
  EXPECT_EQ(image->mPalette[255].color, Rgb(10, 20, 30, 0));
  ColorIndexCache cache;
  EXPECT_EQ(image->MapColor(Rgb(0, 0, 0), cache), 254);
}

// Colour k (distinct for k < 512, brighter with k while k < 3) appears k + 1 times in one row.
uint32_t ColourOf(int32_t k) { return Rgb((k * 97) & 0xFF, k >> 8, 7); }

P<CDb8BitImage> ImageWithColours(int32_t colours) {
  int32_t total = colours * (colours + 1) / 2;
  P<CDb8BitImage> image = MakeImage(total, 1);
  int32_t x = 0;
  for (int32_t k = 0; k < colours; ++k)
    for (int32_t n = 0; n <= k; ++n) image->GetPixelBuffer().SetPixel(x++, 0, ColourOf(k));
  return image;
}

TEST(CDb8BitImagePalette, ExactPaletteHoldsEveryColourBrightestFirst) {
  P<CDb8BitImage> image = ImageWithColours(3);
  ASSERT_TRUE(image->CollectExactColors(image.get(), kEverywhere, nullptr));
  ASSERT_TRUE(image->TakeExactPalette());
  ASSERT_EQ(image->mCount, 3);
  EXPECT_EQ(image->mPalette[0].color, ColourOf(2));
  EXPECT_EQ(image->mPalette[0].pixelCount, 3);
  EXPECT_EQ(image->mPalette[2].color, ColourOf(0));
  for (int32_t x = 0; x < 6; ++x) {
    const uint32_t c = image->GetPixelBuffer().GetPixel(x, 0);
    EXPECT_EQ(image->mPalette[static_cast<size_t>(image->FindColorIndexFast(c))].color, c);
  }
}

TEST(CDb8BitImagePalette, ExactPaletteOf256DropsTheLeastUsedAndRefuses257) {
  P<CDb8BitImage> image = ImageWithColours(256);
  ASSERT_TRUE(image->CollectExactColors(image.get(), kEverywhere, nullptr));
  CExportOptions options;
  options.transparencyKind = kTransparencyIndexAlpha;
  ASSERT_TRUE(image->TakeExactPalette(&options));
  ASSERT_EQ(image->mCount, 255);
  for (int32_t i = 0; i < 255; ++i) EXPECT_NE(image->mPalette[static_cast<size_t>(i)].color, ColourOf(0));
  EXPECT_EQ(options.entryCount, 255);
  EXPECT_EQ(options.colors[0], image->mPalette[0].color);
  EXPECT_EQ(options.colors[254], image->mPalette[254].color);
  EXPECT_EQ(options.paletteValid, 1);
  EXPECT_EQ(options.paletteComputedFor, 6);
  EXPECT_EQ(options.transparencyKind, kTransparencyIndexAlpha);  // 255 leave room for it

  P<CDb8BitImage> many = ImageWithColours(257);
  many->mCount = 4;
  EXPECT_FALSE(many->CollectExactColors(many.get(), kEverywhere, nullptr));
  CExportOptions untouched;
  EXPECT_FALSE(many->TakeExactPalette(&untouched));
  EXPECT_EQ(many->mCount, 4);
  EXPECT_EQ(untouched.entryCount, 0);
  EXPECT_EQ(untouched.paletteValid, 0);
}

// A progress indicator that counts its updates and cancels on request.
class CountingProgress : public CProgressIndicator {
 public:
  void Update() override { ++updates; }
  void CheckCancel() override {
    if (cancel) throw EUserInterrupted();
  }
  int updates = 0;
  bool cancel = false;
};

TEST(CDb8BitImagePalette, ExactColoursReadOnlyTheSourceRectAndStepProgressOnce) {
  P<CDb8BitImage> image = ImageWithColours(3);  // colours 0 | 1 1 | 2 2 2 along one row
  CountingProgress progress;
  // Only columns 1..3 are held by the source: colour 0 is outside, colour 2 counted once.
  ASSERT_TRUE(image->CollectExactColors(image.get(), {1, 0, 4, 1}, &progress));
  EXPECT_EQ(progress.updates, 1);
  EXPECT_EQ(progress.GetValue(), 1);
  ASSERT_TRUE(image->TakeExactPalette());
  ASSERT_EQ(image->mCount, 2);
  EXPECT_EQ(image->mPalette[0].color, ColourOf(2));
  EXPECT_EQ(image->mPalette[0].pixelCount, 1);
  EXPECT_EQ(image->mPalette[1].color, ColourOf(1));
  EXPECT_EQ(image->mPalette[1].pixelCount, 2);

  // A rectangle beside the image reads nothing; a cancel request stops before any row.
  EXPECT_TRUE(image->CollectExactColors(image.get(), {10, 0, 20, 1}, nullptr));
  EXPECT_EQ(image->mExactColorCount, 0);
  progress.cancel = true;
  EXPECT_THROW(image->CollectExactColors(image.get(), kEverywhere, &progress), EUserInterrupted);
}

TEST(CDb8BitImagePalette, ReduceKeepsLockedColours) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  const uint32_t colors[] = {Rgb(1, 1, 1), Rgb(2, 2, 2), Rgb(1, 1, 1), Rgb(3, 3, 3), Rgb(4, 4, 4)};
  const int32_t counts[] = {9, 8, 1, 1, 1};
  for (size_t i = 0; i < 5; ++i) {
    image->mPalette[i].color = colors[i];
    image->mPalette[i].pixelCount = counts[i];
  }
  image->mPalette[2].locked = 1;  // the duplicate is locked: one locked entry remains
  image->mPalette[3].locked = 1;
  image->mPalette[4].locked = 1;
  image->mCount = 5;
  EXPECT_TRUE(image->ReducePalette(2));
  // Three locked colours: never cut below them, the unlocked one goes.
  ASSERT_EQ(image->mCount, 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(image->mPalette[static_cast<size_t>(i)].locked);
    EXPECT_NE(image->mPalette[static_cast<size_t>(i)].color, Rgb(2, 2, 2));
  }
}

TEST(CDb8BitImagePalette, WebSafeSnapCandidateBeatsACloserOtherColour) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  image->mPalette[0].color = Rgb(100, 100, 100);
  image->mPalette[1].color = Rgb(250, 250, 250);
  image->mPalette[2].color = Rgb(255, 255, 255);
  image->mCount = 3;
  // As the builders start: every target is its entry's colour, no candidate yet.
  for (size_t i = 0; i < 3; ++i) image->mSnapTargets[i] = image->mPalette[i].color;
  ColorIndexCache cache;
  int32_t best[256];
  std::fill(best, best + 256, 0xFFFFF);
  image->NoteWebSnapCandidate(Rgb(102, 102, 102), cache, best);
  image->NoteWebSnapCandidate(Rgb(101, 100, 100), cache, best);
  EXPECT_EQ(image->mSnapTargets[0], Rgb(102, 102, 102));
  image->NoteWebSnapCandidate(Rgb(245, 245, 245), cache, best);
  EXPECT_EQ(image->mSnapTargets[1], Rgb(245, 245, 245));
  image->NoteWebSnapCandidate(Rgb(240, 240, 240), cache, best);  // 300 away: beyond reach
  EXPECT_EQ(image->mSnapTargets[1], Rgb(245, 245, 245));
  // Opaque white is a web colour like any other, not a missing target.
  image->NoteWebSnapCandidate(Rgb(253, 253, 253), cache, best);
  EXPECT_EQ(image->mSnapTargets[2], Rgb(255, 255, 255));
}

TEST(CDb8BitImagePalette, ColorEditsKeepThePixelsMapped) {
  P<CDb8BitImage> image = ImageWithColours(3);
  ASSERT_TRUE(image->CollectExactColors(image.get(), kEverywhere, nullptr));
  ASSERT_TRUE(image->TakeExactPalette());
  image->mPalette[1].modified = 1;
  image->mPalette[1].newColorValue = Rgb(200, 0, 0);
  image->ApplyColorEdits();
  EXPECT_EQ(image->mPalette[1].color, Rgb(200, 0, 0));
  // The two pixels of the edited colour now carry the new colour, and map to it.
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(1, 0), Rgb(200, 0, 0));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(2, 0), Rgb(200, 0, 0));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 0), ColourOf(0));
  image->UpdateHasher();
  EXPECT_EQ(image->FindColorIndexFast(Rgb(200, 0, 0)), 1);
}

// A gray ramp of n opaque entries, white first.
P<CDb8BitImage> GrayImage(int32_t n) {
  P<CDb8BitImage> image = MakeImage(1, 1);
  image->MakeGrayPalette(n);
  image->mGrayFlag = 0;
  return image;
}

TEST(CDb8BitImagePalette, ExportSettingsLockAppendAndTransferToTheOptions) {
  P<CDb8BitImage> image = GrayImage(4);  // 255, 170, 85, 0
  CExportOptions options;
  options.entryCount = 3;
  options.colors[0] = Rgb(170, 170, 170);  // present: locked in place
  options.colorRecords[0].locked = 1;
  options.colors[1] = Rgb(10, 200, 30);  // missing: appended with its record
  options.colorRecords[1].locked = 1;
  options.colorRecords[1].newColorValue = Rgb(1, 2, 3);
  options.colors[2] = Rgb(85, 85, 85);  // present and modified
  options.colorRecords[2].modified = 1;
  options.colorRecords[2].newColorValue = Rgb(90, 90, 90, 0);
  image->ApplyExportPaletteSettings(options);

  ASSERT_EQ(image->mCount, 5);
  EXPECT_TRUE(image->mPalette[1].locked);
  EXPECT_EQ(image->mPalette[4].color, Rgb(10, 200, 30));
  EXPECT_TRUE(image->mPalette[4].locked);
  EXPECT_TRUE(image->mExtendedFlag);
  EXPECT_TRUE(image->mPalette[2].modified);
  EXPECT_EQ(image->mPalette[2].newColorValue, Rgb(90, 90, 90));
  EXPECT_EQ(options.entryCount, 5);
  EXPECT_EQ(options.colors[4], Rgb(10, 200, 30));
  EXPECT_TRUE(options.colorRecords[4].locked);
  EXPECT_TRUE(options.colorRecords[2].modified);
  EXPECT_FALSE(options.colorRecords[0].locked);  // white: the records follow the palette
  EXPECT_EQ(image->FindColorIndexFast(Rgb(10, 200, 30)), 4);
}

TEST(CDb8BitImagePalette, ExportSettingsWithAFullPaletteMatchTheNearestEntry) {
  P<CDb8BitImage> image = GrayImage(256);
  CExportOptions options;
  options.entryCount = 1;
  options.colors[0] = Rgb(10, 200, 30);
  options.colorRecords[0].locked = 1;
  image->ApplyExportPaletteSettings(options);
  EXPECT_EQ(image->mCount, 256);
  EXPECT_EQ(options.entryCount, 256);
}

TEST(CDb8BitImagePalette, IndexTransparencyMarksTheRequestedOrTheMatteEntry) {
  struct Case {
    const char* name;
    bool request;
    uint32_t requested;
    int32_t expectCount;
    int32_t expectTransparent;
    uint32_t expectColor;
  };
  const Case cases[] = {
      {"request near an entry", true, Rgb(80, 90, 85), 4, 2, Rgb(85, 85, 85, 0)},
      {"request far from all", true, Rgb(0, 0, 255), 5, 4, Rgb(0, 0, 255, 0)},
      {"no request: matte near white", false, 0, 4, 0, Rgb(255, 255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P<CDb8BitImage> image = GrayImage(4);
    image->mTransparencyKind = kTransparencyIndex;
    image->mMatteColor = Rgb(250, 250, 250, 0);
    CExportOptions options;
    options.transparencyKind = kTransparencyIndex;
    if (c.request) {
      options.entryCount = 1;
      options.colors[0] = c.requested;
      options.colorRecords[0].transparent = 1;
    }
    image->ApplyExportPaletteSettings(options);
    ASSERT_EQ(image->mCount, c.expectCount);
    const auto t = static_cast<size_t>(c.expectTransparent);
    EXPECT_TRUE(image->mPalette[t].transparent);
    EXPECT_EQ(image->mPalette[t].color, c.expectColor);
    EXPECT_EQ(options.colors[t], c.expectColor);
    EXPECT_TRUE(options.colorRecords[t].transparent);
    EXPECT_EQ(options.transparencyKind, kTransparencyIndex);
  }
}

TEST(CDb8BitImagePalette, TransparentRequestsAreDroppedWithoutTransparency) {
  P<CDb8BitImage> image = GrayImage(4);
  CExportOptions options;
  options.entryCount = 1;
  options.colors[0] = Rgb(85, 85, 85);
  options.colorRecords[0].transparent = 1;
  image->ApplyExportPaletteSettings(options);
  EXPECT_FALSE(image->mPalette[2].transparent);
  EXPECT_EQ(image->mPalette[2].color, Rgb(85, 85, 85));
}

TEST(CDb8BitImagePalette, TrimKeepsTheSetColoursAndEndsInBlack) {
  CExportOptions options;
  options.paletteKind = 1;
  options.entryCount = 4;
  for (size_t k = 0; k < 4; ++k) options.colors[k] = Rgb(k * 10, 0, 0);
  options.colorRecords[1].locked = 1;
  options.colorRecords[2].selected = 1;  // selection alone is not kept
  options.colorRecords[3].transparent = 1;
  CDb8BitImage::TrimExportPalette(options);
  EXPECT_EQ(options.entryCount, 3);
  EXPECT_EQ(options.colors[0], Rgb(10, 0, 0));
  EXPECT_TRUE(options.colorRecords[0].locked);
  EXPECT_EQ(options.colors[1], Rgb(30, 0, 0));
  EXPECT_EQ(options.colors[2], 0x000000FFu);
  EXPECT_FALSE(options.colorRecords[2].transparent);

  options.paletteKind = 2;  // fixed palettes are left alone
  options.entryCount = 3;
  CDb8BitImage::TrimExportPalette(options);
  EXPECT_EQ(options.entryCount, 3);
  EXPECT_EQ(options.colors[0], Rgb(10, 0, 0));
}

TEST(CDb8BitImagePalette, SteppedAdaptivePaletteFindsTheColoursAndKeepsLockedOnes) {
  const uint32_t colours[4] = {Rgb(200, 16, 16), Rgb(16, 200, 16), Rgb(16, 16, 200),
                               Rgb(240, 240, 240)};
  P<CDb8BitImage> image = MakeImage(8, 2);
  for (int32_t x = 0; x < 8; ++x)
    for (int32_t y = 0; y < 2; ++y) image->GetPixelBuffer().SetPixel(x, y, colours[x % 4]);
  CExportOptions options;
  options.entryCount = 1;
  options.colors[0] = Rgb(10, 10, 10);  // not in the image
  options.colorRecords[0].locked = 1;
  CDb8BitImage::SetAdaptivePrecision(8);
  image->BeginAdaptivePalette(8, options);
  ColorIndexCache cache;
  CountingProgress progress;
  image->ScanColors(1, image.get(), image->GetWorkRect(), false, 0, cache, nullptr, &progress);
  EXPECT_EQ(progress.GetValue(), 2);  // once per row
  const int32_t found = image->FinishAdaptivePalette(options);
  CDb8BitImage::SetAdaptivePrecision(5);

  EXPECT_EQ(found, 5);
  ASSERT_EQ(image->mCount, 5);
  std::vector<uint32_t> palette;
  for (int32_t i = 0; i < image->mCount; ++i)
    palette.push_back(image->mPalette[static_cast<size_t>(i)].color);
  for (uint32_t c : colours) EXPECT_NE(std::find(palette.begin(), palette.end(), c), palette.end());
  EXPECT_EQ(palette.back(), Rgb(10, 10, 10));  // darkest last
  EXPECT_EQ(palette.front(), Rgb(240, 240, 240));
  EXPECT_TRUE(image->mAdaptiveFlag);
  EXPECT_EQ(options.paletteValid, 1);
  EXPECT_EQ(options.paletteComputedFor, 1);
}

TEST(CDb8BitImagePalette, ScanningStopsAtACancelRequest) {
  P<CDb8BitImage> image = MakeImage(2, 2);
  image->mPalette[0].color = Rgb(100, 100, 100);
  image->mCount = 1;
  int32_t best[256];
  std::fill(best, best + 256, 0xFFFFF);
  ColorIndexCache cache;
  CountingProgress progress;
  progress.cancel = true;
  EXPECT_THROW(image->ScanColors(0, image.get(), image->GetWorkRect(), false, 0, cache, best,
                                 &progress),
               EUserInterrupted);
  EXPECT_EQ(progress.GetValue(), 1);
}

TEST(CDb8BitImagePalette, ScanningForSnapCandidatesMovesEntriesToWebColours) {
  P<CDb8BitImage> image = MakeImage(3, 1);
  image->GetPixelBuffer().SetPixel(0, 0, Rgb(104, 100, 100));
  image->GetPixelBuffer().SetPixel(1, 0, Rgb(102, 102, 102));
  image->GetPixelBuffer().SetPixel(2, 0, Rgb(104, 100, 100));
  image->mPalette[0].color = Rgb(100, 100, 100);
  image->mCount = 1;
  image->mSnapTargets.fill(0xFFFFFFFF);
  int32_t best[256];
  std::fill(best, best + 256, 0xFFFFF);
  ColorIndexCache cache;
  image->ScanColors(0, image.get(), image->GetWorkRect(), false, 0, cache, best, nullptr);
  EXPECT_EQ(image->mSnapTargets[0], Rgb(102, 102, 102));
}

}  // namespace

namespace {

// Export options with the colours in order, each with the pixel count beside it.
CExportOptions OptionsWithPalette(const std::vector<std::pair<uint32_t, int32_t>>& entries,
                                  int32_t sortMode, int32_t transparency) {
  CExportOptions options;
  options.sortMode = sortMode;
  options.transparencyKind = transparency;
  options.entryCount = static_cast<int16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    options.colors[i] = entries[i].first;
    options.colorRecords[i].pixelCount = entries[i].second;
    options.colorRecords[i].locked = static_cast<uint8_t>(i);  // follows its colour
  }
  return options;
}

}  // namespace

TEST(ExportPaletteSort, OrdersByLightnessOrUseWithRecordsTravellingAlong) {
  const uint32_t dark = Rgb(10, 10, 10), mid = Rgb(120, 120, 120), light = Rgb(250, 250, 250);
  struct Case {
    int32_t sortMode;
    int32_t transparency;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {1, 0, {light, mid, dark}},
      {2, 0, {mid, dark, light}},
      {0, 0, {dark, light, mid}},  // unsorted: left alone
      {1, 3, {dark, light, mid}},  // RGBA keeps the first entry first
  };
  for (const Case& c : cases) {
    CExportOptions options =
        OptionsWithPalette({{dark, 5}, {light, 1}, {mid, 9}}, c.sortMode, c.transparency);
    SortExportPalette(options);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(options.colors[i], c.expected[i]) << "mode " << c.sortMode << " entry " << i;
      const uint8_t original = c.expected[i] == dark ? 0 : c.expected[i] == light ? 1 : 2;
      EXPECT_EQ(options.colorRecords[i].locked, original);
    }
  }
}
