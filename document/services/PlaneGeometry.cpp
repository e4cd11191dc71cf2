#include "document/services/PlaneGeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "commands/RoundingHelpers.h"

namespace {

// Arctangent in 1/16 steps of the ratio small/big, in degrees scaled by 2^24:
// kAtanBase[i] = round((atan(i/16) + 0.5) * 2^24), the 0.5 rounding the final shift;
// kAtanSlope[i] = round((atan((i+1)/16) - atan(i/16)) * 2^24 / 4096), per 1/65536 of the ratio.
constexpr uint32_t kAtanBase[16] = {
    8388608,   68389542,  127926546, 186556858, 243877696, 299540828, 353261819, 404823782,
    454076210, 500929980, 545349835, 587345552, 626962845, 664274723, 699373771, 732365571};
constexpr uint32_t kAtanSlope[16] = {14649, 14535, 14314, 13994, 13590, 13115, 12588, 12025,
                                     11439, 10845, 10253, 9672,  9109,  8569,  8055,  7568};

}  // namespace

int16_t VectorAngleDegrees(int32_t x, int32_t y) {
  if (y == 0) return x < 0 ? 180 : 0;
  if (x == 0) return y > 0 ? 90 : -90;

  // 64 bits: the magnitude of INT32_MIN does not fit 32.
  int64_t ax = std::llabs(static_cast<int64_t>(x));
  int64_t ay = std::llabs(static_cast<int64_t>(y));
  while ((ax | ay) > 32766) {
    ax >>= 1;
    ay >>= 1;
  }

  int32_t angle;
  if (ax == ay) {
    angle = 45;
  } else {
    const uint32_t small = static_cast<uint32_t>(ax < ay ? ax : ay);
    const uint32_t big = static_cast<uint32_t>(ax < ay ? ay : ax);
    const uint32_t f = (small * 65536u) / big;  // below 65536: small < big
    const uint32_t i = f >> 12;
    const uint32_t r = f & 4095u;
    const int32_t t = static_cast<int32_t>((r * kAtanSlope[i] + kAtanBase[i]) >> 24);
    angle = ay < ax ? t : 90 - t;
  }
  if (x < 0) angle = 180 - angle;
  if (y < 0) angle = 360 - angle;
  return static_cast<int16_t>(angle);
}

double VectorAngleDegreesFromReal(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<double>::quiet_NaN();
  while (std::fabs(x) > 32000.0 && std::fabs(y) > 32000.0) {
    x /= 2.0;
    y /= 2.0;
  }
  // One large component alone is not halved above; bring it into 32-bit range so that the whole
  // numbers below convert. Halving keeps the direction exactly.
  while (std::fabs(x) > 1.0e9 || std::fabs(y) > 1.0e9) {
    x /= 2.0;
    y /= 2.0;
  }
  if (std::fabs(x) > 0.0001 && std::fabs(y) > 0.0001) {
    while (std::fabs(x) < 1000.0 && std::fabs(y) < 1000.0) {
      x *= 2.0;
      y *= 2.0;
    }
  }
  return VectorAngleDegrees(static_cast<int32_t>(RoundHalfAwayFromZero(x)),
                            static_cast<int32_t>(RoundHalfAwayFromZero(y)));
}

int SolveQuadratic(double a, double b, double c, double roots[2]) {
  if (a == 0.0) {
    if (b == 0.0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  const double h = -b / 2.0;
  const double discriminant = h * h - a * c;
  // Also refuses the NaN that overflowing squares would make.
  if (!(discriminant >= 0.0)) return 0;
  const double q = std::fabs(h) + std::sqrt(discriminant);
  if (q == 0.0) {
    roots[0] = 0.0;
    return 1;
  }
  if (h < 0.0) {
    roots[0] = -q / a;
    roots[1] = -c / q;
  } else {
    roots[0] = q / a;
    roots[1] = c / q;
  }
  return 2;
}
