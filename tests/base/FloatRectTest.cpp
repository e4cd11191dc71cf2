// Float rectangles as bounds: only a reversed axis is empty, unions and overlaps treat the empty
// rectangle as absent, and rounding outward onto pixel areas only ever grows a rectangle.

#include "base/FloatRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

std::string Text(const FloatRect& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
  return out.str();
}

const FloatRect kEmpty = FloatRect::EmptyBounds();

TEST(FloatRect, OnlyAReversedAxisIsEmpty) {
  const struct {
    FloatRect r;
    bool empty;
  } cases[] = {
      {{0, 0, 4, 4}, false},
      {{1, 1, 1, 3}, false},  // no width: still bounds
      {{2, 2, 2, 2}, false},  // a single point
      {{-5, -5, -1, -1}, false},
      {{5, 0, 1, 4}, true},  // left past right
      {{0, 4, 4, 0}, true},  // top past bottom
      {kEmpty, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.r.IsEmpty(), c.empty) << Text(c.r);
}

TEST(FloatRect, UnionAndIntersectionUnderTheEmptyConvention) {
  const struct {
    FloatRect a, b, united, overlap;
    bool meet;
  } cases[] = {
      {{0, 0, 4, 4}, {2, 3, 6, 5}, {0, 0, 6, 5}, {2, 3, 4, 4}, true},
      // Touching edges meet in a rectangle of no width.
      {{0, 0, 4, 4}, {4, 0, 8, 4}, {0, 0, 8, 4}, {4, 0, 4, 4}, true},
      {{0, 0, 4, 4}, {5, 5, 6, 6}, {0, 0, 6, 6}, kEmpty, false},
      {{-10, -10, -2, -3}, {-5, -20, 1, -4}, {-10, -20, 1, -3}, {-5, -10, -2, -4}, true},
      {{0, 0, 4, 4}, {1, 1, 1, 3}, {0, 0, 4, 4}, {1, 1, 1, 3}, true},
      {{0, 0, 4, 4}, kEmpty, {0, 0, 4, 4}, kEmpty, false},
      {{0, 0, 4, 4}, {0, 10, 100, 0}, {0, 0, 4, 4}, kEmpty, false},  // reversed in y only
      {{-1, -1, 1, 1}, {50, 50, -50, -50}, {-1, -1, 1, 1}, kEmpty, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnionFloatRects(c.a, c.b), c.united) << Text(c.a) << Text(c.b);
    EXPECT_EQ(UnionFloatRects(c.b, c.a), c.united) << Text(c.b) << Text(c.a);
    EXPECT_EQ(IntersectFloatRects(c.a, c.b), c.overlap) << Text(c.a) << Text(c.b);
    EXPECT_EQ(IntersectFloatRects(c.b, c.a), c.overlap) << Text(c.b) << Text(c.a);
    EXPECT_EQ(RectsIntersect(c.a, c.b), c.meet) << Text(c.a) << Text(c.b);
    EXPECT_EQ(RectsIntersect(c.b, c.a), c.meet) << Text(c.b) << Text(c.a);
  }
  // With both empty the union is the second operand, which lets a running union keep its own
  // empty start when an empty box is added.
  const FloatRect reversed{0, 10, 100, 0};
  EXPECT_EQ(UnionFloatRects(kEmpty, reversed), reversed);
  EXPECT_EQ(UnionFloatRects(reversed, kEmpty), kEmpty);
}

TEST(FloatRect, RoundOutwardOnlyGrows) {
  const struct {
    FloatRect in, out;
  } cases[] = {
      {{0.2f, 0.2f, 9.1f, 9.1f}, {0, 0, 10, 10}},
      {{9.1f, 0.2f, 0.2f, 9.1f}, {10, 0, 0, 10}},  // a reversed axis keeps its orientation
      {{-0.5f, -1.5f, -0.25f, 3}, {-1, -2, 0, 3}},
      {{-2.7f, -0.1f, -1.2f, 0.1f}, {-3, -1, -1, 1}},
      {{4, 4, 4, 4}, {4, 4, 4, 4}},
      {kEmpty, kEmpty},  // whole already: the empty sentinel survives rounding
  };
  for (const auto& c : cases) {
    FloatRect r = c.in;
    RoundRectOutward(r);
    EXPECT_EQ(r, c.out) << Text(c.in);
  }
}

TEST(FloatRect, PixelAreaFloorsTheCornerAndRoundsTheSize) {
  const struct {
    FloatRect in;
    IntRect out;
  } cases[] = {
      {{1.5f, 1, 5, 4}, {1, 1, 5, 4}},  // width 3.5 rounds to 4 from the floored left
      {{-0.5f, -0.5f, 0.4f, 0.4f}, {-1, -1, 0, 0}},
      {{-3.25f, 2.75f, -1, 3}, {-4, 2, -2, 2}},
      {{2, 3, 2, 3}, {2, 3, 2, 3}},
      {kEmpty, IntRect::EmptyBounds()},
      // Beyond the 32-bit range the edges are clamped rather than undefined.
      {{-1e20f, 0, 1e20f, 1}, {INT32_MIN, 0, INT32_MAX, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatRectToIntRect(c.in), c.out) << Text(c.in);

  EXPECT_EQ(IntRectToFloatRect(IntRect{-3, 2, 70000, 5}), (FloatRect{-3, 2, 70000, 5}));
  EXPECT_EQ(IntRectToFloatRect(IntRect::EmptyBounds()), kEmpty);
}

TEST(FloatRect, ExtendAroundPointStartsFromTheEmptyRectangle) {
  FloatRect r = kEmpty;
  ExtendRectAroundPoint(r, {10, 20}, 2);
  EXPECT_EQ(r, (FloatRect{8, 18, 12, 22}));

  r = FloatRect{0, 0, 100, 100};
  ExtendRectAroundPoint(r, {50, 50}, 5);
  EXPECT_EQ(r, (FloatRect{0, 0, 100, 100}));
  ExtendRectAroundPoint(r, {100, 50}, 5);
  EXPECT_EQ(r, (FloatRect{0, 0, 105, 100}));
  ExtendRectAroundPoint(r, {-3, -4}, 0);
  EXPECT_EQ(r, (FloatRect{-3, -4, 105, 100}));

  // Reversed in one direction only is empty too.
  r = FloatRect{0, 10, 100, 0};
  ExtendRectAroundPoint(r, {1, 1}, 0);
  EXPECT_EQ(r, (FloatRect{1, 1, 1, 1}));
}

TEST(FloatRect, BoundsOfPointsTakeEveryPointInAnyOrder) {
  EXPECT_EQ(BoundsOfPoints({}), kEmpty);
  EXPECT_EQ(BoundsOfPoints({{3, -4}}), (FloatRect{3, -4, 3, -4}));
  EXPECT_EQ(BoundsOfPoints({{5, 1}, {-2, 7}}), (FloatRect{-2, 1, 5, 7}));
  // Points beyond the empty sentinel's edges are kept, not clipped by it.
  EXPECT_EQ(BoundsOfPoints({{40000, 0}, {1, 2}, {0, -40000}}), (FloatRect{0, -40000, 40000, 2}));
  EXPECT_EQ(RoundedOutward({0.5f, -0.5f, 1.2f, 3}), (FloatRect{0, -1, 2, 3}));
}

TEST(FloatRect, BoundsAreRoundedOutwardBeforeMeetingAPixelArea) {
  const IntRect area{10, 10, 20, 20};
  // 9.2 .. 10.1 reaches pixel 10 once rounded outward; 8.5 .. 9.9 stops at 10 and only touches.
  EXPECT_TRUE(FloatRectOverlapsIntRect(area, {9.2f, 12, 10.1f, 14}));
  EXPECT_FALSE(FloatRectOverlapsIntRect(area, {8.5f, 12, 9.9f, 14}));
  EXPECT_TRUE(FloatRectOverlapsIntRect(area, {19.9f, 19.9f, 30, 30}));
  EXPECT_FALSE(FloatRectOverlapsIntRect(area, kEmpty));
  // Bounds of no width lie on a pixel edge and cover no pixel.
  EXPECT_FALSE(FloatRectOverlapsIntRect(area, {15, 12, 15, 14}));
}

}  // namespace
