#pragma once
// Rectangle tests of the element model. A float rectangle is empty when left > right or
// top > bottom (bounds may have no width and still count); a pixel area is empty when
// left >= right or top >= bottom.

#include "base/FloatRect.h"
#include "base/IntRect.h"

inline bool IsEmptyFloatRect(const FloatRect& r) { return r.left > r.right || r.top > r.bottom; }

// The overlap, or the empty rectangle when either is empty or they do not overlap.
FloatRect IntersectFloatRects(const FloatRect& a, const FloatRect& b);
// The smallest rectangle holding both; an empty operand counts as absent.
FloatRect UnionFloatRects(const FloatRect& a, const FloatRect& b);

FloatRect IntRectToFloatRect(const IntRect& r);

// Whether two pixel areas share a pixel; touching edges do not.
bool IntRectsIntersect(const IntRect& a, const IntRect& b);
// The float rectangle rounded outward to a pixel area, tested against the area.
bool FloatRectOverlapsIntRect(const IntRect& area, const FloatRect& rect);
