#include "libs/pathengine/PgIntersect.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"

namespace {

constexpr float kNearStart = 0.002f;
constexpr float kNearEnd = 0.998f;

// End-coincidence flags of one subdivision search.
enum : int {
  kStartsMeet = 1,       // A's start on B's start
  kStartMeetsEnd = 2,    // A's start on B's end
  kEndMeetsStart = 4,    // A's end on B's start
  kEndsMeet = 8,         // A's end on B's end
};

bool Near3(PgPoint a, PgPoint b) {
  return std::fabs(a.x - b.x) < 3 * kPgEps && std::fabs(a.y - b.y) < 3 * kPgEps;
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

PgBounds HullBounds(const PgCubic& k) {
  return PgBounds{std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y}),
                  std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x}), std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y})};
}

// Written so that a hull with a NaN overlaps nothing.
bool HullsOverlap(const PgCubic& a, const PgCubic& b) {
  PgBounds ba = HullBounds(a);
  PgBounds bb = HullBounds(b);
  return bb.xMin <= ba.xMax && ba.xMin <= bb.xMax && bb.yMin <= ba.yMax && ba.yMin <= bb.yMax;
}

// Sign of cross(u, v) = v.x·u.y - u.x·v.y, in double.
int Side(double ux, double uy, double vx, double vy) { return Sign(vx * uy - ux * vy); }

void Halve(const PgRangedCubic& r, PgRangedCubic& first, PgRangedCubic& second) {
  PgSplitCubic(0.5f, r.c, first.c, second.c);
  float mid = (r.t0 + r.t1) / 2;
  first.t0 = r.t0;
  first.t1 = mid;
  second.t0 = mid;
  second.t1 = r.t1;
}

// Pieces visited by one subdivision search at most. Curves that run within a tolerance of each
// other without crossing keep every pair of their band overlapping; the budget ends such a search
// as "no crossing" instead of visiting a number of pairs that doubles with every level.
constexpr int kSubdivisionBudget = 40000;

struct SubdivisionSearch {
  int flags;
  int budget;
  PgPoint aStart;  // A's ends as the search began
  PgPoint aEnd;
};

bool EndsNear3(const PgCubic& k, PgPoint p) { return Near3(k.p0, p) && Near3(k.p3, p); }

// Both pieces run between points within the end tolerance of a shared end, where a crossing
// would be settled as that end: they are the end, whatever their parameters. Two segments
// leaving a shared end along the same tangent at different speeds (a control on the end point)
// stay that close over different parameter ranges, and their chords cross there over and over;
// a search that stopped at such a pair would be answered "meeting at the end" and miss the
// crossing farther along.
bool InSharedEndZone(const PgCubic& a, const PgCubic& b, const SubdivisionSearch& search) {
  if ((search.flags & (kStartsMeet | kStartMeetsEnd)) && EndsNear3(a, search.aStart) && EndsNear3(b, search.aStart)) {
    return true;
  }
  return (search.flags & (kEndMeetsStart | kEndsMeet)) && EndsNear3(a, search.aEnd) && EndsNear3(b, search.aEnd);
}

bool Subdivide(PgRangedCubic& a, PgRangedCubic& b, SubdivisionSearch& search, int depth) {
  if (--search.budget < 0) return false;
  const int flags = search.flags;
  if (!HullsOverlap(a.c, b.c)) return false;
  // Pieces entirely inside a shared-end zone are the shared end itself, not a crossing.
  if ((flags & kStartsMeet) && a.t1 < kNearStart && b.t1 < kNearStart) return false;
  if ((flags & kStartMeetsEnd) && a.t1 < kNearStart && b.t0 > kNearEnd) return false;
  if ((flags & kEndMeetsStart) && a.t0 > kNearEnd && b.t1 < kNearStart) return false;
  if ((flags & kEndsMeet) && a.t0 > kNearEnd && b.t0 > kNearEnd) return false;
  if (flags && InSharedEndZone(a.c, b.c, search)) return false;
  bool chordLong = std::fabs(a.c.p3.x - a.c.p0.x) > kPgEps || std::fabs(a.c.p3.y - a.c.p0.y) > kPgEps ||
                   std::fabs(b.c.p3.x - b.c.p0.x) > kPgEps || std::fabs(b.c.p3.y - b.c.p0.y) > kPgEps;
  // Halving shrinks the pieces geometrically, so the chords fall below EPS long before the
  // depth guard; it only bounds pathological input.
  if (a.t0 != a.t1 && chordLong && depth < 48) {
    PgRangedCubic a1, a2, b1, b2;
    Halve(a, a1, a2);
    Halve(b, b1, b2);
    PgRangedCubic* as[2] = {&a1, &a2};
    PgRangedCubic* bs[2] = {&b1, &b2};
    for (PgRangedCubic* pa : as) {
      for (PgRangedCubic* pb : bs) {
        PgRangedCubic ta = *pa;
        PgRangedCubic tb = *pb;
        if (Subdivide(ta, tb, search, depth + 1)) {
          a = ta;
          b = tb;
          return true;
        }
      }
    }
    return false;
  }
  // Tiny pieces: a crossing exactly at a shared end does not count.
  if ((flags & kStartsMeet) && (a.t0 == 0 || b.t0 == 0)) return false;
  if ((flags & kStartMeetsEnd) && (a.t0 == 0 || b.t1 == 1)) return false;
  if ((flags & kEndMeetsStart) && (a.t1 == 1 || b.t0 == 0)) return false;
  if ((flags & kEndsMeet) && (a.t1 == 1 || b.t1 == 1)) return false;
  auto chordsCross = [](const PgCubic& p, const PgCubic& q) {
    double ux = static_cast<double>(p.p3.x) - p.p0.x;
    double uy = static_cast<double>(p.p3.y) - p.p0.y;
    int s1 = Side(ux, uy, static_cast<double>(q.p0.x) - p.p0.x, static_cast<double>(q.p0.y) - p.p0.y);
    int s2 = Side(ux, uy, static_cast<double>(q.p3.x) - p.p0.x, static_cast<double>(q.p3.y) - p.p0.y);
    return s1 == 0 || s1 != s2;
  };
  return chordsCross(a.c, b.c) || chordsCross(b.c, a.c);
}

