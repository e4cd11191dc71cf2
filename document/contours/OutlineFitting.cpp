// Fitting a traced chain into a contour: chain arithmetic, tangents, the error measure, the span
// driver and anchor emission.

#include "document/contours/OutlineFitting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "document/contours/BezierHelpers.h"
#include "document/contours/CContour.h"
#include "document/contours/OutlineFitContext_p.h"

namespace outline_fit {

int32_t IntSqrt(int64_t value) {
  if (value <= 0) return 0;
  auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<int32_t>(root);
}

int32_t Length(OutlineVec v) { return IntSqrt(int64_t{v.x} * v.x + int64_t{v.y} * v.y); }

int32_t FitContext::NextAnchor(int32_t i) {
  int32_t j = i;
  do {
    const int32_t next = NextIndex(j);
    if (next == j) return j;  // the end of an open chain
    j = next;
  } while (j != i && IsPlain(At(j)));
  return j;
}

int32_t FitContext::FirstAnchorIndex() {
  int32_t i = 0;
  while (i < N() - 1 && IsPlain(At(i))) ++i;
  return i;
}

int32_t FitContext::MidIndex(int32_t a, int32_t b) const {
  if (b >= a) return (a + b + 1) >> 1;
  const int32_t m = (a + b - N()) >> 1;
  return m <= -1 ? m + N() : m;
}

void FitContext::ThirdIndices(int32_t a, int32_t len, int32_t& i1, int32_t& i2) const {
  i1 = Wrap(a + len / 3);
  i2 = Wrap(a + static_cast<int32_t>(RoundHalfAwayFromZero(2.0 * len / 3)));
}

int32_t FitContext::EraseBetween(int32_t a, int32_t b) {
  if (a == b) return b;
  auto& c = *chain;
  if (b > a) {
    c.erase(c.begin() + a + 1, c.begin() + b);
    return a + 1;
  }
  c.erase(c.begin() + a + 1, c.end());
  c.erase(c.begin(), c.begin() + b);
  return 0;
}


namespace {

// The tangent estimate summed over the points on one side of i; `forward` chooses the side.
OutlineVec SideTangent(FitContext& ctx, int32_t i, bool forward) {
  OutlineVec sum;
  const OutlineVec at = ctx.Vec(i);
  int32_t p = i;
  for (int32_t k = 0; k <= ctx.s.tangentPoints; ++k) {
    const int32_t next = forward ? ctx.NextIndex(p) : ctx.PrevIndex(p);
    if (next == p || next == i) break;  // the end of an open chain, or once round
    p = next;
    const int32_t d = ctx.Distance(i, p);
    if (d >= ctx.s.tangentReach + 20 && k > 0) break;
    sum = sum + (forward ? ctx.Vec(p) - at : at - ctx.Vec(p));
    if (IsCorner(ctx.At(p)) || d >= ctx.s.tangentReach) break;
  }
  return sum;
}

OutlineVec AxisOnly(const OutlinePoint& p, OutlineVec v) {
  if (p.kind == OutlineHorizontal) v.y = 0;
  if (p.kind == OutlineVertical) v.x = 0;
  return v;
}

}  // namespace

OutlineVec FitContext::ForwardTangent(int32_t i) {
  if (N() < 2) return {};
  if (!Closed() && i == N() - 1) return BackwardTangent(i);
  if (At(i).kind == OutlineRunEnd) {
    const int32_t next = NextIndex(i);
    const OutlineVec d = Vec(next) - Vec(i);
    if (IsAnchor(At(next)) && (d.x == 0 || d.y == 0)) return {};
    int32_t j = PrevIndex(i);
    while (j != i && IsPlain(At(j)) && PrevIndex(j) != j) j = PrevIndex(j);
    return Vec(i) - Vec(j);
  }
  return AxisOnly(At(i), SideTangent(*this, i, true));
}

OutlineVec FitContext::BackwardTangent(int32_t i) {
  if (N() < 2) return {};
  if (!Closed() && i == 0) return ForwardTangent(i);
  if (At(i).kind == OutlineRunEnd) {
    const int32_t prev = PrevIndex(i);
    const OutlineVec d = Vec(i) - Vec(prev);
    if (IsAnchor(At(prev)) && (d.x == 0 || d.y == 0)) return {};
    int32_t j = NextIndex(i);
    while (j != i && IsPlain(At(j)) && NextIndex(j) != j) j = NextIndex(j);
    return Vec(j) - Vec(i);
  }
  return AxisOnly(At(i), SideTangent(*this, i, false));
}

void FitContext::MeasureSpanLength(int32_t a, int32_t b) {
  spanStart = a;
  spanEnd = std::min(b, N() - 1);
  int64_t length = 0;
  for (int32_t i = a; i != spanEnd && length < 32700;) {
    const int32_t next = NextIndex(i);
    if (next == i) break;
    length += Distance(i, next);
    i = next;
  }
  arcLength = static_cast<int32_t>(std::min<int64_t>(length, 32700));
}

void FitContext::MeasureCurveError() {
  maxError = 0;
  errorSum = 0;
  worstIndex = spanStart;
  if (arcLength == 0) return;
  const int32_t length = arcLength;
  const OutlineVec p0 = Vec(spanStart);
  const OutlineVec p3 = Vec(spanEnd);
  if (s.simpleFit) {
    FloatPoint q;
    PointAtDistance(t0.x, t0.y, len1, p0.x, p0.y, q);
    c1 = {static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)};
    PointAtDistance(t3.x, t3.y, len2, p3.x, p3.y, q);
    c2 = {static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)};
  }
  // Squared distances are whole numbers, exact in a double; the error is the truncated root.
  auto squaredErrorAt = [&](OutlineVec p, int32_t v) {
    const OutlineVec on = OutlineCurveAt(p0, c1, c2, p3, v, length);
    const double dx = static_cast<double>(p.x) - on.x;
    const double dy = static_cast<double>(p.y) - on.y;
    return dx * dx + dy * dy;
  };
  auto root = [](double squared) { return static_cast<int32_t>(std::sqrt(squared)); };
  auto errorAt = [&](OutlineVec p, int32_t v) { return root(squaredErrorAt(p, v)); };
  const int32_t half = step / 2;
  int32_t v = 0;
  int64_t travelled = 0;
  for (int32_t i = spanStart; i != spanEnd;) {
    const int32_t next = NextIndex(i);
    if (next == i) break;
    travelled += Distance(i, next);
    i = next;
    const OutlineVec p = Vec(i);
    int32_t error = 0;
    if (s.simpleFit) {
      v = static_cast<int32_t>(std::min<int64_t>(travelled, length));
      error = errorAt(p, v);
    } else {
      // Walks v on while the truncated error does not grow. The roots are compared only when
      // the squared error grows, so the walk takes one square root per point, not one per step.
      constexpr int32_t kNoPrevious = 32000;
      double previousSquared = -1;  // none yet: the previous error counts as kNoPrevious
      for (;;) {
        const double squared = squaredErrorAt(p, v);
        const bool grows =
            previousSquared < 0
                ? squared >= double{kNoPrevious + 1} * (kNoPrevious + 1)
                : squared > previousSquared && root(squared) > root(previousSquared);
        if (grows) {
          v -= half;
          error = previousSquared < 0 ? kNoPrevious : root(previousSquared);
          break;
        }
        if (v + half > length) {
          error = root(squared);
          v = length;
          break;
        }
        previousSquared = squared;
        v += half;
      }
    }
    errorSum += error;
    if (error > maxError) {
      maxError = error;
      worstIndex = i;
      if (error > errorLimit) break;
    }
  }

  const int32_t span = SpanLength(spanStart, spanEnd);
  int32_t turn = MidIndex(spanStart, spanEnd);
  if (!s.simpleFit) {
    const int32_t from = Wrap(spanStart + (span + 3) / 6);
    const int32_t to = Wrap(spanStart + 5 * span / 6);
    int32_t best = from;
    for (int32_t i = from;; i = NextIndex(i)) {
      if (At(i).angle > At(best).angle) best = i;
      if (i == to || NextIndex(i) == i) break;
    }
    if (best != spanStart && best != spanEnd) turn = best;
  }
  const int32_t d = std::abs(arcLength - v);
  const int32_t before = maxError;
  if (d > 8) {
    worstIndex = turn;
    maxError += d;
  } else if (At(worstIndex).angle + 10 < At(turn).angle) {
    worstIndex = turn;
  }
  errorSum += 4 * int64_t{before} + 5 * int64_t{d > 8 ? d : 0};
}

