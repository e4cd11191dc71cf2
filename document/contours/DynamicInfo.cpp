#include "document/contours/DynamicInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/contours/ContourPreferences.h"

namespace {

// Within this of an entry's own position the entry is taken as it is.
constexpr double kSnap = 0.001;

uint16_t LerpTruncated16(uint16_t a, uint16_t b, double f) {
  return static_cast<uint16_t>(std::trunc(a + (static_cast<double>(b) - a) * f));
}

TPointDynamicInfo LerpTruncated(const TPointDynamicInfo& a, const TPointDynamicInfo& b, double f) {
  if (f < kSnap) return a;
  if (f > 1.0 - kSnap) return b;
  TPointDynamicInfo result;
  result.velocity = LerpTruncated16(a.velocity, b.velocity, f);
  result.duration = LerpTruncated16(a.duration, b.duration, f);
  result.pressure = static_cast<uint8_t>(std::trunc(a.pressure + (static_cast<double>(b.pressure) - a.pressure) * f));
  return result;
}

double ClampUnit(double t) {
  if (!(t > 0.0)) return 0.0;  // NaN too
  return std::min(t, 1.0);
}

int Difference(const TPointDynamicInfo& a, const TPointDynamicInfo& b) {
  return std::max({std::abs(a.velocity - b.velocity), std::abs(a.duration - b.duration),
                   std::abs(a.pressure - b.pressure)});
}

double FitTolerance() {
  // Read once: a fit must not change its answer while a run of points is resampled.
  static const double tolerance = [] {
    const double value = ReadContourPreference(u"BezInterpMaxErr", 0.0);
    if (!(value > 0.0)) return 0.0;
    return std::min(value, 100.0);
  }();
  return tolerance;
}

}  // namespace

TPointDynamicInfo InterpolateDynamicInfo(const TPointDynamicInfo* samples, int32_t count,
                                         double t) {
  if (count <= 0 || samples == nullptr) return kDefaultDynamicInfo;
  const double x = (count - 1) * ClampUnit(t);
  const double k = std::floor(x);
  const int32_t index = static_cast<int32_t>(k);
  if (index >= count - 1) return samples[count - 1];
  return LerpTruncated(samples[index], samples[index + 1], x - k);
}

bool FitDynamicInfo(const TPointDynamicInfo* source, int32_t count, double tolerance, double a,
                    double b, TPointDynamicInfo out[kMaxFittedDynamicInfo], int32_t& outCount) {
  constexpr int32_t kPositions = 128;
  TPointDynamicInfo reference[kPositions + 1];
  for (int32_t j = 0; j <= kPositions; ++j)
    reference[j] = InterpolateDynamicInfo(source, count, std::min(1.0, a + j * (b - a) / kPositions));

  for (int32_t spans = 1; spans <= kMaxDynamicInfoCount; spans *= 2) {
    for (int32_t j = 0; j <= spans; ++j)
      out[j] = InterpolateDynamicInfo(source, count, std::min(1.0, a + j * (b - a) / spans));
    outCount = spans + 1;
    int error = 0;
    for (int32_t j = 0; j <= kPositions && error <= tolerance; ++j) {
      const TPointDynamicInfo fitted =
          InterpolateDynamicInfo(out, outCount, static_cast<double>(j) / kPositions);
      error = std::max(error, Difference(reference[j], fitted));
    }
    if (error <= tolerance) return true;
  }
  return false;
}

bool ResampleDynamicInfo(const TPointDynamicInfo* samples, const double* positions, int32_t count,
                         double a, double b, TPointDynamicInfo out[kMaxFittedDynamicInfo],
                         int32_t& outCount) {
  if (positions == nullptr || count <= 1)
    return FitDynamicInfo(samples, count, FitTolerance(), a, b, out, outCount);

  // Even entries from entries placed by position: each u between the first pair whose later
  // position reaches it; a pair at one position gives its first entry.
  TPointDynamicInfo even[kMaxFittedDynamicInfo];
  for (int32_t j = 0; j < kMaxFittedDynamicInfo; ++j) {
    const double u = static_cast<double>(j) / (kMaxFittedDynamicInfo - 1);
    int32_t k = 0;
    while (k < count - 2 && u > positions[k + 1]) ++k;
    const double span = positions[k + 1] - positions[k];
    double f = span > 0.0 ? (u - positions[k]) / span : 0.0;
    f = ClampUnit(f);
    even[j] = LerpTruncated(samples[k], samples[k + 1], f);
  }
  return FitDynamicInfo(even, kMaxFittedDynamicInfo, FitTolerance(), a, b, out, outCount);
}
