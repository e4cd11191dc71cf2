#pragma once
// The boolean operation driver: resolves all contours of one path against each other under an
// operation code and returns a normalised path: every contour closed, no two contours crossing,
// outer boundaries with winding +1 inside and holes reversed, each outer boundary grouped with its
// holes by the contours' order key.
//
// Engine-internal: these work on and return transient paths inside an engine call. Callers
// outside the engine use PgUnion, PgIntersect, PgSubtract, PgNormalize and PgSelfUnion of
// PgEngine.h. No operation here changes its input paths.

#include <cstdint>

#include "document/pathengine/PgPath.h"

// A new normalised path, or null when the input has no closed contour.
PgPath* PgRunBoolean(const PgPath* path, int32_t op, int32_t coincidentMode, bool selfIntersect);
// Normalises each operand by its own fill rule (unless already normalised), merges them and runs
// op over the merged path without self-intersection.
PgPath* PgCombineNormalized(const PgPath* a, const PgPath* b, int32_t op, int32_t coincidentMode);
// The area of b that lies outside a.
PgPath* PgSubtractNormalized(const PgPath* a, const PgPath* b, int32_t coincidentMode);
// A new path with copies of the contours of a, then of b; null when neither has a contour.
PgPath* PgMergePaths(const PgPath* a, const PgPath* b);
// The path resolved by its own fill rule; the result keeps the path's userData.
PgPath* PgNormalizeByFill(const PgPath* path, int32_t coincidentMode);
// The union of the path's contours with each other; the result keeps the path's userData.
PgPath* PgSelfUnionPath(const PgPath* path);
