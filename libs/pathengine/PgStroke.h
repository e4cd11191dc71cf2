#pragma once
// Stroke outlines and insets of whole paths, built from contour offsets, and the loop removal
// that cuts away the small loops an offset makes where it exceeds the local curvature.
//
// Engine-internal: callers go through PgEngine.h, which works on a copy of the input (the
// offsets split source segments in place).

#include <cstdint>

#include "libs/pathengine/PgPath.h"

// Cap types (the script vocabulary calls them "butt", "square" and "round"). A butt cap ends
// flush with the end point, a square cap reaches the half-width beyond it, a round cap is a
// half circle of that radius; any other value is taken as butt.
enum : int32_t {
  PG_CAP_BUTT = 0,
  PG_CAP_SQUARE = 1,
  PG_CAP_ROUND = 2,
};

// A new transient path with the stroke outline of every contour at half-width |width|/2.
// miterLimit is clamped to [1, 10].
PgPath* PgStrokePath(PgPath* path, float width, int32_t joinType, float miterLimit, int32_t capType);
// A new transient path with every contour offset by a (open contours stroked at a/2 when a > 0).
// miterLimit is clamped to [4, 10].
PgPath* PgInsetPath(PgPath* path, float a, int32_t joinType, float miterLimit, bool subdivide);
// Appends the stroke outline of one contour at half-width h to out; nothing unless h > 0.
void PgStrokeContour(PgContour* contour, PgPath* out, float h, int32_t joinType, float miterLimit, bool loops,
                     int32_t capType);
// Splits the newest contour of the path at its nearby self-crossings and removes or separates
// its loops; orientation is the source's, d the signed offset distance.
void PgRemoveLoops(PgPath* path, int32_t orientation, const PgContour* source, float d);
