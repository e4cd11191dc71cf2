#include "base/FloatRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

FloatRect Overlap(const FloatRect& a, const FloatRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

void RoundAxisOutward(float& first, float& second) {
  if (first <= second) {
    first = static_cast<float>(std::floor(static_cast<double>(first)));
    second = static_cast<float>(std::ceil(static_cast<double>(second)));
  } else {
    first = static_cast<float>(std::ceil(static_cast<double>(first)));
    second = static_cast<float>(std::floor(static_cast<double>(second)));
  }
}

int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

FloatRect IntersectFloatRects(const FloatRect& a, const FloatRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return FloatRect::EmptyBounds();
  const FloatRect r = Overlap(a, b);
  return r.IsEmpty() ? FloatRect::EmptyBounds() : r;
}

FloatRect UnionFloatRects(const FloatRect& a, const FloatRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool RectsIntersect(const FloatRect& a, const FloatRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  // Written as comparisons rather than through Overlap so that a NaN edge meets nothing.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void RoundRectOutward(FloatRect& rect) {
  RoundAxisOutward(rect.left, rect.right);
  RoundAxisOutward(rect.top, rect.bottom);
}

FloatRect RoundedOutward(const FloatRect& rect) {
  FloatRect rounded = rect;
  RoundRectOutward(rounded);
  return rounded;
}

FloatRect BoundsOfPoints(std::initializer_list<FloatPoint> points) {
  if (points.size() == 0) return FloatRect::EmptyBounds();
  const FloatPoint& first = *points.begin();
  FloatRect box{first.x, first.y, first.x, first.y};
  for (const FloatPoint& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

void ExtendRectAroundPoint(FloatRect& rect, const FloatPoint& point, double r) {
  const double left = static_cast<double>(point.x) - r;
  const double top = static_cast<double>(point.y) - r;
  const double right = static_cast<double>(point.x) + r;
  const double bottom = static_cast<double>(point.y) + r;
  if (rect.IsEmpty()) {
    rect = FloatRect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                     static_cast<float>(bottom)};
    return;
  }
  rect.left = static_cast<float>(std::min(static_cast<double>(rect.left), left));
  rect.top = static_cast<float>(std::min(static_cast<double>(rect.top), top));
  rect.right = static_cast<float>(std::max(static_cast<double>(rect.right), right));
  rect.bottom = static_cast<float>(std::max(static_cast<double>(rect.bottom), bottom));
}

IntRect FloatRectToIntRect(const FloatRect& rect) {
  const double left = std::floor(static_cast<double>(rect.left));
  const double top = std::floor(static_cast<double>(rect.top));
  const double width = static_cast<double>(rect.right) - static_cast<double>(rect.left);
  const double height = static_cast<double>(rect.bottom) - static_cast<double>(rect.top);
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + std::floor(width + 0.5)),
          ClampToInt32(top + std::floor(height + 0.5))};
}

FloatRect IntRectToFloatRect(const IntRect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

bool FloatRectOverlapsIntRect(const IntRect& area, const FloatRect& rect) {
  FloatRect rounded = rect;
  RoundRectOutward(rounded);
  return IntRectsIntersect(area, FloatRectToIntRect(rounded));
}
