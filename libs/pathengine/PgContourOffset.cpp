#include "libs/pathengine/PgContourOffset.h"

#include <cmath>
#include <vector>

#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgOffset.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgWinding.h"

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Halving a rough offset stops here even when the chord is still long: a source piece this many
// halvings down is shorter than the offset's own rounding.
constexpr int kMaxHalvings = 16;

struct Piece {
  PgCubic k;
  PgPoint vertex;  // the source point the piece ends at
};

// The point P's end tangent comes from: its last control that differs from its end.
PgPoint EndTangentPoint(const PgCubic& k) {
  if (k.c2 != k.p3) return k.c2;
  if (k.c1 != k.p3) return k.c1;
  return k.p0;
}

PgPoint StartTangentPoint(const PgCubic& k) {
  if (k.c1 != k.p0) return k.c1;
  if (k.c2 != k.p0) return k.c2;
  return k.p3;
}

// The turn from the end of p into the start of c: the sign of v.x·u.y - u.x·v.y.
int TurnSign(const PgCubic& p, const PgCubic& c) {
  PgPoint pt = EndTangentPoint(p);
  PgPoint ct = StartTangentPoint(c);
  double ux = static_cast<double>(p.p3.x) - pt.x, uy = static_cast<double>(p.p3.y) - pt.y;
  double vx = static_cast<double>(ct.x) - c.p0.x, vy = static_cast<double>(ct.y) - c.p0.y;
  return Sign(vx * uy - ux * vy);
}

bool Near(PgPoint a, PgPoint b, float d) { return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d; }

// Moves the end of k to p, carrying c2 along by the same offset.
void MoveEnd(PgCubic& k, PgPoint p) {
  k.c2 = PgPoint{k.c2.x + (p.x - k.p3.x), k.c2.y + (p.y - k.p3.y)};
  k.p3 = p;
}

void MoveStart(PgCubic& k, PgPoint p) {
  k.c1 = PgPoint{k.c1.x + (p.x - k.p0.x), k.c1.y + (p.y - k.p0.y)};
  k.p0 = p;
}

PgCubic Line(PgPoint from, PgPoint to) { return PgCubic{from, to, to, to}; }

class ContourOffsetter {
 public:
  ContourOffsetter(float a, int32_t join, float miterLimit, bool trim, int32_t orientation, bool subdivide)
      : a_(a), join_(join), miterLimit_(miterLimit), trim_(trim), orientation_(orientation), subdivide_(subdivide),
        snap_(std::max(5 * kPgEps, std::fabs(a) / 10)) {}

  // The emitted cubics, pieces and joins in order. A closed contour is emitted starting at the
  // end of the first item and ending with it.
  std::vector<PgCubic> items;

  void Add(const Piece& piece) {
    if (!havePrevious_) {
      previous_ = piece;
      havePrevious_ = true;
      return;
    }
    Piece current = piece;
    Connect(current.k);
    previous_ = current;
  }

  // Emits the last piece: an open contour ends with it; a closed one joins it to the first item.
  void Finish(bool closed) {
    if (!havePrevious_) return;
    if (!closed) {
      items.push_back(previous_.k);
      return;
    }
    if (items.empty()) {
      // A single piece returning to its own start.
      items.push_back(previous_.k);
      if (previous_.k.p3 != previous_.k.p0) items.push_back(Line(previous_.k.p3, previous_.k.p0));
      return;
    }
    PgCubic first = items[0];
    Connect(first);
    items[0] = first;
  }

 private:
  // Compares the pending piece P with the next piece C at their joint, then emits P (unless it
  // is dropped) and the join.
  void Connect(PgCubic& c) {
    PgCubic& p = previous_.k;
    int turn = TurnSign(p, c);
    bool inner = (turn == 1 && a_ < 0) || (turn == -1 && a_ > 0);
    if (trim_) Trim(p, c, inner);
    bool dropped = false;
    PgCubic join[2];
    int joins = 0;
    if (Near(p.p3, c.p0, snap_)) {
      if (PgPointsNear(p, snap_)) {
        MoveStart(c, p.p0);
        dropped = true;
      } else {
        PgPoint mid{(p.p3.x + c.p0.x) / 2, (p.p3.y + c.p0.y) / 2};
        MoveEnd(p, mid);
        MoveStart(c, mid);
      }
    } else {
      if (join_ == PG_JOIN_BEVEL) inner = true;
      if (PgPointsNear(p, snap_)) {
        join[joins++] = Line(p.p0, c.p0);
        dropped = true;
      } else if (inner) {
        join[joins++] = Line(p.p3, c.p0);
      } else if (join_ == PG_JOIN_MITER) {
        joins = Miter(p, c, previous_.vertex, join);
      } else {
        join[joins++] = RoundJoin(p, c);
      }
    }
    if (!dropped) items.push_back(p);
    items.insert(items.end(), join, join + joins);
  }

  void Trim(PgCubic& p, PgCubic& c, bool inner) {
    // An outer corner of a contour without a known orientation is never cut: no search needed.
    if (!inner && orientation_ == PG_ORIENT_UNKNOWN) return;
    PgCubic p1, p2, c1, c2;
    if (PgPiecesClearlyApart(p, c) || !PgIntersectSegments(p, c, p1, p2, c1, c2)) return;
    if (!inner) {
      int expected = orientation_ == PG_ORIENT_POSITIVE ? 1 : -1;
      if (TurnSign(p1, c2) != expected) return;
    }
    PgCubic x1, x2, y1, y2;
    if (!PgPiecesClearlyApart(p2, c1) && PgIntersectSegments(p2, c1, x1, x2, y1, y2)) return;  // they cross again
    p = p1;
    c = c2;
  }

