#include "libs/pathengine/PgOffset.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgWinding.h"

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The sign of b.x·a.y - a.x·b.y, in double.
int Turn(double ax, double ay, double bx, double by) { return Sign(bx * ay - ax * by); }

PgPoint Minus(PgPoint a, PgPoint b) { return PgPoint{a.x - b.x, a.y - b.y}; }

// The start tangent: c1 - start, else c2 - start, else the chord.
PgPoint StartTangent(const PgCubic& k) {
  if (k.c1 != k.p0) return Minus(k.c1, k.p0);
  if (k.c2 != k.p0) return Minus(k.c2, k.p0);
  return Minus(k.p3, k.p0);
}

// The end tangent: end - c2, else end - c1, else the chord.
PgPoint EndTangent(const PgCubic& k) {
  if (k.c2 != k.p3) return Minus(k.p3, k.c2);
  if (k.c1 != k.p3) return Minus(k.p3, k.c1);
  return Minus(k.p3, k.p0);
}

bool Straight(const PgCubic& k) { return (k.c1 == k.p0 && k.c2 == k.p3) || (k.c1 == k.c2 && k.c2 == k.p3); }

// The straight `line` and the other piece's control hull are separated along the line's own
// axes, beyond every tolerance the intersection search applies: every point of the hull lies
// clearly on one side of the line, or clearly before its start or beyond its end. Hull points
// at an end point the two pieces share exactly (a control point sitting on its own end
// included) are left out: the pieces may meet there and nowhere else.
bool SeparatedAlongLine(const PgCubic& line, const PgCubic& other) {
  double dx = static_cast<double>(line.p3.x) - line.p0.x, dy = static_cast<double>(line.p3.y) - line.p0.y;
  double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0)) return false;
  double ux = dx / length, uy = dy / length;
  const double margin = 4 * kPgEps;
  bool left = true, right = true, before = true, beyond = true;
  bool sharedStart = false, sharedEnd = false;
  int counted = 0;
  const PgPoint pts[4] = {other.p0, other.c1, other.c2, other.p3};
  for (int i = 0; i < 4; ++i) {
    bool atOwnEnd = pts[i] == other.p0 || pts[i] == other.p3;
    if (atOwnEnd && pts[i] == line.p0) {
      sharedStart = true;
      continue;
    }
    if (atOwnEnd && pts[i] == line.p3) {
      sharedEnd = true;
      continue;
    }
    double px = static_cast<double>(pts[i].x) - line.p0.x, py = static_cast<double>(pts[i].y) - line.p0.y;
    double along = px * ux + py * uy;
    double across = px * uy - py * ux;
    left &= across > margin;
    right &= across < -margin;
    before &= along < -margin;
    beyond &= along > length + margin;
    counted += 1;
  }
  // Beyond the end, the hull reaches back at most to a shared end point; a shared start would
  // stretch it over the whole line (and likewise before the start).
  beyond &= !sharedStart;
  before &= !sharedEnd;
  return counted > 0 && (left || right || before || beyond);
}

}  // namespace

bool PgPiecesClearlyApart(const PgCubic& a, const PgCubic& b) {
  // Control boxes apart by more than the search's tolerances.
  const float margin = 4 * kPgEps;
  auto [axMin, axMax] = std::minmax({a.p0.x, a.c1.x, a.c2.x, a.p3.x});
  auto [bxMin, bxMax] = std::minmax({b.p0.x, b.c1.x, b.c2.x, b.p3.x});
  if (axMax + margin < bxMin || bxMax + margin < axMin) return true;
  auto [ayMin, ayMax] = std::minmax({a.p0.y, a.c1.y, a.c2.y, a.p3.y});
  auto [byMin, byMax] = std::minmax({b.p0.y, b.c1.y, b.c2.y, b.p3.y});
  if (ayMax + margin < byMin || byMax + margin < ayMin) return true;
  return (Straight(a) && SeparatedAlongLine(a, b)) || (Straight(b) && SeparatedAlongLine(b, a));
}

PgPoint PgOffsetPoint(PgPoint p, float tx, float ty, float d) {
  double len = std::sqrt(static_cast<double>(tx) * tx + static_cast<double>(ty) * ty);
  if (!(len > 0)) return p;
  return PgPoint{static_cast<float>(p.x + d * -static_cast<double>(ty) / len),
                 static_cast<float>(p.y + d * static_cast<double>(tx) / len)};
}

