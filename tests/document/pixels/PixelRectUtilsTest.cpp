// Rectangle snapping, row copies with strides, and the view overlays.

#include "document/pixels/PixelRectUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/Compositing.h"

namespace {

TEST(PixelRectUtils, RoundRectToPixelsRoundsSizeApartFromOrigin) {
  struct Case {
    FloatRect in, out;
  };
  const Case cases[] = {
      {{0.25f, 0.75f, 10.75f, 3.25f}, {0, 0, 11, 3}},
      {{-0.5f, -0.5f, 0.5f, 0.5f}, {-1, -1, 0, 0}},
      {{2.9f, 2.9f, 5.1f, 5.1f}, {2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    FloatRect r = c.in;
    RoundRectToPixels(r);
    EXPECT_EQ(r, c.out);
  }
}

TEST(PixelRectUtils, StridedCopiesMoveOneComponent) {
  // Alpha bytes (offset 0) of two pixels into a plane and back.
  uint32_t pixels[2] = {MakeArgbPixel(10, 1, 2, 3), MakeArgbPixel(20, 4, 5, 6)};
  uint8_t plane[2] = {};
  CopyStridedBytes({0, 0, 2, 1}, reinterpret_cast<uint8_t*>(pixels), 8, 4, plane, 2, 1);
  EXPECT_EQ(plane[0], 10);
  EXPECT_EQ(plane[1], 20);
  plane[0] = 99;
  CopyStridedBytes({0, 0, 2, 1}, plane, 2, 1, reinterpret_cast<uint8_t*>(pixels), 8, 4);
  EXPECT_EQ(PixelAlpha(pixels[0]), 99);
  EXPECT_EQ(PixelRed(pixels[0]), 1);

  uint32_t source[3 * 3];
  for (uint32_t i = 0; i < 9; ++i) source[i] = i;
  uint32_t target[2 * 2] = {};
  CopyPixelSubRect({10, 10, 13, 13}, source, 12, {0, 0, 2, 2}, target, 8, {11, 11, 13, 13},
                   {0, 0, 2, 2});
  EXPECT_EQ(target[0], 4u);
  EXPECT_EQ(target[3], 8u);
}

TEST(PixelRectUtils, GuideLinesAtTheBottomEdgeAreNotDrawn) {
  std::vector<uint32_t> rows(4 * 3, 0);
  const TOverlayItem items[] = {
      {0xFF000000u | kOverlayHorizontalLine, 0, 0, 10, 0, 0},  // y = 10: top row
      {0x00FF0000u | kOverlayHorizontalLine, 0, 0, 13, 0, 0},  // y = 13: the bottom edge
      {0x0000FF00u | kOverlayVerticalLine, 0, 3, 0, 0, 0},     // x = 3: last column
      {0x12345600u | 7, 0, 0, 11, 0, 0},                        // another kind: skipped
  };
  DrawGuideLinesInRows({0, 10, 4, 13}, 1.0, rows.data(), 16, items, 4);
  EXPECT_EQ(rows[0], 0xFF0000FFu);
  EXPECT_EQ(rows[4], 0u);
  EXPECT_EQ(rows[4 + 3], 0x0000FFFFu);
  EXPECT_EQ(rows[8], 0u);
}

TEST(PixelRectUtils, SliceVeil) {
  const uint32_t kPixel = MakeArgbPixel(255, 0, 0, 0);
  std::vector<uint32_t> rows(4 * 2, kPixel);
  const TOverlayItem whole[] = {{kOverlayVeilOutside, 0, 0, 0, 4, 2}};
  DrawSliceVeilInRows({0, 0, 4, 2}, 1.0, rows.data(), 16, whole, 1);
  for (uint32_t p : rows) EXPECT_EQ(p, kPixel);  // all inside: clear, nothing changes

  const TOverlayItem firstRow[] = {{1, 0, 0, 0, 2, 1}};
  DrawSliceVeilInRows({0, 0, 4, 2}, 1.0, rows.data(), 16, firstRow, 1);
  EXPECT_EQ(rows[0], CompositePixel(0xFFFFFF60, kPixel));
  EXPECT_EQ(rows[2], kPixel);
  EXPECT_EQ(rows[4], kPixel);  // untouched row
  EXPECT_THROW(DrawSliceVeilInRows({0, 0, 4, 2}, 1.0, rows.data(), 16, nullptr, 0), EBadParam);
}

}  // namespace
