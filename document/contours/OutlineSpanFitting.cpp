// One cubic per span of a traced chain: control-point constructions, the tangent-agreement
// checks and the smooth joins between consecutive spans.

#include <cstdlib>

#include "base/Rounding.h"
#include "document/contours/OutlineFitContext_p.h"

namespace outline_fit {
namespace {

int32_t Round(double v) { return static_cast<int32_t>(RoundHalfAwayFromZero(v)); }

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

// The curve through q1 and q2 at their chord-length parameters.
void SolveChordSamples(FitContext& ctx, OutlineVec p0, OutlineVec p3, OutlineVec q1, OutlineVec q2) {
  const int64_t u = Length(p3 - p0);
  if (u == 0) {
    ctx.c1 = q1, ctx.c2 = q2;
    return;
  }
  struct Weights {
    int64_t a, b, v, w;
  };
  auto weights = [&](OutlineVec q) {
    const OutlineVec d = q - p0;
    const int64_t off = SqDistToSegment(p0, p3, q);
    const int64_t v = IntSqrt(int64_t{d.x} * d.x + int64_t{d.y} * d.y - off);
    const int64_t w = u - v;
    return Weights{w * w * v / u, v * v * w / u, v, w};
  };
  const Weights s1 = weights(q1);
  const Weights s2 = weights(q2);
  auto rhs = [&](const Weights& s, int32_t q, int32_t a, int32_t d) {
    return u * q - int64_t{Round(double(s.w) * a / u)} * Round(double(s.w * s.w) / u) -
           int64_t{Round(double(s.v) * d / u)} * Round(double(s.v * s.v) / u);
  };
  const bool big = !(s1.a <= u && s2.b <= u) && !(s1.b <= u && s2.a <= u);
  const int64_t fOverU = big ? s1.a * s2.b / u - s2.a * s1.b / u : (s1.a * s2.b - s2.a * s1.b) / u;
  const int64_t f = big ? fOverU * u : s1.a * s2.b - s2.a * s1.b;
  if (f == 0) {
    ctx.c1 = q1, ctx.c2 = q2;
    return;
  }
  auto solve = [&](int32_t a, int32_t d, int32_t x1, int32_t x2, int32_t& b, int32_t& c) {
    const int64_t r1 = rhs(s1, x1, a, d);
    const int64_t r2 = rhs(s2, x2, a, d);
    auto scaled = [&](int64_t p) { return fOverU != 0 ? p / fOverU : p * (u / f); };
    b = static_cast<int32_t>((scaled(r1 * s2.b) - scaled(r2 * s1.b)) / 3);
    c = static_cast<int32_t>((scaled(r2 * s1.a) - scaled(r1 * s2.a)) / 3);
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
    (void)arcHalf;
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
    bool fitted = (SolveThirdPoints(ctx, p0, p3, s1, s2), checks()) ||
                  (SolveChordSamples(ctx, p0, p3, s1, s2), checks()) ||
                  (SolveQuarterPoints(ctx, p0, p3, sl, sm), checks()) ||
                  (SolveChordSamples(ctx, p0, p3, sl, sm), checks()) ||
                  (SolveThirdPoints(ctx, p0, p3, SmoothedPoint(ctx, arcThird),
                                    SmoothedPoint(ctx, arcTwoThirds)),
                   checks());
    if (!fitted) {
      split = ctx.worstIndex;
      ctx.Set(split, SmoothedPoint(ctx, split));
      ctx.held = wasHeld;
      return false;
    }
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
