#pragma once
// Fitting one traced chain (MaskTracing.h) into one contour of a path. Everything works in
// integers of 1/8 pixel; output anchors sit on pixel centres.

#include <climits>
#include <cstdint>

#include "document/contours/MaskTracing.h"

class CDbPath;

// Point kinds of a chain being fitted (the low five bits are the anchor type: 0 corner, 1 run
// end, 2 smooth).
enum OutlineKind : uint8_t {
  OutlinePlain = 0xF0,
  OutlineCorner = 0x00,
  OutlineRunEnd = 0x01,
  OutlineSmooth = 0x02,
  OutlineEnd = 0x20,
  OutlineSplit = 0x22,
  OutlineSmoothEnd = 0x42,
  OutlineVertical = 0x62,
  OutlineHorizontal = 0x82,
};

struct OutlineVec {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const OutlineVec&) const = default;
};

// max(|dx|, |dy|) + min(|dx|, |dy|) / 2; 29000 when the sum overflows.
inline int32_t OctagonalDistance(int32_t dx, int32_t dy) {
  const int64_t ax = dx < 0 ? -int64_t{dx} : dx;
  const int64_t ay = dy < 0 ? -int64_t{dy} : dy;
  const int64_t d = ax > ay ? ax + ay / 2 : ay + ax / 2;
  return d > INT32_MAX ? 29000 : static_cast<int32_t>(d);
}
// Squared distance of p from the segment a-b, truncated.
int64_t SqDistToSegment(OutlineVec a, OutlineVec b, OutlineVec p);
// The cubic (p0, c1, c2, p3) in power form at arc position v of length (0 <= v <= length), with
// the integer divisions in the fitter's order; 64-bit so that coordinates of many thousand pixels
// do not overflow.
inline OutlineVec OutlineCurveAt(OutlineVec p0, OutlineVec c1, OutlineVec c2, OutlineVec p3,
                                 int32_t v, int32_t length) {
  if (length <= 0) return p0;
  auto axis = [v, length](int64_t a, int64_t b, int64_t c, int64_t d) {
    const int64_t k = d + 3 * b - 3 * c - a;
    const int64_t inner = v * (3 * (c + a - 2 * b) + (v * k) / length) / length;
    return static_cast<int32_t>(a + ((3 * (b - a) + inner) * v) / length);
  };
  return {axis(p0.x, c1.x, c2.x, p3.x), axis(p0.y, c1.y, c2.y, p3.y)};
}

// Makes one contour of the chain (modified in place) and appends it to the path. When fitting
// yields no point and keepOpen is set, the chain's two ends become a contour of their own.
void FitOutlineToContour(const TraceSettings& settings, OutlineChain& chain, CDbPath* path,
                         bool keepOpen);