// The piece of `k` that degenerates to the point x.
PgCubic PointCubic(PgPoint x) { return PgCubic{x, x, x, x}; }

// Cuts k at parameter t: exactly (double) or at a narrowed range's middle. t of 0 or 1 gives a
// point piece on that side.
void CutAt(const PgCubic& k, double t, PgCubic& first, PgCubic& second) {
  if (t <= 0) {
    first = PointCubic(k.p0);
    second = k;
  } else if (t >= 1) {
    first = k;
    second = PointCubic(k.p3);
  } else {
    PgSplitAtT(k, first, second, t);
  }
}

// A line in canonical form (c1 on its start, c2 on its end) keeps that form when halved, so the
// halves are not the halves of its cubic: each is cut at its own middle. The ranges that the
// point-on-curve and subdivision searches narrow on such a line are therefore fractions of its
// length, not parameters of the cubic (which runs slowly near both ends). Cutting the line at its
// cubic parameter instead would put the cut far from the point the search found, near an end
// the cut could even be taken for the end itself.
bool CanonicalStraight(const PgCubic& k) { return k.c1 == k.p0 && k.c2 == k.p3 && k.p0 != k.p3; }

// Cuts k at a position a search narrowed it to: a fraction of the length of a canonical line,
// else a parameter (exactly, or with the single-precision midpoint split when `single`).
void CutAtRange(const PgCubic& k, double t, PgCubic& first, PgCubic& second, bool single = false) {
  if (CanonicalStraight(k) && t > 0 && t < 1) {
    PgPoint p{static_cast<float>(k.p0.x + (static_cast<double>(k.p3.x) - k.p0.x) * t),
              static_cast<float>(k.p0.y + (static_cast<double>(k.p3.y) - k.p0.y) * t)};
    first = PgCubic{k.p0, k.p0, p, p};
    second = PgCubic{p, p, k.p3, k.p3};
  } else if (single) {
    PgSplitCubic(static_cast<float>(t), k, first, second);
  } else {
    CutAt(k, t, first, second);
  }
}

void MoveEnd(PgCubic& piece, PgPoint x) {
  piece.c2.x += x.x - piece.p3.x;
  piece.c2.y += x.y - piece.p3.y;
  piece.p3 = x;
}

void MoveStart(PgCubic& piece, PgPoint x) {
  piece.c1.x += x.x - piece.p0.x;
  piece.c1.y += x.y - piece.p0.y;
  piece.p0 = x;
}

float RoundToGrid(float v) {
  float r = static_cast<float>(std::floor(v / 0.005 + 0.5) * 0.005);
  return std::fabs(r - v) <= kPgEps ? r : v;
}

enum class Where { kStart, kEnd, kInterior };

Where Classify(PgPoint pieceEnd, const PgCubic& whole) {
  if (Near3(pieceEnd, whole.p0)) return Where::kStart;
  if (Near3(pieceEnd, whole.p3)) return Where::kEnd;
  return Where::kInterior;
}

