#pragma once
// Segment merging: runs of consecutive segments that join smoothly are replaced, in place, by a
// single cubic wherever one fits the run within a tolerance. Stroke outlines are made of many
// short cubics; merging brings them back to a few.

#include "libs/pathengine/PgPath.h"

// Merges in place and recomputes the path's bounds; true when at least one run was merged.
// keepAxisTangents keeps every junction whose tangent is horizontal or vertical (within 1/200)
// as a segment end. PG_ERR_BAD_PATH for a bad path.
bool PgMergeSegments(PgPath* path, float tolerance, bool keepAxisTangents);
