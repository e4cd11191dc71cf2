#pragma once
// Offsetting single engine segments: the parallel cubic at a signed distance (possibly changing
// along the segment), the flatness and convexity tests it relies on, and splitting a contour's
// segments where they cross the segments that follow.
//
// Engine-internal. A positive distance moves a point to the left of the direction of travel,
// along (-dy, dx); a negative one to the right.

#include "libs/pathengine/PgPath.h"

// point + d·(-ty, tx)/|t|; the point itself when the tangent has no length (a cusp or a
// zero-length segment has no normal to move along).
PgPoint PgOffsetPoint(PgPoint point, float tx, float ty, float d);
// Both control arms lie within atan(1/8) of the chord (and the reversed chord), with monotone
// progress along it.
bool PgCubicIsFlat(const PgCubic& cubic);
// The turns of the closed control polygon start, c1, c2, end do not have both signs.
bool PgControlPolygonConvex(const PgCubic& cubic);
// The control polygon offset: ends moved along their tangents, arms scaled with the chord.
void PgOffsetPolygon(const PgCubic& cubic, float d0, float d1, PgCubic& out);
// The offset cubic at d0 (start) to d1 (end): 0 when accurate, 1 when only the rough polygon
// offset was possible and the caller may subdivide.
int PgOffsetSegment(const PgCubic& cubic, float d0, float d1, PgCubic& out);
// A cheap certain answer: true when the two pieces cannot cross (apart from an exactly shared
// end point), so the full intersection search can be skipped: their control boxes lie apart,
// or one is straight and the other's control hull lies clearly to one side of it, before its
// start or beyond its end. False means "ask the search".
bool PgPiecesClearlyApart(const PgCubic& a, const PgCubic& b);
// Splits segments at their crossings with the (at most five) segments that follow; true when a
// crossing or an exact shared end point was found.
bool PgSplitAtNearCrossings(PgContour* contour);