// Steps 6 and 7 of the crossing: settle the common point and write it into the four pieces.
// False when the crossing lies at ends of both segments.
bool SettleCommonPoint(const PgCubic& a, const PgCubic& b, PgCubic& a1, PgCubic& a2, PgCubic& b1, PgCubic& b2,
                       bool round, PgEndContact* contact) {
  Where wa = Classify(a1.p3, a);
  Where wb = Classify(b1.p3, b);
  if (wa != Where::kInterior && wb != Where::kInterior) {
    if (contact) *contact = PgEndContact{true, wa == Where::kEnd, wb == Where::kEnd, false};
    return false;
  }
  PgPoint x;
  if (wa == Where::kInterior && wb == Where::kInterior) {
    x = PgPoint{(a1.p3.x + b1.p3.x) / 2, (a1.p3.y + b1.p3.y) / 2};
    if (round) x = PgPoint{RoundToGrid(x.x), RoundToGrid(x.y)};
  } else if (wa != Where::kInterior) {
    x = wa == Where::kStart ? a.p0 : a.p3;
    if (wa == Where::kStart) {
      a1 = PointCubic(x);
      a2 = a;
    } else {
      a1 = a;
      a2 = PointCubic(x);
    }
  } else {
    x = wb == Where::kStart ? b.p0 : b.p3;
    if (wb == Where::kStart) {
      b1 = PointCubic(x);
      b2 = b;
    } else {
      b1 = b;
      b2 = PointCubic(x);
    }
  }
  MoveEnd(a1, x);
  MoveStart(a2, x);
  MoveEnd(b1, x);
  MoveStart(b2, x);
  return true;
}

// Two straight edges in canonical form whose ends all keep clear of the other edge: they cross
// once, well inside both, or not at all, and the crossing has a closed form. The general search
// (Newton on the cubic forms, subdivision, the end-on-other probes) would find the same point
// to within rounding and settle it on the same grid; this finds it exactly, with no search. Not
// settled here (nullopt): parallel edges, or an end near the other edge, where the end
// tolerances decide.
std::optional<bool> CrossStraight(const PgCubic& a, const PgCubic& b, PgCubic& a1, PgCubic& a2, PgCubic& b1,
                                  PgCubic& b2) {
  const double clear = 6 * kPgEps;
  const double ax = a.p0.x, ay = a.p0.y, ux = static_cast<double>(a.p3.x) - ax, uy = static_cast<double>(a.p3.y) - ay;
  const double bx = b.p0.x, by = b.p0.y, vx = static_cast<double>(b.p3.x) - bx, vy = static_cast<double>(b.p3.y) - by;
  // Distance of p from the segment q + [0, 1]·w.
  auto distance = [](double px, double py, double qx, double qy, double wx, double wy) {
    double len2 = wx * wx + wy * wy;
    double t = std::clamp(((px - qx) * wx + (py - qy) * wy) / len2, 0.0, 1.0);
    return std::hypot(px - (qx + t * wx), py - (qy + t * wy));
  };
  if (distance(ax, ay, bx, by, vx, vy) < clear || distance(ax + ux, ay + uy, bx, by, vx, vy) < clear ||
      distance(bx, by, ax, ay, ux, uy) < clear || distance(bx + vx, by + vy, ax, ay, ux, uy) < clear) {
    return std::nullopt;
  }
  const double den = ux * vy - uy * vx;
  if (!(std::fabs(den) > 0)) return std::nullopt;
  // A + s·u = B + t·v.
  const double s = ((bx - ax) * vy - (by - ay) * vx) / den;
  const double t = ((bx - ax) * uy - (by - ay) * ux) / den;
  if (!(s > 0 && s < 1 && t > 0 && t < 1)) return false;  // apart by at least the clearance
  // As the general search settles a crossing inside both: on the tolerance grid.
  PgPoint x{RoundToGrid(static_cast<float>(ax + s * ux)), RoundToGrid(static_cast<float>(ay + s * uy))};
  a1 = PgCubic{a.p0, a.p0, x, x};
  a2 = PgCubic{x, x, a.p3, a.p3};
  b1 = PgCubic{b.p0, b.p0, x, x};
  b2 = PgCubic{x, x, b.p3, b.p3};
  return true;
}

// Two lines, each along an axis, where an end of one lies inside the other (further than the end
// tolerance from its ends): the crossing is that end, exactly, and the other is cut there. This is
// where the general search ends up for such pairs (the end-on-other probes, in the same order,
// decide before any searched crossing), after a subdivision that for two lines along one line
// overlaps at every level. Not settled here (nullopt): no end inside the other.
std::optional<bool> CutAtAxisEnd(const PgCubic& a, const PgCubic& b, PgCubic& a1, PgCubic& a2, PgCubic& b1,
                                 PgCubic& b2) {
  auto axis = [](const PgCubic& k) { return k.p0.x == k.p3.x || k.p0.y == k.p3.y; };
  if (!CanonicalStraight(a) || !CanonicalStraight(b) || !axis(a) || !axis(b)) return std::nullopt;
  // The owner of the end keeps its whole length beside a point piece; the other is cut as a line.
  auto cut = [](const PgCubic& owner, bool atEnd, const PgCubic& other, PgCubic& o1, PgCubic& o2, PgCubic& t1,
                PgCubic& t2) {
    PgPoint x = atEnd ? owner.p3 : owner.p0;
    if (atEnd) {
      o1 = owner;
      o2 = PointCubic(x);
    } else {
      o1 = PointCubic(x);
      o2 = owner;
    }
    t1 = PgCubic{other.p0, other.p0, x, x};
    t2 = PgCubic{x, x, other.p3, other.p3};
  };
  if (PgPointOnCurveAnswer(b, a.p0)) {
    cut(a, false, b, a1, a2, b1, b2);
  } else if (PgPointOnCurveAnswer(b, a.p3)) {
    cut(a, true, b, a1, a2, b1, b2);
  } else if (PgPointOnCurveAnswer(a, b.p0)) {
    cut(b, false, a, b1, b2, a1, a2);
  } else if (PgPointOnCurveAnswer(a, b.p3)) {
    cut(b, true, a, b1, b2, a1, a2);
  } else {
    return std::nullopt;
  }
  return true;
}

