// Derived forms of masks: outline masks and regions, threshold regions, scaled and sub-pixel
// shifted copies, and the row-by-row enumerator.

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IntRegion.h"
#include "document/images/CDbMask.h"
#include "document/images/ICompEnumerator.h"

namespace {

std::vector<IntRect> Rects(const IntRegion& region) {
  std::vector<IntRect> out;
  IntRegionRectIter iter;
  IntRect r;
  while (region.NextRect(iter, r)) out.push_back(r);
  return out;
}

TEST(MaskOutline, EdgePixelsOfASquare) {
  // A 4 x 4 square inside a 6 x 6 mask: its outline is the square's ring, the inside and the
  // margin 0.
  P<CDbMask> square = NewDbMask({0, 0, 6, 6}, 0);
  square->Fill({1, 1, 5, 5}, 255);
  P<CDbMask> outline = square->NewOutlineMask();
  EXPECT_EQ(outline->GetBounds(), square->GetBounds());
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool inSquare = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      const bool ring = inSquare && (x == 1 || x == 4 || y == 1 || y == 4);
      EXPECT_EQ(outline->ValueAt(x, y), ring ? 255 : 0) << x << "," << y;
    }
  // A full mask touches the outside; a lone 200 is an edge; 127 never is.
  P<CDbMask> full = NewDbMask({0, 0, 3, 3}, 255)->NewOutlineMask();
  EXPECT_EQ(full->ValueAt(1, 1), 0);
  EXPECT_EQ(full->ValueAt(0, 1), 255);
  EXPECT_EQ(NewDbMask({0, 0, 1, 1}, 200)->NewOutlineMask()->ValueAt(0, 0), 255);
  EXPECT_EQ(NewDbMask({0, 0, 2, 2}, 127)->NewOutlineMask()->ValueAt(0, 0), 0);

  IntRegion ring;
  square->MakeOutlineRegion(ring);
  EXPECT_EQ(ring.Bounds(), (IntRect{1, 1, 5, 5}));
  int64_t area = 0;
  for (const IntRect& r : Rects(ring)) area += int64_t{r.right - r.left} * (r.bottom - r.top);
  EXPECT_EQ(area, 12);
  IntRegion none;
  NewDbMask({0, 0, 3, 3}, 127)->MakeOutlineRegion(none);
  EXPECT_TRUE(none.IsEmpty());

  IntRegion scaled;
  square->MakeScaledOutlineRegion(2, scaled);
  EXPECT_EQ(scaled.Bounds(), (IntRect{2, 2, 10, 10}));
}

TEST(MaskOutline, ThresholdRegionAndScaledCopy) {
  P<CDbMask> dot = NewDbMask({0, 0, 8, 5}, 0);
  dot->SetValue(4, 2, 1);
  IntRegion region;
  dot->MakeRegion(region, 0);
  EXPECT_EQ(region.Bounds(), (IntRect{4, 2, 5, 3}));
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{4, 2, 5, 3}}));

  P<CDbMask> bar = NewDbMask({0, 0, 5, 2}, 0);
  bar->Fill({1, 0, 2, 2}, 200);
  bar->Fill({3, 0, 5, 2}, 200);
  bar->MakeRegion(region, 100);
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{1, 0, 2, 2}, {3, 0, 5, 2}}));

  P<CDbMask> twice = bar->NewScaledCopy(2);
  EXPECT_EQ(twice->GetBounds(), (IntRect{0, 0, 10, 4}));
  EXPECT_EQ(twice->ValueAt(2, 3), 200);
  EXPECT_EQ(twice->ValueAt(4, 0), 0);
  EXPECT_THROW(bar->NewScaledCopy(0), EBadParam);
}

TEST(MaskOutline, SubPixelShift) {
  P<CDbMask> source = NewDbMask({0, 0, 3, 2}, 0);
  const uint8_t values[6] = {10, 20, 30, 40, 50, 60};
  source->SetValues({0, 0, 3, 2}, values, 3);
  P<CDbMask> out = NewDbMask({5, 5, 8, 7}, 9);
  ASSERT_TRUE(source->ShiftSubPixel(*out, 0, 0));
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(out->ValueAt(5 + i % 3, 5 + i / 3), values[i]);
  EXPECT_EQ(out->GetEdgeMode(), kMaskEdgeAntialias);
  ASSERT_TRUE(source->ShiftSubPixel(*out, 16, 0));
  const uint8_t right[6] = {0, 10, 20, 0, 40, 50};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(out->ValueAt(5 + i % 3, 5 + i / 3), right[i]);
  // Half a pixel down: (v + above) / 2 by the 128 weight, each product rounded.
  ASSERT_TRUE(source->ShiftSubPixel(*out, 0, 8));
  EXPECT_EQ(out->ValueAt(5, 6), 25);
  P<CDbMask> thin = NewDbMask({0, 0, 1, 4}, 255);
  EXPECT_FALSE(thin->ShiftSubPixel(*out, 0, 0));
  EXPECT_THROW(source->ShiftSubPixel(*NewDbMask({0, 0, 2, 2}, 0), 0, 0), EBadParam);
}

TEST(MaskOutline, EnumeratorContinuesAcrossRows) {
  P<CDbMask> mask = NewDbMask({10, 20, 16, 24}, 0);
  for (int32_t y = 20; y < 24; ++y)
    for (int32_t x = 10; x < 16; ++x) mask->SetValue(x, y, static_cast<uint8_t>(10 * (y - 20) + x - 10));
  P<ICompEnumerator> e = mask->NewCompEnumerator({11.5f, 21, 15, 23});  // snaps to 11 .. 15
  uint8_t buf[3];
  std::vector<int> got;
  for (int32_t call = 0; call < 4; ++call) {
    const int32_t n = e->Read(3, buf);
    EXPECT_EQ(n, call < 2 ? 3 : call == 2 ? 2 : 0) << call;
    got.insert(got.end(), buf, buf + n);
  }
  EXPECT_EQ(got, (std::vector<int>{11, 12, 13, 14, 21, 22, 23, 24}));
  uint8_t row[8];
  EXPECT_EQ(mask->NewCompEnumerator({0, 0, 5, 5})->Read(8, row), 0);
  EXPECT_EQ(mask->NewCompEnumerator({10, 20, 16, 24})->ReadRow(row), 6);
}

}  // namespace
