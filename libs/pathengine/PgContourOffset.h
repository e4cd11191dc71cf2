#pragma once
// The parallel curve of a whole contour at a signed distance, with bevel, round or miter joins
// between the offset pieces, trimmed where consecutive pieces overlap.
//
// Engine-internal.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

// Join types (the script vocabulary calls them "bevel", "round" and "miter").
enum : int32_t {
  PG_JOIN_BEVEL = 0,
  PG_JOIN_ROUND = 1,
  PG_JOIN_MITER = 2,
};

// The distance a segment is offset by at its end: its own width's half (with the sign of a)
// when it has one, else a.
float PgSegmentDistance(const PgSegment* segment, float a);

// Appends the offset of the contour at distance a to out as one contour; true when anything was
// emitted. trim cuts consecutive pieces that cross at their crossing; subdivide halves a source
// segment whose offset is rough (the source contour is split in place, so callers pass a copy
// they own); orientation is the source's orientation code (2 for open contours).
bool PgOffsetContour(PgContour* contour, PgPath* out, float a, int32_t joinType, float miterLimit, bool trim,
                     int32_t orientation, bool subdivide);