// The two cubics' control hulls lie apart by a clear margin, across a box side or the fat line
// of either along its chord. Every search of PgIntersectSegments then finds nothing: Newton only
// accepts parameters in [0, 1] where the curves meet to second order in its last step, the
// halving search only reports pieces whose boxes overlap, and its float halves stray from the
// hulls by a few units in the last place per level (the margin's relative part covers 48
// levels), and the end probes and shared-end tests need ends within the end tolerance.
bool ClearlyApart(const PgCubic& a, const PgCubic& b) {
  // Segments that share an end are not apart (the usual pairs at a vertex just cut).
  if (a.p0 == b.p0 || a.p0 == b.p3 || a.p3 == b.p0 || a.p3 == b.p3) return false;
  double reach = 0;
  for (const PgCubic* k : {&a, &b}) {
    for (PgPoint p : {k->p0, k->c1, k->c2, k->p3}) reach = std::max({reach, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
  }
  const double margin = 8 * kPgEps + 1e-4 * reach;
  if (!(margin < 1e30)) return false;  // not finite
  const PgBounds ba = HullBounds(a), bb = HullBounds(b);
  if (bb.xMin - margin > ba.xMax || ba.xMin - margin > bb.xMax || bb.yMin - margin > ba.yMax ||
      ba.yMin - margin > bb.yMax) {
    return true;
  }
  // k's fat line: the band along its chord that holds its controls, against o's points.
  auto apart = [margin](const PgCubic& k, const PgCubic& o) {
    const double dx = static_cast<double>(k.p3.x) - k.p0.x, dy = static_cast<double>(k.p3.y) - k.p0.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return false;
    const double nx = -dy / length, ny = dx / length;
    auto distance = [&](PgPoint p) { return (static_cast<double>(p.x) - k.p0.x) * nx + (static_cast<double>(p.y) - k.p0.y) * ny; };
    const double d1 = distance(k.c1), d2 = distance(k.c2);
    const double lo = std::min({0.0, d1, d2}), hi = std::max({0.0, d1, d2});
    const double o0 = distance(o.p0), o1 = distance(o.c1), o2 = distance(o.c2), o3 = distance(o.p3);
    return std::min({o0, o1, o2, o3}) > hi + margin || std::max({o0, o1, o2, o3}) < lo - margin;
  };
  return apart(a, b) || apart(b, a);
}

bool Accepted(double s, double t) {
  bool inRange = s >= 0 && s <= 1 && t >= 0 && t <= 1;
  bool interior = (s > kNearStart && s < kNearEnd) || (t > kNearStart && t < kNearEnd);
  return inRange && interior;
}

}  // namespace

bool PgLineIntersect(PgPoint a, PgPoint b, PgPoint c, PgPoint d, PgPoint& out) {
  const double tol = kPgEps / 100.0;
  auto horizontal = [&](PgPoint p, PgPoint q) { return std::fabs(static_cast<double>(q.y) - p.y) <= tol; };
  auto vertical = [&](PgPoint p, PgPoint q) { return std::fabs(static_cast<double>(q.x) - p.x) <= tol; };
  if (horizontal(a, b)) {
    if (vertical(c, d)) {
      out = PgPoint{c.x, a.y};
      return true;
    }
    if (horizontal(c, d)) return false;
    out = PgPoint{static_cast<float>(c.x + (static_cast<double>(d.x) - c.x) * (static_cast<double>(a.y) - c.y) /
                                                 (static_cast<double>(d.y) - c.y)),
                  a.y};
    return true;
  }
  if (horizontal(c, d)) {
    if (vertical(a, b)) {
      out = PgPoint{a.x, c.y};
      return true;
    }
    out = PgPoint{static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) /
                                                 (static_cast<double>(b.y) - a.y)),
                  c.y};
    return true;
  }
  if (vertical(a, b)) {
    if (vertical(c, d)) return false;
    out = PgPoint{a.x, static_cast<float>(c.y + (static_cast<double>(d.y) - c.y) * (static_cast<double>(a.x) - c.x) /
                                                    (static_cast<double>(d.x) - c.x))};
    return true;
  }
  if (vertical(c, d)) {
    out = PgPoint{c.x, static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x) /
                                                    (static_cast<double>(b.x) - a.x))};
    return true;
  }
  double dx1 = static_cast<double>(b.x) - a.x, dy1 = static_cast<double>(b.y) - a.y;
  double dx2 = static_cast<double>(d.x) - c.x, dy2 = static_cast<double>(d.y) - c.y;
  double den = dy1 * dx2 - dx1 * dy2;
  if (den == 0) return false;
  double x = ((static_cast<double>(c.y) - a.y) * dx1 * dx2 + a.x * dy1 * dx2 - c.x * dy2 * dx1) / den;
  double y = dx1 != 0 ? a.y + (x - a.x) * dy1 / dx1 : c.y + (x - c.x) * dy2 / dx2;
  const double limit = static_cast<double>(kPgNoValue);
  if (std::fabs(x) > limit || std::fabs(y) > limit) return false;
  out = PgPoint{static_cast<float>(x), static_cast<float>(y)};
  return true;
}

