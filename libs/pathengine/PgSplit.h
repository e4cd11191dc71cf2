#pragma once
// Splitting of engine segments: de Casteljau splits of a cubic, and splitting a segment in place
// inside its contour.
//
// Engine-internal.

#include "libs/pathengine/PgPath.h"

// The two pieces at t, in single precision. A straight segment of the form c1 == start,
// c2 == end keeps that form in both pieces.
void PgSplitCubic(float t, const PgCubic& cubic, PgCubic& first, PgCubic& second);
// The same with the parameter in double precision.
void PgSplitAtT(const PgCubic& cubic, PgCubic& first, PgCubic& second, double t);

// When 0.002 < t < 0.998, splits the segment (whose cubic is given) at t in place and inserts the
// second piece after it; otherwise nothing.
void PgSplitSegmentAt(PgContour* contour, const PgCubic& cubic, PgSegment* segment, float t);
// Replaces the segment by the two pieces; the first piece's width is interpolated from the
// predecessor's. Bounds are left to the caller.
void PgInsertSplit(PgContour* contour, PgSegment* segment, const PgCubic& first, const PgCubic& second, float t);
