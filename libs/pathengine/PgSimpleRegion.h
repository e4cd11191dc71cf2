#pragma once
// The cheap test that spares a boolean operand its own normalising run: a path of one closed
// contour that neither crosses nor nearly touches itself already is what resolving it by its fill
// rule would give, once it runs the positive way. (Paths of several contours are left to the
// normaliser: it may hand them back in another order, and the combining run, meeting them in
// that order, would round its crossings differently.)
//
// Engine-internal.

#include "libs/pathengine/PgPath.h"

// True when the path is one closed contour, simple with room to spare: no two segments that do
// not follow each other come within a few tolerances (found by a sweep over their bounds),
// neighbours meet only at their shared point and well away from each other's interior, no
// segment is tiny, loops or has a cusp, and the contour has a clear orientation, negative or not
// (`negative`). False whenever resolving the path could move, split or drop anything: the caller
// normalises it then.
bool PgIsSimpleRegion(const PgPath* path, bool* negative);
