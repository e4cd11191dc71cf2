// The passes that clean a traced chain and choose its anchors before the spans are fitted.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/geometry/PlaneGeometry.h"
#include "document/contours/OutlineFitContext_p.h"

namespace outline_fit {
namespace {

// 1. The pixel staircase: single jogs in a straight run and one-pixel spikes go.
void RemoveStaircase(FitContext& ctx) {
  if (ctx.N() < 20) return;
  auto& chain = *ctx.chain;
  uint32_t h = 0;
  for (int32_t i = 0; i + 1 < ctx.N();) {
    const int32_t dx = chain[i + 1].x - chain[i].x;
    const int32_t dy = chain[i + 1].y - chain[i].y;
    uint32_t code;
    if (dy == 0) code = dx > 0 ? 0 : 4;
    else if (dx == 0) code = dy < 0 ? 2 : 6;
    else return;  // the first diagonal step ends the pass
    h = (h << 4) | code;
    const uint32_t last = h & 0xFFF;
    if (i >= 1 && (last == 0x020 || last == 0x606 || last == 0x424 || last == 0x202)) {
      chain.erase(chain.begin() + (i - 1));
      i -= 1;
      h = 0xFFF;
    } else if (i >= 1 && (last == 0x060 || last == 0x646 || last == 0x464 || last == 0x242)) {
      chain.erase(chain.begin() + i);
      h = 0xFFF;
    } else if (i >= 2 && (h == 0x260 || h == 0x6046 || h == 0x4624 || h == 0x2402)) {
      chain.erase(chain.begin() + i);
      chain.erase(chain.begin() + (i - 2));
      i -= 1;
      h = 0xFFF;
    } else {
      ++i;
    }
  }
}

int32_t Angle(OutlineVec v) { return VectorAngleDegrees(v.x, v.y); }

OutlineVec DropMinor(OutlineVec v) {
  v = {std::abs(v.x), std::abs(v.y)};
  if (v.x != 0 && v.y != 0) {
    if (v.x >= v.y && v.x / v.y >= 6) v.y = 0;
    else if (v.y > v.x && v.y / v.x >= 6) v.x = 0;
  }
  return v;
}

void MarkChainEnds(FitContext& ctx) {
  if (ctx.N() == 0) return;
  if (!ctx.Closed()) {
    ctx.At(0).kind = OutlineEnd;
    ctx.At(ctx.N() - 1).kind = OutlineEnd;
  } else {
    ctx.At(0).kind = ctx.At(0).angle < ctx.s.cornerAngle ? OutlineSmoothEnd : OutlineEnd;
  }
}

// 2. Turning angles; sharp turns become corners, and a corner next to another is dropped.
void MarkCorners(FitContext& ctx) {
  int32_t reference = -1;
  for (int32_t i = 0; i < ctx.N(); ++i) {
    const OutlineVec back = ctx.BackwardTangent(i);
    const OutlineVec fore = ctx.ForwardTangent(i);
    int32_t angle = std::abs(static_cast<int16_t>(Angle(back)) - static_cast<int16_t>(Angle(fore)));
    if (angle > 180) angle = 360 - angle;
    OutlinePoint& p = ctx.At(i);
    p.angle = static_cast<uint8_t>(angle);
    if (angle > ctx.s.cornerAngle) {
      p.kind = OutlineCorner;
    } else {
      const int32_t next = ctx.NextIndex(i);
      if (next != i) {
        const OutlineVec b = DropMinor(back);
        const OutlineVec f = DropMinor(ctx.ForwardTangent(next));
        if (b.x == 0 && f.y == 0 && fore.y != 0 && ctx.BackwardTangent(next).x != 0) {
          p.y = ctx.At(next).y;
          p.kind = OutlineCorner;
          p.angle = 90;
          ctx.At(next).kind = OutlinePlain;
        } else if (b.y == 0 && f.x == 0 && fore.x != 0 && ctx.BackwardTangent(next).y != 0) {
          p.x = ctx.At(next).x;
          p.kind = OutlineCorner;
          p.angle = 90;
          ctx.At(next).kind = OutlinePlain;
        }
      }
    }
    if (IsCorner(p) && reference >= 0 && IsCorner(ctx.At(reference)) &&
        ctx.Distance(reference, i) <= 16) {
      OutlinePoint& r = ctx.At(reference);
      r.kind = OutlinePlain;
      while (r.angle >= ctx.s.cornerAngle && r.angle > 0) r.angle /= 2;
    } else {
      reference = i;
    }
  }
  MarkChainEnds(ctx);
}


// Points a run scan has removed, dropped from the chain in one sweep when the scan ends: erasing
// each run's points at once would move the rest of the chain every time, quadratic on long
// outlines. A scan only ever removes points inside runs it has passed, so indices ahead of it
// are the same either way.
struct RemovedPoints {
  std::vector<uint8_t> gone;
  explicit RemovedPoints(const FitContext& ctx) : gone(static_cast<size_t>(ctx.N()), 0) {}
  void Sweep(FitContext& ctx) {
    size_t kept = 0;
    auto& chain = *ctx.chain;
    for (size_t i = 0; i < chain.size(); ++i)
      if (!gone[i]) chain[kept++] = chain[i];
    chain.resize(kept);
    gone.assign(kept, 0);
  }
};

// Shortens a straight run between a and b to its two ends, or marks its middle with the axis
// kind; the number of points removed (marked in `removed`: the chain keeps its length).
int32_t ReduceRun(FitContext& ctx, int32_t a, int32_t b, uint8_t axisKind, RemovedPoints& removed) {
  const int32_t n = ctx.N();
  if (a < 0 || b >= n || a > b) return 0;
  const int32_t a2 = std::min(a + 2, n - 1);
  // Two points back from b among those still in the chain (behind the run, some may be gone).
  int32_t b2 = b;
  for (int k = 0; k < 2 && b2 > 0; ++k) {
    --b2;
    while (b2 > 0 && removed.gone[static_cast<size_t>(b2)]) --b2;
  }
  const int32_t d = ctx.Distance(a, b);
  const bool ends = !(axisKind != 0 && IsPlain(ctx.At(a)) && IsPlain(ctx.At(b)));
  const bool isLong = ctx.s.splitKinds &&
                      (d >= 3 * ctx.runLimit ||
                       (d >= ctx.runLimit && (axisKind == 0 || ctx.At(a2).angle > 15 ||
                                              ctx.At(b2).angle > 15)));
  if (ends || isLong) {
    if (d <= ctx.s.mergeDistance) return 0;
    int32_t first = a;
    int32_t last = b;
    auto treatEnd = [&](int32_t at, int32_t inner, int32_t& working, int32_t moved) {
      OutlinePoint& p = ctx.At(at);
      if (p.angle <= 45 && isLong && IsPlain(p)) {
        OutlinePoint& q = ctx.At(inner);
        if (p.x != q.x && p.y != q.y) p.kind = OutlineRunEnd;
        else if (IsPlain(q)) q.kind = OutlineRunEnd;
        working = moved;
      } else if (IsPlain(p)) {
        p.kind = OutlineCorner;
      }
    };
    treatEnd(a, a2, first, a2);
    treatEnd(b, b2, last, b2);
    if (last > first + 1) {
      std::fill(removed.gone.begin() + first + 1, removed.gone.begin() + last, 1);
      return last - first - 1;
    }
    return 0;
  }
  if (a == b) {
    const int32_t before = ctx.PrevIndex(a);
    const int32_t after = ctx.NextIndex(a);
    if (before != a && IsCorner(ctx.At(before)) && ctx.Distance(before, a) <= ctx.s.mergeDistance)
      ctx.At(before).kind = OutlinePlain;
    if (after != a && IsCorner(ctx.At(after)) && ctx.Distance(a, after) <= ctx.s.mergeDistance)
      ctx.At(after).kind = OutlinePlain;
    axisKind = 0;
  }
  const int32_t mid = ctx.MidIndex(a, b);
  if (IsPlain(ctx.At(mid))) {
    ctx.At(mid).kind = axisKind;
    ctx.Set(mid, {(ctx.At(a).x + ctx.At(b).x) >> 1, (ctx.At(a).y + ctx.At(b).y) >> 1});
  }
  return 0;
}

// 3. Flat tops, bottoms and sides: one scan each, on y for the first two and x for the others.
void ReduceAxisRuns(FitContext& ctx) {
  const int32_t wobble = std::max(2 * ctx.step - 2, 2);
  for (int scan = 0; scan < 4; ++scan) {
    const bool onY = scan < 2;
    const int sign = (scan == 0 || scan == 2) ? 1 : -1;  // +1: a smaller value starts a run
    auto coord = [&](int32_t i) { return onY ? ctx.At(i).y : ctx.At(i).x; };
    auto other = [&](int32_t i) { return onY ? ctx.At(i).x : ctx.At(i).y; };
    const uint8_t kind = onY ? OutlineHorizontal : OutlineVertical;
    RemovedPoints removed(ctx);
    auto finish = [&](int32_t start, int32_t end) {
      const int32_t before = ctx.PrevIndex(start);
      const int32_t sv = other(start), pv = other(before), lv = other(end);
      const bool qualifies = sv == pv || (sv > pv && lv >= sv) || (sv < pv && lv <= sv);
      if (qualifies) ReduceRun(ctx, start, end, kind, removed);
    };
    if (ctx.N() == 0) return;
    int32_t reference = coord(0);
    bool inRun = false;
    int32_t start = 0, end = 0;
    for (int32_t i = 1; i < ctx.N(); ++i) {
      const int32_t delta = (coord(i) - reference) * sign;  // below 0: beyond the reference
      if (delta < 0) {
        inRun = true;
        start = end = i;
        reference = coord(i);
      } else if (delta == 0) {
        if (inRun) end = i;
      } else if (delta <= wobble) {
        // a wobble inside the run
      } else {
        reference = coord(i);
        if (inRun) {
          inRun = false;
          finish(start, end);
        }
      }
    }
    if (scan == 2 && inRun) finish(start, end);
    removed.Sweep(ctx);
  }
}

// 5. Long runs of equal y, then of equal x, become straight segments.
void ReduceLongRuns(FitContext& ctx) {
  for (int pass = 0; pass < 2; ++pass) {
    auto coord = [&](int32_t i) { return pass == 0 ? ctx.At(i).y : ctx.At(i).x; };
    auto along = [&](int32_t i) { return pass == 0 ? ctx.At(i).x : ctx.At(i).y; };
    RemovedPoints removed(ctx);
    int32_t first = 0;
    for (int32_t i = 1; i <= ctx.N(); ++i) {
      if (i < ctx.N() && coord(i) == coord(first)) continue;
      const int32_t last = i - 1;
      if (last > first && std::abs(along(last) - along(first)) > ctx.runLimit) {
        int32_t anchor = -1;
        for (int32_t k = first; k <= last && anchor < 0; ++k)
          if (IsAnchor(ctx.At(k))) anchor = k;
        if (anchor < 0 || anchor - first <= 3 || last - anchor <= 2)
          ReduceRun(ctx, first, last, 0, removed);
      }
      first = i;
    }
    removed.Sweep(ctx);
  }
}

int32_t MaxDeviation(FitContext& ctx, int32_t a, int32_t b, int32_t limit) {
  const int64_t limit2 = int64_t{limit} * limit;
  int64_t worst = 0;
  for (int32_t i = ctx.NextIndex(a); i != b; i = ctx.NextIndex(i)) {
    worst = std::max(worst, SqDistToSegment(ctx.Vec(a), ctx.Vec(b), ctx.Vec(i)));
    if (worst > limit2) return limit + 1;
    if (ctx.NextIndex(i) == i) break;
  }
  return IntSqrt(worst);
}

void EndsToCorners(FitContext& ctx) {
  if (ctx.Closed() || ctx.N() == 0) return;
  if (IsPlain(ctx.At(0))) ctx.At(0).kind = OutlineCorner;
  if (IsPlain(ctx.At(ctx.N() - 1))) ctx.At(ctx.N() - 1).kind = OutlineCorner;
}

// Anchors in the middle of a stretch that stays within a pixel of its chord are dropped.
int32_t RemoveStraightAnchors(FitContext& ctx) {
  EndsToCorners(ctx);
  int32_t count = 0;
  int32_t a = ctx.FirstAnchorIndex();
  int32_t travelled = 0;
  while (travelled < ctx.N()) {
    const int32_t e = ctx.NextAnchor(a);
    if (e == a) break;
    const int32_t d = ctx.NextAnchor(e);
    if (d == e || d == a) break;
    ++count;
    const int32_t dev = MaxDeviation(ctx, a, d, ctx.step);
    if (dev > ctx.step) {
      if (SqDistToSegment(ctx.Vec(a), ctx.Vec(d), ctx.Vec(e)) > int64_t{ctx.step} * ctx.step) {
        travelled += ctx.SpanLength(a, e);
        a = e;
        continue;
      }
      ctx.At(e).kind = OutlinePlain;
    } else if (ctx.NextIndex(a) == e && ctx.NextIndex(e) == d) {
      ctx.chain->erase(ctx.chain->begin() + e);
      const int32_t na = a > e ? a - 1 : a;
      const int32_t nd = d > e ? d - 1 : d;
      if (AnchorType(ctx.At(na).kind) == 2) ctx.At(na).kind = OutlineCorner;
      if (AnchorType(ctx.At(nd).kind) == 2) ctx.At(nd).kind = OutlineCorner;
      travelled += 1;
      a = nd;
      continue;
    } else {
      ctx.At(e).kind = OutlinePlain;
    }
    travelled += ctx.SpanLength(a, d);
    a = d;
  }
  return count;
}

// Small steps between anchors: a jog of a pixel or two next to a long edge is squared off into a
// corner, a slight slope along a long edge is levelled, and an almost straight stretch between
// two anchors becomes a straight segment.
bool StraightenSteps(FitContext& ctx) {
  const int32_t tol = ctx.s.straightTolerance;
  const int32_t runLen = ctx.s.runLength;
  auto monotonic = [](int32_t u, int32_t v, int32_t w) { return (u <= v && v <= w) || (u >= v && v >= w); };
  int32_t pairs = 0;
  for (const OutlinePoint& pt : *ctx.chain) pairs += IsAnchor(pt);
  bool changed = false;
  int32_t a = ctx.FirstAnchorIndex();
  for (; pairs > 0 && ctx.N() > 2; --pairs) {
    int32_t e = ctx.NextAnchor(a);
    if (e == a) break;
    const OutlineVec p = ctx.Vec(ctx.PrevIndex(a));
    const OutlineVec q = ctx.Vec(ctx.NextIndex(e));
    OutlineVec av = ctx.Vec(a), ev = ctx.Vec(e);
    const OutlineVec before{av.x, av.y}, beforeE{ev.x, ev.y};
    const int32_t dx = std::abs(av.x - ev.x), dy = std::abs(av.y - ev.y);
    const bool nearP = std::abs(p.x - av.x) <= tol && std::abs(p.y - av.y) <= tol;
    const bool nearQ = std::abs(q.x - ev.x) <= tol && std::abs(q.y - ev.y) <= tol;
    // p comes into a along x and e leaves along y: the corner belongs at e, and the reverse.
    const bool cornerFirst = std::abs(p.x - av.x) <= tol && std::abs(p.y - av.y) >= runLen &&
                             std::abs(q.y - ev.y) <= tol && std::abs(q.x - ev.x) >= runLen &&
                             monotonic(p.y, av.y, ev.y) && monotonic(av.x, ev.x, q.x);
    const bool cornerSecond = std::abs(p.y - av.y) <= tol && std::abs(p.x - av.x) >= runLen &&
                              std::abs(q.x - ev.x) <= tol && std::abs(q.y - ev.y) >= runLen &&
                              monotonic(p.x, av.x, ev.x) && monotonic(av.y, ev.y, q.y);
    if (dx < dy && dx > 0 && dx <= tol) {
      if (dy < runLen) {
        if (cornerFirst) ev.x = av.x;
        else if (cornerSecond) av.x = ev.x;
      } else {
        const int32_t mean = (av.x + ev.x) >> 1;
        if (!nearP) av.x = mean;
        if (!nearQ) ev.x = mean;
      }
    } else if (dy <= dx && dy > 0 && dy <= tol) {
      if (dx < runLen) {
        if (cornerFirst) av.y = ev.y;
        else if (cornerSecond) ev.y = av.y;
      } else {
        const int32_t mean = (av.y + ev.y) >> 1;
        if (!nearP && std::abs(p.y - av.y) > std::abs(p.x - av.x) / 4) av.y = mean;
        if (!nearQ && std::abs(q.y - ev.y) > std::abs(q.x - ev.x) / 4) ev.y = mean;
      }
    }
    if (!(av == before) || !(ev == beforeE)) {
      ctx.Set(a, av);
      ctx.Set(e, ev);
      changed = true;
    }
    if (av == ev) {
      ctx.chain->erase(ctx.chain->begin() + e);
      if (a > e) --a;
      changed = true;
      continue;  // a meets the anchor after the removed one
    }
    if (ctx.NextIndex(a) != e) {
      const int32_t k = ctx.Distance(a, e);
      const int32_t limit =
          k >= runLen ? std::min(ctx.s.errorOffset + 2 * ctx.s.errorGain - 4, k * ctx.s.errorGain / 100) : 0;
      if (MaxDeviation(ctx, a, e, limit) <= limit) {
        const int32_t sx = std::abs(av.x - ev.x), sy = std::abs(av.y - ev.y);
        OutlinePoint& pa = ctx.At(a);
        OutlinePoint& pe = ctx.At(e);
        if (IsCorner(pa) && IsCorner(pe)) {
          if (sx > 0 && sx <= tol && sy >= runLen) pa.x = pe.x = (av.x >> 1) + (ev.x >> 1);
          else if (sy > 0 && sy <= tol && sx >= runLen) pa.y = pe.y = (av.y >> 1) + (ev.y >> 1);
        }
        for (OutlinePoint* end : {&pa, &pe}) {
          if (end->kind == OutlineHorizontal) {
            if (8 * sy >= sx) end->kind = OutlineCorner;
          } else if (end->kind == OutlineVertical) {
            if (8 * sx >= sy) end->kind = OutlineCorner;
          } else if (AnchorType(end->kind) == 2) {
            end->kind = OutlineCorner;
          }
        }
        e = ctx.EraseBetween(a, e);
        changed = true;
      }
    }
    a = e;
  }
  return changed;
}

bool RightAngle(OutlineVec g, OutlineVec m, OutlineVec s) {
  return (g.x == m.x && m.y == s.y) || (g.y == m.y && m.x == s.x);
}

// 7. Anchors closer than the merge distance become one.
void MergeAnchors(FitContext& ctx) {
  int32_t anchors = 0;
  for (const OutlinePoint& p : *ctx.chain) anchors += IsAnchor(p);
  if (anchors <= 1) MarkChainEnds(ctx);
  const int32_t reach = ctx.s.mergeDistance;
  for (int32_t j = 0; j < ctx.N(); ++j) {
    if (IsPlain(ctx.At(j))) continue;
    for (int round = 0; round < 6 && ctx.N() > 2; ++round) {
      int32_t m = ctx.NextIndex(j);
      if (m == j) break;
      if (IsPlain(ctx.At(m))) {
        const int32_t further = ctx.NextIndex(m);
        if (further == m || IsPlain(ctx.At(further))) break;
        m = further;
      }
      if (m == j || ctx.Distance(j, m) > reach) break;
      const int32_t before = (!ctx.Closed() && j == 0) ? -1 : ctx.PrevIndex(j);
      const bool loneBefore = before < 0 || (IsAnchor(ctx.At(before)) && ctx.Distance(before, j) > reach);
      const int32_t s = ctx.NextIndex(m);
      const bool loneAfter = s != m && IsAnchor(ctx.At(s)) && ctx.Distance(m, s) > reach;
      auto removeM = [&]() {
        const int32_t removed = ctx.SpanLength(j, m);
        if (m > j) {
          ctx.chain->erase(ctx.chain->begin() + j + 1, ctx.chain->begin() + m + 1);
        } else {
          ctx.chain->erase(ctx.chain->begin() + j + 1, ctx.chain->end());
          ctx.chain->erase(ctx.chain->begin(), ctx.chain->begin() + m + 1);
          j -= m + 1;
        }
        (void)removed;
      };
      if (!ctx.Closed() && m == ctx.N() - 1) {
        if (!ctx.s.keepEndRun) ctx.chain->erase(ctx.chain->begin() + j);
        break;
      }
      OutlinePoint& g = ctx.At(j);
      if (!loneBefore && s != m && IsAnchor(ctx.At(s)) &&
          RightAngle(ctx.Vec(j), ctx.Vec(m), ctx.Vec(s)) && ctx.Distance(m, s) <= reach) {
        g = ctx.At(m);
        removeM();
        continue;
      }
      const OutlineVec bg = ctx.BackwardTangent(j);
      const OutlineVec fm = ctx.ForwardTangent(m);
      if (bg.x == 0 && fm.y == 0 && !loneAfter) {
        g.y = ctx.At(m).y;
        removeM();
        continue;
      }
      if (bg.y == 0 && fm.x == 0 && !loneAfter) {
        g.x = ctx.At(m).x;
        removeM();
        continue;
      }
      if (loneBefore && loneAfter) break;
      bool mSurvives;
      if (loneBefore) mSurvives = false;
      else if (loneAfter) mSurvives = true;
      else mSurvives = ctx.At(m).angle < g.angle;
      if (ctx.s.midpointMerge && !(mSurvives ? loneAfter : loneBefore)) {
        OutlinePoint& survivor = mSurvives ? ctx.At(m) : g;
        const OutlinePoint& other = mSurvives ? g : ctx.At(m);
        if (survivor.angle != 90 && (survivor.x == other.x || survivor.y == other.y)) {
          survivor.x = (survivor.x + other.x) >> 1;
          survivor.y = (survivor.y + other.y) >> 1;
        }
      }
      if (mSurvives) {
        const OutlinePoint kept = ctx.At(m);
        g.x = kept.x, g.y = kept.y, g.kind = kept.kind, g.angle = kept.angle;
      }
      removeM();
    }
  }
}

// 8. A closed chain needs two anchors to make a contour; the point farthest from the start is
// the natural second one.
void EnsureTwoAnchors(FitContext& ctx) {
  int32_t anchors = 0;
  for (const OutlinePoint& p : *ctx.chain) anchors += IsAnchor(p);
  if (anchors > 1 || ctx.N() <= 2) return;
  ctx.At(0).kind = OutlineCorner;
  int32_t far = 1;
  for (int32_t i = 1; i < ctx.N(); ++i)
    if (ctx.Distance(0, i) > ctx.Distance(0, far)) far = i;
  ctx.At(far).kind = OutlineCorner;
}

int32_t PrevAnchorOf(FitContext& ctx, int32_t i) {
  int32_t k = ctx.PrevIndex(i);
  for (int32_t guard = ctx.N(); guard > 0 && k != i && IsPlain(ctx.At(k)); --guard) {
    const int32_t prev = ctx.PrevIndex(k);
    if (prev == k) break;
    k = prev;
  }
  return k;
}

// Direction of a vector folded to 0..90 degrees from the horizontal.
int32_t Steepness(OutlineVec v) {
  int32_t a = Angle(v) % 180;
  if (a < 0) a += 180;
  return a > 90 ? 180 - a : a;
}

// A level-tangent anchor is kept only where the outline really turns over smoothly through it:
// at a sideways extreme it is a corner, on a steady slope it is dropped, and where steep sides
// meet a short flat it is squared off.
void RefineHorizontalTangents(FitContext& ctx) {
  for (int32_t b = 0; b + 1 < ctx.N(); ++b) {
    if (ctx.At(b).kind != OutlineHorizontal) continue;
    const int32_t before = ctx.PrevIndex(b), after = ctx.NextIndex(b);
    if (before == b || !IsPlain(ctx.At(before)) || !IsPlain(ctx.At(after))) continue;
    const int32_t pi = PrevAnchorOf(ctx, b), ni = ctx.NextAnchor(b);
    const OutlineVec P = ctx.Vec(pi), N = ctx.Vec(ni), B = ctx.Vec(b);
    if ((B.x >= P.x && N.x <= B.x) || (B.x <= P.x && N.x >= B.x)) {
      ctx.At(b).kind = OutlineCorner;
      continue;
    }
    if ((P.y >= B.y && N.y <= B.y - 20) || (P.y + 20 <= B.y && N.y >= B.y)) {
      ctx.At(b).kind = OutlinePlain;
      continue;
    }
    if (ctx.SpanLength(b, ni) < 21 || ctx.SpanLength(pi, b) < 21) continue;
    int32_t i = before, k = after;
    for (int32_t guard = ctx.N(); guard > 0 && ctx.At(i).y == B.y; --guard) i = ctx.PrevIndex(i);
    for (int32_t guard = ctx.N(); guard > 0 && ctx.At(k).y == B.y; --guard) k = ctx.NextIndex(k);
    const int32_t w = ctx.Distance(i, k);
    const int32_t D = IsAnchor(ctx.At(before)) ? 0 : Steepness(ctx.BackwardTangent(i));
    const int32_t H = IsAnchor(ctx.At(after)) ? 0 : Steepness(ctx.ForwardTangent(k));
    const int32_t runFirst = ctx.NextIndex(i), runLast = ctx.PrevIndex(k);
    auto nearAnchor = [&](int32_t anchor) {
      const int32_t d = ctx.Distance(anchor, b);
      return (d >= 9 && d <= 80) || ctx.At(b).kind == OutlineVertical;
    };
    if (w <= 15 && ((D > 50 && H > 40) || (D > 40 && H > 50) || (D > 45 && H > 45))) {
      ctx.At(b).kind = OutlineCorner;
    } else if (D > 50 && H >= 30 && H <= 50) {
    } else if (D > 50 && H <= 29) {
      if (nearAnchor(pi)) continue;
      ctx.At(b).kind = OutlinePlain;
      ctx.At(runFirst).kind = OutlineCorner;
      if (runFirst > b) b = runFirst;
    } else if (D > 50 && H >= 51 && w > 15) {
      OutlinePoint& first = ctx.At(runFirst);
      OutlinePoint& last = ctx.At(runLast);
      first.kind = last.kind = OutlineCorner;
      const int32_t out = first.x <= last.x ? 1 : -1;
      first.x -= out;
      last.x += out;
      const int32_t newLast = ctx.EraseBetween(runFirst, runLast);
      b = std::min(b, newLast);
    } else if (H >= 51 && D <= 29) {
      if (nearAnchor(ni)) continue;
      ctx.At(runLast).kind = OutlineCorner;
      ctx.At(b).kind = OutlinePlain;
    }
  }
}

// Two adjacent anchors a pixel-row step apart on a straight row (or column) are stretched to
// the ends of that row, which becomes one straight segment.
void StraightenAxisSteps(FitContext& ctx) {
  int32_t pairs = 0;
  for (const OutlinePoint& pt : *ctx.chain) pairs += IsAnchor(pt);
  int32_t h = ctx.FirstAnchorIndex();
  for (; pairs > 0 && ctx.N() > 2; --pairs) {
    const int32_t m = ctx.NextAnchor(h);
    if (m == h) break;
    if (ctx.NextIndex(h) != m) {
      h = m;
      continue;
    }
    const int32_t dx = ctx.At(m).x - ctx.At(h).x, dy = ctx.At(m).y - ctx.At(h).y;
    const bool row = std::abs(dy) <= 4 && std::abs(dx) > 4;
    const bool column = std::abs(dx) <= 4 && std::abs(dy) > 4;
    if (!row && !column) {
      h = m;
      continue;
    }
    auto level = [&](int32_t i) { return row ? ctx.At(i).y : ctx.At(i).x; };
    auto along = [&](int32_t i) { return row ? ctx.At(i).x : ctx.At(i).y; };
    const int32_t dir = (row ? dx : dy) > 0 ? 1 : -1;
    int32_t last = m, first = h;
    for (int32_t guard = ctx.N(); guard > 0; --guard) {
      const int32_t next = ctx.NextIndex(last);
      if (next == last || next == first || level(next) != level(m) || (along(next) - along(last)) * dir <= 0) break;
      last = next;
    }
    for (int32_t guard = ctx.N(); guard > 0; --guard) {
      const int32_t prev = ctx.PrevIndex(first);
      if (prev == first || prev == last || level(prev) != level(h) || (along(first) - along(prev)) * dir <= 0)
        break;
      first = prev;
    }
    ctx.At(first).kind = OutlineCorner;
    ctx.At(last).kind = OutlineCorner;
    h = ctx.EraseBetween(first, last);
  }
}

// Anchors at the ends of a level (or upright) pair whose neighbour turns away gently get an
// axis tangent and step back a little, so the curve beyond leaves the straight part smoothly.
void MarkAxisTangents(FitContext& ctx) {
  int32_t pairs = 0;
  for (const OutlinePoint& pt : *ctx.chain) pairs += IsAnchor(pt);
  const int32_t firstAnchor = ctx.FirstAnchorIndex();
  int32_t w = firstAnchor;
  for (; pairs > 0; --pairs) {
    const int32_t e = ctx.NextAnchor(w);
    if (e == w) break;
    auto flat = [&](bool onY) {
      auto c = [&](int32_t i) { return onY ? ctx.At(i).y : ctx.At(i).x; };
      if (std::abs(c(e) - c(w)) > 4) return false;
      if (ctx.NextIndex(w) == e) return true;
      int32_t i1, i2;
      ctx.ThirdIndices(w, ctx.SpanLength(w, e), i1, i2);
      for (const int32_t i : {i1, i2})
        if (std::abs(c(i) - c(w)) > 4 || std::abs(c(i) - c(e)) > 4) return false;
      return true;
    };
    const bool horizontal = flat(true);
    const bool vertical = !horizontal && flat(false);
    if (horizontal || vertical) {
      const uint8_t kind = horizontal ? OutlineHorizontal : OutlineVertical;
      auto along = [&](int32_t i) { return horizontal ? ctx.At(i).x : ctx.At(i).y; };
      const int32_t dir = along(e) > along(w) ? 1 : -1;
      // The end e against the anchor after it.
      const int32_t r = ctx.NextAnchor(e);
      if (r != e && ctx.NextIndex(e) != r) {
        OutlinePoint& pe = ctx.At(e);
        const int32_t beyond = (along(r) - along(e)) * dir;
        const int32_t d = ctx.Distance(e, r);
        int32_t& moved = horizontal ? pe.x : pe.y;
        if (pe.angle <= 39 && std::abs(along(r) - along(e)) > 20 && beyond > 9) {
          if (vertical && pe.kind == OutlineHorizontal) {
            pe.kind = OutlineCorner;
          } else {
            moved -= horizontal ? dir : 1;
            pe.kind = kind;
          }
        } else if (d <= 14 && beyond > 3) {
          moved -= horizontal ? 8 * dir : 8;
          pe.kind = kind;
        } else if (pe.angle <= 59 && d <= 24 && beyond > 7) {
          moved -= horizontal ? 4 * dir : 2;
          pe.kind = kind;
        }
      }
      // The start w against the anchor before it.
      const int32_t l = PrevAnchorOf(ctx, w);
      if (l != w && ctx.PrevIndex(w) != l) {
        OutlinePoint& pw = ctx.At(w);
        const int32_t beyond = (along(w) - along(l)) * dir;
        const int32_t d = ctx.Distance(l, w);
        int32_t& moved = horizontal ? pw.x : pw.y;
        if (pw.angle <= 39 && std::abs(along(w) - along(l)) > 20 && beyond > 9) {
          moved += horizontal ? dir : 1;
          pw.kind = kind;
        } else if (d <= 14 && beyond > 3) {
          moved += horizontal ? 8 * dir : 8;
          pw.kind = kind;
        } else if (pw.angle <= 59 && d <= 24 && beyond > 7) {
          moved += horizontal ? 4 * dir : 4;
          pw.kind = kind;
        }
      }
    }
    if ((!ctx.Closed() && e == ctx.N() - 1) || (ctx.Closed() && e == firstAnchor)) break;
    w = e;
  }
}

}  // namespace

void CleanupOutline(FitContext& ctx) {
  RemoveStaircase(ctx);
  if (ctx.N() <= 2) return;
  MarkCorners(ctx);
  if (ctx.s.straightRuns) ReduceAxisRuns(ctx);
  if (ctx.Closed() && ctx.N() > 2) ctx.chain->pop_back();
  if (ctx.N() <= 2) return;
  if (ctx.s.straightRuns) ReduceLongRuns(ctx);
  for (int round = 0; round < 4; ++round) {
    const bool removed = RemoveStraightAnchors(ctx) != 0;
    const bool straightened = StraightenSteps(ctx);
    if (!removed && !straightened) break;
  }
  MergeAnchors(ctx);
  EnsureTwoAnchors(ctx);
  if (ctx.s.splitKinds) {
    for (int32_t i = 0; i < ctx.N(); ++i)
      if (ctx.At(i).kind == OutlineRunEnd && ctx.BackwardTangent(i) != OutlineVec{} &&
          ctx.ForwardTangent(i) != OutlineVec{})
        ctx.At(i).kind = OutlineSmooth;
  }
  RefineHorizontalTangents(ctx);
  StraightenAxisSteps(ctx);
  MarkAxisTangents(ctx);
}

}  // namespace outline_fit
