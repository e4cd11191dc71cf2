// Mapping source pixels onto a palette: how far each mode lands from the source on a gradient,
// the pattern and alpha rules, the lossy pass, and failure leaving the image stale.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "document/images/CDbImagePixelEnumerator.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/GifLzwCoder.h"
#include "document/services/CExportOptions.h"
#include "document/services/DocumentPreferences.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0xFF) {
  return a | r << 8 | g << 16 | b << 24;
}
uint32_t Gray(uint32_t v, uint32_t a = 0xFF) { return Rgb(v, v, v, a); }
int32_t RedOf(uint32_t c) { return static_cast<int32_t>((c >> 8) & 0xFF); }

// An 8-bit image fed from a source image of the same size, with the given palette.
struct Mapped {
  Mapped(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel,
         std::initializer_list<uint32_t> palette) {
    const IntRect rect{0, 0, width, height};
    source = MakeObject<CDbImage>(rect, 0xFFFFFF00);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) source->GetPixelBuffer().SetPixel(x, y, pixel(x, y));
    image = CDb8BitImage::NewDb8BitImage(rect, NewPixelEnumerator(source, rect, 0xFFFFFF00).get());
    int32_t k = 0;
    for (uint32_t c : palette) image->mPalette[static_cast<size_t>(k++)].color = c;
    image->mCount = static_cast<int16_t>(k);
    image->mMatteColor = 0;  // no matting unless a test asks for it
  }
  uint32_t Out(int32_t x, int32_t y) const { return image->GetPixelBuffer().GetPixel(x, y); }
  uint32_t In(int32_t x, int32_t y) const { return source->GetPixelBuffer().GetPixel(x, y); }

  // The largest difference between the mean red of an 8 x 8 block of the output and the source.
  int32_t WorstBlockError() const {
    const IntRect r = image->GetWorkRect();
    int32_t worst = 0;
    for (int32_t by = r.top; by + 8 <= r.bottom; by += 8) {
      for (int32_t bx = r.left; bx + 8 <= r.right; bx += 8) {
        int32_t out = 0, in = 0;
        for (int32_t y = by; y < by + 8; ++y)
          for (int32_t x = bx; x < bx + 8; ++x) {
            out += RedOf(Out(x, y));
            in += RedOf(In(x, y));
          }
        worst = std::max(worst, std::abs(out - in) / 64);
      }
    }
    return worst;
  }

  P<CDbImage> source;
  P<CDb8BitImage> image;
};

const auto kGradient = [](int32_t x, int32_t) { return Gray(static_cast<uint32_t>(x)); };

TEST(PaletteMapping, GradientStaysWithinTheErrorOfEachMode) {
  // Five grays 64 apart: the nearest colour is never more than 32 off, but a flat stretch of the
  // gradient between two grays averages far from its source; diffusion keeps the average close.
  Mapped nearest(256, 16, kGradient, {Gray(0), Gray(64), Gray(128), Gray(192), Gray(255)});
  nearest.image->MapNearest(nullptr);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 256; ++x) ASSERT_LE(std::abs(RedOf(nearest.Out(x, y)) - x), 32);
  EXPECT_GT(nearest.WorstBlockError(), 12);

  Mapped diffused(256, 16, kGradient, {Gray(0), Gray(64), Gray(128), Gray(192), Gray(255)});
  diffused.image->MapWithDiffusion(false, 0, 100, nullptr);
  EXPECT_LE(diffused.WorstBlockError(), 6);

  Mapped patterned(256, 16, kGradient, {Gray(0), Gray(64), Gray(128), Gray(192), Gray(255)});
  patterned.image->MapWithPattern(nullptr);
  EXPECT_LE(patterned.WorstBlockError(), 12);

  // Every pixel counted once, in the entry it took.
  for (const Mapped* m : {&nearest, &diffused, &patterned}) {
    int32_t counted = 0;
    for (int32_t k = 0; k < 5; ++k) counted += m->image->mPalette[static_cast<size_t>(k)].pixelCount;
    EXPECT_EQ(counted, 256 * 16);
    for (int32_t x = 0; x < 256; ++x) {
      const uint32_t c = m->Out(x, 5);
      EXPECT_TRUE(c == Gray(0) || c == Gray(64) || c == Gray(128) || c == Gray(192) ||
                  c == Gray(255));
    }
  }
}