namespace {

float ToPixel(int32_t v) { return static_cast<float>((v >> 3) + 0.5); }
FloatPoint ToPixels(OutlineVec v) { return {ToPixel(v.x), ToPixel(v.y)}; }

void FitSpanRecursive(FitContext& ctx, int32_t a, int32_t b) {
  while (ctx.SpanLength(a, b) > ctx.s.maxSpan) {
    const int32_t m = ctx.MidIndex(a, b);
    ctx.At(m).kind = OutlineSplit;
    FitSpanRecursive(ctx, a, m);
    a = m;
  }
  int32_t split = a;
  while (!FitSpan(ctx, a, b, split)) {
    if (split == b) split = ctx.PrevIndex(b);
    if (split == a) split = a + 1 < ctx.N() ? a + 1 : 0;
    if (split == b) return;
    ctx.At(split).kind = OutlineSplit;
    FitSpanRecursive(ctx, a, split);
    a = split;
  }
}

void FitOutlineSpans(FitContext& ctx) {
  const int32_t n = ctx.N();
  if (n == 0) return;
  if (!ctx.Closed()) {
    if (IsPlain(ctx.At(0))) ctx.At(0).kind = OutlineCorner;
    if (IsPlain(ctx.At(n - 1))) ctx.At(n - 1).kind = OutlineCorner;
  }
  const int32_t a = ctx.FirstAnchorIndex();
  if (a == n - 1) return;
  int32_t b = a;
  do {
    const int32_t e = ctx.NextAnchor(b);
    if (e == b) {
      if (b == a) return;  // a single anchor: nothing at all
      break;
    }
    if (ctx.SpanLength(b, e) > 1 || AnchorType(ctx.At(b).kind) == 2 ||
        AnchorType(ctx.At(e).kind) == 2)
      FitSpanRecursive(ctx, b, e);
    else
      EmitLineSpan(ctx, b, e);
    b = e;
  } while (b != a);
  if (ctx.Closed()) ctx.closeOut = -1;
  const OutlineVec p = ctx.Vec(b);
  EmitOutlineAnchor(ctx, p, p, p, ctx.At(b).kind);
}

}  // namespace

