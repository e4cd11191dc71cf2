// Rectangle tests of the element model: pixel areas that share a pixel, float bounds rounded
// outward onto pixel areas, and unions and overlaps that treat the empty rectangle as absent.

#include "base/geometry/RectHelpers.h"

#include <gtest/gtest.h>

namespace {

const FloatRect kEmpty = FloatRect::EmptyBounds();

TEST(RectHelpers, PixelAreasIntersectOnlyWhenTheyShareAPixel) {
  struct Case {
    IntRect a, b;
    bool intersect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // touching edges
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},      // inside
      {{0, 0, 10, 10}, {4, 4, 4, 8}, false},     // no width: empty
      {{0, 0, 10, 10}, {5, 5, 2, 8}, false},     // left past right: empty
      {IntRect::EmptyBounds(), {0, 0, 10, 10}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntRectsIntersect(c.a, c.b), c.intersect) << c.b.left << "," << c.b.top;
    EXPECT_EQ(IntRectsIntersect(c.b, c.a), c.intersect);
  }
}

TEST(RectHelpers, FloatBoundsAreRoundedOutwardBeforeTheTest) {
  const IntRect area{10, 10, 20, 20};
  // 9.2 .. 10.1 reaches pixel 10 once rounded outward; 8.5 .. 9.9 stops at 10 and only touches.
  EXPECT_TRUE(FloatRectOverlapsIntRect(area, {9.2f, 12, 10.1f, 14}));
  EXPECT_FALSE(FloatRectOverlapsIntRect(area, {8.5f, 12, 9.9f, 14}));
  EXPECT_TRUE(FloatRectOverlapsIntRect(area, {19.9f, 19.9f, 30, 30}));
  EXPECT_FALSE(FloatRectOverlapsIntRect(area, kEmpty));
}

TEST(RectHelpers, UnionAndOverlapTreatTheEmptyRectangleAsAbsent) {
  const FloatRect a{0, 0, 4, 4};
  const FloatRect b{2, 3, 6, 5};
  EXPECT_EQ(UnionFloatRects(a, b), (FloatRect{0, 0, 6, 5}));
  EXPECT_EQ(UnionFloatRects(kEmpty, b), b);
  EXPECT_EQ(UnionFloatRects(a, kEmpty), a);
  EXPECT_EQ(IntersectFloatRects(a, b), (FloatRect{2, 3, 4, 4}));
  EXPECT_EQ(IntersectFloatRects(a, {5, 5, 6, 6}), kEmpty);
  EXPECT_EQ(IntersectFloatRects(a, kEmpty), kEmpty);
  // A rectangle of no width still counts as bounds.
  EXPECT_EQ(IntersectFloatRects(a, {1, 1, 1, 3}), (FloatRect{1, 1, 1, 3}));
}

}  // namespace
