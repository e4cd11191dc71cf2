#pragma once
// The float point and rectangle that geometry all over the program passes around: 32-bit floats,
// rectangles as left, top, right, bottom. Arithmetic on them is done in double and rounded back.
//
// A float rectangle is bounds: it is empty only when an axis is reversed (left > right or
// top > bottom), so a rectangle of no width or height still counts. A pixel area (IntRect) is
// empty already when it has no width or height.

#include <initializer_list>

#include "base/IntRect.h"

struct FloatPoint {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

struct FloatRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  // The reversed rectangle (32000, 32000, -32000, -32000) that bounds accumulation starts from:
  // the first point added makes it that point.
  static constexpr FloatRect EmptyBounds() { return {32000.0f, 32000.0f, -32000.0f, -32000.0f}; }

  bool IsEmpty() const { return left > right || top > bottom; }

  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

static_assert(sizeof(FloatPoint) == 8, "FloatPoint is two 32-bit floats");
static_assert(sizeof(FloatRect) == 16, "FloatRect is four 32-bit floats");

// The overlap, or EmptyBounds() when either is empty or they do not overlap. Rectangles that
// only touch overlap in a rectangle of no width.
FloatRect IntersectFloatRects(const FloatRect& a, const FloatRect& b);
// The smallest rectangle holding both; an empty operand counts as absent (both empty gives b).
FloatRect UnionFloatRects(const FloatRect& a, const FloatRect& b);
// Whether two non-empty rectangles overlap, edges included; false when either is empty.
bool RectsIntersect(const FloatRect& a, const FloatRect& b);

// The smallest rectangle holding the points (a single point gives a rectangle of no size);
// EmptyBounds() for none.
FloatRect BoundsOfPoints(std::initializer_list<FloatPoint> points);

// Rounds each axis outward to whole numbers in place: the smaller edge floored, the larger ceiled.
// A reversed axis keeps its orientation (its first edge ceiled, its second floored), so the
// rectangle only ever grows.
void RoundRectOutward(FloatRect& rect);
// The same, as a new rectangle.
FloatRect RoundedOutward(const FloatRect& rect);

// Grows the rectangle in place to take in the square of half-size r centred on the point. An empty
// rectangle (top > bottom or left > right) becomes exactly that square.
void ExtendRectAroundPoint(FloatRect& rect, const FloatPoint& point, double r);

// The pixel area of a float rectangle: left and top floored, right = floor(left) +
// floor(width + 0.5), bottom likewise. Values beyond the 32-bit range (and NaN, as 0) are
// clamped, so a damaged rectangle gives a huge area rather than an undefined one.
IntRect FloatRectToIntRect(const FloatRect& rect);
FloatRect IntRectToFloatRect(const IntRect& r);

// The float rectangle rounded outward to a pixel area, tested against the area (IntRectsIntersect).
bool FloatRectOverlapsIntRect(const IntRect& area, const FloatRect& rect);
