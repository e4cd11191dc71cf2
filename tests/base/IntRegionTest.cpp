#include "base/IntRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The rectangles by NextRect; every test thereby also checks that a finished walk stays finished
// and that ForEachRect walks the same.
std::vector<IntRect> Rects(const IntRegion& region) {
  std::vector<IntRect> out;
  IntRegionRectIter iter;
  IntRect r;
  while (region.NextRect(iter, r)) out.push_back(r);
  EXPECT_FALSE(region.NextRect(iter, r));
  std::vector<IntRect> visited;
  region.ForEachRect([&visited](const IntRect& rect) { visited.push_back(rect); });
  EXPECT_EQ(out, visited);
  return out;
}

// Feeds one band: the runs as AddRun lengths, then its height.
void Band(IntRegionBuilder& builder, std::initializer_list<int32_t> runs, int32_t height = 1) {
  builder.BeginRow();
  for (int32_t run : runs) builder.AddRun(run);
  builder.EndRow(height);
}

TEST(IntRegion, EqualRowsMergeAndASingleSpanBecomesARectangle) {
  IntRegionBuilder builder(IntRect{0, 0, 10, 3});
  for (int i = 0; i < 3; ++i) Band(builder, {2, 5});
  const IntRegion region = builder.Finish();
  EXPECT_TRUE(region.IsRect());
  EXPECT_EQ(region.Bounds(), (IntRect{2, 0, 7, 3}));
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{2, 0, 7, 3}}));
}

TEST(IntRegion, RowsWithoutSpans) {
  {
    IntRegionBuilder builder(IntRect{0, 0, 10, 3});
    for (int i = 0; i < 3; ++i) Band(builder, {});
    const IntRegion region = builder.Finish();
    EXPECT_EQ(region.Bounds(), (IntRect{0, 0, 0, 0}));
    EXPECT_TRUE(region.IsRect());
    EXPECT_TRUE(Rects(region).empty());
  }
  {
    // Leading and trailing empty rows do not count towards the bounds.
    IntRegionBuilder builder(IntRect{0, 0, 10, 4});
    Band(builder, {});
    Band(builder, {});
    Band(builder, {2, 5});
    Band(builder, {});
    const IntRegion region = builder.Finish();
    EXPECT_TRUE(region.IsRect());
    EXPECT_EQ(region.Bounds(), (IntRect{2, 2, 7, 3}));
  }
  {
    // An empty row between two spans is a band of its own and yields nothing.
    IntRegionBuilder builder(IntRect{0, 0, 10, 3});
    Band(builder, {1, 2});
    Band(builder, {});
    Band(builder, {4, 3});
    const IntRegion region = builder.Finish();
    EXPECT_FALSE(region.IsRect());
    EXPECT_EQ(region.Bounds(), (IntRect{1, 0, 7, 3}));
    EXPECT_EQ(Rects(region), (std::vector<IntRect>{{1, 0, 3, 1}, {4, 2, 7, 3}}));
  }
}

TEST(IntRegion, ARowEndingInsideReachesTheRightBound) {
  IntRegionBuilder builder(IntRect{0, 0, 10, 2});
  Band(builder, {4}, 2);  // one outside run: inside from 4 to the right bound
  const IntRegion region = builder.Finish();
  EXPECT_TRUE(region.IsRect());
  EXPECT_EQ(region.Bounds(), (IntRect{4, 0, 10, 2}));
}

TEST(IntRegion, BandsYieldRectanglesLeftToRightTopToBottom) {
  IntRegionBuilder builder(IntRect{10, 0, 20, 4});
  Band(builder, {0, 10});       // the full width
  Band(builder, {2, 3, 1});     // 12..15 and 16 to the right bound
  Band(builder, {1, 2, 2, 2});  // 11..13 and 15..17, two rows
  Band(builder, {1, 2, 2, 2});
  Band(builder, {1, 2, 0, 3});  // touching spans 11..13 and 13..16 stay two rectangles
  const IntRegion region = builder.Finish();
  EXPECT_EQ(region.Bounds(), (IntRect{10, 0, 20, 5}));
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{10, 0, 20, 1},
                                                  {12, 1, 15, 2},
                                                  {16, 1, 20, 2},
                                                  {11, 2, 13, 4},
                                                  {15, 2, 17, 4},
                                                  {11, 4, 13, 5},
                                                  {13, 4, 16, 5}}));
}

TEST(IntRegion, RectangleRegionsYieldTheirBoundsOnce) {
  IntRegion region(IntRect{1, 2, 3, 4});
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{1, 2, 3, 4}}));
  region.SetRect(IntRect{5, 5, 5, 9});
  EXPECT_TRUE(Rects(region).empty());
  EXPECT_TRUE(Rects(kEmptyIntRegion).empty());
}

