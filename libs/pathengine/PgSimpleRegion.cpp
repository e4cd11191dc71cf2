#include "libs/pathengine/PgSimpleRegion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgWinding.h"

namespace {

// Margins, well beyond the end tolerance (3·EPS) within which the intersection phase snaps and
// splits, so that nothing it would do is missed by rounding.
constexpr float kApart = 8 * kPgEps;     // between segments that do not follow each other
constexpr float kMinChord = 8 * kPgEps;  // the longer side of every segment's chord

struct Piece {
  PgCubic cubic;  // lines in canonical form
  PgBounds hull;
  int32_t index;
};

PgBounds HullOf(const PgCubic& k) {
  return PgBounds{std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y}),
                  std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y})};
}

bool Near(const PgBounds& a, const PgBounds& b, float margin) {
  return !(b.xMin - margin > a.xMax || a.xMin - margin > b.xMax || b.yMin - margin > a.yMax ||
           a.yMin - margin > b.yMax);
}

// A segment the intersection phase takes as it is: long enough, not looping back over itself.
bool PlainSegment(const PgCubic& k) {
  if (std::max(std::fabs(k.p3.x - k.p0.x), std::fabs(k.p3.y - k.p0.y)) < kMinChord) return false;
  // A line (canonical here) neither loops nor splits; the power-basis solve could only find a
  // crossing in it through rounding.
  if (k.c1 == k.p0 && k.c2 == k.p3) return true;
  double s, t;
  return !PgCubicSelfIntersection(k, s, t) && !PgCurveNeedsSplit(k);
}

// Whether `far` keeps clear of the interior of `k` (whose hull is given) by more than the
// snapping tolerance.
bool ClearOf(PgPoint far, const PgCubic& k, const PgBounds& hull) {
  if (!Near(hull, PgBounds{far.x, far.y, far.x, far.y}, kApart)) return true;
  PgPoint nearest;
  PgNearestParameter(k, far, nearest);
  return std::fabs(far.x - nearest.x) >= kApart || std::fabs(far.y - nearest.y) >= kApart;
}

// True when a line through the shared point v = a.p3 = b.p0 has every other control point of a
// strictly on one side and every other control point of b strictly on the other: the control
// hulls, which hold the curves, then meet at v alone. The usual case along a smooth or gently
// turning contour, settled with a few products; the cone test of PgOnlyTouchAtEnd decides the
// rest.
bool SeparatedAtVertex(const PgCubic& a, const PgCubic& b) {
  const PgPoint v = a.p3;
  const double dx = static_cast<double>(b.p3.x) - a.p0.x, dy = static_cast<double>(b.p3.y) - a.p0.y;
  const double dd = std::sqrt(dx * dx + dy * dy);
  auto side = [&](PgPoint p) {
    double px = static_cast<double>(p.x) - v.x, py = static_cast<double>(p.y) - v.y;
    double along = px * dx + py * dy;
    // Points on v carry no side; points too near the line are not counted on either.
    if (px == 0 && py == 0) return 0;
    if (std::fabs(along) <= 1e-9 * dd * (std::fabs(px) + std::fabs(py))) return 2;
    return along < 0 ? -1 : 1;
  };
  const int start = side(a.p0);
  if (start != -1) return false;
  for (PgPoint p : {a.c1, a.c2}) {
    if (side(p) > 0) return false;
  }
  for (PgPoint p : {b.c1, b.c2}) {
    int s = side(p);
    if (s < 0 || s == 2) return false;
  }
  return side(b.p3) == 1;
}

// Segment `a` followed by `b`: they meet only at a.p3 = b.p0, and neither's far end comes near
// the other.
bool MeetOnlyAtVertex(const Piece& a, const Piece& b) {
  return (SeparatedAtVertex(a.cubic, b.cubic) || PgOnlyTouchAtEnd(a.cubic, b.cubic)) &&
         ClearOf(a.cubic.p0, b.cubic, b.hull) && ClearOf(b.cubic.p3, a.cubic, a.hull);
}

}  // namespace

bool PgIsSimpleRegion(const PgPath* path, bool* negative) {
  const PgContour* c = path ? path->contours : nullptr;
  if (!c || c->next || !PgContourIsClosed(c) || c->segmentCount < 5) return false;  // four real segments at least
  std::vector<Piece> pieces;
  const int32_t count = c->segmentCount - 1;
  pieces.reserve(static_cast<size_t>(count));
  PgPoint from = c->first->end;
  int32_t index = 0;
  for (const PgSegment* s = c->first->next; s; s = s->next, ++index) {
    PgCubic k = PgSegmentCubic(from, s);
    from = s->end;
    PgCanonicalLine(k);
    if (!PlainSegment(k)) return false;
    pieces.push_back(Piece{k, HullOf(k), index});
  }
  // The sweep: segments by left edge; every pair whose hulls come near must be neighbours.
  std::vector<uint64_t> order(pieces.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = PgSortKey(pieces[i].hull.xMin, i);
  PgSortKeysByValue(order);
  for (size_t i = 0; i < order.size(); ++i) {
    const Piece& p = pieces[PgSortKeyIndex(order[i])];
    if (!(p.hull.xMin <= p.hull.xMax && p.hull.yMin <= p.hull.yMax)) return false;
    for (size_t j = i + 1; j < order.size(); ++j) {
      const Piece& q = pieces[PgSortKeyIndex(order[j])];
      if (q.hull.xMin - kApart > p.hull.xMax) break;
      if (!Near(p.hull, q.hull, kApart)) continue;
      int32_t step = (q.index - p.index + count) % count;
      if (step != 1 && step != count - 1) return false;
    }
  }
  // Neighbours, each pair once: segment i and the one after it.
  for (int32_t i = 0; i < count; ++i) {
    if (!MeetOnlyAtVertex(pieces[i], pieces[(i + 1) % count])) return false;
  }
  // A contour that passed the tests above winds once around its inside and nowhere else, so the
  // sign of its area gives its orientation (the engine counts a positive contour's area positive)
  // unless it is so thin that rounding could flip that sign; the sampling test decides then.
  double area = 0, chords = 0;
  const PgPoint origin = c->first->end;
  for (const Piece& p : pieces) {
    area += PgCubicArea(p.cubic, origin);
    chords += std::fabs(p.cubic.p3.x - p.cubic.p0.x) + std::fabs(p.cubic.p3.y - p.cubic.p0.y);
  }
  int32_t orientation = PG_ORIENT_UNKNOWN;
  if (std::fabs(area) > kApart * chords) orientation = area > 0 ? PG_ORIENT_POSITIVE : PG_ORIENT_NEGATIVE;
  else orientation = PgContourOrientation(c);
  if (orientation == PG_ORIENT_UNKNOWN) return false;
  if (negative) *negative = orientation == PG_ORIENT_NEGATIVE;
  return true;
}