namespace {

// The point lies clearly outside the cubic's control hull, across the band its controls span on
// either side of its chord. The search below only answers yes for a point within its box
// tolerances (EPS/2 at most) of a piece 2^-21 of the curve long, and its float halves stray from
// the hull by a few units in the last place per level: the margin covers both.
bool ClearlyOffCurve(const PgCubic& k, PgPoint p) {
  const double dx = static_cast<double>(k.p3.x) - k.p0.x, dy = static_cast<double>(k.p3.y) - k.p0.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !(length < 1e30)) return false;
  double reach = 0;
  for (PgPoint q : {k.p0, k.c1, k.c2, k.p3, p}) {
    reach = std::max({reach, std::fabs(static_cast<double>(q.x)), std::fabs(static_cast<double>(q.y))});
  }
  const double margin = kPgEps + 1e-5 * reach;
  auto across = [&](PgPoint q) {
    return ((static_cast<double>(q.y) - k.p0.y) * dx - (static_cast<double>(q.x) - k.p0.x) * dy) / length;
  };
  const double c1 = across(k.c1), c2 = across(k.c2), cp = across(p);
  return cp < std::min({0.0, c1, c2}) - margin || cp > std::max({0.0, c1, c2}) + margin;
}

}  // namespace

bool PgPointOnCurve(PgRangedCubic& r, PgPoint p, int depth) {
  const PgCubic& k = r.c;
  if (depth == 0 && (Near3(p, k.p0) || Near3(p, k.p3))) return false;
  PgBounds hull = HullBounds(k);
  if (hull.xMin > p.x + kPgEps / 4 || hull.xMax < p.x - kPgEps / 2) return false;
  if (hull.yMin > p.y + kPgEps / 4 || hull.yMax < p.y - kPgEps / 2) return false;
  if (depth > 20) return true;
  // Before the halving starts: a point clearly off the band across the chord is off every piece.
  if (depth == 0 && PgBroadPhase() && ClearlyOffCurve(k, p)) return false;
  PgRangedCubic first, second;
  Halve(r, first, second);
  if (PgPointOnCurve(first, p, depth + 1)) {
    r = first;
    return true;
  }
  if (PgPointOnCurve(second, p, depth + 1)) {
    r = second;
    return true;
  }
  return false;
}

bool PgPointOnCurveAnswer(const PgCubic& k, PgPoint p) {
  // Far below the float limit, so that the halving's sums cannot overflow and keep a height.
  constexpr float kSafe = 1e30f;
  const bool axisLine = k.c1 == k.p0 && k.c2 == k.p3 && (k.p0.x == k.p3.x || k.p0.y == k.p3.y) &&
                        std::fabs(k.p0.x) < kSafe && std::fabs(k.p0.y) < kSafe && std::fabs(k.p3.x) < kSafe &&
                        std::fabs(k.p3.y) < kSafe;
  if (!axisLine) {
    PgRangedCubic r = PgWholeRange(k);
    return PgPointOnCurve(r, p, 0);
  }
  if (Near3(p, k.p0) || Near3(p, k.p3)) return false;
  PgBounds hull = HullBounds(k);
  if (hull.xMin > p.x + kPgEps / 4 || hull.xMax < p.x - kPgEps / 2) return false;
  if (hull.yMin > p.y + kPgEps / 4 || hull.yMax < p.y - kPgEps / 2) return false;
  return true;
}

