#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Rounding, HalvesRoundAwayFromZero) {
  const struct {
    double in, out;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, 0}, {0.5, 1}, {-0.5, -1}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(RoundHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
