// Raster fills and the view overlays.

#include "document/pixels/RasterFills.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/images/CDbMask.h"

namespace {

constexpr ArgbPixel kMark = 0x11223344;

TEST(RasterFills, StripePatterns) {
  const uint8_t phase0[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(SelectionStripePatterns[0][r], phase0[r]);
    EXPECT_EQ(SelectionStripePatterns[1][(r + 1) % 8], phase0[r]);  // moved down one row
  }
}

TEST(RasterFills, EveryOtherPixel) {
  // 3 x 3 inside wider memory: the corners only. Packed rows: one run of nine, every other one.
  std::vector<ArgbPixel> wide(5 * 3, 0), packed(9, 0);
  FillRectEveryOther(IntRect{0, 0, 3, 3}, wide.data(), 20, &kMark);
  FillRectEveryOther(IntRect{0, 0, 3, 3}, packed.data(), 12, &kMark);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(wide[y * 5 + x] == kMark, (x == 0 || x == 2) && (y == 0 || y == 2)) << x << y;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(packed[i] == kMark, i % 2 == 0) << i;
  // A one-pixel-high row of even width: every other pixel, and no extra last one.
  std::vector<ArgbPixel> line(4, 0);
  FillRectEveryOther(IntRect{0, 0, 4, 1}, line.data(), 100, &kMark);
  EXPECT_EQ(line, (std::vector<ArgbPixel>{kMark, 0, kMark, 0}));
}

TEST(RasterFills, BytesComponentsAndCopies) {
  std::vector<uint8_t> bytes(4 * 3, 0);
  const uint8_t v = 7;
  FillRectBytes(IntRect{0, 0, 2, 2}, bytes.data() + 1, 4, &v);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0}));
  std::vector<uint8_t> pixels(8 * 2, 1);
  const uint8_t a = 200;
  FillRectComponent(IntRect{0, 0, 2, 2}, pixels.data(), 8, 4, &a);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], i % 4 == 0 ? 200 : 1);
  std::vector<uint8_t> copy(3 * 2, 0);
  CopyRectBytes(IntRect{5, 5, 7, 7}, bytes.data() + 1, 4, copy.data(), 3);
  EXPECT_EQ(copy, (std::vector<uint8_t>{7, 7, 0, 7, 7, 0}));
}

TEST(RasterFills, PatternUsesAbsolutePositions) {
  const uint8_t pattern[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};  // diagonal
  std::vector<ArgbPixel> pixels(3 * 2);
  FillRectWithPattern(IntRect{9, 1, 12, 3}, pixels.data(), 12, pattern, 1, 0);
  // Row 1 sets column 1 (9 mod 8), row 2 column 2 (10 mod 8).
  EXPECT_EQ(pixels, (std::vector<ArgbPixel>{1, 0, 0, 0, 1, 0}));
}

TEST(RasterFills, ReplaceColour) {
  std::vector<ArgbPixel> pixels{1, 2, 1, 3};
  EXPECT_FALSE(ReplaceColorInRect(IntRect{0, 0, 2, 2}, pixels.data(), 8, 9, 4));
  EXPECT_TRUE(ReplaceColorInRect(IntRect{0, 0, 2, 2}, pixels.data(), 8, 1, 4));
  EXPECT_EQ(pixels, (std::vector<ArgbPixel>{4, 2, 4, 3}));
}

TEST(RasterFills, Checkerboard) {
  const ArgbPixel white = 0xFFFFFFFF, grey = MakeArgbPixel(255, 223, 223, 223);
  const ArgbPixel opaque = MakeArgbPixel(255, 1, 2, 3);
  std::vector<ArgbPixel> pixels{opaque, 0, 0, MakeArgbPixel(128, 0, 0, 0)};
  // Row 7 and 8: (0,7) and (8,7) differ in bit 3 of x xor y.
  CompositeOverCheckerboard(IntRect{0, 7, 1, 8}, &pixels[0], 4, &white, &grey, 8);
  CompositeOverCheckerboard(IntRect{0, 8, 1, 9}, &pixels[1], 4, &white, &grey, 8);
  CompositeOverCheckerboard(IntRect{0, 0, 1, 1}, &pixels[2], 4, &white, &grey, 8);
  CompositeOverCheckerboard(IntRect{0, 0, 1, 1}, &pixels[3], 4, &white, &grey, 8);
  EXPECT_EQ(pixels[0], opaque);
  EXPECT_EQ(pixels[1], grey);
  EXPECT_EQ(pixels[2], white);
  EXPECT_EQ(pixels[3], MakeArgbPixel(255, 127, 127, 127));  // black at half alpha over white
}

TEST(RasterFills, GridLinesDoubleUntilFivePixelsApart) {
  constexpr int32_t w = 20, h = 20;
  std::vector<ArgbPixel> pixels(w * h, 0);
  DrawGridLines(IntRect{0, 0, w, h}, 1.0, pixels.data(), w * 4, 0, 0, 2, 2, &kMark);
  for (int32_t x = 0; x < w; ++x)
    EXPECT_EQ(pixels[2 * w + x] == kMark, x % 8 == 0) << x;  // row 2: the dotted columns only
  EXPECT_EQ(pixels[1 * w + 8], 0u);  // dotted: odd rows stay clear
  for (int32_t x = 0; x < w; x += 2) EXPECT_EQ(pixels[8 * w + x], kMark) << x;
  // Nothing at all, and no endless doubling, for spacings that are not positive.
  std::vector<ArgbPixel> untouched(w * h, 0);
  DrawGridLines(IntRect{0, 0, w, h}, 1.0, untouched.data(), w * 4, 0, 0, 0, 2, &kMark);
  EXPECT_EQ(untouched, std::vector<ArgbPixel>(w * h, 0));
}

// An origin so far off that one more spacing is lost in rounding used to step in place forever.
TEST(RasterFills, GridLinesFromAFarOffOriginEnd) {
  constexpr int32_t w = 20, h = 20;
  std::vector<ArgbPixel> pixels(w * h, 0);
  DrawGridLines(IntRect{0, 0, w, h}, 1.0, pixels.data(), w * 4, 1e20f, 1e20f, 8, 8, &kMark);
  // Lines every 8 pixels from an origin on a multiple of 8 still fall on column and row 0.
  EXPECT_EQ(pixels[0], kMark);
  EXPECT_EQ(pixels[2 * w], kMark);
  EXPECT_EQ(pixels[2], kMark);
}

TEST(RasterFills, SelectionOutlineMarksTheInsideBorder) {
  P<CDbMask> mask = NewDbMask(IntRect{0, 0, 12, 12}, 0);
  mask->Fill(IntRect{3, 3, 9, 8}, 255);
  std::vector<ArgbPixel> pixels(12 * 12, kMark);
  DrawSelectionOutline(IntRect{0, 0, 12, 12}, 1.0, pixels.data(), 48, *mask, 0);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = x >= 3 && x < 9 && y >= 3 && y < 8;
      const bool border = inside && (x == 3 || x == 8 || y == 3 || y == 7);
      const ArgbPixel p = pixels[y * 12 + x];
      if (!border) {
        EXPECT_EQ(p, kMark) << x << "," << y;
      } else {
        const bool black = (SelectionStripePatterns[0][y & 7] >> (x & 7)) & 1;
        EXPECT_EQ(p, black ? 0x000000FFu : 0xFFFFFFFFu) << x << "," << y;
      }
    }
}

}  // namespace
