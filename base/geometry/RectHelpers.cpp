#include "base/geometry/RectHelpers.h"

#include <algorithm>

#include "base/geometry/RoundingHelpers.h"

FloatRect IntersectFloatRects(const FloatRect& a, const FloatRect& b) {
  if (IsEmptyFloatRect(a) || IsEmptyFloatRect(b)) return FloatRect::EmptyBounds();
  const FloatRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
  return IsEmptyFloatRect(r) ? FloatRect::EmptyBounds() : r;
}

FloatRect UnionFloatRects(const FloatRect& a, const FloatRect& b) {
  if (IsEmptyFloatRect(a)) return b;
  if (IsEmptyFloatRect(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

FloatRect IntRectToFloatRect(const IntRect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

bool IntRectsIntersect(const IntRect& a, const IntRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool FloatRectOverlapsIntRect(const IntRect& area, const FloatRect& rect) {
  FloatRect rounded = rect;
  RoundRectOutward(rounded);
  return IntRectsIntersect(area, FloatRectToIntRect(rounded));
}
