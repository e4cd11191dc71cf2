#pragma once
// Segment intersection: crossing of infinite lines, the point-on-curve search, Newton and
// subdivision searches for a common point of two cubics, and cutting both cubics there so that
// all four pieces share the common point exactly.
//
// Engine-internal.

#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgPath.h"

// A cubic with the parameter range it covers within its whole segment.
struct PgRangedCubic {
  PgCubic c;
  float t0;
  float t1;
};

inline PgRangedCubic PgWholeRange(const PgCubic& c) { return PgRangedCubic{c, 0.0f, 1.0f}; }

// True and the crossing point of the infinite lines AB and CD.
bool PgLineIntersect(PgPoint a, PgPoint b, PgPoint c, PgPoint d, PgPoint& out);
// True when the point lies on the cubic; the record is narrowed to the tiny piece around it.
// At depth 0, points within 3·EPS of the cubic's ends do not count.
bool PgPointOnCurve(PgRangedCubic& record, PgPoint point, int depth);
// PgPointOnCurve(whole range, point, 0)'s answer, without the narrowed range. A straight cubic
// along an axis is answered by its box alone: its halves keep its exact height (or abscissa)
// and split its extent between them, so a piece passes the box test at every depth exactly when
// the whole line does.
bool PgPointOnCurveAnswer(const PgCubic& cubic, PgPoint point);
// True and the parameters of a common point of the two power forms, starting from (s, t).
bool PgNewtonIntersect(const PgPower& ax, const PgPower& ay, const PgPower& bx, const PgPower& by, double s,
                       double t, double& outS, double& outT);
// True when the cubics cross; both records narrowed to the pieces around the crossing.
bool PgSubdivideIntersect(PgRangedCubic& a, PgRangedCubic& b);
// True when A and B cross at a point that is interior to at least one of them; the pieces
// A1, A2 (A up to and after the point) and B1, B2 share the common point exactly.
bool PgIntersectSegments(PgCubic a, PgCubic b, PgCubic& a1, PgCubic& a2, PgCubic& b1, PgCubic& b2);
// Where PgIntersectSegments found the segments meeting near an end of each (and so reported no
// crossing): which ends. The ends may be distinct points.
struct PgEndContact {
  bool found;
  bool aAtEnd;  // A's end (else its start)
  bool bAtEnd;
  // Set instead when the control hulls lie clearly apart (more than twice the end tolerance):
  // no end of either comes near the other.
  bool apart = false;
};
bool PgIntersectSegments(PgCubic a, PgCubic b, PgCubic& a1, PgCubic& a2, PgCubic& b1, PgCubic& b2,
                         PgEndContact* contact);

// True when the two segments share an end point exactly and only touch there.
bool PgOnlyTouchAtEnd(const PgCubic& a, const PgCubic& b);
