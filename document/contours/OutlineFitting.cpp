// Fitting a traced chain into a contour: chain arithmetic, the span driver and anchor emission.

#include "document/contours/OutlineFitting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/EVekErr.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"

namespace {

bool IsPlain(const OutlinePoint& p) { return p.kind == OutlinePlain; }
int AnchorType(uint8_t kind) { return kind & 0x1F; }

// The working state of one fit.
struct FitContext {
  TraceSettings s;
  int32_t tolerance = 0;
  OutlineChain* chain = nullptr;
  P<CDbPath> output;
  int32_t step = 8;
  int32_t closedState = 0;  // 0 open; 1 closed, nothing emitted; 2 closed, first anchor held
  int32_t closeOut = 0;
  TBezierPoint record;
  OutlineVec heldAnchor;  // the first anchor of a closed chain, appended last
  OutlineVec heldOut;

  int32_t N() const { return static_cast<int32_t>(chain->size()); }
  bool Closed() const { return closedState != 0; }
  OutlinePoint& At(int32_t i) { return (*chain)[static_cast<size_t>(i)]; }
  OutlineVec Vec(int32_t i) { return {At(i).x, At(i).y}; }

  int32_t Next(int32_t i) const {
    if (i + 1 < N()) return i + 1;
    return Closed() ? 0 : N() - 1;
  }
  int32_t NextAnchor(int32_t i) {
    int32_t j = i;
    do j = Next(j);
    while (j != i && IsPlain(At(j)) && !(j == N() - 1 && !Closed()));
    return j;
  }
  int32_t FirstAnchorIndex() {
    int32_t i = 0;
    while (i < N() - 1 && IsPlain(At(i))) ++i;
    return i;
  }
  int32_t SpanLength(int32_t a, int32_t b) const { return b >= a ? b - a : b - a + N(); }
  int32_t MidIndex(int32_t a, int32_t b) const {
    if (b >= a) return (a + b + 1) >> 1;
    int32_t m = (a + b - N()) >> 1;
    return m <= -1 ? m + N() : m;
  }
};

float ToPixel(int32_t v) { return static_cast<float>((v >> 3) + 0.5); }
FloatPoint ToPixels(OutlineVec v) { return {ToPixel(v.x), ToPixel(v.y)}; }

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

// The straight test of span fitting: the span is emitted as a segment when every point strictly
// inside lies within 1.5 pixel of the chord; otherwise `split` is the point farthest from it.
bool FitSpan(FitContext& ctx, int32_t a, int32_t b, int32_t& split) {
  const OutlineVec p0 = ctx.Vec(a);
  const OutlineVec p3 = ctx.Vec(b);
  int64_t worst = -1;
  split = a;
  for (int32_t i = ctx.Next(a); i != b; i = ctx.Next(i)) {
    const int64_t d = SqDistToSegment(p0, p3, ctx.Vec(i));
    if (d > worst) {
      worst = d;
      split = i;
    }
  }
  if (worst > 144) return false;
  EmitLineSpan(ctx, a, b);
  return true;
}

void FitSpanRecursive(FitContext& ctx, int32_t a, int32_t b) {
  while (ctx.SpanLength(a, b) > ctx.s.maxSpan) {
    const int32_t m = ctx.MidIndex(a, b);
    ctx.At(m).kind = OutlineSplit;
    FitSpanRecursive(ctx, a, m);
    a = m;
  }
  int32_t split = a;
  while (!FitSpan(ctx, a, b, split)) {
    if (split == b) split = b > 0 ? b - 1 : ctx.N() - 1;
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
    if (e == b || (!ctx.Closed() && e <= b)) {
      if (b == a) return;  // a single anchor: nothing at all
      break;
    }
    const bool between = ctx.SpanLength(b, e) > 1;
    if (between || AnchorType(ctx.At(b).kind) == 2 || AnchorType(ctx.At(e).kind) == 2)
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

int32_t OctagonalDistance(int32_t dx, int32_t dy) {
  const int32_t ax = std::abs(dx);
  const int32_t ay = std::abs(dy);
  const int64_t d = int64_t{std::max(ax, ay)} + std::min(ax, ay) / 2;
  return d > INT32_MAX || ax < 0 || ay < 0 ? 29000 : static_cast<int32_t>(d);
}

int64_t SqDistToSegment(OutlineVec a, OutlineVec b, OutlineVec p) {
  const double dx = double{b.x} - a.x;
  const double dy = double{b.y} - a.y;
  const double px = double{p.x} - a.x;
  const double py = double{p.y} - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = px * dx + py * dy;
  if (t <= 0) return static_cast<int64_t>(px * px + py * py);
  if (t >= len2) {
    const double qx = double{p.x} - b.x;
    const double qy = double{p.y} - b.y;
    return static_cast<int64_t>(qx * qx + qy * qy);
  }
  const double cross = px * dy - py * dx;
  return static_cast<int64_t>(cross * cross / len2);
}

OutlineVec OutlineCurveAt(OutlineVec p0, OutlineVec c1, OutlineVec c2, OutlineVec p3, int32_t v,
                          int32_t length) {
  if (length <= 0) return p0;
  auto axis = [v, length](int64_t a, int64_t b, int64_t c, int64_t d) {
    const int64_t k = d + 3 * b - 3 * c - a;
    const int64_t inner = v * (3 * (c + a - 2 * b) + (v * k) / length) / length;
    return static_cast<int32_t>(a + ((3 * (b - a) + inner) * v) / length);
  };
  return {axis(p0.x, c1.x, c2.x, p3.x), axis(p0.y, c1.y, c2.y, p3.y)};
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
  if (ctx.Closed() && chain.size() > 2) chain.pop_back();
  // The ends of the chain are its first anchors, and on a closed chain also the point farthest
  // from the start; the straight-span fit below adds the rest.
  if (!chain.empty()) {
    chain.front().kind = OutlineEnd;
    if (!ctx.Closed()) {
      chain.back().kind = OutlineEnd;
    } else if (chain.size() > 2) {
      size_t far = 1;
      int32_t farDistance = -1;
      for (size_t i = 1; i < chain.size(); ++i) {
        const int32_t d = OctagonalDistance(chain[i].x - chain[0].x, chain[i].y - chain[0].y);
        if (d > farDistance) farDistance = d, far = i;
      }
      chain[far].kind = OutlineCorner;
    }
  }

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
