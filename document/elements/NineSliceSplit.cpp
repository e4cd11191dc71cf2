#include "document/elements/NineSliceSplit.h"

#include <cmath>

#include "base/CKpMatrix.h"
#include "document/contours/NineSliceContourScaling.h"

namespace {

// Rows of a rotation are orthogonal to this precision.
constexpr double kSkewTolerance = 1e-6;

}  // namespace

void SplitKeptTransform(const CKpMatrix& m, CKpMatrix& kept, CKpMatrix& rest) {
  if (!m.IsAffine()) throw ENineSliceFallback("contains a skew element");
  // Row vectors: p' = p L + t, with L = S Q (the scale acts first), so row i of L is s_i times
  // row i of Q, and Q's rows are orthonormal.
  const double sx = std::hypot(m.m00, m.m01);
  const double sy = std::hypot(m.m10, m.m11);
  if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy))
    throw ENineSliceFallback("contains a skew element");
  const double q00 = m.m00 / sx, q01 = m.m01 / sx, q10 = m.m10 / sy, q11 = m.m11 / sy;
  if (std::fabs(q00 * q10 + q01 * q11) > kSkewTolerance)
    throw ENineSliceFallback("contains a skew element");

  kept = CKpMatrix();
  kept.m00 = q00;
  kept.m01 = q01;
  kept.m10 = q10;
  kept.m11 = q11;
  // The translation goes into R, mapped back through Q (whose inverse is its transpose), so that
  // R x K keeps M's translation.
  rest = CKpMatrix();
  rest.m00 = sx;
  rest.m11 = sy;
  rest.m20 = m.m20 * q00 + m.m21 * q01;
  rest.m21 = m.m20 * q10 + m.m21 * q11;
}