bool PgCubicIsFlat(const PgCubic& cubic) {
  PgPoint pts[4] = {cubic.p0, cubic.c1, cubic.c2, cubic.p3};
  if (std::fabs(cubic.p3.x - cubic.p0.x) > std::fabs(cubic.p3.y - cubic.p0.y)) {
    for (PgPoint& p : pts) std::swap(p.x, p.y);
  }
  if (pts[0].y > pts[3].y) {
    for (PgPoint& p : pts) p = PgPoint{-p.x, -p.y};
  }
  if (!(pts[0].y <= pts[1].y && pts[1].y <= pts[2].y && pts[2].y <= pts[3].y)) return false;
  double dx = static_cast<double>(pts[3].x) - pts[0].x;
  double dy = static_cast<double>(pts[3].y) - pts[0].y;
  double rpx = dx - dy / 8, rpy = dy + dx / 8;  // the chord turned one way by atan(1/8)
  double rmx = dx + dy / 8, rmy = dy - dx / 8;  // and the other way
  double ax = static_cast<double>(pts[1].x) - pts[0].x, ay = static_cast<double>(pts[1].y) - pts[0].y;
  double bx = static_cast<double>(pts[2].x) - pts[3].x, by = static_cast<double>(pts[2].y) - pts[3].y;
  return Turn(rpx, rpy, ax, ay) != -1 && Turn(rmx, rmy, ax, ay) != 1 && Turn(-rmx, -rmy, bx, by) != 1 &&
         Turn(-rpx, -rpy, bx, by) != -1;
}

bool PgControlPolygonConvex(const PgCubic& cubic) {
  const PgPoint pts[4] = {cubic.p0, cubic.c1, cubic.c2, cubic.p3};
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 4; ++i) {
    PgPoint u = pts[(i + 3) % 4], v = pts[i], w = pts[(i + 1) % 4];
    int s = Turn(static_cast<double>(u.x) - v.x, static_cast<double>(u.y) - v.y, static_cast<double>(w.x) - v.x,
                 static_cast<double>(w.y) - v.y);
    negative |= s == -1;
    positive |= s == 1;
  }
  return !(negative && positive);
}

void PgOffsetPolygon(const PgCubic& k, float d0, float d1, PgCubic& out) {
  bool startDegenerate = k.c1 == k.p0;
  bool endDegenerate = k.c2 == k.p3;
  PgPoint t0 = StartTangent(k);
  PgPoint t1 = EndTangent(k);
  out.p0 = PgOffsetPoint(k.p0, t0.x, t0.y, d0);
  out.p3 = PgOffsetPoint(k.p3, t1.x, t1.y, d1);
  double len = PgHypot(static_cast<double>(k.p3.x) - k.p0.x, static_cast<double>(k.p3.y) - k.p0.y);
  double newLen = PgHypot(static_cast<double>(out.p3.x) - out.p0.x, static_cast<double>(out.p3.y) - out.p0.y);
  // A segment that returns to its start has no chord to scale by: its arms keep their length.
  double scale = len > 0 ? newLen / len : 1.0;
  double dot = (static_cast<double>(out.p3.x) - out.p0.x) * (static_cast<double>(k.p3.x) - k.p0.x) +
               (static_cast<double>(out.p3.y) - out.p0.y) * (static_cast<double>(k.p3.y) - k.p0.y);
  auto along = [&](PgPoint from, PgPoint arm, double f) {
    return PgPoint{static_cast<float>(from.x + f * arm.x), static_cast<float>(from.y + f * arm.y)};
  };
  if (dot > 0 || len == 0) {
    out.c1 = along(out.p0, t0, scale);
    out.c2 = along(out.p3, t1, -scale);
  } else {
    // The offset chord runs backwards (the offset passed the centre of curvature): the arms
    // change places so that the piece still leaves and arrives the way the source does.
    out.c1 = along(out.p0, t1, -scale);
    out.c2 = along(out.p3, t0, scale);
  }
  if (startDegenerate) out.c1 = out.p0;
  if (endDegenerate) out.c2 = out.p3;
}

