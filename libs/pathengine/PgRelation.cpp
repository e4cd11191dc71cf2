#include "libs/pathengine/PgRelation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgTrace.h"
#include "libs/pathengine/PgWinding.h"

namespace {

PgCubic Reversed(const PgCubic& k) { return PgCubic{k.p3, k.c2, k.c1, k.p0}; }

bool SameCubic(const PgCubic& a, const PgCubic& b) {
  return a.p0 == b.p0 && a.c1 == b.c1 && a.c2 == b.c2 && a.p3 == b.p3;
}

bool IsPoint(const PgCubic& k) { return k.p0 == k.p3 && k.c1 == k.p0 && k.c2 == k.p0; }

// s(u, v): the sign of v.x·u.y - u.x·v.y, in double.
int Side(double ux, double uy, double vx, double vy) {
  double v = vx * uy - ux * vy;
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The real segments of a closed contour with their start points, in order.
struct SegmentView {
  PgCubic cubic;
  const PgSegment* segment;
};

std::vector<SegmentView> Segments(const PgContour* c) {
  std::vector<SegmentView> out;
  out.reserve(static_cast<size_t>(c->segmentCount));
  PgPoint from = c->first->end;
  for (const PgSegment* s = c->first->next; s; s = s->next) {
    out.push_back(SegmentView{PgSegmentCubic(from, s), s});
    from = s->end;
  }
  return out;
}

bool Usable(const PgContour* c) { return PgRelationUsable(c); }

// |dx| + |dy| of the chord.
float ChordExtent(const PgCubic& k) { return std::fabs(k.p3.x - k.p0.x) + std::fabs(k.p3.y - k.p0.y); }

// Nesting of two contours that touch (share end points or edges) but do not cross. X lies within
// Y when
// - X's edges not shared with Y lie inside Y (X's boundary stays in Y),
// - Y's edges not shared with X lie outside X (Y's boundary does not enter X), and
// - a point just inside X lies inside Y (which decides, for edges they share, whether the two
//   interiors lie on the same side of them).
// For contours that do not cross, one edge stands for all unshared edges of a contour: the
// longest, judged at its middle.
class ContactNesting {
 public:
  ContactNesting(const PgContour* a, const std::vector<SegmentView>& sa, const PgContour* b,
                 const std::vector<SegmentView>& sb)
      : a_(a), b_(b), sa_(sa), sb_(sb) {}

  bool AWithinB() const { return Within(a_, sa_, b_, sb_); }
  bool BWithinA() const { return Within(b_, sb_, a_, sa_); }

 private:
  static bool Shared(const PgCubic& k, const std::vector<SegmentView>& other) {
    for (const SegmentView& o : other) {
      if ((k.p0 == o.cubic.p0 && k.p3 == o.cubic.p3) || (k.p0 == o.cubic.p3 && k.p3 == o.cubic.p0)) {
        PgCubic x = k, y = o.cubic;
        PgCanonicalLine(x);
        PgCanonicalLine(y);
        if (PgCurvesCoincide(x, y)) return true;
      }
    }
    return false;
  }

  static bool OnContour(PgPoint p, const std::vector<SegmentView>& other) {
    for (const SegmentView& o : other) {
      PgRangedCubic r = PgWholeRange(o.cubic);
      if (PgPointOnCurve(r, p, 1)) return true;
    }
    return false;
  }

  // The middle of the longest edge of `mine` not shared with `other` and not lying on it (a
  // stretch the two run along together); false when there is none.
  static bool UnsharedProbe(const std::vector<SegmentView>& mine, const std::vector<SegmentView>& other,
                            PgPoint& out) {
    std::vector<const SegmentView*> order;
    for (const SegmentView& s : mine) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const SegmentView* x, const SegmentView* y) {
      return PgCurveLength(x->cubic) > PgCurveLength(y->cubic);
    });
    for (const SegmentView* s : order) {
      if (Shared(s->cubic, other)) continue;
      PgPoint mid = PgCubicPoint(s->cubic, 0.5);
      if (OnContour(mid, other)) continue;
      out = mid;
      return true;
    }
    return false;
  }

