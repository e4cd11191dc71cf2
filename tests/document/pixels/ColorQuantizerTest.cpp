// The quantiser: exact colours when there are few, rounding of box means, feeding a pass by rows,
// and refusal of values that would fall outside the histogram.

#include "document/pixels/ColorQuantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "base/EVekErr.h"

namespace {

struct Pixels {
  std::vector<uint8_t> r, g, b;
  void Add(uint8_t red, uint8_t green, uint8_t blue, int times = 1) {
    for (int i = 0; i < times; ++i) {
      r.push_back(red);
      g.push_back(green);
      b.push_back(blue);
    }
  }
  uint32_t size() const { return static_cast<uint32_t>(r.size()); }
};

struct Palette {
  uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
  uint8_t* map[3] = {red, green, blue};
  std::set<std::tuple<int, int, int>> Colors(int count) const {
    std::set<std::tuple<int, int, int>> colors;
    for (int i = 0; i < count; ++i) colors.insert({red[i], green[i], blue[i]});
    return colors;
  }
};

int32_t OneShot(const Pixels& p, Palette& palette, int32_t maxColors, int32_t bits) {
  return colorquant(p.r.data(), p.g.data(), p.b.data(), p.size(), palette.map, maxColors, bits,
                    nullptr, kQuantNoIndexMap, kQuantOneShot);
}

TEST(ColorQuantizer, OneColourGivesOneEntryScaledToFullRange) {
  Pixels p;
  p.Add(3, 0, 1, 50);
  Palette palette;
  ASSERT_EQ(OneShot(p, palette, 16, 2), 1);
  EXPECT_EQ(palette.Colors(1), (std::set<std::tuple<int, int, int>>{{255, 0, 85}}));
}

TEST(ColorQuantizer, BoxMeanIsRoundedWhenScaled) {
  // Levels 4: a mean of 1.5 becomes 1.5 x 85 + 0.5, truncated to 128.
  Pixels p;
  p.Add(1, 0, 0, 10);
  p.Add(2, 0, 0, 10);
  Palette palette;
  ASSERT_EQ(OneShot(p, palette, 1, 2), 1);
  EXPECT_EQ(palette.red[0], 128);
}

TEST(ColorQuantizer, FewDistinctColoursAreReproducedExactly) {
  // The eight corners of the cube, unevenly weighted: every one must get its own entry, and
  // boxes of one colour stop the cutting before the maximum.
  Pixels p;
  int weight = 1;
  for (int r : {0, 31})
    for (int g : {0, 31})
      for (int b : {0, 31}) p.Add(r, g, b, weight++ * 3);
  Palette palette;
  const int32_t count = OneShot(p, palette, 32, 5);
  ASSERT_EQ(count, 8);
  std::set<std::tuple<int, int, int>> expected;
  for (int r : {0, 255})
    for (int g : {0, 255})
      for (int b : {0, 255}) expected.insert({r, g, b});
  EXPECT_EQ(palette.Colors(count), expected);
}

TEST(ColorQuantizer, FeedingByRowsMatchesOneShot) {
  Pixels p;
  for (int i = 0; i < 600; ++i) p.Add((i * 7) % 64, (i * 13) % 64, (i * 29) % 64);
  Palette once;
  const int32_t onceCount = OneShot(p, once, 16, 6);
  ASSERT_EQ(onceCount, 16);

  Palette rows;
  EXPECT_EQ(colorquant(nullptr, nullptr, nullptr, 0, nullptr, 16, 6, nullptr, kQuantNoIndexMap,
                       kQuantStart),
            0);
  for (uint32_t start = 0; start < p.size(); start += 100) {
    // An unknown phase is reported and then adds like the add phase.
    const int32_t phase = start == 300 ? 7 : kQuantAdd;
    testing::internal::CaptureStderr();
    EXPECT_EQ(colorquant(&p.r[start], &p.g[start], &p.b[start], 100, nullptr, 16, 6, nullptr,
                         kQuantNoIndexMap, phase),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              phase == 7 ? "colorquant: bad value for accum_hist\n" : "");
  }
  ASSERT_EQ(colorquant(nullptr, nullptr, nullptr, 0, rows.map, 16, 6, nullptr, kQuantNoIndexMap,
                       kQuantFinish),
            onceCount);
  EXPECT_TRUE(std::equal(once.red, once.red + 16, rows.red));
  EXPECT_TRUE(std::equal(once.green, once.green + 16, rows.green));
  EXPECT_TRUE(std::equal(once.blue, once.blue + 16, rows.blue));

  // The finish closed the pass: adding now is a caller's fault, not a write into freed memory.
  EXPECT_THROW(colorquant(p.r.data(), p.g.data(), p.b.data(), 1, nullptr, 16, 6, nullptr,
                          kQuantNoIndexMap, kQuantAdd),
               EInternalError);
}

TEST(ColorQuantizer, RefusesValuesOutsideTheHistogram) {
  Pixels p;
  p.Add(4, 0, 0);  // bits 2 allow 0..3
  Palette palette;
  EXPECT_THROW(OneShot(p, palette, 4, 2), EBadParam);
  ReleaseQuantizerBuffers();
  EXPECT_THROW(OneShot(p, palette, 4, 9), EBadParam);
  EXPECT_THROW(OneShot(p, palette, 0, 4), EBadParam);
}

}  // namespace
