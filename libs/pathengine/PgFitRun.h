#pragma once
// Cubic fitting of point runs: the run is cut at its corners and extrema into stretches, each
// fitted by least squares with chord-length parameters and Newton reparameterisation, and split
// at its worst point while one cubic cannot follow it within the tolerance.
//
// Engine-internal.

#include <cstdint>

#include "libs/pathengine/PgPointRun.h"

// Fits every stretch of the run and emits the cubics into run.path, starting a new contour
// first when pendingMoveTo is set.
void PgFitRuns(PgPointRun& run, bool pendingMoveTo);
// Fits the stretch from first to end (indices wrap in a closed run) and emits its cubics.
void PgFitRun(PgPointRun& run, int32_t first, int32_t end);
// One cubic through the n points from first to end, along run.startTangent and run.endTangent
// (both pointing into the stretch): true and the cubic, or false and the index to split at.
bool PgFitCubic(PgPointRun& run, int32_t first, int32_t end, int32_t n, PgCubic& out, int32_t& split);