bool PgNewtonIntersect(const PgPower& ax, const PgPower& ay, const PgPower& bx, const PgPower& by, double s,
                       double t, double& outS, double& outT) {
  double dax[3], day[3], dbx[3], dby[3];
  PgDerivativeCoefficients(ax, dax);
  PgDerivativeCoefficients(ay, day);
  PgDerivativeCoefficients(bx, dbx);
  PgDerivativeCoefficients(by, dby);
  auto eval2 = [](const double d[3], double u) { return (d[0] * u + d[1]) * u + d[2]; };
  for (int iteration = 0; iteration < 18; ++iteration) {
    for (double* p : {&s, &t}) {
      if (*p > 1.1 || *p < -0.1) {
        if (iteration >= 3) return false;
        *p = *p > 1.1 ? 0.9 : 0.1;
      }
    }
    double fx = PgEvalPower(ax, s) - PgEvalPower(bx, t);
    double fy = PgEvalPower(ay, s) - PgEvalPower(by, t);
    // J = [A'(s), -B'(t)] as columns.
    double j11 = eval2(dax, s), j21 = eval2(day, s);
    double j12 = -eval2(dbx, t), j22 = -eval2(dby, t);
    double det = j11 * j22 - j12 * j21;
    if (std::fabs(det) <= std::fabs(j11 * j22) / 10000.0) return false;
    double ds = (j22 * fx - j12 * fy) / det;
    double dt = (-j21 * fx + j11 * fy) / det;
    double s2 = s - ds;
    double t2 = t - dt;
    if (!std::isfinite(s2) || !std::isfinite(t2)) return false;
    if (std::fabs(s - s2) < 5e-5 && std::fabs(t - t2) < 5e-5) {
      outS = s2;
      outT = t2;
      return true;
    }
    s = s2;
    t = t2;
  }
  return false;
}

bool PgSubdivideIntersect(PgRangedCubic& a, PgRangedCubic& b) {
  int flags = 0;
  if (Near3(a.c.p0, b.c.p0)) flags |= kStartsMeet;
  if (Near3(a.c.p0, b.c.p3)) flags |= kStartMeetsEnd;
  if (Near3(a.c.p3, b.c.p0)) flags |= kEndMeetsStart;
  if (Near3(a.c.p3, b.c.p3)) flags |= kEndsMeet;
  auto both = [&](int f, int g) { return (flags & f) && (flags & g); };
  if (both(kStartsMeet, kStartMeetsEnd) || both(kEndMeetsStart, kEndsMeet) || both(kStartsMeet, kEndMeetsStart) ||
      both(kStartMeetsEnd, kEndsMeet)) {
    return false;
  }
  // One segment ends on the other where the other's end meets its start: a crossing at that end.
  if (flags & (kStartsMeet | kStartMeetsEnd)) {
    PgRangedCubic probe = b;
    if (PgPointOnCurve(probe, a.c.p3, 0)) {
      a.t0 = a.t1 = 1;
      b = probe;
      return true;
    }
  }
  if (flags & (kEndMeetsStart | kEndsMeet)) {
    PgRangedCubic probe = b;
    if (PgPointOnCurve(probe, a.c.p0, 0)) {
      a.t0 = a.t1 = 0;
      b = probe;
      return true;
    }
  }
  if (flags & (kStartsMeet | kEndMeetsStart)) {
    PgRangedCubic probe = a;
    if (PgPointOnCurve(probe, b.c.p3, 0)) {
      b.t0 = b.t1 = 1;
      a = probe;
      return true;
    }
  }
  if (flags & (kStartMeetsEnd | kEndsMeet)) {
    PgRangedCubic probe = a;
    if (PgPointOnCurve(probe, b.c.p0, 0)) {
      b.t0 = b.t1 = 0;
      a = probe;
      return true;
    }
  }
  SubdivisionSearch search{flags, kSubdivisionBudget, a.c.p0, a.c.p3};
  bool found = Subdivide(a, b, search, 0);
  int64_t& total = PgState().searchBudget;
  total -= kSubdivisionBudget - std::max(search.budget, 0);
  if (total < 0) ThrowEngineError(PG_ERR_LIMIT);
  return found;
}

bool PgIntersectSegments(PgCubic a, PgCubic b, PgCubic& a1, PgCubic& a2, PgCubic& b1, PgCubic& b2) {
  return PgIntersectSegments(a, b, a1, a2, b1, b2, nullptr);
}

