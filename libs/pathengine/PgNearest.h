#pragma once
// Where a path comes near a point: the nearest point of a whole path, the distance of a point
// from one segment (with a pick radius), and the pieces both are built from.
//
// Single-precision coordinates, double-precision solving. Neither query allocates or changes
// the path.

#include "libs/pathengine/PgPath.h"

// The distance from the query to the nearest point of the path; point holds a hint on input
// (of two candidates at the same distance, the one nearer to it wins) and that nearest point on
// output. A path without contours gives 1e20 and leaves the point alone.
float PgNearestPointOnPath(const PgPath* path, PgPoint query, PgPoint& point);
// The distance from the query to the segment where the curve crosses the horizontal or vertical
// line through it, or maxDistance when none is smaller; t is written only for a smaller one.
float PgSegmentHit(const PgCubic& cubic, PgPoint query, float& t, float maxDistance);
// The squared distance from q to the straight segment p0p1, and the nearest point.
double PgPointSegmentDistance(PgPoint p0, PgPoint p1, PgPoint q, PgPoint& nearest);
// The squared distance from q to the cubic and the nearest point; degenerate is set when the
// cubic is a single point.
double PgNearestOnCubic(const PgCubic& cubic, PgPoint q, PgPoint& nearest, bool& degenerate, PgPoint hint);