  // A point just inside the contour, beside its longest edge where that gives one.
  static bool InsideProbe(const PgContour* contour, const std::vector<SegmentView>& mine, PgPoint& out) {
    std::vector<const SegmentView*> order;
    for (const SegmentView& s : mine) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const SegmentView* x, const SegmentView* y) {
      return PgCurveLength(x->cubic) > PgCurveLength(y->cubic);
    });
    for (const SegmentView* s : order) {
      PgCubic k = s->cubic;
      PgPoint left, right;
      if (!PgSidePoints(k, left, right, 0.5f, 2 * kPgEps)) continue;
      bool inLeft = PgContourWinding(contour, left.x, left.y) != 0;
      bool inRight = PgContourWinding(contour, right.x, right.y) != 0;
      if (inLeft == inRight) continue;
      out = inLeft ? left : right;
      return true;
    }
    return false;
  }

  static bool Within(const PgContour* x, const std::vector<SegmentView>& sx, const PgContour* y,
                     const std::vector<SegmentView>& sy) {
    PgPoint p{0, 0};
    if (UnsharedProbe(sx, sy, p) && PgContourWinding(y, p.x, p.y) == 0) return false;
    if (UnsharedProbe(sy, sx, p) && PgContourWinding(x, p.x, p.y) != 0) return false;
    if (InsideProbe(x, sx, p) && PgContourWinding(y, p.x, p.y) == 0) return false;
    return true;
  }

  const PgContour* a_;
  const PgContour* b_;
  const std::vector<SegmentView>& sa_;
  const std::vector<SegmentView>& sb_;
};

}  // namespace

bool PgRelationUsable(const PgContour* c) { return c && c->segmentCount > 1 && PgContourIsClosed(c); }

bool PgHasDistinctVertices(const PgContour* contour) {
  if (!Usable(contour)) return false;
  std::vector<PgPoint> ends;
  for (const PgSegment* s = contour->first->next; s; s = s->next) ends.push_back(s->end);
  for (size_t i = 0; i < ends.size(); ++i) {
    for (size_t j = i + 1; j < ends.size(); ++j) {
      if (std::fabs(ends[i].x - ends[j].x) < 3 * kPgEps && std::fabs(ends[i].y - ends[j].y) < 3 * kPgEps) {
        return false;
      }
    }
  }
  return true;
}

bool PgSideOfCorner(const PgCubic& p, const PgCubic& q, const PgCubic& r) {
  PgPoint x = p.p3;
  PgCubic towardsX;
  if (r.p3 == x) towardsX = r;
  else if (r.p0 == x) towardsX = Reversed(r);
  else return false;
  float length = std::min({PgCurveLength(p), PgCurveLength(q), PgCurveLength(r)}) / 5;
  length = std::max(length, 4 * kPgEps);
  PgPoint pp = PgPointBackFromEnd(p, length);
  PgPoint pq = PgPointBackFromEnd(Reversed(q), length);
  PgPoint pr = PgPointBackFromEnd(towardsX, length);
  double ux = static_cast<double>(x.x) - pp.x, uy = static_cast<double>(x.y) - pp.y;
  double qx = static_cast<double>(pq.x) - x.x, qy = static_cast<double>(pq.y) - x.y;
  double rx = static_cast<double>(pr.x) - x.x, ry = static_cast<double>(pr.y) - x.y;
  int o = Side(ux, uy, qx, qy);
  int m = SameCubic(p, r) ? 0 : Side(ux, uy, rx, ry);
  int l = SameCubic(q, r) ? 0 : Side(qx, qy, rx, ry);
  return o == 1 ? (m == 1 && l == 1) : (m == 1 || l == 1);
}

bool PgCrossesAtVertex(PgCubic a1, PgCubic a2, PgCubic b1, PgCubic b2) {
  PgCanonicalLine(a1);
  PgCanonicalLine(a2);
  PgCanonicalLine(b1);
  PgCanonicalLine(b2);
  if (PgSideOfCorner(a1, a2, b1) != PgSideOfCorner(a1, a2, b2)) return true;
  return PgSideOfCorner(b1, b2, a1) != PgSideOfCorner(b1, b2, a2);
}

void PgCornerSides(const PgCubic& a1, const PgCubic& a2, const PgCubic& b1, const PgCubic& b2, bool& a, bool& b) {
  b = b || PgSideOfCorner(a1, a2, b1) || PgSideOfCorner(a1, a2, b2);
  a = a || PgSideOfCorner(b1, b2, a1) || PgSideOfCorner(b1, b2, a2);
}