bool PgIntersectSegments(PgCubic a, PgCubic b, PgCubic& a1, PgCubic& a2, PgCubic& b1, PgCubic& b2,
                         PgEndContact* contact) {
  if (contact) *contact = PgEndContact{false, false, false, false};
  if (!HullsOverlap(a, b)) return false;
  PgCanonicalLine(a);
  PgCanonicalLine(b);
  if (PgBroadPhase() && ClearlyApart(a, b)) {
    if (contact) contact->apart = true;
    return false;
  }
  if (PgCurvesCoincide(a, b) || PgOnlyTouchAtEnd(a, b)) return false;
  if (CanonicalStraight(a) && CanonicalStraight(b)) {
    if (std::optional<bool> crossed = CrossStraight(a, b, a1, a2, b1, b2)) return *crossed;
    if (std::optional<bool> cut = CutAtAxisEnd(a, b, a1, a2, b1, b2)) return *cut;
  }

  PgPower ax, ay, bx, by;
  PgCubicCoefficients(a, ax, ay);
  PgCubicCoefficients(b, bx, by);
  double s = -1, t = -1;
  if (PgNewtonIntersect(ax, ay, bx, by, 0.5, 0.5, s, t)) {
    if (s < 0 || s > 1 || t < 0 || t > 1) {
      double s0 = s < 0 ? 0.05 : (s > 1 ? 0.95 : s);
      double t0 = t < 0 ? 0.05 : (t > 1 ? 0.95 : t);
      if (!PgNewtonIntersect(ax, ay, bx, by, s0, t0, s, t)) s = t = -1;
    }
  } else {
    s = t = -1;
  }

  bool exact = Accepted(s, t);
  const bool newtonFirst = exact;
  PgRangedCubic ra = PgWholeRange(a);
  PgRangedCubic rb = PgWholeRange(b);
  // The subdivision search, then Newton from the middles of the narrowed ranges.
  auto subdivide = [&]() {
    ra = PgWholeRange(a);
    rb = PgWholeRange(b);
    if (!PgSubdivideIntersect(ra, rb)) return false;
    exact = false;
    double s2, t2;
    if (PgNewtonIntersect(ax, ay, bx, by, (ra.t0 + ra.t1) / 2.0, (rb.t0 + rb.t1) / 2.0, s2, t2)) {
      if (s2 < 0 && s2 > -1e-4) s2 = 0;
      if (s2 > 1 && s2 < 1 + 1e-4) s2 = 1;
      if (t2 < 0 && t2 > -1e-4) t2 = 0;
      if (t2 > 1 && t2 < 1 + 1e-4) t2 = 1;
      if (Accepted(s2, t2)) {
        exact = true;
        s = s2;
        t = t2;
      }
    }
    return true;
  };
  if (!exact && !subdivide()) return false;

  // End points lying on the other segment win over the searched crossing.
  PgRangedCubic onB = PgWholeRange(b);
  PgRangedCubic onA = PgWholeRange(a);
  bool endOnOther = true;
  if (PgPointOnCurve(onB, a.p0, 0)) {
    CutAt(a, 0, a1, a2);
    CutAtRange(b, (onB.t0 + onB.t1) / 2.0, b1, b2);
  } else if (onB = PgWholeRange(b); PgPointOnCurve(onB, a.p3, 0)) {
    CutAt(a, 1, a1, a2);
    CutAtRange(b, (onB.t0 + onB.t1) / 2.0, b1, b2);
  } else if (PgPointOnCurve(onA, b.p0, 0)) {
    CutAt(b, 0, b1, b2);
    CutAtRange(a, (onA.t0 + onA.t1) / 2.0, a1, a2);
  } else if (onA = PgWholeRange(a); PgPointOnCurve(onA, b.p3, 0)) {
    CutAt(b, 1, b1, b2);
    CutAtRange(a, (onA.t0 + onA.t1) / 2.0, a1, a2);
  } else {
    endOnOther = false;
  }
  // Cuts both at the searched crossing and settles the common point.
  auto cutAndSettle = [&]() {
    if (!endOnOther) {
      if (exact) {
        // Newton's parameters are the cubics' own.
        CutAt(a, s, a1, a2);
        CutAt(b, t, b1, b2);
      } else {
        CutAtRange(a, (ra.t0 + ra.t1) / 2, a1, a2, true);
        CutAtRange(b, (rb.t0 + rb.t1) / 2, b1, b2, true);
      }
    }
    if (!SettleCommonPoint(a, b, a1, a2, b1, b2, true, contact)) return false;
    PgPoint x = a1.p3;
    if (Near3(x, a.p0) || Near3(x, a.p3) || Near3(x, b.p0) || Near3(x, b.p3)) {
      if (!SettleCommonPoint(a, b, a1, a2, b1, b2, false, contact)) return false;
    }
    return true;
  };
  if (cutAndSettle()) return true;
  if (endOnOther) return false;
  PgEndContact first = contact ? *contact : PgEndContact{false, false, false, false};
  auto crossedElsewhere = [&]() {
    if (!cutAndSettle()) return false;
    if (contact) *contact = PgEndContact{false, false, false, false};
    return true;
  };
  // Newton's first answer can be a point within the end tolerance of both segments' ends (a
  // segment that curls back past its shared end) although the two cross properly elsewhere;
  // dropping the pair then would leave that crossing uncut. The subdivision search, which skips
  // the shared-end zones, is asked once more before the pair counts as meeting only at its ends.
  if (newtonFirst && subdivide() && crossedElsewhere()) return true;
  // The subdivision search stops at the first pair of pieces whose chords cross, and two
  // segments leaving a shared end along one tangent at different speeds have such pairs just
  // outside the end zone; Newton, started away from the ends, finds a crossing farther along.
  if (!newtonFirst) {
    for (double s0 : {1.0 / 3, 2.0 / 3}) {
      for (double t0 : {1.0 / 3, 2.0 / 3}) {
        double s2, t2;
        if (!PgNewtonIntersect(ax, ay, bx, by, s0, t0, s2, t2) || !Accepted(s2, t2)) continue;
        s = s2;
        t = t2;
        exact = true;
        if (crossedElsewhere()) return true;
      }
    }
  }
  if (contact) *contact = first;
  return false;
}