TEST(PaletteMapping, DiffusionPercentIsClampedAndLowerPercentDiffusesLess) {
  // 0 acts as 10 and 150 as 100.
  const auto run = [](int32_t percent) {
    Mapped m(64, 8, kGradient, {Gray(0), Gray(255)});
    m.image->MapWithDiffusion(false, 0, percent, nullptr);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 64; ++x) pixels.push_back(m.Out(x, y));
    return pixels;
  };
  EXPECT_EQ(run(0), run(10));
  EXPECT_EQ(run(150), run(100));
  EXPECT_NE(run(10), run(100));
}

TEST(PaletteMapping, PatternAlternatesTwoNeighboursInTwoByTwo) {
  Mapped m(4, 4, [](int32_t, int32_t) { return Gray(100); }, {Gray(0), Gray(80), Gray(120), Gray(255)});
  m.image->MapWithPattern(nullptr);
  // Row pairs repeat and neighbours differ: a 2 x 2 cell of the two nearest grays.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const uint32_t c = m.Out(x, y);
      EXPECT_TRUE(c == Gray(80) || c == Gray(120)) << x << "," << y;
      EXPECT_EQ(c, m.Out(x % 2, y % 2));
    }
  EXPECT_NE(m.Out(0, 0), m.Out(1, 0));
}

TEST(PaletteMapping, AlphaDiffusionKeepsClearAndOpaquePixelsExact) {
  const auto pixel = [](int32_t x, int32_t y) {
    const uint32_t alpha = x < 4 ? 0 : x < 8 ? 255 : static_cast<uint32_t>(40 + 16 * y);
    return Gray(static_cast<uint32_t>(x * 16), alpha);
  };
  Mapped m(16, 8, pixel,
           {Gray(255, 0), Gray(0), Gray(128), Gray(255), Gray(0, 128), Gray(128, 128), Gray(255, 128)});
  m.image->mTransparencyKind = kTransparencyRgba;
  m.image->MapWithAlphaDiffusion(true, false, 0, 100, nullptr);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(m.Out(x, y) & 0xFF, 0u);
    for (int32_t x = 4; x < 8; ++x) EXPECT_EQ(m.Out(x, y) & 0xFF, 0xFFu);
  }
  EXPECT_EQ(m.image->mSawTransparentFlag, 1);
}

TEST(PaletteMapping, MattingCompositesOverTheMatteColour) {
  Mapped m(2, 1, [](int32_t, int32_t) { return Rgb(0, 0, 0, 128); }, {Rgb(255, 0, 0), Rgb(128, 128, 128)});
  m.image->mMatteColor = Rgb(255, 255, 255);
  m.image->MapNearest(nullptr);
  // Half-transparent black over white is mid gray, not the red an unmatted lookup might take.
  EXPECT_EQ(m.Out(0, 0), Rgb(128, 128, 128));
}

TEST(PaletteMapping, LossyPassOnlyMovesPixelsWithinItsAmountAndSavesCodes) {
  // Noise of +-6 around a flat gray: a lossy amount of 20 may join pixels into longer strings.
  const auto noisy = [](int32_t x, int32_t y) {
    const uint32_t hash = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return Gray(120 + (hash * 2654435761u >> 29) % 5 * 3);
  };
  Mapped m(64, 16, noisy, {Gray(120), Gray(123), Gray(126), Gray(129), Gray(132), Gray(0)});
  m.image->MapNearest(nullptr);
  const auto codes = [&m] {
    std::vector<uint8_t> indices;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 64; ++x) indices.push_back(static_cast<uint8_t>((RedOf(m.Out(x, y)) - 120) / 3));
    std::vector<uint8_t> out;
    return EncodeGifLzw(indices.data(), indices.size(), 6, out);
  };
  const int32_t before = codes();

  std::vector<uint32_t> mapped;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) mapped.push_back(m.Out(x, y));
  m.image->ApplyLossyCompression(0, 6, nullptr);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(m.Out(x, y), mapped[static_cast<size_t>(y * 64 + x)]);

  m.image->ApplyLossyCompression(20, 6, nullptr);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const int32_t d = RedOf(m.Out(x, y)) - RedOf(m.In(x, y));
      ASSERT_LT(3 * d * d, 20 * 20) << x << "," << y;
    }
  EXPECT_LT(codes(), before);
}

