// Colour selection (magic wand and select-by-colour), softened selection edges, and the
// directional blur and convolution filters.

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/UImageUtils.h"

namespace {

using namespace UImageUtils;

constexpr ArgbPixel kWhite = 0xFFFFFFFFu;
constexpr ArgbPixel kBlack = 0x000000FFu;

// Opaque grey levels are easy to reason about: the distance of two of them is their difference.
ArgbPixel Grey(uint8_t v) { return MakeArgbPixel(255, v, v, v); }

P<CDbImage> ImageOfRows(const std::vector<std::vector<ArgbPixel>>& rows) {
  const int32_t h = static_cast<int32_t>(rows.size()), w = static_cast<int32_t>(rows[0].size());
  P<CDbImage> image = NewImageBuffer({0, 0, w, h}, NoPixelValue);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) image->SetPixel(x, y, rows[y][x]);
  return image;
}

int32_t Selected(const CDbMask& mask) {
  int32_t n = 0;
  const IntRect& b = mask.GetBounds();
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) n += mask.ValueAt(x, y) == 255;
  return n;
}

TEST(ColorSelection, Distance) {
  struct Case {
    uint32_t a, b;
    int32_t distance;
  } cases[] = {{0x00000000, 0xFFFFFF00, 0},
               {0xFF0000FF, 0x00FF00FF, 510},
               {0x0A0000FF, 0x000000FF, 10},
               {0x000000FF, 0x0A0000FF, 10},
               {0x80402080, 0x80402080, 0}};
  for (const Case& c : cases) EXPECT_EQ(ColorDistance(c.a, c.b), c.distance) << std::hex << c.a;
  EXPECT_EQ(EdgeValue(10, 12), 253);
  EXPECT_EQ(EdgeValue(10, 300), 0);
  EXPECT_EQ(EdgeValue(10, 4), 254);
}

TEST(ColorSelection, MagicWandTolerance) {
  // A ramp of greys 0, 10, 20, 30, 40: the wand from the left takes more as tolerance grows.
  P<CDbImage> ramp = ImageOfRows({{Grey(0), Grey(10), Grey(20), Grey(30), Grey(40)}});
  for (const auto& [tolerance, count] : {std::pair{0, 1}, {9, 1}, {10, 2}, {25, 3}, {40, 5}}) {
    P<CDbMask> mask = SelectContiguousColor(*ramp, {0, 0}, static_cast<uint8_t>(tolerance), false);
    EXPECT_EQ(Selected(*mask), count) << tolerance;
  }
  EXPECT_EQ(SelectContiguousColor(*ramp, {5, 0}, 0, false), nullptr);
}

TEST(ColorSelection, ContiguousStopsAtLinesAndDiagonals) {
  const ArgbPixel w = kWhite, k = kBlack;
  P<CDbImage> split = ImageOfRows({{w, w, k, w, w}, {w, w, k, w, w}, {w, w, k, w, w}});
  P<CDbMask> left = SelectContiguousColor(*split, {0, 1}, 0, false);
  EXPECT_EQ(Selected(*left), 6);
  EXPECT_EQ(left->ValueAt(3, 1), 0);
  EXPECT_EQ(Selected(*SelectColor(*split, w, 0, false)), 12);

  P<CDbImage> diagonal = ImageOfRows({{w, k}, {k, w}});
  EXPECT_EQ(Selected(*SelectContiguousColor(*diagonal, {0, 0}, 0, false)), 1);
}

TEST(ColorSelection, ManySpansAreNeverCutShort) {
  // A comb: a full bottom row with 10,001 teeth above it. Filling the row above the bottom stacks
  // a span for every tooth at once; the whole comb must come back selected.
  constexpr int32_t kTeeth = 10001, kWidth = 2 * kTeeth - 1, kHeight = 3;
  P<CDbImage> comb = NewImageBuffer({0, 0, kWidth, kHeight}, kBlack);
  for (int32_t x = 0; x < kWidth; x += 2)
    for (int32_t y = 0; y < kHeight; ++y) comb->SetPixel(x, y, kWhite);
  comb->FillPixels({0, kHeight - 1, kWidth, kHeight}, kWhite, 1, nullptr);
  P<CDbMask> mask = SelectContiguousColor(*comb, {0, kHeight - 1}, 0, false);
  EXPECT_EQ(Selected(*mask), kWidth + (kHeight - 1) * kTeeth);
  EXPECT_EQ(mask->ValueAt(kWidth - 1, 0), 255);
}