int PgOffsetSegment(const PgCubic& k, float d0, float d1, PgCubic& out) {
  if (d0 == 0 && d1 == 0) {
    // No distance: the segment is its own offset, exactly. Fitting it would call an S-shaped
    // segment (whose control polygon is not convex) rough and halve it without end.
    out = k;
    return 0;
  }
  if (PgCubicIsFlat(k) || d0 != d1) {
    PgOffsetPolygon(k, d0, d1, out);
    return 0;
  }
  float d = d0;
  PgPoint t0 = k.c1 == k.p0 ? Minus(k.c2, k.p0) : Minus(k.c1, k.p0);
  PgPoint t1 = k.c2 == k.p3 ? Minus(k.p3, k.c1) : Minus(k.p3, k.c2);
  double det = static_cast<double>(t0.x) * t1.y - static_cast<double>(t0.y) * t1.x;
  double spread = (std::fabs(t0.x) + std::fabs(t1.y) + std::fabs(t0.y) + std::fabs(t1.x)) / 1000.0;
  if (spread < std::fabs(det)) {
    PgPoint s = PgOffsetPoint(k.p0, t0.x, t0.y, d);
    PgPoint e = PgOffsetPoint(k.p3, t1.x, t1.y, d);
    PgPower px, py;
    PgCubicCoefficients(k, px, py);
    double dx[3], dy[3];
    PgDerivativeCoefficients(px, dx);
    PgDerivativeCoefficients(py, dy);
    PgPoint mid{static_cast<float>(PgEvalPower(px, 0.5)), static_cast<float>(PgEvalPower(py, 0.5))};
    float tx = static_cast<float>((dx[0] * 0.5 + dx[1]) * 0.5 + dx[2]);
    float ty = static_cast<float>((dy[0] * 0.5 + dy[1]) * 0.5 + dy[2]);
    PgPoint m = PgOffsetPoint(mid, tx, ty, d);
    // The offset cubic s, s + P·t0, e - Q·t1, e through m at t = 0.5: B(0.5) = (s + e)/2 +
    // 3/8·(P·t0 - Q·t1).
    double nx = (static_cast<double>(m.x) - (static_cast<double>(s.x) + e.x) / 2) * 8 / 3;
    double ny = (static_cast<double>(m.y) - (static_cast<double>(s.y) + e.y) / 2) * 8 / 3;
    double p = (nx * t1.y - ny * t1.x) / det;
    double q = (t0.y * nx - t0.x * ny) / det;
    bool lopsided = (p > 1.05 && q < 0.95) || (p < 0.95 && q > 1.05);
    if (p >= 0 && q >= 0 && !lopsided) {
      out = PgCubic{s, PgPoint{static_cast<float>(s.x + p * t0.x), static_cast<float>(s.y + p * t0.y)},
                    PgPoint{static_cast<float>(e.x - q * t1.x), static_cast<float>(e.y - q * t1.y)}, e};
      if (PgControlPolygonConvex(out)) return 0;
    }
  }
  PgOffsetPolygon(k, d, d, out);
  return 1;
}

bool PgSplitAtNearCrossings(PgContour* contour) {
  bool found = false;
  PgPoint sFrom = PgContourStart(contour);
  for (PgSegment* s = contour->first->next; s; s = s->next) {
    PgPoint tFrom = s->end;
    int visited = 0;
    for (PgSegment* t = s->next; t && visited < 5; t = t->next, ++visited) {
      PgCubic a = PgSegmentCubic(sFrom, s);
      PgCubic b = PgSegmentCubic(tFrom, t);
      PgCanonicalLine(a);
      PgCanonicalLine(b);
      PgCubic a1, a2, b1, b2;
      if (!PgPiecesClearlyApart(a, b) && PgIntersectSegments(a, b, a1, a2, b1, b2)) {
        // A piece that starts where it ends is no piece: the crossing is at that end.
        if (a1.p0 != a1.p3 && a2.p0 != a2.p3) PgInsertSplit(contour, s, a1, a2, 0.5f);
        if (b1.p0 != b1.p3 && b2.p0 != b2.p3) PgInsertSplit(contour, t, b1, b2, 0.5f);
        found = true;
        break;  // s changed: its later pairs are searched from its first piece's successor
      }
      if (t->end == s->end) found = true;
      tFrom = t->end;
    }
    sFrom = s->end;
  }
  return found;
}