bool PgOnlyTouchAtEnd(const PgCubic& a, const PgCubic& b) {
  bool sharedStart = a.p0 == b.p0 || a.p0 == b.p3;
  bool sharedEnd = a.p3 == b.p0 || a.p3 == b.p3;
  if (!(sharedStart || sharedEnd) || !PgControlsSameSide(a) || !PgControlsSameSide(b)) return false;
  // The sector test below keeps each segment within the cone of its control points at one shared
  // point. Segments that share both ends both reach the other end along the same ray, so their
  // cones always meet beyond the apex and prove nothing: such a pair (two arcs of a lens, which
  // may cross each other between their ends) is left to the crossing search.
  if (sharedStart && sharedEnd) return false;
  // Two lines sweep single rays at the shared point, which meet no point of the other strictly
  // inside: the sector test below reduces to whether either far end lies on the other.
  auto line = [](const PgCubic& k) {
    return (k.c1 == k.p0 || k.c1 == k.p3) && (k.c2 == k.p0 || k.c2 == k.p3);
  };
  if (line(a) && line(b)) {
    PgPoint aFar = sharedStart ? a.p3 : a.p0;
    PgPoint bFar = (b.p0 == a.p0 || b.p0 == a.p3) ? b.p3 : b.p0;
    return !PgPointOnCurveAnswer(b, aFar) && !PgPointOnCurveAnswer(a, bFar);
  }
  // True when `s`, meeting `o` at an end, overlaps it there: its far end lies on `o`, or one of
  // o's points lies strictly inside the sector that s sweeps at the shared point.
  auto overlaps = [](const PgCubic& s, const PgCubic& o) {
    bool atStart = s.p0 == o.p0 || s.p0 == o.p3;
    PgPoint p = atStart ? s.p0 : s.p3;
    PgPoint far = atStart ? s.p3 : s.p0;
    if (PgPointOnCurveAnswer(o, far)) return true;
    PgPoint dirs[3] = {far, s.c1 == p ? far : s.c1, s.c2 == p ? far : s.c2};
    double vx[3], vy[3];
    for (int i = 0; i < 3; ++i) {
      vx[i] = static_cast<double>(dirs[i].x) - p.x;
      vy[i] = static_cast<double>(dirs[i].y) - p.y;
    }
    // The sector runs from lo to hi counter-clockwise (cross(lo, v) >= 0 and cross(v, hi) >= 0
    // for every direction v); when no direction bounds all the others, it is not convex.
    auto cross = [](double ux, double uy, double wx, double wy) { return ux * wy - uy * wx; };
    int lo = -1, hi = -1;
    for (int i = 0; i < 3 && lo < 0; ++i) {
      bool all = true;
      for (int j = 0; j < 3; ++j) all = all && cross(vx[i], vy[i], vx[j], vy[j]) >= 0;
      if (all) lo = i;
    }
    for (int i = 0; i < 3 && hi < 0; ++i) {
      bool all = true;
      for (int j = 0; j < 3; ++j) all = all && cross(vx[j], vy[j], vx[i], vy[i]) >= 0;
      if (all) hi = i;
    }
    if (lo < 0 || hi < 0) return true;
    // o's points on both bounding rays of a sector that is not a single ray: the two sectors are
    // the same, and two curves in one cone may cross anywhere in it.
    bool onLo = false, onHi = false;
    PgPoint others[4] = {o.p0, o.c1, o.c2, o.p3};
    for (PgPoint q : others) {
      double qx = static_cast<double>(q.x) - p.x;
      double qy = static_cast<double>(q.y) - p.y;
      if (qx == 0 && qy == 0) continue;
      double fromLo = cross(vx[lo], vy[lo], qx, qy), toHi = cross(qx, qy, vx[hi], vy[hi]);
      if (fromLo > 0 && toHi > 0) return true;
      if (fromLo == 0 && vx[lo] * qx + vy[lo] * qy > 0) onLo = true;
      if (toHi == 0 && vx[hi] * qx + vy[hi] * qy > 0) onHi = true;
    }
    return onLo && onHi && cross(vx[lo], vy[lo], vx[hi], vy[hi]) > 0;
  };
  return !overlaps(a, b) && !overlaps(b, a);
}
