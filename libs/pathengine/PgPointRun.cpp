#include "libs/pathengine/PgPointRun.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgState.h"

namespace {

PgPoint Minus(const PgRunPoint& a, const PgRunPoint& b) { return PgPoint{a.x - b.x, a.y - b.y}; }

double Length(PgPoint v) { return PgHypot(v.x, v.y); }

// max(|dx|, |dy|) + min/2 in double; a negative value (only a NaN gets here) counts as 1e20.
double OctDistance(const PgRunPoint& a, const PgRunPoint& b) {
  double dx = std::fabs(static_cast<double>(a.x) - b.x), dy = std::fabs(static_cast<double>(a.y) - b.y);
  double d = std::max(dx, dy) + std::min(dx, dy) / 2;
  return d >= 0 ? d : static_cast<double>(kPgNoValue);
}

void ForceAxis(const PgRunPoint& p, PgPoint& v) {
  if (!(p.flags & PG_PT_SMOOTH)) return;
  if (p.flags & PG_PT_HORIZONTAL) v.y = 0;
  else if (p.flags & PG_PT_VERTICAL) v.x = 0;
}

// From start outwards, one step down then one step up in turn, the first point carrying any of
// the mask's flags; a cursor stops on reaching its bound (which is not examined) or, in an open
// run, the run's end. -1 when neither finds one.
int32_t SearchOutwards(const PgPointRun& run, int32_t start, int32_t lo, int32_t hi, int32_t mask) {
  int32_t n = run.count;
  int32_t down = start, up = start;
  bool downDone = false, upDone = false;
  while (!downDone || !upDone) {
    if (!downDone) {
      if (down == 0 && !run.closed) {
        downDone = true;
      } else {
        down = down == 0 ? n - 1 : down - 1;
        if (down == lo || down == start) downDone = true;
        else if (run.points[down].flags & mask) return down;
      }
    }
    if (!upDone) {
      if (up == n - 1 && !run.closed) {
        upDone = true;
      } else {
        up = up == n - 1 ? 0 : up + 1;
        if (up == hi || up == start) upDone = true;
        else if (run.points[up].flags & mask) return up;
      }
    }
  }
  return -1;
}

}  // namespace

void PgAllocPointRun(PgPointRun& run, int32_t n) {
  run.count = 0;
  if (n < 0 || n > kPgMaxRunPoints) {
    run.points = nullptr;
    run.capacity = 0;
    return;
  }
  run.points = static_cast<PgRunPoint*>(PgAlloc(static_cast<int64_t>(sizeof(PgRunPoint)) * std::max(n, 1)));
  run.capacity = n;
  PgState().pointRunBuffer = run.points;
}

void PgAppendPoint(PgPointRun& run, float x, float y, int32_t flags) {
  if (run.count >= run.capacity) {
    int32_t grown = run.capacity + std::max(10, run.capacity / 10);
    if (grown > kPgMaxRunPoints) ThrowEngineError(PG_ERR_LIMIT);
    void* buffer = run.points ? PgRealloc(run.points, static_cast<int64_t>(sizeof(PgRunPoint)) * grown)
                              : PgAlloc(static_cast<int64_t>(sizeof(PgRunPoint)) * grown);
    run.points = static_cast<PgRunPoint*>(buffer);
    run.capacity = grown;
    PgState().pointRunBuffer = run.points;
  }
  run.points[run.count++] = PgRunPoint{x, y, 0, flags};
}

void PgFreePointRun(PgPointRun& run) {
  PgEngineState& state = PgState();
  if (run.points) PgFree(run.points);
  if (state.pointRunBuffer == run.points) state.pointRunBuffer = nullptr;
  run.points = nullptr;
  run.capacity = run.count = 0;
}

