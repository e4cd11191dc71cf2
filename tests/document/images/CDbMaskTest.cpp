#include "document/images/CDbMask.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"

namespace {

TEST(CDbMask, ValuesInsideTheBoundsOnly) {
  P<CDbMask> mask = NewDbMask({-2, 3, 2, 5}, 7);
  EXPECT_EQ(mask->GetBounds(), (IntRect{-2, 3, 2, 5}));
  EXPECT_EQ(mask->ValueAt(-2, 3), 7);
  EXPECT_EQ(mask->ValueAt(1, 4), 7);
  EXPECT_EQ(mask->ValueAt(2, 4), 0);  // right and bottom are exclusive
  EXPECT_EQ(mask->ValueAt(0, 5), 0);
  mask->SetValue(1, 4, 200);
  mask->SetValue(5, 5, 9);  // outside: nothing
  EXPECT_EQ(mask->ValueAt(1, 4), 200);
  EXPECT_EQ(mask->ValueAt(0, 4), 7);
  EXPECT_EQ(mask->ValueAt(1, 3), 7);

  P<CDbMask> empty = NewDbMask({5, 5, 5, 9}, 255);
  EXPECT_EQ(empty->ValueAt(5, 5), 0);
  // An area no memory can hold.
  EXPECT_THROW(NewDbMask({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0), EOutOfMem);
}

}  // namespace

namespace {

TEST(CDbMask, CombinationsOverTheUnionOfBounds) {
  P<CDbMask> a = NewDbMask({0, 0, 2, 2}, 200);
  P<CDbMask> b = NewDbMask({1, 0, 3, 2}, 80);
  struct Case {
    P<CDbMask> result;
    uint8_t onlyA, both, onlyB;
  };
  const Case cases[] = {
      {a->Union(*b), 200, 200, 80},
      {a->Subtract(*b), 200, 120, 0},
      {b->Subtract(*a), 0, 0, 80},
      {a->Xor(*b), 200, 200 ^ 80, 80},
      {a->Intersect(*b), 0, 63, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result->GetBounds(), (IntRect{0, 0, 3, 2}));
    EXPECT_EQ(c.result->ValueAt(0, 1), c.onlyA);
    EXPECT_EQ(c.result->ValueAt(1, 1), c.both);
    EXPECT_EQ(c.result->ValueAt(2, 1), c.onlyB);
  }
}

TEST(CDbMask, SetValuesWritesInsideTheBoundsOnly) {
  P<CDbMask> mask = NewDbMask({0, 0, 3, 2}, 0);
  const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two rows of four, starting at x = -1
  mask->SetValues({-1, 0, 3, 2}, values, 4);
  EXPECT_EQ(mask->ValueAt(0, 0), 2);
  EXPECT_EQ(mask->ValueAt(2, 0), 4);
  EXPECT_EQ(mask->ValueAt(0, 1), 6);
}

TEST(CDbMask, BlurWithTentWeights) {
  P<CDbMask> dot = NewDbMask({5, 5, 6, 6}, 255);
  P<CDbMask> blurred = dot->Blur(1, 1);
  EXPECT_EQ(blurred->GetBounds(), (IntRect{4, 4, 7, 7}));
  // Rows 1/4, 2/4, 1/4 of 255, truncated (63, 127, 63), then the same down each column.
  const uint8_t expected[3][3] = {{15, 31, 15}, {31, 63, 31}, {15, 31, 15}};
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(blurred->ValueAt(4 + x, 4 + y), expected[y][x]);

  // A wide area stays full inside, and the radius is clamped to the size.
  P<CDbMask> wide = NewDbMask({0, 0, 10, 10}, 255)->Blur(2, 0);
  EXPECT_EQ(wide->GetBounds(), (IntRect{-2, 0, 12, 10}));
  EXPECT_EQ(wide->ValueAt(5, 5), 255);
  EXPECT_EQ(NewDbMask({0, 0, 1, 1}, 255)->Blur(50, 0)->GetBounds(), (IntRect{-1, 0, 2, 1}));

  P<CDbMask> copy = dot->Blur(0, 0);
  EXPECT_NE(copy.get(), dot.get());
  EXPECT_EQ(copy->GetBounds(), dot->GetBounds());
}

}  // namespace
