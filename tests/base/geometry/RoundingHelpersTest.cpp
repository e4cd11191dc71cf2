#include "base/geometry/RoundingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundingHelpers, HalvesRoundAwayFromZero) {
  const struct {
    double in, out;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {0.5, 1}, {-0.5, -1}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(RoundHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN())));
}

TEST(RoundingHelpers, ExtendRectAroundPoint) {
  FloatRect r = FloatRect::EmptyBounds();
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

TEST(RoundingHelpers, RoundRectOutward) {
  const struct {
    FloatRect in, out;
  } cases[] = {
      {{0.2f, 0.2f, 9.1f, 9.1f}, {0, 0, 10, 10}},
      {{9.1f, 0.2f, 0.2f, 9.1f}, {10, 0, 0, 10}},  // a reversed axis keeps its orientation
      {{-0.5f, -1.5f, -0.25f, 3}, {-1, -2, 0, 3}},
      {{4, 4, 4, 4}, {4, 4, 4, 4}},
  };
  for (const auto& c : cases) {
    FloatRect r = c.in;
    RoundRectOutward(r);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }
}

TEST(RoundingHelpers, FloatRectToPixelArea) {
  const struct {
    FloatRect in;
    IntRect out;
  } cases[] = {
      {{1.5f, 1, 5, 4}, {1, 1, 5, 4}},         // width 3.5 rounds to 4 from the floored left
      {{-0.5f, -0.5f, 0.4f, 0.4f}, {-1, -1, 0, 0}},
      {{2, 3, 2, 3}, {2, 3, 2, 3}},
      // Beyond the 32-bit range the edges are clamped rather than undefined.
      {{-1e20f, 0, 1e20f, 1}, {INT32_MIN, 0, INT32_MAX, 1}},
  };
  for (const auto& c : cases) {
    const IntRect r = FloatRectToIntRect(c.in);
    EXPECT_EQ(r, c.out) << c.in.left << " " << c.in.right;
  }
}

}  // namespace