void EmitOutlineAnchor(FitContext& ctx, OutlineVec anchor, OutlineVec outControl,
                       OutlineVec nextInControl, uint8_t kind) {
  ctx.record.flags = AnchorType(kind) != 0 ? kPointSmooth : 0;
  ctx.record.anchor = ToPixels(anchor);
  ctx.record.succ = ToPixels(outControl);
  if (ctx.closedState == 1) {
    ctx.heldAnchor = anchor;
    ctx.heldOut = outControl;
    ctx.closedState = 2;
  } else {
    if (ctx.closeOut == -1 && ctx.Closed()) {
      ctx.closeOut = 0;
      ctx.record.anchor = ToPixels(ctx.heldAnchor);
      ctx.record.succ = ToPixels(ctx.heldOut);
    }
    const int32_t seed = ctx.output->GetRandSeed();
    ctx.output->AppendPoint(ctx.record, nullptr, nullptr, &seed);
  }
  ctx.record.pred = ToPixels(nextInControl);
}

void EmitLineSpan(FitContext& ctx, int32_t i, int32_t j) {
  ctx.At(i).kind = OutlineCorner;
  ctx.At(j).kind = OutlineCorner;
  EmitOutlineAnchor(ctx, ctx.Vec(i), ctx.Vec(i), ctx.Vec(j), OutlineCorner);
}

}  // namespace outline_fit

using namespace outline_fit;

int64_t SqDistToSegment(OutlineVec a, OutlineVec b, OutlineVec p) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x;
  const double py = static_cast<double>(p.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = px * dx + py * dy;
  if (t <= 0) return static_cast<int64_t>(px * px + py * py);
  if (t >= len2) {
    const double qx = static_cast<double>(p.x) - b.x;
    const double qy = static_cast<double>(p.y) - b.y;
    return static_cast<int64_t>(qx * qx + qy * qy);
  }
  const double cross = px * dy - py * dx;
  return static_cast<int64_t>(cross * cross / len2);
}

void FitOutlineToContour(const TraceSettings& settings, OutlineChain& chain, CDbPath* path,
                         bool keepOpen) {
  if (!path) throw EBadParam();
  FitContext ctx;
  ctx.s = settings;
  ctx.tolerance = settings.simpleFit ? settings.errorBase * 4 + 1 : settings.errorBase * 3 + 10;
  ctx.s.errorOffset *= 8;
  ctx.s.straightTolerance *= 8;
  ctx.s.closeDistance *= 8;
  ctx.s.tangentReach *= 8;
  ctx.s.mergeDistance *= 8;
  ctx.s.runLength *= 8;
  if (ctx.s.maxSpan < 2) ctx.s.maxSpan = 2;
  ctx.errorLimit = ctx.tolerance * (settings.longRunScale ? 2 : 4);
  ctx.runLimit = settings.longRunScale
                     ? ctx.s.runLength * 2
                     : static_cast<int32_t>(RoundHalfAwayFromZero(ctx.s.runLength * 1.5));
  ctx.chain = &chain;
  ctx.output = NewDbPathWithContour(nullptr, nullptr, nullptr, P<CKpString>(), 0);
  InitBezierPoint(ctx.record);

  const bool chainClosed = chain.size() > 1 && chain.front().x == chain.back().x &&
                           chain.front().y == chain.back().y;
  chain.erase(std::unique(chain.begin(), chain.end(),
                          [](const OutlinePoint& p, const OutlinePoint& q) {
                            return p.x == q.x && p.y == q.y;
                          }),
              chain.end());
  if (!chain.empty()) {
    const OutlinePoint& f = chain.front();
    const OutlinePoint& l = chain.back();
    ctx.closedState = OctagonalDistance(l.x - f.x, l.y - f.y) < ctx.s.closeDistance ? 1 : 0;
  }

  CleanupOutline(ctx);
  FitOutlineSpans(ctx);

  P<CContour> contour = ctx.output->GetContour(0);
  if (contour->GetPointCount() == 0 && keepOpen && !chain.empty()) {
    const OutlineVec first = ctx.Vec(0);
    const OutlineVec last = ctx.Vec(ctx.N() - 1);
    ctx.closedState = 0;
    EmitOutlineAnchor(ctx, first, first, first, chain.front().kind);
    EmitOutlineAnchor(ctx, last, last, last, chain.back().kind);
  }
  if (contour->GetPointCount() == 0) return;
  contour->SetClosed(chainClosed, false);
  path->AddContour(contour);
}
