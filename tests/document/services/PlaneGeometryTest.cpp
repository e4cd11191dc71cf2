#include "document/services/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TEST(PlaneGeometry, VectorAngleDegrees) {
  const struct {
    int32_t x, y;
    int16_t degrees;
  } cases[] = {
      {1, 1, 45},       {-1, 0, 180},   {0, -5, -90},          {1, -1, 315},
      {0, 0, 0},        {0, 7, 90},     {-100000, 1, 180},     {-1, 1, 135},
      {-1, -1, 225},    {3, 0, 0},      {INT32_MIN, -1, 180},  {INT32_MAX, INT32_MAX, 45},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VectorAngleDegrees(c.x, c.y), c.degrees) << c.x << "," << c.y;
}

// The arctangent table agrees with the true direction all around the circle to a degree.
TEST(PlaneGeometry, VectorAngleDegreesFollowsTheTrueAngle) {
  for (int tenth = 1; tenth < 3600; ++tenth) {
    if (tenth % 900 == 0) continue;  // on the axes the answers are fixed
    const double radians = tenth / 10.0 * std::numbers::pi / 180.0;
    const int32_t x = static_cast<int32_t>(std::lround(20000 * std::cos(radians)));
    const int32_t y = static_cast<int32_t>(std::lround(20000 * std::sin(radians)));
    double truth = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                   std::numbers::pi;
    if (truth < 0) truth += 360;
    EXPECT_NEAR(VectorAngleDegrees(x, y), truth, 1.0) << tenth / 10.0;
  }
}

TEST(PlaneGeometry, VectorAngleDegreesFromReal) {
  EXPECT_EQ(VectorAngleDegreesFromReal(0.5, 0.5), 45);      // doubled up to 1024
  EXPECT_EQ(VectorAngleDegreesFromReal(0.00001, 1), 90);    // no doubling: rounds to (0, 1)
  EXPECT_EQ(VectorAngleDegreesFromReal(-0.0003, -0.0003), 225);
  EXPECT_EQ(VectorAngleDegreesFromReal(1e12, 1e12), 45);
  // One component beyond the integers, the other small: still a direction, not overflow.
  EXPECT_EQ(VectorAngleDegreesFromReal(1e12, 1), 0);
  EXPECT_EQ(VectorAngleDegreesFromReal(-1, 3e15), 90);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(VectorAngleDegreesFromReal(inf, inf)));
  EXPECT_TRUE(std::isnan(VectorAngleDegreesFromReal(std::nan(""), 1)));
}

TEST(PlaneGeometry, SolveQuadratic) {
  double roots[2];
  ASSERT_EQ(SolveQuadratic(1, -3, 2, roots), 2);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_DOUBLE_EQ(roots[1], 1);
  ASSERT_EQ(SolveQuadratic(1, 3, 2, roots), 2);  // h < 0 branch
  EXPECT_DOUBLE_EQ(roots[0], -2);
  EXPECT_DOUBLE_EQ(roots[1], -1);
  ASSERT_EQ(SolveQuadratic(0, 2, -4, roots), 1);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_EQ(SolveQuadratic(1, 0, 1, roots), 0);
  EXPECT_EQ(SolveQuadratic(0, 0, 5, roots), 0);
  ASSERT_EQ(SolveQuadratic(1, 0, 0, roots), 1);
  EXPECT_EQ(roots[0], 0);
  ASSERT_EQ(SolveQuadratic(2, 0, -8, roots), 2);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_DOUBLE_EQ(roots[1], -2);
  // Stable form: the small root of a badly scaled equation keeps its digits.
  ASSERT_EQ(SolveQuadratic(1, -1e8, 1, roots), 2);
  EXPECT_DOUBLE_EQ(roots[1], 1e-8);
  // Squares that overflow give no NaN roots.
  EXPECT_EQ(SolveQuadratic(1e300, 1e300, 1e300, roots), 0);
}

}  // namespace
