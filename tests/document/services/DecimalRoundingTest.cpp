#include "document/services/DecimalRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoundToDecimals, RoundsTheShownDecimalsHalvesAwayFromZero) {
  const struct {
    double value;
    int32_t decimals;
    double expected;
  } cases[] = {
      {2.5, 0, 3.0},
      {-2.5, 0, -3.0},
      {-1.25, 1, -1.3},
      {0.125, 2, 0.13},
      {1234.5, -2, 1200.0},
      {1250.0, -2, 1300.0},
      {49.0, -2, 0.0},
      {50.0, -2, 100.0},
      {0.5, 0, 1.0},
      {0.05, 0, 0.0},
      {9.995, 2, 10.0},
      {999.5, 0, 1000.0},
      {12.0, 3, 12.0},
      {0.1 + 0.2, 2, 0.3},
      {0.1 + 0.2, 16, 0.3},
      // Binary neighbours just below the half that the decimal text shows:
      {2.675, 2, 2.68},
      {1.005, 2, 1.01},
      {1.255, 2, 1.26},
      {8.345, 2, 8.35},
      {-8.345, 2, -8.35},
      {1.45, 1, 1.5},
      {0.285, 2, 0.29},
      {1e-7, 3, 0.0},
      {123456789.123456, 3, 123456789.123},
      {1.7976931348623157e308, 2, 1.7976931348623157e308},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(RoundToDecimals, TheResultPrintsWithTheShownDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", RoundToDecimals(0.1 + 0.2, 2));
  EXPECT_STREQ(text, "0.3");
}

TEST(RoundToDecimals, NonFiniteValuesAndZeroPassThrough) {
  EXPECT_TRUE(std::isnan(RoundToDecimals(std::nan(""), 2)));
  EXPECT_EQ(RoundToDecimals(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
  EXPECT_EQ(RoundToDecimals(0.0, 2), 0.0);
  EXPECT_EQ(RoundToDecimals(5.0, -400), 0.0);
  EXPECT_EQ(RoundToDecimals(5.25, 400), 5.25);
  EXPECT_EQ(RoundToDecimals(4.9406564584124654e-324, 323), 9.8813129168249309e-324) << "subnormals round too";
}

TEST(RoundToDecimals, RoundingPastTheLargestDoubleGivesInfinityNotZero) {
  const double largest = std::numeric_limits<double>::max();  // 1.7976931348623157e308
  EXPECT_EQ(RoundToDecimals(largest, -307), std::numeric_limits<double>::infinity());
  EXPECT_EQ(RoundToDecimals(-largest, -307), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(RoundToDecimals(largest, -300), 1.79769313e308);
}
