#pragma once
// Contour-level helpers of the path engine: bounds, reversal, copying and freeing.
//
// Engine-internal, apart from PgGetBounds, which the export code's fill calculators call.

#include "libs/pathengine/PgPath.h"

// The path's bounds corners; PG_ERR_BAD_PATH for a bad path.
void PgGetBounds(const PgPath* path, PgPoint& min, PgPoint& max);
void PgBoundsUnion(const PgBounds& a, const PgBounds& b, PgBounds& out);
// Inline: path building calls these twice for every segment it appends.
inline void PgExtendBoundsByPoint(PgBounds& b, PgPoint p) {
  if (p.x < b.xMin) b.xMin = p.x;
  if (p.y < b.yMin) b.yMin = p.y;
  if (p.x > b.xMax) b.xMax = p.x;
  if (p.y > b.yMax) b.yMax = p.y;
}
// Extends the bounds by the segment's c1, c2 and end point.
inline void PgExtendBounds(PgBounds& bounds, const PgSegment* segment) {
  PgExtendBoundsByPoint(bounds, segment->c1);
  PgExtendBoundsByPoint(bounds, segment->c2);
  PgExtendBoundsByPoint(bounds, segment->end);
}
// Reverses the contour's direction in place; bounds, count and each record's width stay.
void PgReverseContour(PgContour* contour);
// Frees the contour's segments and the contour record (null is ignored).
void PgFreeContour(PgContour* contour);
void PgFreeContourList(PgContour* first);
// Appends a copy of the contour to the path through PgMoveTo and PgCurveTo, keeping the
// segment widths.
void PgAppendContourCopy(PgPath* path, const PgContour* contour);
// An exact copy of the contour's records in the destination path's heap (every path keeps its
// records in a heap of its own), not yet linked into the path.
PgContour* PgCloneContour(PgPath* destination, const PgContour* contour);