void PgInitRunTolerances(PgPointRun& run, const PgBounds& b, float tolerance) {
  double w = static_cast<double>(b.xMax) - b.xMin, h = static_cast<double>(b.yMax) - b.yMin;
  double diagonal = PgHypot(w, h);
  run.diagonal2 = static_cast<float>(2 * diagonal);
  run.tolerance = tolerance < 0 ? 0.0f : std::min(tolerance, static_cast<float>(diagonal / 4));
  run.extremumTolX = static_cast<float>(0.1 * w);
  run.extremumTolY = static_cast<float>(0.1 * h);
}

float PgNormalizeVector(PgPoint& v) {
  double len = Length(v);
  if (len != 0) v = PgPoint{static_cast<float>(v.x / len), static_cast<float>(v.y / len)};
  return static_cast<float>(len);
}

PgPoint PgLongerVector(PgPoint u, PgPoint v) { return Length(u) > Length(v) ? u : v; }

PgPoint PgForwardTangent(const PgPointRun& run, int32_t i) {
  if (run.count < 2) return PgPoint{0, 0};
  if (!run.closed && i == run.count - 1) return PgBackwardTangent(run, i);
  int32_t j = i;
  for (int32_t steps = 0; steps < run.count; ++steps) {
    j += 1;
    if (j >= run.count) {
      if (!run.closed) {
        j = run.count - 1;
        break;
      }
      j = 0;
    }
    if (run.points[j].flags != 0) break;
  }
  PgPoint v = Minus(run.points[j], run.points[i]);
  ForceAxis(run.points[i], v);
  return v;
}

PgPoint PgBackwardTangent(const PgPointRun& run, int32_t i) {
  if (run.count < 2) return PgPoint{0, 0};
  if (!run.closed && i == 0) return PgForwardTangent(run, 0);
  int32_t j = i;
  for (int32_t steps = 0; steps < run.count; ++steps) {
    j -= 1;
    if (j < 0) {
      if (!run.closed) {
        j = 0;
        break;
      }
      j = run.count - 1;
    }
    if (run.points[j].flags != 0) break;
  }
  PgPoint v = Minus(run.points[i], run.points[j]);
  ForceAxis(run.points[i], v);
  return v;
}

void PgPointTangents(const PgPointRun& run, int32_t i, PgPoint& back, PgPoint& forward) {
  int32_t flags = run.points[i].flags;
  PgPoint f = PgForwardTangent(run, i);
  PgPoint b = PgBackwardTangent(run, i);
  forward = f;
  back = b;
  if (flags & PG_PT_SMOOTH) {
    forward = PgPoint{f.x + b.x, f.y + b.y};
    back = forward;
  } else if (flags & PG_PT_SOFT) {
    forward = PgLongerVector(f, b);
    back = PgLongerVector(b, f);
  }
  back = PgPoint{-back.x, -back.y};
  PgNormalizeVector(forward);
  PgNormalizeVector(back);
}

void PgClassifyRunPoint(const PgPointRun& run, PgRunPoint& p, PgPoint next, PgPoint prev, int32_t kindNext,
                        int32_t kindPrev) {
  int32_t kn = kindNext == 0 ? 2 : kindNext;
  int32_t kv = kindPrev == 0 ? 2 : kindPrev;
  p.flags = PG_PT_CORNER;
  PgPoint u1{next.x - p.x, next.y - p.y};
  PgPoint u2{p.x - prev.x, p.y - prev.y};
  float l1 = PgNormalizeVector(u1);
  float l2 = PgNormalizeVector(u2);
  if (l1 < kPgEps || l2 < kPgEps) return;
  float d = static_cast<float>(PgHypot(static_cast<double>(u1.x) - u2.x, static_cast<double>(u1.y) - u2.y));
  if (run.cornerLimit > d) {
    p.flags = PG_PT_SMOOTH;
    bool soft;
    if (kn == 1 && kv == 1) soft = l1 > 4 * l2 || l2 > 4 * l1;
    else if (kv == 1 && kn == 2) soft = l2 > 4 * l1;
    else if (kn == 2 && kv == 2) soft = false;
    else soft = l1 > 4 * l2;
    if (soft) {
      p.flags = PG_PT_SOFT | PG_PT_SPLIT;
      return;
    }
  } else if (!(kn == 2 && kv == 2) && run.tolerance > l1 && run.tolerance > l2) {
    p.flags = PG_PT_SMOOTH;
  }
  if (p.flags == PG_PT_SMOOTH) {
    PgPoint s{u1.x + u2.x, u1.y + u2.y};
    if (std::fabs(s.y) > 200 * std::fabs(s.x)) p.flags = PG_PT_SMOOTH | PG_PT_VERTICAL;
    else if (std::fabs(s.x) > 200 * std::fabs(s.y)) p.flags = PG_PT_SMOOTH | PG_PT_HORIZONTAL;
  }
  p.flags |= PG_PT_SPLIT;
}

