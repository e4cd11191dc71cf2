// One cubic per span of a traced chain: control-point constructions, the tangent-agreement
// checks and the smooth joins between consecutive spans.

#include <algorithm>
#include <cstdlib>

#include "base/Rounding.h"
#include "document/contours/OutlineFitContext_p.h"

namespace outline_fit {
namespace {

int32_t Round(double v) { return static_cast<int32_t>(RoundHalfAwayFromZero(v)); }

// Controls beyond this (in 1/8 pixel) are no fit for any traced outline.
constexpr int32_t kControlRange = 1 << 29;

OutlineVec SmoothedPoint(FitContext& ctx, int32_t i) {
  const OutlineVec s = ctx.Vec(ctx.PrevIndex(i)) + ctx.Vec(i) + ctx.Vec(ctx.NextIndex(i));
  return {s.x / 3, s.y / 3};
}

// The curve through q1 at t = 1/3 and q2 at t = 2/3.
void SolveThirdPoints(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec q1, OutlineVec q2) {
  auto solve = [](int32_t a, int32_t d, int32_t s1, int32_t s2, int32_t& b, int32_t& c) {
    const int32_t u = 27 * s1 - 8 * a - d;
    const int32_t w = 27 * s2 - a - 8 * d;
    b = (u - w / 2) / 9;
    c = (w - u / 2) / 9;
  };
  solve(p0.x, p3.x, q1.x, q2.x, ctx.c1.x, ctx.c2.x);
  solve(p0.y, p3.y, q1.y, q2.y, ctx.c1.y, ctx.c2.y);
}

// The curve through l at t = 1/4 and m at t = 3/4.
void SolveQuarterPoints(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec l, OutlineVec m) {
  auto solve = [](int32_t a, int32_t d, int32_t s1, int32_t s2, int32_t& b, int32_t& c) {
    const int32_t u = 64 * s1 - 27 * a - d;
    const int32_t w = 64 * s2 - 27 * d - a;
    b = (u - w / 3) / 24;
    c = (w - u / 3) / 24;
  };
  solve(p0.x, p3.x, l.x, m.x, ctx.c1.x, ctx.c2.x);
  solve(p0.y, p3.y, l.y, m.y, ctx.c1.y, ctx.c2.y);
}

// The curve through q1 and q2 at their chord-length parameters. The weights grow as the cube of
// the chord and the right-hand sides with the coordinates, so their products are taken in 128
// bits; the values are those of the plain integer formulas.
void SolveChordSamples(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec q1, OutlineVec q2) {
  using Wide = __int128;
  const int64_t u = Length(p3 - p0);
  if (u == 0) {
    ctx.c1 = q1, ctx.c2 = q2;
    return;
  }
  struct Weights {
    Wide a, b;
    int64_t v, w;
  };
  auto weights = [&](OutlineVec q) {
    const OutlineVec d = q - p0;
    const int64_t off = SqDistToSegment(p0, p3, q);
    const int64_t v = IntSqrt(int64_t{d.x} * d.x + int64_t{d.y} * d.y - off);
    const int64_t w = u - v;
    return Weights{Wide{w} * w * v / u, Wide{v} * v * w / u, v, w};
  };
  const Weights s1 = weights(q1);
  const Weights s2 = weights(q2);
  auto rhs = [&](const Weights& s, int32_t q, int32_t a, int32_t d) {
    return Wide{u} * q -
           Wide{Round(static_cast<double>(s.w) * a / u)} * Round(static_cast<double>(s.w) * s.w / u) -
           Wide{Round(static_cast<double>(s.v) * d / u)} * Round(static_cast<double>(s.v) * s.v / u);
  };
  const bool big = !(s1.a <= u && s2.b <= u) && !(s1.b <= u && s2.a <= u);
  const Wide fOverU = big ? s1.a * s2.b / u - s2.a * s1.b / u : (s1.a * s2.b - s2.a * s1.b) / u;
  const Wide f = big ? fOverU * u : s1.a * s2.b - s2.a * s1.b;
  if (f == 0) {
    ctx.c1 = q1, ctx.c2 = q2;
    return;
  }
  auto solve = [&](int32_t a, int32_t d, int32_t x1, int32_t x2, int32_t& b, int32_t& c) {
    const Wide r1 = rhs(s1, x1, a, d);
    const Wide r2 = rhs(s2, x2, a, d);
    auto scaled = [&](Wide p) { return fOverU != 0 ? p / fOverU : p * (u / f); };
    // A nearly singular system can throw a control far off; it fails the error measure either
    // way, and held in range it cannot wrap the arithmetic that follows.
    auto held = [](Wide v) { return static_cast<int32_t>(std::clamp<Wide>(v, -kControlRange, kControlRange)); };
    b = held((scaled(r1 * s2.b) - scaled(r2 * s1.b)) / 3);
    c = held((scaled(r2 * s1.a) - scaled(r1 * s2.a)) / 3);
  };
  solve(p0.x, p3.x, q1.x, q2.x, ctx.c1.x, ctx.c2.x);
  solve(p0.y, p3.y, q1.y, q2.y, ctx.c1.y, ctx.c2.y);
}

OutlineVec AlignToDirection(OutlineVec point, OutlineVec base, OutlineVec direction) {
  const int64_t length = Length(direction);
  if (length == 0) return point;
  const int64_t distance = Length(point - base);
  return {static_cast<int32_t>(base.x + direction.x * distance / length),
          static_cast<int32_t>(base.y + direction.y * distance / length)};
}

OutlineVec ConstrainControl(OutlineVec control, OutlineVec anchor, OutlineVec tangent, bool enable,
                            bool strict) {
  if (!enable) return control;
  const int64_t tl = Length(tangent);
  if (tl == 0) return control;
  const OutlineVec arm = control - anchor;
  const int64_t d = (int64_t{arm.x} * tangent.x + int64_t{arm.y} * tangent.y) * 1000;
  const int64_t p = tl * Length(arm);
  if (d / (strict ? 866 : 966) > p) return control;
  const OutlineVec aligned = AlignToDirection(control, anchor, tangent);
  if (d / (strict ? 707 : 866) > p)
    return {(aligned.x >> 1) + (control.x >> 1), (aligned.y >> 1) + (control.y >> 1)};
  return aligned;
}

void LimitControlToSample(FitContext& ctx, int32_t i, int32_t j, int32_t k, OutlineVec& control) {
  const OutlineVec s = SmoothedPoint(ctx, k);
  if (2 * SqDistToSegment(ctx.Vec(i), ctx.Vec(j), s) < SqDistToSegment(ctx.Vec(i), control, s))
    control = AlignToDirection(control, ctx.Vec(i), s - ctx.Vec(i));
}

bool IsAxisKind(uint8_t kind) { return kind == OutlineHorizontal || kind == OutlineVertical; }
int32_t Toward(int32_t from, int32_t to) { return to >= from ? 20 : -20; }

void AxisControls(FitContext& ctx, int32_t a, int32_t b, int32_t i1, int32_t i2) {
  const OutlineVec p0 = ctx.Vec(a);
  const OutlineVec p3 = ctx.Vec(b);
  const uint8_t ka = ctx.At(a).kind;
  const uint8_t kb = ctx.At(b).kind;
  if (ka == OutlineHorizontal) ctx.c1 = {p0.x + Toward(p0.x, p3.x), p0.y};
  else if (ka == OutlineVertical) ctx.c1 = {p0.x, p0.y + Toward(p0.y, p3.y)};
  else ctx.c1 = ctx.Vec(i1);
  if (kb == OutlineHorizontal) ctx.c2 = {p3.x + Toward(p3.x, p0.x), p3.y};
  else if (kb == OutlineVertical) ctx.c2 = {p3.x, p3.y + Toward(p3.y, p0.y)};
  else ctx.c2 = ctx.Vec(i2);
}

void EmitHeldAsIs(FitContext& ctx) {
  if (!ctx.held) return;
  ctx.held = false;
  EmitOutlineAnchor(ctx, ctx.Vec(ctx.heldStart), ctx.heldC1, ctx.heldC2, ctx.At(ctx.heldStart).kind);
}

// The held span's end control is turned to continue the join direction through p0.
void FlushHeldSpan(FitContext& ctx, OutlineVec p0) {
  if (!ctx.held) return;
  ctx.held = false;
  const OutlineVec opposite{-ctx.joinDirection.x, -ctx.joinDirection.y};
  const OutlineVec c2 = AlignToDirection(ctx.heldC2, p0, opposite);
  EmitOutlineAnchor(ctx, ctx.Vec(ctx.heldStart), ctx.heldC1, c2, ctx.At(ctx.heldStart).kind);
}

// The arc-length samples at a third, a half and two thirds of the span; -1 when not reached.
void ArcSamples(FitContext& ctx, int32_t a, int32_t b, int32_t out[3]) {
  const int32_t targets[3] = {ctx.arcLength / 3, ctx.arcLength / 2, 2 * ctx.arcLength / 3};
  out[0] = out[1] = out[2] = -1;
  int32_t travelled = 0;
  int32_t found = 0;
  for (int32_t i = a; i != b && found < 3;) {
    const int32_t next = ctx.NextIndex(i);
    if (next == i) break;
    const int32_t stepLength = Length(ctx.Vec(next) - ctx.Vec(i));
    while (found < 3 && travelled + stepLength >= targets[found]) {
      out[found] = targets[found] - travelled <= travelled + stepLength - targets[found] ? i : next;
      ++found;
    }
    travelled += stepLength;
    i = next;
  }
}

bool Agrees(OutlineVec tangent, OutlineVec toward) {
  const int64_t dot = int64_t{tangent.x} * toward.x + int64_t{tangent.y} * toward.y;
  return Round(double(dot) * 1000 / 707) >= int64_t{Length(tangent)} * Length(toward);
}

// Axis-tangent constructions. "On" is the coordinate an axis tangent pins (x for an upright
// tangent, y for a level one); "off" is the other, solved through the samples.
int32_t& Co(OutlineVec& v, bool y) { return y ? v.y : v.x; }
int32_t Co(const OutlineVec& v, bool y) { return y ? v.y : v.x; }

// Of point i and up to n - 1 points on either side, the first whose coordinate comes strictly
// nearer to target than every earlier candidate; best is the distance to beat at the start.
int32_t NearestByAxis(FitContext& ctx, int32_t i, int32_t n, int32_t best, int32_t target, bool y) {
  int32_t found = i;
  auto consider = [&](int32_t k) {
    const int32_t d = std::abs(Co(ctx.Vec(k), y) - target);
    if (d < best) best = d, found = k;
  };
  for (int32_t k = i, left = n - 1; left > 0; --left) {
    const int32_t prev = ctx.PrevIndex(k);
    if (prev == k) break;
    consider(k = prev);
  }
  for (int32_t k = i, left = n - 1; left > 0; --left) {
    const int32_t next = ctx.NextIndex(k);
    if (next == k) break;
    consider(k = next);
  }
  return found;
}
int32_t NearestByX(FitContext& ctx, int32_t i, int32_t n, int32_t best, int32_t x) {
  return NearestByAxis(ctx, i, n, best, x, false);
}
int32_t NearestByY(FitContext& ctx, int32_t i, int32_t n, int32_t best, int32_t y) {
  return NearestByAxis(ctx, i, n, best, y, true);
}

// Replaces a smoothed sample by the chain point round its index that best meets the coordinate
// the curve will have there.
OutlineVec SnapSample(FitContext& ctx, int32_t index, OutlineVec sample, int32_t window, int32_t target,
                      bool y) {
  const int32_t best = std::abs(Co(sample, y) - target);
  const int32_t k = y ? NearestByY(ctx, index, window, best, target)
                      : NearestByX(ctx, index, window, best, target);
  return k == index ? sample : ctx.Vec(k);
}

// The off coordinate of both controls through samples at t = 1/3 and 2/3.
void SolveOffThirds(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec q1, OutlineVec q2,
                    bool y) {
  const int32_t s = Round(4.5 * Co(q1, y)) - Round(4.0 * Co(p0, y) / 3) - Co(p3, y) / 6;
  const int32_t r = Round(4.5 * Co(q2, y)) - Round(4.0 * Co(p3, y) / 3) - Co(p0, y) / 6;
  Co(ctx.c1, y) = 2 * s / 3 - r / 3;
  Co(ctx.c2, y) = 2 * r / 3 - s / 3;
}

// The off coordinate of both controls through samples at t = 1/4 and 3/4.
void SolveOffQuarters(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec l, OutlineVec m,
                      bool y) {
  const int32_t s = 64 * Co(l, y) / 9 - 3 * Co(p0, y) - Co(p3, y) / 9;
  const int32_t r = 64 * Co(m, y) / 9 - Co(p0, y) / 9 - 3 * Co(p3, y);
  Co(ctx.c1, y) = 3 * s / 8 - r / 8;
  Co(ctx.c2, y) = 3 * r / 8 - s / 8;
}

// Both ends share one axis tangent. on = false: upright tangents (x pinned).
void SolveBothAxisEnds(FitContext& ctx, int32_t i1, int32_t i2, int32_t span, bool on) {
  const OutlineVec p0 = ctx.Vec(ctx.spanStart), p3 = ctx.Vec(ctx.spanEnd);
  OutlineVec q1 = SmoothedPoint(ctx, i1), q2 = SmoothedPoint(ctx, i2);
  Co(ctx.c1, on) = Co(p0, on);
  Co(ctx.c2, on) = Co(p3, on);
  const int32_t at1 = Round(20.0 * Co(p0, on) / 27) + Round(7.0 * Co(p3, on) / 27);
  const int32_t at2 = Round(7.0 * Co(p0, on) / 27) + Round(20.0 * Co(p3, on) / 27);
  q1 = SnapSample(ctx, i1, q1, span / 6, at1, on);
  q2 = SnapSample(ctx, i2, q2, span / 6, at2, on);
  SolveOffThirds(ctx, p0, p3, q1, q2, !on);
}
void SolveVerticalEnds(FitContext& ctx, int32_t i1, int32_t i2, int32_t span) {
  SolveBothAxisEnds(ctx, i1, i2, span, false);
}
void SolveHorizontalEnds(FitContext& ctx, int32_t i1, int32_t i2, int32_t span) {
  SolveBothAxisEnds(ctx, i1, i2, span, true);
}

// One end has an axis tangent, the other is free; atStart tells which end is pinned.
void SolveOneAxisEnd(FitContext& ctx, int32_t i1, int32_t i2, int32_t span, bool on, bool atStart) {
  const OutlineVec p0 = ctx.Vec(ctx.spanStart), p3 = ctx.Vec(ctx.spanEnd);
  OutlineVec q1 = SmoothedPoint(ctx, i1), q2 = SmoothedPoint(ctx, i2);
  const int32_t a0 = Co(p0, on), a3 = Co(p3, on);
  if (atStart) {
    Co(ctx.c1, on) = a0;
    Co(ctx.c2, on) = Round(4.5 * Co(q1, on)) - Round(10.0 * a0 / 3) - a3 / 6;
    const int32_t at2 = Round(7.0 * a0 / 27) + Round(4.0 * Co(ctx.c2, on) / 9) + Round(8.0 * a3 / 27);
    q2 = SnapSample(ctx, i2, q2, span / 5, at2, on);
  } else {
    Co(ctx.c2, on) = a3;
    Co(ctx.c1, on) = Round(4.5 * Co(q2, on)) - Round(10.0 * a3 / 3) - a0 / 6;
    const int32_t at1 = Round(7.0 * a3 / 27) + Round(4.0 * Co(ctx.c1, on) / 9) + Round(8.0 * a0 / 27);
    q1 = SnapSample(ctx, i1, q1, span / 5, at1, on);
  }
  SolveOffThirds(ctx, p0, p3, q1, q2, !on);
}

// The same through samples at t = 1/4 (index il) and 3/4 (index im).
void SolveOneAxisEndQuarters(FitContext& ctx, int32_t il, int32_t im, int32_t span, bool on,
                             bool atStart) {
  const OutlineVec p0 = ctx.Vec(ctx.spanStart), p3 = ctx.Vec(ctx.spanEnd);
  OutlineVec l = SmoothedPoint(ctx, il), m = SmoothedPoint(ctx, im);
  const int32_t a0 = Co(p0, on), a3 = Co(p3, on);
  if (atStart) {
    Co(ctx.c1, on) = a0;
    Co(ctx.c2, on) = Round(64.0 * Co(l, on) / 9) - 6 * a0 - a3 / 9;
    const int32_t atM = Round(10.0 * a0 / 64) + Round(27.0 * Co(ctx.c2, on) / 64) + Round(27.0 * a3 / 64);
    m = SnapSample(ctx, im, m, span / 6, atM, on);
  } else {
    Co(ctx.c2, on) = a3;
    Co(ctx.c1, on) = Round(64.0 * Co(m, on) / 9) - 6 * a3 - a0 / 9;
    const int32_t atL = Round(10.0 * a3 / 64) + Round(27.0 * Co(ctx.c1, on) / 64) + Round(27.0 * a0 / 64);
    l = SnapSample(ctx, il, l, span / 6, atL, on);
  }
  SolveOffQuarters(ctx, p0, p3, l, m, !on);
}

// Upright tangent at one end and level at the other, through m at t = 1/2 (8 m = p0 + 3 c1 +
// 3 c2 + p3). startOn is the coordinate pinned at the start.
void SolveCrossedAxes(FitContext& ctx, OutlineVec m, bool startOn) {
  const OutlineVec p0 = ctx.Vec(ctx.spanStart), p3 = ctx.Vec(ctx.spanEnd);
  const bool endOn = !startOn;
  Co(ctx.c1, startOn) = Co(p0, startOn);
  Co(ctx.c2, endOn) = Co(p3, endOn);
  Co(ctx.c2, startOn) =
      Round(8.0 * Co(m, startOn) / 3) - Round(4.0 * Co(p0, startOn) / 3) - Co(p3, startOn) / 3;
  Co(ctx.c1, endOn) = Round(8.0 * Co(m, endOn) / 3) - Round(4.0 * Co(p3, endOn) / 3) - Co(p0, endOn) / 3;
}
void SolveVerticalStartHorizontalEnd(FitContext& ctx, OutlineVec m) { SolveCrossedAxes(ctx, m, false); }
void SolveHorizontalStartVerticalEnd(FitContext& ctx, OutlineVec m) { SolveCrossedAxes(ctx, m, true); }

// A control beside an axis-tangent anchor the chain passes straight through must not carry the
// curve back past the anchor: it is pulled to just inside the span.
void NudgeOvershoot(FitContext& ctx, int32_t anchor, int32_t neighbour, int32_t other, OutlineVec& control) {
  const uint8_t kind = ctx.At(anchor).kind;
  if (kind != OutlineVertical && kind != OutlineHorizontal) return;
  const bool y = kind == OutlineVertical;
  const int32_t at = Co(ctx.Vec(anchor), y);
  const int32_t n = Co(ctx.Vec(neighbour), y) - at;
  const int32_t o = Co(ctx.Vec(other), y) - at;
  if (!((n < 0 && o > 0) || (n > 0 && o < 0))) return;
  const int32_t c = Co(control, y) - at;
  if ((n < 0 && c < 0) || (n > 0 && c > 0)) Co(control, y) = at + (o > 0 ? 3 : -3);
}

int32_t PrevAnchor(FitContext& ctx, int32_t i) {
  int32_t k = ctx.PrevIndex(i);
  while (k != i && IsPlain(ctx.At(k))) {
    const int32_t prev = ctx.PrevIndex(k);
    if (prev == k) break;
    k = prev;
  }
  return k;
}

}  // namespace

bool FitSpan(FitContext& ctx, int32_t a, int32_t b, int32_t& split) {
  const OutlineVec p0 = ctx.Vec(a);
  const OutlineVec p3 = ctx.Vec(b);
  const int32_t firstAnchor = ctx.FirstAnchorIndex();
  OutlinePoint& start = ctx.At(a);
  OutlinePoint& end = ctx.At(b);
  if (ctx.held && !((start.kind == OutlineSplit || start.kind == OutlineSmooth) && a != firstAnchor))
    EmitHeldAsIs(ctx);
  const bool wasHeld = ctx.held;

  ctx.MeasureSpanLength(a, b);
  const int32_t mid = ctx.MidIndex(a, b);
  const int32_t span = ctx.SpanLength(a, b);
  const int32_t idxJ = ctx.Wrap(a + span / 8);
  const int32_t idxK = ctx.Wrap(a + Round(7.0 * span / 8));
  const int32_t idxL = ctx.Wrap(a + (span + 2) / 4);
  const int32_t idxM = ctx.Wrap(a + Round(3.0 * span / 4));
  int32_t i1, i2;
  ctx.ThirdIndices(a, span, i1, i2);

  if (a == b) {
    EmitHeldAsIs(ctx);
    return true;
  }
  if (span < 3 || (ctx.Closed() && span <= 4)) {
    EmitHeldAsIs(ctx);
    const bool quarter = (start.kind == OutlineHorizontal && end.kind == OutlineVertical) ||
                         (start.kind == OutlineVertical && end.kind == OutlineHorizontal);
    if (quarter) {
      const int32_t reach = Round(0.39 * Length(p3 - p0));
      auto along = [](uint8_t kind, OutlineVec from, OutlineVec to, int32_t r) {
        if (kind == OutlineHorizontal) return OutlineVec{from.x + (to.x >= from.x ? r : -r), from.y};
        return OutlineVec{from.x, from.y + (to.y >= from.y ? r : -r)};
      };
      ctx.c1 = along(start.kind, p0, p3, reach);
      ctx.c2 = along(end.kind, p3, p0, reach);
      EmitOutlineAnchor(ctx, p0, ctx.c1, ctx.c2, start.kind);
      return true;
    }
    if (!IsAxisKind(start.kind)) start.kind = OutlineCorner;
    if (!IsAxisKind(end.kind)) end.kind = OutlineCorner;
    if (span < 2) {
      EmitLineSpan(ctx, a, b);
      return true;
    }
    AxisControls(ctx, a, b, i1, i2);
    EmitOutlineAnchor(ctx, p0, ctx.c1, ctx.c2, start.kind);
    return true;
  }

  // Axis hints at a corner next to a short smooth piece.
  if (IsCorner(start) && end.kind == OutlineSplit && Length(p3 - p0) <= 49) {
    const int32_t before = ctx.PrevIndex(a);
    if (before != a && IsAnchor(ctx.At(before))) {
      if (std::abs(ctx.At(before).x - p0.x) <= 4) start.kind = OutlineVertical;
      else if (std::abs(ctx.At(before).y - p0.y) <= 4) start.kind = OutlineHorizontal;
    }
  }
  if (IsCorner(end) && start.kind == OutlineSplit && Length(p3 - p0) <= 49) {
    const int32_t after = ctx.NextIndex(b);
    if (after != b && IsAnchor(ctx.At(after))) {
      if (std::abs(ctx.At(after).x - p3.x) <= 4) end.kind = OutlineVertical;
      else if (std::abs(ctx.At(after).y - p3.y) <= 4) end.kind = OutlineHorizontal;
    }
  }

  ctx.t0 = ctx.ForwardTangent(a);
  if (AnchorType(start.kind) == 2) ctx.t0 = ctx.t0 + ctx.BackwardTangent(a);
  OutlineVec t3 = ctx.BackwardTangent(b);
  if (AnchorType(end.kind) == 2) t3 = t3 + ctx.ForwardTangent(b);
  ctx.t3 = {-t3.x, -t3.y};
  if (end.kind == OutlineSplit && end.angle > std::min(ctx.s.cornerAngle - 20, 50))
    end.kind = OutlineCorner;

  // Nearly straight: every point within 1.5 pixel of the chord.
  int64_t worst = 0;
  bool straight = true;
  for (int32_t i = ctx.NextIndex(a); i != b; i = ctx.NextIndex(i)) {
    const int64_t d = SqDistToSegment(p0, p3, ctx.Vec(i));
    if (d > 144) {
      straight = false;
      break;
    }
    worst = std::max(worst, d);
  }
  const bool heldNow = ctx.held;
  if (straight) {
    ctx.maxError = IntSqrt(worst);
    AxisControls(ctx, a, b, i1, i2);
    if (heldNow) {
      const OutlineVec correction = ctx.heldEnd == a ? p0 - ctx.heldC2 : OutlineVec{};
      ctx.joinDirection = (ctx.c1 - p0) + correction;
      ctx.c1 = AlignToDirection(ctx.c1, p0, ctx.joinDirection);
      FlushHeldSpan(ctx, p0);
    }
  } else {
    int32_t arc[3];
    ArcSamples(ctx, a, b, arc);
    const int32_t arcHalf = arc[1] >= 0 ? arc[1] : mid;
    const int32_t arcThird = arc[0] >= 0 ? arc[0] : i1;
    const int32_t arcTwoThirds = arc[2] >= 0 ? arc[2] : i2;
    const bool enableStart = Agrees(ctx.t0, ctx.Vec(idxL) - p0);
    const bool enableEnd = Agrees(ctx.t3, ctx.Vec(idxM) - p3);
    if (start.kind == OutlineRunEnd) start.kind = OutlineCorner;
    if (end.kind == OutlineRunEnd) end.kind = OutlineCorner;

    auto checks = [&]() {
      LimitControlToSample(ctx, b, a, idxK, ctx.c2);
      ctx.c2 = ConstrainControl(ctx.c2, p3, ctx.t3, enableEnd, IsCorner(end));
      LimitControlToSample(ctx, a, b, idxJ, ctx.c1);
      if (!heldNow) {
        ctx.c1 = ConstrainControl(ctx.c1, p0, ctx.t0, enableStart, IsCorner(start));
      } else {
        ctx.c1 = ConstrainControl(ctx.c1, p0, ctx.t0, enableStart, false);
        const OutlineVec correction = ctx.heldEnd == a ? p0 - ctx.heldC2 : OutlineVec{};
        ctx.joinDirection = (ctx.c1 - p0) + correction;
        ctx.c1 = AlignToDirection(ctx.c1, p0, ctx.joinDirection);
      }
      ctx.MeasureCurveError();
      return ctx.maxError <= ctx.tolerance;
    };
    const OutlineVec s1 = SmoothedPoint(ctx, i1);
    const OutlineVec s2 = SmoothedPoint(ctx, i2);
    const OutlineVec sl = SmoothedPoint(ctx, idxL);
    const OutlineVec sm = SmoothedPoint(ctx, idxM);
    const bool startV = start.kind == OutlineVertical, startH = start.kind == OutlineHorizontal;
    const bool endV = end.kind == OutlineVertical, endH = end.kind == OutlineHorizontal;
    auto measured = [&]() {
      ctx.MeasureCurveError();
      return ctx.maxError <= ctx.tolerance;
    };
    auto endChecks = [&](bool limit) {
      if (limit) LimitControlToSample(ctx, b, a, idxK, ctx.c2);
      ctx.c2 = ConstrainControl(ctx.c2, p3, ctx.t3, enableEnd, IsCorner(end));
      return measured();
    };
    auto startChecks = [&]() {
      LimitControlToSample(ctx, a, b, idxJ, ctx.c1);
      if (!heldNow) {
        ctx.c1 = ConstrainControl(ctx.c1, p0, ctx.t0, enableStart, IsCorner(start));
      } else {
        ctx.c1 = ConstrainControl(ctx.c1, p0, ctx.t0, enableStart, false);
        const OutlineVec correction = ctx.heldEnd == a ? p0 - ctx.heldC2 : OutlineVec{};
        ctx.joinDirection = (ctx.c1 - p0) + correction;
        ctx.c1 = AlignToDirection(ctx.c1, p0, ctx.joinDirection);
      }
      return measured();
    };
    bool fitted = false;
    if ((startV && endV) || (startH && endH)) {
      const auto solve = startH ? SolveHorizontalEnds : SolveVerticalEnds;
      fitted = (solve(ctx, i1, i2, span), measured()) ||
               (solve(ctx, arcThird, arcTwoThirds, span), measured());
    } else if ((startV && endH) || (startH && endV)) {
      const auto solve = startH ? SolveHorizontalStartVerticalEnd : SolveVerticalStartHorizontalEnd;
      fitted = (solve(ctx, SmoothedPoint(ctx, mid)), measured()) ||
               (solve(ctx, SmoothedPoint(ctx, arcHalf)), measured());
    } else if (startV || startH) {
      const bool on = startH;
      fitted = (SolveOneAxisEnd(ctx, i1, i2, span, on, true), endChecks(true)) ||
               (SolveOneAxisEndQuarters(ctx, idxL, idxM, span, on, true), endChecks(true)) ||
               (SolveOneAxisEnd(ctx, arcThird, arcTwoThirds, span, on, true), endChecks(startH));
    } else if (endV || endH) {
      const bool on = endH;
      fitted = (SolveOneAxisEnd(ctx, i1, i2, span, on, false), startChecks()) ||
               (SolveOneAxisEndQuarters(ctx, idxL, idxM, span, on, false), startChecks()) ||
               (SolveOneAxisEnd(ctx, arcThird, arcTwoThirds, span, on, false), startChecks());
    } else {
    fitted = (SolveThirdPoints(ctx, p0, p3, s1, s2), checks()) ||
                  (SolveChordSamples(ctx, p0, p3, s1, s2), checks()) ||
                  (SolveQuarterPoints(ctx, p0, p3, sl, sm), checks()) ||
                  (SolveChordSamples(ctx, p0, p3, sl, sm), checks()) ||
                  (SolveThirdPoints(ctx, p0, p3, SmoothedPoint(ctx, arcThird),
                                    SmoothedPoint(ctx, arcTwoThirds)),
                   checks());
    }
    if (!fitted) {
      split = ctx.worstIndex;
      ctx.Set(split, SmoothedPoint(ctx, split));
      ctx.held = wasHeld;
      return false;
    }
    NudgeOvershoot(ctx, a, PrevAnchor(ctx, a), b, ctx.c1);
    NudgeOvershoot(ctx, b, ctx.NextAnchor(b), a, ctx.c2);
    FlushHeldSpan(ctx, p0);
  }

  if ((end.kind == OutlineSplit || end.kind == OutlineSmooth) && b != firstAnchor && ctx.c2 != p3) {
    ctx.held = true;
    ctx.heldStart = a;
    ctx.heldEnd = b;
    ctx.heldC1 = ctx.c1;
    ctx.heldC2 = ctx.c2;
    return true;
  }
  EmitOutlineAnchor(ctx, p0, ctx.c1, ctx.c2, start.kind);
  return true;
}

}  // namespace outline_fit