bool PgContourIsSimple(const PgContour* contour) {
  if (!Usable(contour)) return false;
  std::vector<SegmentView> segs = Segments(contour);
  const size_t n = segs.size();
  for (size_t i = 0; i < n; ++i) {
    const PgCubic& a = segs[i].cubic;
    const PgCubic& b = segs[(i + 1) % n].cubic;
    for (size_t j = i + 1; j < n; ++j) {
      const PgCubic& c = segs[j].cubic;
      const PgCubic& d = segs[(j + 1) % n].cubic;
      PgCubic a1, a2, c1, c2;
      bool crossing = PgIntersectSegments(Reversed(a), Reversed(c), a1, a2, c1, c2) &&
                      PgIntersectSegments(a, c, a1, a2, c1, c2);
      if (crossing) {
        if (IsPoint(a1) || IsPoint(c1)) continue;  // at A's or C's start: the previous pair's
        bool atAEnd = IsPoint(a2);
        bool atCEnd = IsPoint(c2);
        if (!atAEnd && !atCEnd) {
          // Neighbours share a vertex: C follows A (at A's end), or A follows C around the
          // closing point (at A's start). A contour of two segments has both.
          float tolerance = std::max(ChordExtent(a), ChordExtent(c)) / 100;
          PgPoint x = a1.p3;
          auto nearVertex = [&](PgPoint v) {
            return std::fabs(x.x - v.x) <= tolerance && std::fabs(x.y - v.y) <= tolerance;
          };
          if (j == i + 1 && nearVertex(a.p3)) continue;
          if (i == 0 && j == n - 1 && nearVertex(a.p0)) continue;
          return false;
        }
        if (atCEnd ? PgCrossesAtVertex(a1, a2, c, d) : PgCrossesAtVertex(a, b, c1, c2)) return false;
        continue;
      }
      if (a.p3 == c.p3) {
        PgCubic x = a, y = c;
        PgCanonicalLine(x);
        PgCanonicalLine(y);
        if (PgCurvesCoincide(x, y)) return false;
        if (PgCrossesAtVertex(a, b, c, d)) return false;
      }
    }
  }
  return true;
}

namespace {

// Control hull bounds of a cubic; two cubics whose hulls are apart cannot meet.
PgBounds Hull(const PgCubic& k) {
  return PgBounds{std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y}),
                  std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y})};
}