TEST(PaletteMapping, SmoothingExtendsRunsWithinTheAllowance) {
  const uint32_t row[8] = {100, 100, 130, 160, 160, 160, 140, 200};
  const auto pixel = [&row](int32_t x, int32_t) { return Gray(row[x]); };
  const auto mapped = [&](bool optimize) {
    Mapped m(8, 1, pixel, {Gray(0), Gray(100), Gray(200)});
    m.image->MapNearestSmoothed(optimize, 0, nullptr);
    std::vector<int32_t> out;
    for (int32_t x = 0; x < 8; ++x) out.push_back(RedOf(m.Out(x, 0)));
    int32_t hundreds = 0;
    for (int32_t k = 0; k < 3; ++k)
      if (m.image->mPalette[static_cast<size_t>(k)].color == Gray(100))
        hundreds = m.image->mPalette[static_cast<size_t>(k)].pixelCount;
    EXPECT_EQ(hundreds, 4);  // counts keep the first mapping
    return out;
  };
  const std::vector<int32_t> nearest = {100, 100, 100, 200, 200, 200, 100, 200};
  EXPECT_EQ(mapped(true), nearest);  // no allowance set: only exact ties would move

  P<CKpDict> preferences = NewDict();
  preferences->SetLong(u"LZWSmoothingAmount", 60);
  StDocumentPreferences given(preferences.get(), nullptr);
  EXPECT_EQ(mapped(false), nearest);
  // The 140 joins the run of 200 before it; the 160s start a run of three of their own and stay.
  EXPECT_EQ(mapped(true), (std::vector<int32_t>{100, 100, 100, 200, 200, 200, 200, 200}));
}

class ThrowingFeeder final : public IPixelEnumerator {
 public:
  int32_t NextRow(uint32_t* row, const uint32_t*) override {
    if (rows++ == 1) throw EOutOfMem();
    for (int32_t x = 0; x < 4; ++x) row[x] = Gray(10);
    return 4;
  }
  int32_t GetRowLength() override { return 4; }
  void Rewind() override { rows = 0; }
  int32_t rows = 0;
};

TEST(PaletteMapping, FailureMarksTheImageStaleAndKeepsRowsWritten) {
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 4, 3}, MakeObject<ThrowingFeeder>().get());
  image->mPalette[0].color = Gray(0);
  image->mPalette[1].color = Gray(255);
  image->mCount = 2;
  image->mStaleFlag = 0;
  EXPECT_THROW(image->MapNearest(nullptr), EOutOfMem);
  EXPECT_EQ(image->mStaleFlag, 1);
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 0), Gray(0));
  EXPECT_EQ(image->GetPixelBuffer().GetPixel(0, 1), 0xFFFFFF00u);
}

TEST(PaletteMapping, ReduceAndRemapCountsThePixelsOnce) {
  Mapped m(32, 4, kGradient, {Gray(0), Gray(8), Gray(16), Gray(24), Gray(31)});
  CExportOptions options;
  options.formatKind = kExportGIF;
  options.paletteSize = 2;
  options.ditherKind = 0;
  m.image->MapPixels(options, nullptr);
  m.image->ReduceAndRemap(options, nullptr);
  int32_t counted = 0;
  for (int32_t k = 0; k < m.image->mCount; ++k) counted += m.image->mPalette[static_cast<size_t>(k)].pixelCount;
  EXPECT_LE(m.image->mCount, 2);
  EXPECT_EQ(counted, 32 * 4);
}

}  // namespace
