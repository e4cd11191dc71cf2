// The bevel profile tables and the repeat-opacity table.

#include "document/pixels/BevelProfiles.h"

#include <gtest/gtest.h>

#include "document/pixels/Compositing.h"

namespace {

TEST(BevelProfiles, BaseShapes) {
  const uint8_t* p1 = BevelProfileTable(1, 50);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1[0], 0);
  EXPECT_EQ(p1[127], 254);
  EXPECT_EQ(p1[128], 255);
  EXPECT_EQ(p1[129], 250);  // trunc(1 + 255 - 1 / 0.19811320755)
  EXPECT_EQ(p1[191], 0);
  EXPECT_EQ(p1[192], 0);
  EXPECT_EQ(p1[193], 4);
  // The rise ends one short of 255: 63 / 0.24705882353 is just below 255 and is truncated.
  EXPECT_EQ(p1[255], 254);
  const uint8_t* p5 = BevelProfileTable(5, 50);
  for (int i = 0; i <= 192; ++i) ASSERT_EQ(p5[i], p1[i]) << i;
  for (int i = 193; i < 256; ++i) ASSERT_EQ(p5[i], 0) << i;

  const uint8_t* p2 = BevelProfileTable(2, 50);
  EXPECT_EQ(p2[3], 4);
  EXPECT_EQ(p2[128], 191);
  EXPECT_EQ(p2[192], 134);
  EXPECT_EQ(p2[255], 188);
  const uint8_t* p3 = BevelProfileTable(3, 50);
  EXPECT_EQ(p3[1], 1);
  EXPECT_EQ(p3[2], 7);
  EXPECT_EQ(p3[63], 67);
  EXPECT_EQ(p3[64], 64);
  EXPECT_EQ(p3[200], 200);
  const uint8_t* p4 = BevelProfileTable(4, 50);
  EXPECT_EQ(p4[31], 247);   // the top of the first rise
  EXPECT_EQ(p4[32], 255);   // the fall starts at 255
  EXPECT_EQ(p4[64], 0);     // period 64
  EXPECT_EQ(p4[65], 7);
  EXPECT_EQ(BevelProfileTable(0, 50), nullptr);
  EXPECT_EQ(BevelProfileTable(1, 51), nullptr);
}

TEST(BevelProfiles, NarrowWidthsRunFasterAndLower) {
  const uint8_t* base = BevelProfileTable(1, 50);
  const uint8_t* one = BevelProfileTable(1, 1);
  for (int t = 0; t < 256; ++t) ASSERT_EQ(one[t], base[std::min(50 * t, 255)] / 50) << t;
  // Width 25: r = 2, so entry t reads the base at 2t and halves it.
  const uint8_t* half = BevelProfileTable(3, 25);
  EXPECT_EQ(half[40], BevelProfileTable(3, 50)[80] / 2);
  EXPECT_EQ(half[200], BevelProfileTable(3, 50)[255] / 2);
}

TEST(BevelProfiles, Selection) {
  BuildBevelProfiles();
  EXPECT_EQ(CurrentBevelProfile(), nullptr);
  SelectBevelProfile(1, 255);
  EXPECT_EQ(CurrentBevelProfile(), BevelProfileTable(1, 50));
  SelectBevelProfile(1, 0);
  EXPECT_EQ(CurrentBevelProfile(), BevelProfileTable(1, 1));
  SelectBevelProfile(4, 128);  // floor(49 * 128 / 255) + 1 = 25
  EXPECT_EQ(CurrentBevelProfile(), BevelProfileTable(4, 25));
  for (uint8_t other : {0, 6, 255}) {
    SelectBevelProfile(2, 100);
    SelectBevelProfile(other, 100);
    EXPECT_EQ(CurrentBevelProfile(), nullptr) << int(other);
  }
}

TEST(BevelProfiles, RepeatOpacity) {
  for (int k = 0; k < 256; ++k) ASSERT_EQ(RepeatOpacity(static_cast<uint8_t>(k), 1), k);
  EXPECT_EQ(RepeatOpacity(128, 100), 2);
  EXPECT_EQ(RepeatOpacity(255, 100), 128);
  for (int n : {1, 2, 50, 100, 101, 1000}) EXPECT_EQ(RepeatOpacity(0, n), 0) << n;
  EXPECT_EQ(RepeatOpacity(200, 1000), RepeatOpacity(200, 100));
  // A count below 1 (which no caller should pass) reads the first row rather than outside the
  // table.
  for (int n : {0, -7}) EXPECT_EQ(RepeatOpacity(200, n), 200) << n;
  // The answer is the smallest opacity that reaches the coverage.
  auto repeated = [](uint32_t d, int n) {
    uint32_t e = 0;
    for (int i = 0; i < n; ++i) e = e + d - MulDiv255(e, d);
    return e;
  };
  for (int n : {2, 3, 7, 40}) {
    for (int k = 1; k < 256; k += 17) {
      const uint8_t d = RepeatOpacity(static_cast<uint8_t>(k), n);
      EXPECT_GE(repeated(d, n), static_cast<uint32_t>(k)) << n << " " << k;
      EXPECT_LT(repeated(d - 1, n), static_cast<uint32_t>(k)) << n << " " << k;
    }
  }
}

}  // namespace
