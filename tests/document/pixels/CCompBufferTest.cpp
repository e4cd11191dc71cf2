// Byte planes: sharing, clipped and filled reads, edge extension, scaled sampling and copies.

#include "document/pixels/CCompBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"

namespace {

CCompBuffer TwoByTwo() {
  CCompBuffer plane({0, 0, 2, 2}, 0);
  plane.SetComp(0, 0, 1);
  plane.SetComp(1, 0, 2);
  plane.SetComp(0, 1, 3);
  plane.SetComp(1, 1, 4);
  return plane;
}

TEST(CompBuffer, CopiesShareUntilWritten) {
  CCompBuffer a = TwoByTwo();
  CCompBuffer b(a);
  EXPECT_TRUE(a == b);
  b.SetComp(0, 0, 9);
  EXPECT_EQ(a.GetComp(0, 0), 1);
  EXPECT_TRUE(a != b);
  b.MoveTo(10, 20);
  EXPECT_EQ(b.GetComp(10, 20), 9);
  EXPECT_EQ(a.GetBounds(), (IntRect{0, 0, 2, 2}));
  EXPECT_THROW(a.GetComp(2, 0), EOutOfBounds);
  EXPECT_THROW(a.SetComp(0, -1, 0), EOutOfBounds);
  CCompBuffer empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetBounds(), IntRect::EmptyBounds());
}

TEST(CompBuffer, ClippedAndFilledReads) {
  const CCompBuffer plane = TwoByTwo();
  std::vector<uint8_t> out(4 * 2, 0xEE);
  plane.GetComps({1, 0, 5, 2}, out.data(), 4);  // half outside: only the inside column written
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0xEE, 0xEE, 0xEE, 4, 0xEE, 0xEE, 0xEE}));
  plane.GetCompsFilled({1, 0, 5, 2}, out.data(), 4, 7);
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 7, 7, 7, 4, 7, 7, 7}));
  CCompBuffer().GetCompsFilled({0, 0, 4, 2}, out.data(), 4, 5);
  EXPECT_EQ(out, std::vector<uint8_t>(8, 5));
}

TEST(CompBuffer, ExtendedReadsRepeatEdgesAndCorners) {
  const CCompBuffer plane = TwoByTwo();
  std::vector<uint8_t> out(16, 0);
  plane.GetCompsExtended({-1, -1, 3, 3}, out.data(), 4);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  EXPECT_THROW(CCompBuffer().GetCompsExtended({0, 0, 1, 1}, out.data(), 1), EOutOfBounds);
}

TEST(CompBuffer, ScaledReads) {
  const CCompBuffer plane = TwoByTwo();
  std::vector<uint8_t> out(16, 0);
  plane.GetScaledComps({0, 0, 4, 4}, 2.0, out.data(), 4);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

  CCompBuffer big({0, 0, 4, 4}, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) big.SetComp(x, y, static_cast<uint8_t>(10 * y + x));
  std::vector<uint8_t> half(4, 0);
  big.GetScaledComps({0, 0, 2, 2}, 0.5, half.data(), 2);
  EXPECT_EQ(half, (std::vector<uint8_t>{0, 2, 20, 22}));

  std::vector<uint8_t> framed(64, 0);
  plane.GetScaledCompsFilled({-2, -2, 6, 6}, 2.0, framed.data(), 8, 9);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool centre = x >= 2 && x < 6 && y >= 2 && y < 6;
      const uint8_t expected =
          centre ? static_cast<uint8_t>(1 + (x - 2) / 2 + 2 * ((y - 2) / 2)) : 9;
      EXPECT_EQ(framed[static_cast<size_t>(y * 8 + x)], expected) << x << "," << y;
    }
  // A second read at the same scale uses the kept cover and gives the same answer.
  std::vector<uint8_t> again(64, 0);
  plane.GetScaledCompsFilled({-2, -2, 6, 6}, 2.0, again.data(), 8, 9);
  EXPECT_EQ(again, framed);
  EXPECT_THROW(plane.GetScaledComps({0, 0, 1, 1}, 0.0, out.data(), 1), EBadParam);
}

TEST(CompBuffer, CopyCompsChecksSizesAndCopiesWithinOnePlane) {
  CCompBuffer plane = TwoByTwo();
  CCompBuffer target({0, 0, 3, 3}, 0);
  EXPECT_THROW(target.CopyComps(plane, {0, 0, 3, 2}, {0, 0, 2, 3}), EOutOfBounds);
  target.CopyComps(plane, {0, 0, 2, 2}, {1, 1, 3, 3});
  EXPECT_EQ(target.GetComp(1, 1), 1);
  EXPECT_EQ(target.GetComp(2, 2), 4);
  EXPECT_EQ(target.GetComp(0, 0), 0);

  CCompBuffer shared(plane);
  plane.CopyComps(plane, {0, 0, 1, 2}, {1, 0, 2, 2});
  EXPECT_EQ(plane.GetComp(1, 0), 1);
  EXPECT_EQ(plane.GetComp(1, 1), 3);
  EXPECT_EQ(shared.GetComp(1, 0), 2);
}

TEST(CompBuffer, SizesNoMemoryCanHoldAreRefusedBeforeAllocating) {
  EXPECT_THROW(CCompBuffer({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0), EOutOfMem);
  EXPECT_THROW(CCompBuffer({0, 0, 1 << 20, 1 << 20}, 0), EOutOfMem);
  // Small enough to allocate, but its row bytes would wrap.
  EXPECT_THROW(CCompBuffer({INT32_MIN, 0, INT32_MAX, 1}, 0), EBadParam);
}

TEST(CompBuffer, ConstantAndBulkWritesClip) {
  CCompBuffer plane({0, 0, 3, 3}, 0);
  plane.SetConstComps({2, 2, 10, 10}, 5);
  EXPECT_EQ(plane.GetComp(2, 2), 5);
  EXPECT_EQ(plane.GetComp(1, 2), 0);
  const uint8_t row[4] = {1, 2, 3, 4};
  plane.SetComps({-1, 0, 3, 1}, row, 4);
  EXPECT_EQ(plane.GetComp(0, 0), 2);
  EXPECT_EQ(plane.GetComp(2, 0), 4);
}

}  // namespace