void PgSmoothSoftPoints(PgPointRun& run) {
  int32_t n = run.count;
  for (int32_t i = 0; i < n; ++i) {
    PgRunPoint& p = run.points[i];
    if (!(p.flags & PG_PT_SOFT)) continue;
    int32_t prev = i - 1, next = i + 1;
    if (prev < 0) {
      if (!run.closed) continue;
      prev = n - 1;
    }
    if (next >= n) {
      if (!run.closed) continue;
      next = 0;
    }
    if ((run.points[prev].flags & PG_PT_SMOOTH) && (run.points[next].flags & PG_PT_SMOOTH)) {
      p.flags = (p.flags & ~(PG_PT_SMOOTH | PG_PT_SOFT)) | PG_PT_SMOOTH;
    }
  }
}

void PgMarkRange(PgPointRun& run, int32_t r, int32_t t, float distance, int32_t mark) {
  if (r == t) {
    run.points[r].flags |= mark;
    return;
  }
  double span = OctDistance(run.points[r], run.points[t]);
  if (!(distance > span)) {
    run.points[r].flags |= mark;
    run.points[t].flags |= mark;
    return;
  }
  int32_t n = run.count;
  int32_t m;
  if (r >= t && run.closed) {
    m = (r + n + t + 1) >> 1;
    if (m >= n) m -= n;
  } else {
    m = (r + t + 1) >> 1;
  }
  // A short plateau gets one mark near its middle, on a preferred split point when one is near.
  if (!(run.points[m].flags & PG_PT_SPLIT)) {
    int32_t lo = r - 1, hi = t + 1;
    if (run.closed) {
      if (lo < 0) lo += n;
      if (hi >= n) hi -= n;
    }
    int32_t found = SearchOutwards(run, m, lo, hi, PG_PT_SPLIT);
    if (found >= 0) m = found;
  }
  run.points[m].flags |= mark;
}

