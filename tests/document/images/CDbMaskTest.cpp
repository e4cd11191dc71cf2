#include "document/images/CDbMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/CKpMatrix.h"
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

namespace {

TEST(CDbMask, CombinationsWithoutOtherAndEdgeTaken) {
  P<CDbMask> a = NewDbMask({0, 0, 2, 2}, 128);
  P<CDbMask> b = NewDbMask({0, 0, 2, 2}, 255);
  b->SetEdge(kMaskEdgeFeather, 3, 4);
  P<CDbMask> fromOther = a->SubtractFromOther(*b);
  EXPECT_EQ(fromOther->ValueAt(1, 1), 127);  // 255 x (255 - 128) / 255
  EXPECT_EQ(fromOther->GetEdgeMode(), kMaskEdgeFeather);
  EXPECT_EQ(fromOther->GetFeatherY(), 4);
  EXPECT_EQ(b->SubtractFromOther(*a)->ValueAt(0, 0), 0);
  EXPECT_EQ(a->Intersect(*a)->ValueAt(0, 0), 64);

  P<CDbMask> inverted = b->Invert();
  EXPECT_EQ(inverted->ValueAt(0, 0), 0);
  EXPECT_EQ(inverted->GetEdgeMode(), kMaskEdgeHard);
  EXPECT_EQ(a->Scale(255)->ValueAt(1, 0), 128);
  EXPECT_EQ(a->Scale(0)->ValueAt(1, 0), 0);
  EXPECT_EQ(a->Scale(128)->ValueAt(1, 0), 64);

  const uint8_t checker[4] = {255, 0, 0, 255};
  P<CDbMask> board = NewDbMask({5, 7, 8, 9}, 255)->MultiplyPattern(checker);
  const uint8_t expected[2][3] = {{255, 0, 255}, {0, 255, 0}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(board->ValueAt(5 + x, 7 + y), expected[y][x]);
}

TEST(CDbMask, CalcBoundsByThreshold) {
  P<CDbMask> mask = NewDbMask({0, 0, 10, 10}, 0);
  mask->SetValue(2, 3, 50);
  mask->SetValue(5, 7, 200);
  EXPECT_EQ(mask->CalcBounds(0), (IntRect{2, 3, 6, 8}));
  EXPECT_EQ(mask->CalcBounds(50), (IntRect{5, 7, 6, 8}));
  EXPECT_EQ(mask->CalcBounds(255), (IntRect{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX}));
  EXPECT_EQ(NewDbMask({3, 3, 3, 3}, 9)->CalcBounds(0), (IntRect{0, 0, 0, 0}));
}

TEST(CDbMask, RowsClippedAtEveryEdge) {
  P<CDbMask> mask = NewDbMask({10, 20, 13, 22}, 0);
  const uint8_t row[3] = {1, 2, 3};
  mask->SetValues({10, 21, 13, 22}, row, 3);
  uint8_t out[5];
  std::fill_n(out, 5, 99);
  mask->ReadRow(1, out, -2, 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{0, 0, 1, 2, 3}));
  std::fill_n(out, 5, 99);
  mask->ReadRow(-1, out, 0, 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>(5, 0)));
  std::fill_n(out, 5, 99);
  mask->ReadRow(1, out, 1, 4);  // runs past the right edge: 0 there
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{2, 3, 0, 0}));

  const uint8_t source[5] = {7, 8, 9, 10, 11};
  mask->WriteRow(0, source, 2, 5);  // only one value lands
  EXPECT_EQ(mask->ValueAt(12, 20), 7);
  EXPECT_EQ(mask->ValueAt(11, 20), 0);
  mask->WriteRow(0, source, -1, 3);  // the first source byte is skipped
  EXPECT_EQ(mask->ValueAt(10, 20), 8);
  EXPECT_EQ(mask->ValueAt(11, 20), 9);
  mask->WriteRow(2, source, 0, 5);  // below: nowhere
  EXPECT_EQ(mask->CalcBounds(0), (IntRect{10, 20, 13, 22}));
}

TEST(CDbMask, CopiesShareUntilWrittenAndGrowKeepsValues) {
  P<CDbMask> mask = NewDbMask({0, 0, 4, 4}, 10);
  mask->SetValue(1, 1, 77);
  P<CDbMask> copy = mask->Duplicate(nullptr);
  EXPECT_TRUE(mask->Equals(copy.get()));
  copy->SetValue(1, 1, 5);
  EXPECT_EQ(mask->ValueAt(1, 1), 77);
  EXPECT_FALSE(mask->Equals(copy.get()));
  EXPECT_FALSE(mask->Equals(nullptr));

  mask->GrowTo({1, 1, 2, 2}, 0);  // inside: the same values
  EXPECT_EQ(mask->GetBounds(), (IntRect{0, 0, 4, 4}));
  mask->GrowTo({-2, 2, 1, 6}, 3);
  EXPECT_EQ(mask->GetBounds(), (IntRect{-2, 0, 4, 6}));
  EXPECT_EQ(mask->ValueAt(1, 1), 77);
  EXPECT_EQ(mask->ValueAt(-2, 0), 3);
  EXPECT_EQ(mask->ValueAt(3, 5), 3);

  mask->MoveTo(100, 200);
  EXPECT_EQ(mask->GetBounds(), (IntRect{100, 200, 106, 206}));
  EXPECT_EQ(mask->ValueAt(103, 201), 77);

  CKpMatrix shift;
  shift.m20 = 2;
  shift.m21 = -3;
  EXPECT_EQ(copy->Duplicate(&shift)->GetBounds(), (IntRect{2, -3, 6, 1}));

  uint8_t extended[3 * 3];
  NewDbMask({0, 0, 1, 1}, 42)->ReadValuesExtend({-1, -1, 2, 2}, extended, 3);
  EXPECT_EQ(std::vector<uint8_t>(extended, extended + 9), std::vector<uint8_t>(9, 42));
  EXPECT_THROW(NewDbMask({}, 0)->ReadValuesExtend({0, 0, 1, 1}, extended, 1), EOutOfBounds);
}

// The combined area is width x height of the union: far-apart masks must be refused before the
// area is allocated, not wrapped into a small 32-bit size.
TEST(CDbMask, CombinationOfFarApartMasksIsRefused) {
  P<CDbMask> a = NewDbMask({0, 0, 1, 1}, 255);
  P<CDbMask> b = NewDbMask({300000, 300000, 300001, 300001}, 255);
  EXPECT_THROW(a->Union(*b), EOutOfMem);
  EXPECT_THROW(a->Intersect(*b), EOutOfMem);
  EXPECT_EQ(a->ValueAt(0, 0), 255);
}

}  // namespace
