#pragma once
// Curve refitting: each contour is flattened into a point run, its corners and (on request)
// extrema are marked, and the stretches between them are refitted with fewer cubics within a
// tolerance. The stepped form tries growing tolerances until enough segments are saved.
//
// Engine-internal. Refitting reads its input and never changes it: the preparation that snaps
// controls and splits curves at extrema works on a copy of each contour.

#include <cstdint>

#include "libs/pathengine/PgPointRun.h"

// A new transient path with every contour refitted; mode from the flags (split and mark x
// extrema, the same for y).
PgPath* PgRefitPath(const PgPath* path, float tolerance, float angle, int16_t pointsPerSegment, bool splitX,
                    bool splitY);
// Appends the refitted contour to out; splitCount = how many stretches needed more than one
// cubic.
void PgRefitContour(PgPath* out, const PgContour* contour, int16_t pointsPerSegment, float tolerance, float angle,
                    uint8_t mode, int16_t& splitCount);
PgPath* PgRefitPathStepped(const PgPath* path, bool splitX, bool splitY, bool keepSteps);
// Refits each contour with growing tolerances until it loses `target` segments (or a fifth of
// them when target is 0 or too large).
PgPath* PgRefitPathToTarget(const PgPath* path, int32_t target, bool splitX, bool splitY, bool keepSteps);
void PgRefitContourStepped(PgPath* out, const PgContour* contour, int32_t target, uint8_t mode, bool keepSteps);
// Snaps short control arms onto their ends, splits curves at extrema (by the run's mode) and
// gathers the run's line and curve statistics; true when a curve was split. Changes the contour.
bool PgPrepareContourForFit(PgPointRun& run, PgContour* contour);
// Appends the run's points for `count` segments starting with the start segment `first`.
void PgFlattenContour(PgPointRun& run, int32_t count, const PgSegment* first, bool exact);
// One cubic for the n - 1 segments after s, within the tolerance: true and the cubic.
bool PgFitSegments(const PgSegment* s, int32_t n, float tolerance, int16_t pointsPerSegment, PgCubic& out);
