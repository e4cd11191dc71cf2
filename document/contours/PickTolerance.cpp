#include "document/contours/PickTolerance.h"

#include <algorithm>
#include <cmath>

#include "document/contours/ContourPreferences.h"

namespace {

// The preferences' own defaults, for preferences that lack the keys.
constexpr double kDefaultPickDistance = 3.0;
constexpr double kDefaultHandlePickDistance = 3.0;
// The handle distance is read on first use and kept; this marks "not read yet".
constexpr double kNotRead = -666.0;

double HandlePickDistance() {
  static double kept = kNotRead;
  if (kept == kNotRead) kept = ReadContourPreference(u"BezHandlePickDist", kDefaultHandlePickDistance);
  return kept;
}

}  // namespace

double PickTolerance(double requested, double scale) {
  if (requested < 0.0) return -requested;
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  // The preference is an integer number of pixels.
  const double pick = std::trunc(ReadContourPreference(u"PickDistance", kDefaultPickDistance));
  if (requested == kPickHandleDistance) {
    const double handle = HandlePickDistance();
    const double tolerance = std::fabs(handle) / scale;
    return handle >= 0.0 ? std::max(tolerance, pick / scale) : tolerance;
  }
  return std::max(pick / scale, requested / scale);
}
