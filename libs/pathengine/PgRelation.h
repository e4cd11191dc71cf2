#pragma once
// Contour crossing and relation tests: whether a contour crosses itself, whether two branches
// meeting at a point cross there, and how two closed contours lie relative to each other.
//
// Engine-internal.

#include <cstdint>

#include "libs/pathengine/PgPath.h"

// Relation codes of PgContourRelation(A, B).
enum : int32_t {
  PG_REL_DISJOINT = 0,
  PG_REL_COINCIDE = 1,     // the same contour, segment for segment
  PG_REL_TOUCH = 2,        // contact, neither inside the other
  PG_REL_CROSS = 3,
  PG_REL_A_INSIDE = 4,     // A inside B, no contact
  PG_REL_A_ENTERS = 5,     // contact, A inside B
  PG_REL_B_INSIDE = 6,     // B inside A, no contact
  PG_REL_B_ENTERS = 7,     // contact, B inside A
};

bool PgHasDistinctVertices(const PgContour* contour);
// True when R leaves X on the positive side of the corner P -> X -> Q (P ends at X, Q starts
// there, R has one end at X).
bool PgSideOfCorner(const PgCubic& p, const PgCubic& q, const PgCubic& r);
// True when the branches A1 -> A2 and B1 -> B2, meeting at X, cross there.
bool PgCrossesAtVertex(PgCubic a1, PgCubic a2, PgCubic b1, PgCubic b2);
// Sets b when B1 or B2 lies on the positive side of A's corner, a when A1 or A2 lies on the
// positive side of B's corner.
void PgCornerSides(const PgCubic& a1, const PgCubic& a2, const PgCubic& b1, const PgCubic& b2, bool& a, bool& b);
bool PgContourIsSimple(const PgContour* contour);
// Whether a contour takes part in relations at all (closed, more than its start). Two contours
// relate as PG_REL_DISJOINT without a look at their segments when either does not, or when their
// bounds do not overlap.
bool PgRelationUsable(const PgContour* contour);
int32_t PgContourRelation(const PgContour* a, const PgContour* b, bool searchCrossings);
