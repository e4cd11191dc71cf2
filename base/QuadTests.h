#pragma once
// Shape tests on quadrilaterals given as four corners in order around the shape (for an upright
// rectangle: top-left, top-right, bottom-right, bottom-left), typically a transformed rectangle.

#include "base/FloatRect.h"

// The quadrilateral turns the same way at every corner. A corner with no turn counts for both
// senses, so a quadrilateral collapsed onto a line is convex.
bool IsConvexQuad(const FloatPoint quad[4]);

// The corners form an axis-aligned, not mirrored rectangle within the tolerance.
bool IsUprightRectQuad(const FloatPoint quad[4], double tolerance);

// The angle at p between the sides towards q and r is a right angle (|cos| below 0.005). A side of
// no length answers false.
bool IsRightAngleAt(const FloatPoint& p, const FloatPoint& q, const FloatPoint& r);

// Right angles at the first and third corners (which makes all four right for a quadrilateral).
bool IsRectangularQuad(const FloatPoint quad[4]);