void PgMarkExtrema(PgPointRun& run, int32_t axis, int32_t sense) {
  if (run.count < 2) return;
  int32_t mark = axis == 1 ? (PG_PT_EXTREMUM | PG_PT_VERTICAL) : (PG_PT_EXTREMUM | PG_PT_HORIZONTAL);
  float plateau = axis == 1 ? run.extremumTolY : run.extremumTolX;
  float hysteresis = std::max(kPgEps, run.tolerance / 16);
  float tolerance = run.tolerance;
  auto coordinate = [&](int32_t i) { return axis == 1 ? run.points[i].x : run.points[i].y; };
  auto delta = [&](float v, float e) {
    float w = sense == 1 ? v - e : e - v;
    return std::fabs(w) < kPgEps / 2 ? 0.0f : w;
  };
  float e = coordinate(0);
  float m = 0;
  int32_t u = 0;
  int32_t r = 0, t = 0;
  bool inCandidate = false;
  for (int32_t i = 1; i < run.count; ++i) {
    if (run.points[i].flags == 0) continue;
    float v = coordinate(i);
    float a = delta(v, e);
    if (inCandidate) {
      u = i;
      m = a;
      if (a < -hysteresis) {
        inCandidate = false;
        e = v;
      } else if (a <= 0) {
        t = i;
      } else if (a > tolerance) {
        PgMarkRange(run, r, t, plateau, mark);
        e = v;
        inCandidate = false;
      }
    } else if (m < 0 && a >= 0) {
      r = t = u;
      if (a > tolerance) {
        PgMarkRange(run, u, u, plateau, mark);
        e = v;
        m = a;
        u = i;
      } else if (a > 0) {
        u = i;
        inCandidate = true;
      } else {
        t = i;
        u = i;
        inCandidate = true;
      }
    } else if (m < 0) {
      e = v;
      u = i;
    } else {
      e = v;
      m = a;
      u = i;
    }
  }
  if (!run.closed) return;
  // A second pass from point 0 finishes a candidate that spans the end of the closed run.
  int32_t flaggedOutside = 0;
  for (int32_t i = 0; i < run.count; ++i) {
    if (run.points[i].flags == 0) continue;
    float v = coordinate(i);
    float a = delta(v, e);
    if (inCandidate) {
      if (a < -hysteresis) {
        if (i != 0) return;
        inCandidate = false;
        e = v;
      } else if (a <= 0) {
        t = i;
      } else if (a > tolerance) {
        PgMarkRange(run, r, t, plateau, mark);
        return;
      }
    } else {
      if (++flaggedOutside >= 3) return;
      if (m < 0 && a == 0) {
        r = u;
        t = i;
        inCandidate = true;
      } else if (m < 0 && a > tolerance) {
        PgMarkRange(run, u, u, plateau, mark);
        return;
      } else if (m < 0 && a > 0) {
        r = t = u;
        inCandidate = true;
      } else {
        e = v;
      }
    }
    m = a;
    u = i;
  }
}

int32_t PgNearestSplitPoint(const PgPointRun& run, int32_t lo, int32_t hi, int32_t i) {
  int32_t mask = run.curveCount != 0 ? PG_PT_SPLIT : (PG_PT_EXTREMUM | PG_PT_CORNER | PG_PT_SOFT);
  if (run.points[i].flags & mask) return i;
  int32_t found = SearchOutwards(run, i, lo, hi, mask);
  return found >= 0 ? found : i;
}

float PgQuickLength(const PgCubic& k) {
  auto oct = [](PgPoint a, PgPoint b) {
    double d = PgOctLength(b.x - a.x, b.y - a.y);
    return d >= 0 ? d : static_cast<double>(kPgNoValue);
  };
  return static_cast<float>((oct(k.p0, k.c1) + oct(k.c1, k.c2) + oct(k.c2, k.p3) + oct(k.p3, k.p0)) / 2);
}

bool PgIsNearlyStraight(const PgPointRun& run, const PgCubic& k) {
  double tol = std::max(kPgEps, run.tolerance / 10);
  double cx = static_cast<double>(k.p3.x) - k.p0.x, cy = static_cast<double>(k.p3.y) - k.p0.y;
  double len = PgHypot(cx, cy);
  auto off = [&](PgPoint p) {
    double ax = static_cast<double>(p.x) - k.p0.x, ay = static_cast<double>(p.y) - k.p0.y;
    return std::fabs(ax * cy - ay * cx);
  };
  return off(k.c1) <= len * tol && off(k.c2) <= len * tol;
}

void PgEmitFitted(PgPointRun& run, const PgCubic& k) {
  if (run.pendingMove) {
    PgMoveTo(run.path, k.p0.x, k.p0.y);
    run.pendingMove = 0;
  }
  if (PgIsNearlyStraight(run, k)) PgLineTo(run.path, k.p3.x, k.p3.y);
  else PgCurveTo(run.path, k.c1.x, k.c1.y, k.c2.x, k.c2.y, k.p3.x, k.p3.y);
}