IntRegion TwoBandRegion() {
  IntRegionBuilder builder(IntRect{0, 0, 10, 2});
  Band(builder, {1, 2});
  Band(builder, {5, 1});
  return builder.Finish();
}

TEST(IntRegion, CopiesShareRowsThatOutliveTheOriginal) {
  const std::vector<IntRect> expected{{1, 0, 3, 1}, {5, 1, 6, 2}};
  IntRegion copy;
  {
    const IntRegion original = TwoBandRegion();
    ASSERT_FALSE(original.IsRect());
    copy = original;
    IntRegion second(original);
    EXPECT_EQ(Rects(second), expected);
  }
  EXPECT_EQ(Rects(copy), expected);

  IntRegion& alias = copy;
  copy = alias;  // the count is raised before the old block is released
  EXPECT_EQ(Rects(copy), expected);

  IntRegion moved(std::move(copy));
  EXPECT_EQ(Rects(moved), expected);
  moved.SetRect(IntRect{0, 0, 1, 1});
  EXPECT_EQ(Rects(moved), (std::vector<IntRect>{{0, 0, 1, 1}}));
}

TEST(IntRegion, CallsOutOfOrderAndRowsOfNoHeightAddNothing) {
  IntRegionBuilder builder(IntRect{0, 0, 10, 3});
  builder.AddRun(3);  // before any row
  builder.EndRow(1);
  Band(builder, {1, 2});
  Band(builder, {6, 2}, 0);
  Band(builder, {6, 2}, -4);
  Band(builder, {1, 2});
  const IntRegion region = builder.Finish();
  EXPECT_TRUE(region.IsRect());
  EXPECT_EQ(region.Bounds(), (IntRect{1, 0, 3, 2}));
}

TEST(IntRegion, ARowBegunAgainBeforeItEndedIsAbandoned) {
  IntRegionBuilder builder(IntRect{0, 0, 10, 2});
  builder.BeginRow();
  builder.AddRun(3);  // this row never ends
  Band(builder, {1, 2});
  Band(builder, {5, 1});
  const IntRegion region = builder.Finish();
  EXPECT_EQ(region.Bounds(), (IntRect{1, 0, 6, 2}));
  EXPECT_EQ(Rects(region), (std::vector<IntRect>{{1, 0, 3, 1}, {5, 1, 6, 2}}));
}

// Every row of a random mask fed as one band: the rectangles walked must cover exactly the mask.
// Large enough that the builder moves from its inline words to the heap.
TEST(IntRegion, RandomMasksRoundTrip) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    const int32_t left = static_cast<int32_t>(random() % 50) - 25;
    const int32_t top = static_cast<int32_t>(random() % 50) - 25;
    const int32_t width = 1 + static_cast<int32_t>(random() % 40);
    const int32_t height = 1 + static_cast<int32_t>(random() % 40);
    std::vector<std::vector<bool>> mask(height, std::vector<bool>(width));
    const unsigned density = random() % 4;
    for (auto& row : mask)
      for (size_t x = 0; x < row.size(); ++x) row[x] = random() % 4 < density;
    // Repeat some rows so that bands merge.
    for (int32_t y = 1; y < height; ++y)
      if (random() % 3 == 0) mask[y] = mask[y - 1];

    IntRegionBuilder builder(IntRect{left, top, left + width, top + height});
    for (const auto& row : mask) {
      builder.BeginRow();
      bool inside = false;
      int32_t runStart = 0;
      for (int32_t x = 0; x < width; ++x) {
        if (row[x] == inside) continue;
        builder.AddRun(x - runStart);
        runStart = x;
        inside = !inside;
      }
      builder.EndRow(1);
    }
    const IntRegion region = builder.Finish();

    std::vector<std::vector<int>> painted(height, std::vector<int>(width));
    for (const IntRect& r : Rects(region)) {
      ASSERT_GE(r.left, left);
      ASSERT_LE(r.right, left + width);
      ASSERT_GE(r.top, top);
      ASSERT_LE(r.bottom, top + height);
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) ++painted[y - top][x - left];
    }
    IntRect expectedBounds{left + width, top + height, left, top};
    bool any = false;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(painted[y][x], mask[y][x] ? 1 : 0) << "trial " << trial << " at " << x << "," << y;
        if (!mask[y][x]) continue;
        any = true;
        expectedBounds.left = std::min(expectedBounds.left, left + x);
        expectedBounds.right = std::max(expectedBounds.right, left + x + 1);
        expectedBounds.top = std::min(expectedBounds.top, top + y);
        expectedBounds.bottom = std::max(expectedBounds.bottom, top + y + 1);
      }
    }
    EXPECT_EQ(region.Bounds(), any ? expectedBounds : IntRect{}) << "trial " << trial;
  }
}

}  // namespace