  int Miter(PgCubic& p, PgCubic& c, PgPoint vertex, PgCubic join[2]) {
    PgPoint m;
    bool found = PgLineIntersect(EndTangentPoint(p), p.p3, c.p0, StartTangentPoint(c), m);
    double limit = std::fabs(static_cast<double>(a_)) * miterLimit_;
    if (!found || !(PgHypot(static_cast<double>(m.x) - vertex.x, static_cast<double>(m.y) - vertex.y) < limit)) {
      join[0] = Line(p.p3, c.p0);
      return 1;
    }
    if (!subdivide_) {
      // Without subdivision the pieces stay few: both ends move to the miter point, with the
      // controls that sit on them, and no join is needed.
      if (p.c1 == p.p3) p.c1 = m;
      if (p.c2 == p.p3) p.c2 = m;
      p.p3 = m;
      if (c.c1 == c.p0) c.c1 = m;
      if (c.c2 == c.p0) c.c2 = m;
      c.p0 = m;
      return 0;
    }
    // A straight end meets the miter point directly; a curved end keeps its shape and reaches
    // the point by a line.
    if (p.c2 == p.p3) {
      if (p.c1 == p.p3) p.c1 = m;
      p.c2 = m;
      p.p3 = m;
    }
    if (c.c1 == c.p0) {
      if (c.c2 == c.p0) c.c2 = m;
      c.c1 = m;
      c.p0 = m;
    }
    int joins = 0;
    if (p.p3 != m) join[joins++] = Line(p.p3, m);
    if (c.p0 != m) join[joins++] = Line(m, c.p0);
    return joins;
  }

  PgCubic RoundJoin(const PgCubic& p, const PgCubic& c) const {
    double h = std::fabs(static_cast<double>(a_));
    double chord = PgHypot(static_cast<double>(p.p3.x) - c.p0.x, static_cast<double>(p.p3.y) - c.p0.y);
    if (2 * h + kPgEps < chord) chord = 2 * h;
    // Without a distance there is no arc to draw: the join is straight.
    double k = h > 0 ? chord / (2 * h) : 0;
    float sum = static_cast<float>(4 * k * k + k);
    float arm = static_cast<float>(sum * 0.139 * chord);
    PgPoint pt = EndTangentPoint(p);
    PgPoint ct = StartTangentPoint(c);
    PgPoint c1 = PgPointAlong(p.p3.x - pt.x, p.p3.y - pt.y, arm, p.p3);
    PgPoint c2 = PgPointAlong(c.p0.x - ct.x, c.p0.y - ct.y, arm, c.p0);
    return PgCubic{p.p3, c1, c2, c.p0};
  }

  float a_;
  int32_t join_;
  float miterLimit_;
  bool trim_;
  int32_t orientation_;
  bool subdivide_;
  float snap_;
  Piece previous_{};
  bool havePrevious_ = false;
};

}  // namespace

float PgSegmentDistance(const PgSegment* s, float a) {
  if (s->width == 0) return a;
  return std::copysign(s->width / 2, a);
}

bool PgOffsetContour(PgContour* contour, PgPath* out, float a, int32_t joinType, float miterLimit, bool trim,
                     int32_t orientation, bool subdivide) {
  if (!contour || !contour->first || contour->segmentCount < 2) return false;
  bool closed = PgContourIsClosed(contour);
  ContourOffsetter offsetter(a, joinType, miterLimit, trim, orientation, subdivide);
  float startDistance = PgSegmentDistance(closed ? contour->last : contour->first, a);
  float halfA = std::max(std::fabs(a) / 2, kPgEps);
  PgPoint from = PgContourStart(contour);
  for (PgSegment* s = contour->first->next; s; s = s->next) {
    PgCubic source = PgSegmentCubic(from, s);
    PgCanonicalLine(source);
    PgCubic piece;
    int rough = PgOffsetSegment(source, startDistance, PgSegmentDistance(s, a), piece);
    for (int halvings = 0; subdivide && rough && halvings < kMaxHalvings; ++halvings) {
      if (!(PgHypot(static_cast<double>(source.p3.x) - source.p0.x, static_cast<double>(source.p3.y) - source.p0.y) >
            halfA)) {
        break;
      }
      PgSplitSegmentAt(contour, source, s, 0.5f);
      source = PgSegmentCubic(from, s);
      PgCanonicalLine(source);
      rough = PgOffsetSegment(source, startDistance, PgSegmentDistance(s, a), piece);
    }
    offsetter.Add(Piece{piece, s->end});
    startDistance = PgSegmentDistance(s, a);
    from = s->end;
  }
  offsetter.Finish(closed);
  const std::vector<PgCubic>& items = offsetter.items;
  if (items.empty()) return false;
  if (!closed) {
    PgMoveTo(out, items[0].p0.x, items[0].p0.y);
    for (const PgCubic& k : items) PgCurveTo(out, k.c1.x, k.c1.y, k.c2.x, k.c2.y, k.p3.x, k.p3.y);
    return true;
  }
  // A closed offset starts at the end of its first item and ends with that item, which the join
  // from the last piece may have moved.
  PgMoveTo(out, items[0].p3.x, items[0].p3.y);
  for (size_t i = 1; i <= items.size(); ++i) {
    const PgCubic& k = items[i % items.size()];
    PgCurveTo(out, k.c1.x, k.c1.y, k.c2.x, k.c2.y, k.p3.x, k.p3.y);
  }
  return true;
}
