#pragma once
// Booleans of operands made only of straight edges, in one pass over exact integer coordinates.
//
// The general driver (PgBoolean.h) carries the machinery curves need: the loop split, the
// iterative crossing search, snapping by tolerance, the winding index and the result checks. None
// of it is needed where every edge is a line: here the coordinates are scaled to integers, every
// crossing, touch and overlap is found by a sorted sweep and decided with exact 128-bit products,
// the edges form a planar graph whose faces get their operands' winding numbers by walking
// across edges, and the boundary between covered and uncovered faces is traced once.
//
// The result keeps the general driver's conventions: contours closed and made of lines as
// PgLineTo stores them, none shorter than the tolerance, the covered area on the (dy, -dx) side of every edge (outer
// boundaries of positive orientation, holes the other way), each outer boundary followed by its
// holes under one order key, input points kept as they were and crossings on the 0.005 grid.
// Operands are resolved by their own fill rule (a normalised path by non-zero). Covered parts
// that meet only at a point are separate regions, each under its own key; a hole that touches
// its outer boundary at a point is traced as part of it. The output does not depend on where the operands'
// contours start, which way they run or their order.
//
// Engine-internal: works on transient paths inside an engine call.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

// Whether the path (null: trivially) has only straight segments, all of whose points are finite
// and at most 2^24 in magnitude (the engine's entry points scale operands well inside that).
bool PgIsPolygonPath(const PgPath* path);

// The union (PG_OP_UNION) or intersection (PG_OP_INTERSECT) of a and b, or with `subtract` the
// area of b outside a (op is then ignored); either operand may be null. Null when neither
// operand covers anything by its own fill rule (no closed contour, or nothing but spikes);
// otherwise a new normalised path, empty when the operation covers nothing. Both operands must pass PgIsPolygonPath.
// The result is a transient path, or with `ownedResult` a caller's path (PgNewOwnedPath) that an
// entry point can hand out as it is.
PgPath* PgPolygonBoolean(const PgPath* a, const PgPath* b, int32_t op, bool subtract, bool ownedResult = false);
