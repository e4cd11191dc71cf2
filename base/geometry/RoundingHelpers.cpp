#include "base/geometry/RoundingHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

double RoundHalfAwayFromZero(double x) {
  if (x >= 0.0 || std::isnan(x)) return std::floor(x + 0.5);
  return std::ceil(x - 0.5);
}

void ExtendRectAroundPoint(FloatRect& rect, const FloatPoint& point, double r) {
  const double left = static_cast<double>(point.x) - r;
  const double top = static_cast<double>(point.y) - r;
  const double right = static_cast<double>(point.x) + r;
  const double bottom = static_cast<double>(point.y) + r;
  if (rect.top > rect.bottom || rect.left > rect.right) {
    rect = FloatRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                     static_cast<float>(bottom)};
    return;
  }
  rect.left = static_cast<float>(std::min(static_cast<double>(rect.left), left));
  rect.top = static_cast<float>(std::min(static_cast<double>(rect.top), top));
  rect.right = static_cast<float>(std::max(static_cast<double>(rect.right), right));
  rect.bottom = static_cast<float>(std::max(static_cast<double>(rect.bottom), bottom));
}

namespace {

void RoundAxisOutward(float& first, float& second) {
  if (first <= second) {
    first = static_cast<float>(std::floor(static_cast<double>(first)));
    second = static_cast<float>(std::ceil(static_cast<double>(second)));
  } else {
    first = static_cast<float>(std::ceil(static_cast<double>(first)));
    second = static_cast<float>(std::floor(static_cast<double>(second)));
  }
}

}  // namespace

void RoundRectOutward(FloatRect& rect) {
  RoundAxisOutward(rect.left, rect.right);
  RoundAxisOutward(rect.top, rect.bottom);
}

namespace {

int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

IntRect FloatRectToIntRect(const FloatRect& rect) {
  const double left = std::floor(static_cast<double>(rect.left));
  const double top = std::floor(static_cast<double>(rect.top));
  const double width = static_cast<double>(rect.right) - static_cast<double>(rect.left);
  const double height = static_cast<double>(rect.bottom) - static_cast<double>(rect.top);
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + std::floor(width + 0.5)),
          ClampToInt32(top + std::floor(height + 0.5))};
}
