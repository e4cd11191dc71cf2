// Feathering and modification of masks: the running-sum tent blur against a direct sum, its
// split over the pixel worker, the background-ignoring form and the modify kinds.

#include <gtest/gtest.h>

#include <random>

#include "document/images/CDbMask.h"
#include "document/pixels/PixelWorker.h"

namespace {

P<CDbMask> RandomMask(const IntRect& r, uint32_t seed) {
  P<CDbMask> mask = NewDbMask(r, 0);
  std::mt19937 random(seed);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) mask->SetValue(x, y, random() % 4 ? 255 : random() & 0xFF);
  return mask;
}

// The blur written out as the definition: rows then columns, each a tent-weighted window sum
// truncated after division by (r + 1)^2.
uint8_t DirectTent(const std::vector<int>& line, int32_t at, int32_t r) {
  int64_t sum = 0;
  for (int32_t k = -r; k <= r; ++k) {
    const int32_t i = at + k;
    if (i >= 0 && i < static_cast<int32_t>(line.size())) sum += (r + 1 - std::abs(k)) * line[i];
  }
  return static_cast<uint8_t>(sum / ((r + 1) * (r + 1)));
}

TEST(MaskBlur, FeatheredSquareMatchesTheDirectSum) {
  P<CDbMask> square = NewDbMask({0, 0, 12, 10}, 0);
  square->Fill({3, 2, 9, 8}, 255);
  for (const auto& [rx, ry] : {std::pair{2, 3}, std::pair{0, 3}, std::pair{4, 0}}) {
    P<CDbMask> soft = square->Blur(rx, ry);
    ASSERT_EQ(soft->GetBounds(), (IntRect{-rx, -ry, 12 + rx, 10 + ry}));
    EXPECT_EQ(soft->GetEdgeMode(), kMaskEdgeFeather);
    EXPECT_EQ(soft->GetFeatherX(), rx);
    EXPECT_EQ(soft->GetFeatherY(), ry);
    const int32_t w = 12 + 2 * rx, h = 10 + 2 * ry;
    std::vector<std::vector<int>> rows(h, std::vector<int>(w, 0));
    for (int32_t y = 0; y < 10; ++y) {
      std::vector<int> line(w, 0);
      for (int32_t x = 0; x < 12; ++x) line[x + rx] = square->ValueAt(x, y);
      for (int32_t x = 0; x < w; ++x) rows[y + ry][x] = rx ? DirectTent(line, x, rx) : line[x];
    }
    for (int32_t x = 0; x < w; ++x) {
      std::vector<int> column(h);
      for (int32_t y = 0; y < h; ++y) column[y] = rows[y][x];
      for (int32_t y = 0; y < h; ++y) {
        const int expected = ry ? DirectTent(column, y, ry) : column[y];
        ASSERT_EQ(soft->ValueAt(x - rx, y - ry), expected) << rx << " " << ry << " " << x << "," << y;
      }
    }
  }
  // Radii beyond the size are cut to it.
  EXPECT_EQ(NewDbMask({0, 0, 10, 10}, 9)->Blur(2000, 5)->GetBounds(), (IntRect{-10, -5, 20, 15}));
}

TEST(MaskBlur, SplitOverThePixelWorkerGivesTheSameValues) {
  P<CDbMask> mask = RandomMask({3, -4, 70, 41}, 11);
  P<CDbMask> alone = mask->Blur(5, 7);
  if (!StartPixelWorker(2)) GTEST_SKIP() << "no second processor";
  ASSERT_TRUE(PixelWorkerAvailable());
  P<CDbMask> shared = mask->Blur(5, 7);
  StopPixelWorker();
  EXPECT_TRUE(shared->Equals(alone.get()));
}

TEST(MaskBlur, IgnoringTheBackgroundAveragesOnlyOtherValues) {
  P<CDbMask> full = NewDbMask({0, 0, 4, 3}, 255);
  P<CDbMask> soft = full->BlurIgnoringBackground(2, 1, 0);
  EXPECT_EQ(soft->GetBounds(), (IntRect{-2, -1, 6, 4}));
  EXPECT_EQ(soft->ValueAt(0, 0), 255);
  EXPECT_EQ(soft->ValueAt(3, 2), 255);
  EXPECT_EQ(soft->ValueAt(-1, 1), 0);
  EXPECT_EQ(soft->ValueAt(1, -1), 0);

  // 0 | 100 | 200 | 0 across, radius 1: 100 averages with 200 only: (2*100 + 200) / 3 = 133.
  P<CDbMask> row = NewDbMask({0, 0, 4, 1}, 0);
  row->SetValue(1, 0, 100);
  row->SetValue(2, 0, 200);
  P<CDbMask> mixed = row->BlurIgnoringBackground(1, 0, 0);
  EXPECT_EQ(mixed->ValueAt(1, 0), 133);
  EXPECT_EQ(mixed->ValueAt(2, 0), 166);
  EXPECT_EQ(mixed->ValueAt(0, 0), 0);
  EXPECT_EQ(row->BlurIgnoringBackground(0, 0, 0).get(), row.get());
}

TEST(MaskBlur, ModifyKinds) {
  // Kind 5 thresholds in place.
  P<CDbMask> ramp = NewDbMask({0, 0, 4, 1}, 0);
  const uint8_t values[4] = {0, 127, 128, 255};
  ramp->SetValues({0, 0, 4, 1}, values, 4);
  P<CDbMask> area = ramp->Modify(9, kMaskArea, 127);
  EXPECT_EQ(area->GetBounds(), ramp->GetBounds());
  const uint8_t expectedArea[4] = {0, 0, 255, 255};
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(area->ValueAt(x, 0), expectedArea[x]);

  P<CDbMask> square = NewDbMask({0, 0, 8, 8}, 0);
  square->Fill({2, 2, 6, 6}, 255);
  // Expand by 1 (1.2 truncated): everything touched by the blur joins.
  P<CDbMask> grown = square->Modify(1, kMaskExpand, 0);
  EXPECT_EQ(grown->GetBounds(), (IntRect{-1, -1, 9, 9}));
  EXPECT_EQ(grown->ValueAt(1, 1), 255);
  EXPECT_EQ(grown->ValueAt(0, 3), 0);
  // Contract with threshold 0 keeps only what stays 255 after the blur.
  P<CDbMask> shrunk = square->Modify(1, kMaskContract, 0);
  EXPECT_EQ(shrunk->ValueAt(3, 3), 255);
  EXPECT_EQ(shrunk->ValueAt(2, 2), 0);
  // A hard border is a ring around the edge, 0 deep inside and outside.
  P<CDbMask> ring = square->Modify(2, kMaskBorderHard, 1);
  EXPECT_EQ(ring->ValueAt(2, 4), 255);
  EXPECT_EQ(ring->ValueAt(-1, -1), 0);
  // The source's feathered edge comes back after smoothing.
  square->SetEdge(kMaskEdgeFeather, 2, 2);
  P<CDbMask> smooth = square->Modify(1, kMaskSmooth, 0);
  EXPECT_EQ(smooth->GetEdgeMode(), kMaskEdgeFeather);
  EXPECT_EQ(smooth->GetFeatherX(), 2);
}

}  // namespace
