#pragma once
// The rounding rule used wherever a double becomes whole pixels, percent steps or colour levels,
// and the growth of a bounds rectangle around a point.

#include "base/FloatRect.h"
#include "base/IntRect.h"

// Nearest whole number, halves away from zero; a NaN stays NaN.
double RoundHalfAwayFromZero(double x);

// Rounds each axis outward to whole numbers in place: the smaller edge floored, the larger ceiled.
// A reversed axis keeps its orientation (its first edge ceiled, its second floored), so the
// rectangle only ever grows.
void RoundRectOutward(FloatRect& rect);

// Grows the rectangle in place to take in the square of half-size r centred on the point. An empty
// rectangle (top > bottom or left > right) becomes exactly that square.
void ExtendRectAroundPoint(FloatRect& rect, const FloatPoint& point, double r);

// The pixel area of a float rectangle: left and top floored, right = floor(left) +
// floor(width + 0.5), bottom likewise. Values beyond the 32-bit range (and NaN, as 0) are
// clamped, so a damaged rectangle gives a huge area rather than an undefined one.
IntRect FloatRectToIntRect(const FloatRect& rect);