// The segment pairs (i of A, j of B) that can act in the relation test, in (i, j) order. Without
// the crossing search only pairs ending at the same point act; with it, pairs whose control hulls
// touch (the crossing search answers no for the others at once). Found by sorting, not by trying
// every pair.
std::vector<std::pair<uint32_t, uint32_t>> ActingPairs(const std::vector<SegmentView>& sa,
                                                       const std::vector<SegmentView>& sb, bool searchCrossings) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  if (!searchCrossings) {
    auto endLess = [](PgPoint p, PgPoint q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    std::vector<uint32_t> byEnd(sb.size());
    for (uint32_t j = 0; j < byEnd.size(); ++j) byEnd[j] = j;
    std::sort(byEnd.begin(), byEnd.end(), [&](uint32_t x, uint32_t y) {
      return endLess(sb[x].cubic.p3, sb[y].cubic.p3) || (sb[x].cubic.p3 == sb[y].cubic.p3 && x < y);
    });
    for (uint32_t i = 0; i < sa.size(); ++i) {
      const PgPoint p = sa[i].cubic.p3;
      auto it = std::lower_bound(byEnd.begin(), byEnd.end(), p,
                                 [&](uint32_t j, PgPoint q) { return endLess(sb[j].cubic.p3, q); });
      for (; it != byEnd.end() && sb[*it].cubic.p3 == p; ++it) pairs.push_back({i, *it});
    }
    return pairs;
  }
  // A sweep over the hulls' left edges; a pair is listed when its hulls overlap, touching counted.
  struct Item {
    PgBounds hull;
    uint32_t index;
    bool fromA;
  };
  std::vector<Item> items;
  items.reserve(sa.size() + sb.size());
  for (uint32_t i = 0; i < sa.size(); ++i) items.push_back({Hull(sa[i].cubic), i, true});
  for (uint32_t j = 0; j < sb.size(); ++j) items.push_back({Hull(sb[j].cubic), j, false});
  // A hull with a NaN overlaps nothing in the crossing search: it is left out here too.
  std::erase_if(items, [](const Item& it) {
    return !(it.hull.xMin <= it.hull.xMax) || !(it.hull.yMin <= it.hull.yMax);
  });
  std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.hull.xMin < y.hull.xMin; });
  for (size_t k = 0; k < items.size(); ++k) {
    for (size_t l = k + 1; l < items.size() && items[l].hull.xMin <= items[k].hull.xMax; ++l) {
      if (items[k].fromA == items[l].fromA) continue;
      const PgBounds& p = items[k].hull;
      const PgBounds& q = items[l].hull;
      if (q.yMin > p.yMax || p.yMin > q.yMax) continue;
      if (items[k].fromA) pairs.push_back({items[k].index, items[l].index});
      else pairs.push_back({items[l].index, items[k].index});
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

int32_t PgContourRelation(const PgContour* a, const PgContour* b, bool searchCrossings) {
  if (!Usable(a) || !Usable(b)) return PG_REL_DISJOINT;
  if (!PgBoundsOverlap(&a->bounds, &b->bounds, nullptr)) return PG_REL_DISJOINT;
  std::vector<SegmentView> sa = Segments(a);
  std::vector<SegmentView> sb = Segments(b);
  const size_t na = sa.size();
  const size_t nb = sb.size();
  bool identical = a->segmentCount == b->segmentCount;
  bool aEntersB = false;
  bool bEntersA = false;
  bool contact = false;
  // One pair of segments; true when the relation is settled as a crossing.
  auto visit = [&](size_t i, size_t j) {
    const PgCubic& ca = sa[i].cubic;
    const PgCubic& caNext = sa[(i + 1) % na].cubic;
    const PgCubic& caPrev = sa[(i + na - 1) % na].cubic;
    const PgCubic& cb = sb[j].cubic;
    const PgCubic& cbNext = sb[(j + 1) % nb].cubic;
    const PgCubic& cbPrev = sb[(j + nb - 1) % nb].cubic;
    PgCubic a1, a2, b1, b2;
    if (searchCrossings && PgIntersectSegments(ca, cb, a1, a2, b1, b2)) {
      // The pieces around the crossing; at an end of a segment, the two segments meeting there.
      // (At a start the piece before the crossing is a single point, which has no direction to
      // judge a side by.)
      const PgCubic& aIn = IsPoint(a2) ? ca : (IsPoint(a1) ? caPrev : a1);
      const PgCubic& aOut = IsPoint(a2) ? caNext : (IsPoint(a1) ? ca : a2);
      const PgCubic& bIn = IsPoint(b2) ? cb : (IsPoint(b1) ? cbPrev : b1);
      const PgCubic& bOut = IsPoint(b2) ? cbNext : (IsPoint(b1) ? cb : b2);
      PgCornerSides(aIn, aOut, bIn, bOut, aEntersB, bEntersA);
      contact = true;
      identical = false;
    } else if (ca.p3 == cb.p3) {
      if (aEntersB) {
        identical = false;
        if (bEntersA) return true;
      } else if (bEntersA) {
        contact = true;
        identical = false;
      } else {
        PgCubic x = ca, y = cb;
        PgCanonicalLine(x);
        PgCanonicalLine(y);
        contact = true;
        if (PgCurvesCoincide(x, y)) {
          // Follow both contours forward while they keep coinciding.
          size_t k = 1;
          for (; k < na; ++k) {
            PgCubic u = sa[(i + k) % na].cubic, w = sb[(j + k) % nb].cubic;
            PgCanonicalLine(u);
            PgCanonicalLine(w);
            if (!PgCurvesCoincide(u, w)) break;
          }
          if (k < na) identical = false;
        } else {
          identical = false;
        }
      }
    }
    return aEntersB && bEntersA;
  };
  if (PgBroadPhase()) {
    // The pairs left out leave every flag as it is, so visiting the rest in the same order
    // gives the same answer.
    for (auto [i, j] : ActingPairs(sa, sb, searchCrossings)) {
      if (visit(i, j)) return PG_REL_CROSS;
    }
  } else {
    for (size_t i = 0; i < na; ++i) {
      for (size_t j = 0; j < nb; ++j) {
        if (visit(i, j)) return PG_REL_CROSS;
      }
    }
  }
  if (contact) {
    if (aEntersB) return PG_REL_A_ENTERS;
    if (bEntersA) return PG_REL_B_ENTERS;
    if (identical) return PG_REL_COINCIDE;
    // Contact at shared end points sets no entering flag, so nesting is judged here by the
    // regions.
    ContactNesting nesting(a, sa, b, sb);
    bool aWithinB = nesting.AWithinB();
    bool bWithinA = nesting.BWithinA();
    if (aWithinB && bWithinA) return PG_REL_COINCIDE;
    if (aWithinB) return PG_REL_A_ENTERS;
    if (bWithinA) return PG_REL_B_ENTERS;
    return PG_REL_TOUCH;
  }
  PgPoint startA = PgContourStart(a);
  PgPoint startB = PgContourStart(b);
  if (PgContourWinding(b, startA.x, startA.y) != 0) return PG_REL_A_INSIDE;
  if (PgContourWinding(a, startB.x, startB.y) != 0) return PG_REL_B_INSIDE;
  return PG_REL_DISJOINT;
}
