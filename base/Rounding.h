#pragma once
// The rounding rule used wherever a double becomes whole pixels, percent steps or colour levels.

#include <cmath>

// Nearest whole number, halves away from zero; a NaN stays NaN.
inline double RoundHalfAwayFromZero(double x) {
  if (x >= 0.0 || std::isnan(x)) return std::floor(x + 0.5);
  return std::ceil(x - 0.5);
}
