#pragma once
// Stroke dynamics along a segment: interpolation of an evenly spread run of dynamic-info entries,
// and fitting of a run by the fewest evenly spread entries (1, 2, 4 ... 64 spans) that reproduce
// it within a tolerance. Splitting, merging and flattening of point nodes resample through these.

#include <cstdint>

#include "document/contours/BezierPoint.h"

// Most entries a fit writes: 64 spans and the closing entry.
inline constexpr int32_t kMaxFittedDynamicInfo = 65;

// The run of `count` entries spread evenly over 0..1, read at t (clamped to 0..1): linear between
// the two neighbouring entries, the integers truncated; within 0.001 of an entry, that entry.
TPointDynamicInfo InterpolateDynamicInfo(const TPointDynamicInfo* samples, int32_t count,
                                         double t);

// Fits the source run over its parameter range [a, b] by c + 1 even entries, for the first c of
// 1, 2, 4 ... 64 whose largest difference in velocity, duration or pressure from the source, at
// 129 even positions, is within the tolerance. Returns true with those entries; when none fits,
// false with the 65 entries of the last trial.
bool FitDynamicInfo(const TPointDynamicInfo* source, int32_t count, double tolerance, double a,
                    double b, TPointDynamicInfo out[kMaxFittedDynamicInfo], int32_t& outCount);

// FitDynamicInfo with the tolerance of the preference "BezInterpMaxErr" (clamped to 0..100, read
// once per run, 0 when missing). With positions (one parameter in 0..1 per entry, rising), the
// entries are first resampled to 65 even entries by position.
bool ResampleDynamicInfo(const TPointDynamicInfo* samples, const double* positions, int32_t count,
                         double a, double b, TPointDynamicInfo out[kMaxFittedDynamicInfo],
                         int32_t& outCount);

// ResampleDynamicInfo under the name callers outside the contour code use.
inline bool ResampleDynamics(const TPointDynamicInfo* samples, const double* positions,
                             int32_t count, double first, double last,
                             TPointDynamicInfo out[kMaxFittedDynamicInfo], int32_t& outCount) {
  return ResampleDynamicInfo(samples, positions, count, first, last, out, outCount);
}