TEST(ColorSelection, SoftenedEdgesByDistance) {
  // Distance 12 beside the selection gets 253; 510 away stays 0; all four sides are reached.
  const ArgbPixel seed = MakeArgbPixel(255, 0, 255, 128);
  const ArgbPixel near = MakeArgbPixel(255, 12, 255, 128), far = MakeArgbPixel(255, 255, 0, 128);
  P<CDbImage> image = ImageOfRows({{far, near, far, far},
                                   {near, seed, seed, near},
                                   {far, far, far, far}});
  P<CDbMask> mask = SelectContiguousColor(*image, {1, 1}, 10, true);
  EXPECT_EQ(mask->ValueAt(0, 1), 253);
  EXPECT_EQ(mask->ValueAt(3, 1), 253);
  EXPECT_EQ(mask->ValueAt(1, 0), 253);
  EXPECT_EQ(mask->ValueAt(2, 0), 0);
  EXPECT_EQ(mask->ValueAt(2, 2), 0);
  EXPECT_EQ(mask->ValueAt(1, 1), 255);
}

TEST(ImageFilters, DirectionalBlurs) {
  P<CDbImage> image = ImageOfRows({{Grey(0), Grey(100), Grey(200)}, {Grey(50), Grey(150), Grey(250)}});
  P<CDbImage> out = NewImageBuffer({0, 0, 3, 2}, NoPixelValue);
  UImageUtils::ApplyDirectionalBlur(*image, *out, {}, 0, 0, 0, 1);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(out->GetPixel(x, 1), image->GetPixel(x, 1));
  UImageUtils::ApplyDirectionalBlur(*image, *out, {}, 1, 0, 5, 1);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(out->GetPixel(x, 0), image->GetPixel(x, 0));
  // Linear along 0 degrees by 2: (0 + 100 + 200) / 3 at the left, then the edge stops it.
  UImageUtils::ApplyDirectionalBlur(*image, *out, {}, 0, 0, 2, 1);
  EXPECT_EQ(out->GetPixel(0, 0), Grey(100));
  EXPECT_EQ(out->GetPixel(1, 0), Grey(150));
  EXPECT_EQ(out->GetPixel(2, 0), Grey(200));
}

TEST(ImageFilters, Convolution) {
  P<CDbImage> image = ImageOfRows({{Grey(0), Grey(90)}, {Grey(180), NoPixelValue}});
  P<CDbImage> out = NewImageBuffer({0, 0, 2, 2}, kBlack);
  const std::vector<double> identity = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  UImageUtils::ApplyConvolution(*image, *out, {}, 3, 3, identity, true);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(out->GetPixel(x, y), image->GetPixel(x, y));

  // The box at the top-left corner: the outside repeats the edge pixels, so the window holds
  // 0 four times, 90 twice, 180 twice and the transparent pixel once (colour 255, alpha 0).
  const std::vector<double> box(9, 1.0 / 9);
  UImageUtils::ApplyConvolution(*image, *out, {}, 3, 3, box, false);
  const uint8_t red = static_cast<uint8_t>((90.0 * 2 + 180 * 2 + 255) / 9);
  EXPECT_EQ(out->GetPixel(0, 0), MakeArgbPixel(255, red, red, red));
  // Without affectsAlpha a transparent pixel is copied as it is, colour bytes included.
  EXPECT_EQ(out->GetPixel(1, 1), NoPixelValue);

  EXPECT_THROW(UImageUtils::ApplyConvolution(*image, *out, {}, 3, 3, {1, 2}, true), EBadParam);
  EXPECT_THROW(UImageUtils::ApplyConvolution(*image, *out, {}, 0, 3, identity, true), EBadParam);
}

}  // namespace
