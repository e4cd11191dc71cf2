#include "libs/pathengine/PgFitRun.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/pathengine/PgNumeric.h"

namespace {

constexpr int32_t kBreak = PG_PT_CORNER | PG_PT_EXTREMUM;
constexpr int32_t kJoint = PG_PT_CORNER | PG_PT_SMOOTH | PG_PT_SOFT;
// A stretch longer than this is halved before any fit is tried: one least-squares pass stays
// bounded.
constexpr int32_t kMaxStretch = 1000;

PgPoint At(const PgPointRun& run, int32_t i) { return PgPoint{run.points[i].x, run.points[i].y}; }

int32_t Wrap(const PgPointRun& run, int32_t i) {
  int32_t n = run.count;
  i %= n;
  return i < 0 ? i + n : i;
}

int32_t Steps(const PgPointRun& run, int32_t first, int32_t end) {
  int32_t steps = end - first;
  return steps > 0 ? steps : steps + run.count;
}

// -t²·conj(o) on unit vectors as complex numbers: o reflected in t's line, reversed.
PgPoint Mirror(PgPoint t, PgPoint o) {
  double x = static_cast<double>(t.x) * t.x - static_cast<double>(t.y) * t.y;
  double y = 2.0 * t.x * t.y;
  return PgPoint{static_cast<float>(-(x * o.x + y * o.y)), static_cast<float>(-(y * o.x - x * o.y))};
}

struct Bezier {
  PgCubic k;
  void Eval(double t, double& x, double& y) const {
    double u = 1 - t;
    double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    x = b0 * k.p0.x + b1 * k.c1.x + b2 * k.c2.x + b3 * k.p3.x;
    y = b0 * k.p0.y + b1 * k.c1.y + b2 * k.c2.y + b3 * k.p3.y;
  }
  void First(double t, double& x, double& y) const {
    double u = 1 - t;
    x = 3 * (u * u * (k.c1.x - k.p0.x) + 2 * u * t * (k.c2.x - k.c1.x) + t * t * (k.p3.x - k.c2.x));
    y = 3 * (u * u * (k.c1.y - k.p0.y) + 2 * u * t * (k.c2.y - k.c1.y) + t * t * (k.p3.y - k.c2.y));
  }
  void Second(double t, double& x, double& y) const {
    double u = 1 - t;
    x = 6 * (u * (k.c2.x - 2.0 * k.c1.x + k.p0.x) + t * (k.p3.x - 2.0 * k.c2.x + k.c1.x));
    y = 6 * (u * (k.c2.y - 2.0 * k.c1.y + k.p0.y) + t * (k.p3.y - 2.0 * k.c2.y + k.c1.y));
  }
};

void Split(PgPointRun& run, int32_t first, int32_t end, int32_t split) {
  int32_t adjusted = PgNearestSplitPoint(run, first, end, split);
  if (adjusted != first && adjusted != end) split = adjusted;
  if (split == first || split == end) {
    // No interior point left to split at: the stretch is closed by its chord, so that the
    // output stays connected.
    PgPoint e = At(run, end);
    PgEmitFitted(run, PgCubic{At(run, first), e, e, e});
    return;
  }
  PgFitRun(run, first, split);
  PgFitRun(run, split, end);
}

}  // namespace

void PgFitRuns(PgPointRun& run, bool pendingMoveTo) {
  run.pendingMove = pendingMoveTo ? 1 : 0;
  int32_t n = run.count;
  if (n < 2) return;
  if (run.closed) {
    int32_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (run.points[i].flags & kBreak) {
        start = i;
        break;
      }
    }
    int32_t from = start;
    for (int32_t step = 1; step <= n; ++step) {
      int32_t i = Wrap(run, start + step);
      if (i == start || (run.points[i].flags & kBreak)) {
        PgFitRun(run, from, i);
        from = i;
      }
    }
    return;
  }
  int32_t from = 0;
  for (int32_t i = 1; i < n; ++i) {
    if (i == n - 1 || (run.points[i].flags & kBreak)) {
      PgFitRun(run, from, i);
      from = i;
    }
  }
}

void PgFitRun(PgPointRun& run, int32_t first, int32_t end) {
  int32_t len = run.count;
  int32_t steps = Steps(run, first, end);
  if (first == end && (run.points[first].flags & PG_PT_SMOOTH)) {
    // A whole loop without a break: it is split at the point opposite its start.
    Split(run, first, end, Wrap(run, (first + end + len + 1) / 2));
    return;
  }
  if (steps > kMaxStretch) {
    Split(run, first, end, Wrap(run, end < first ? (first + end + len + 1) / 2 : (first + end + 1) / 2));
    return;
  }
  int32_t n = steps + 1;
  if (n < 2) return;
  PgPoint back, t1, t2, forward;
  PgPointTangents(run, first, back, t1);
  PgPointTangents(run, end, t2, forward);
  PgPoint pf = At(run, first), pe = At(run, end);
  int32_t ff = run.points[first].flags, fe = run.points[end].flags;
  bool firstCorner = ff & PG_PT_CORNER, endCorner = fe & PG_PT_CORNER;
  if (n == 2) {
    PgCubic k{pf, pe, pe, pe};
    if ((ff & PG_PT_SMOOTH) || (fe & PG_PT_SMOOTH)) {
      if (firstCorner) t1 = Mirror(t1, t2);
      else if (endCorner) t2 = Mirror(t2, t1);
      float h = static_cast<float>(0.39 * PgHypot(static_cast<double>(pe.x) - pf.x, static_cast<double>(pe.y) - pf.y));
      k.c1 = PgPointAlong(t1.x, t1.y, h, pf);
      k.c2 = PgPointAlong(t2.x, t2.y, h, pe);
    }
    PgEmitFitted(run, k);
    return;
  }
  if (n <= 4 && firstCorner && endCorner) {
    PgPoint u{pe.x - pf.x, pe.y - pf.y};
    PgNormalizeVector(u);
    bool straight = true;
    for (int32_t k = 1; k < n - 1 && straight; ++k) {
      PgPoint p = At(run, Wrap(run, first + k));
      double off = (static_cast<double>(p.x) - pf.x) * u.y - (static_cast<double>(p.y) - pf.y) * u.x;
      straight = std::fabs(off) <= 0.5 * run.tolerance;
    }
    if (straight) {
      PgEmitFitted(run, PgCubic{pf, pe, pe, pe});
      return;
    }
    if (n == 3) {
      // The quadratic through the middle point, in cubic form: its control point lies twice as
      // far off the chord as the curve's middle.
      PgPoint m = At(run, Wrap(run, first + 1));
      float d = static_cast<float>(static_cast<double>(u.x) * (static_cast<double>(m.y) - pf.y) -
                                   static_cast<double>(u.y) * (static_cast<double>(m.x) - pf.x));
      PgPoint f = PgPointAlong(-u.y, u.x, d, m);
      PgCubic k{pf,
                PgPoint{pf.x + 2.0f / 3.0f * (f.x - pf.x), pf.y + 2.0f / 3.0f * (f.y - pf.y)},
                PgPoint{pe.x + 2.0f / 3.0f * (f.x - pe.x), pe.y + 2.0f / 3.0f * (f.y - pe.y)}, pe};
      PgEmitFitted(run, k);
      return;
    }
  }
  // A corner's tangent is the chord to its next joint mirrored against that joint's tangent, so
  // that the curve leaves the corner the way it arrives at the joint.
  int32_t a = first;
  for (int32_t k = 1; k < len; ++k) {
    int32_t i = run.closed ? Wrap(run, first + k) : first + k;
    if (!run.closed && i >= len - 1) {
      a = len - 1;
      break;
    }
    if (run.points[i].flags & kJoint) {
      a = i;
      break;
    }
  }
  if (a != end) {
    if (firstCorner) {
      PgPoint o, f;
      PgPointTangents(run, a, o, f);
      t1 = Mirror(t1, o);
      PgNormalizeVector(t1);
    }
    if (endCorner) {
      int32_t b = end;
      for (int32_t k = 1; k < len; ++k) {
        int32_t i = run.closed ? Wrap(run, end - k) : end - k;
        if (i < 0) break;
        if (run.points[i].flags & kJoint) {
          b = i;
          break;
        }
      }
      PgPoint o, f;
      PgPointTangents(run, b, o, f);
      t2 = Mirror(t2, f);
      PgNormalizeVector(t2);
    }
  }
  run.startTangent = t1;
  run.endTangent = t2;
  PgCubic fitted;
  int32_t split = first;
  if (PgFitCubic(run, first, end, n, fitted, split)) {
    PgEmitFitted(run, fitted);
    return;
  }
  if (run.splitCount < 255) run.splitCount += 1;
  Split(run, first, end, split);
}

bool PgFitCubic(PgPointRun& run, int32_t first, int32_t end, int32_t n, PgCubic& out, int32_t& split) {
  PgPoint pf = At(run, first), pe = At(run, end);
  PgPoint t1 = run.startTangent, t2 = run.endTangent;
  // The stretch's points in order (a closed run wraps past its last point).
  static std::vector<PgRunPoint*> stretch;
  stretch.resize(static_cast<size_t>(n));
  for (int32_t k = 0, i = first; k < n; ++k) {
    stretch[k] = &run.points[i];
    if (++i == run.count) i = 0;
  }
  auto indexOf = [&](int32_t k) { return static_cast<int32_t>(stretch[k] - run.points); };
  // Chord-length parameters.
  double total = 0;
  stretch[0]->t = 0;
  for (int32_t k = 1; k < n; ++k) {
    total += PgHypot(static_cast<double>(stretch[k]->x) - stretch[k - 1]->x,
                     static_cast<double>(stretch[k]->y) - stretch[k - 1]->y);
    stretch[k]->t = static_cast<float>(total);
  }
  for (int32_t k = 1; k < n; ++k) {
    stretch[k]->t = total > 0 ? static_cast<float>(stretch[k]->t / total) : static_cast<float>(k) / (n - 1);
  }
  run.maxHandle = std::min(run.diagonal2, static_cast<float>(total));
  double tolerance = run.tolerance;
  double limit = std::max(2 * tolerance, total / 8);
  double fine = tolerance / 10;
  double grow = 4 * tolerance;
  double prevErr = limit;
  split = indexOf((n - 1) / 2);
  // The Newton step that opens each iteration works on the previous iteration's curve at the
  // same parameters its error was measured at: it is taken there, and applied when the next
  // iteration starts.
  static std::vector<float> nextT;
  nextT.resize(static_cast<size_t>(n));
  bool newtonFails = false;
  Bezier b{PgCubic{pf, pf, pe, pe}};
  for (int iteration = 0; iteration < 15; ++iteration) {
    if (iteration > 0) {
      if (newtonFails) return false;
      for (int32_t k = 1; k < n - 1; ++k) stretch[k]->t = nextT[k];
    }
    // Least-squares handle lengths along the two tangents.
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (int32_t k = 1; k < n - 1; ++k) {
      const PgRunPoint& p = *stretch[k];
      double t = p.t, u = 1 - t;
      double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
      double a1x = t1.x * b1, a1y = t1.y * b1, a2x = t2.x * b2, a2y = t2.y * b2;
      c11 += a1x * a1x + a1y * a1y;
      c12 += a1x * a2x + a1y * a2y;
      c22 += a2x * a2x + a2y * a2y;
      double rx = p.x - (pf.x * (b0 + b1) + pe.x * (b2 + b3));
      double ry = p.y - (pf.y * (b0 + b1) + pe.y * (b2 + b3));
      x1 += a1x * rx + a1y * ry;
      x2 += a2x * rx + a2y * ry;
    }
    double det = c11 * c22 - c12 * c12;
    double a1, a2;
    if (std::fabs(det) < 1e-11) {
      a1 = a2 = run.maxHandle;
    } else {
      a1 = (x1 * c22 - x2 * c12) / det;
      a2 = (c11 * x2 - c12 * x1) / det;
    }
    auto limitHandle = [&](double a) {
      if (std::fabs(a) < kPgEps) return 0.0;
      return std::clamp(a, -static_cast<double>(run.maxHandle), static_cast<double>(run.maxHandle));
    };
    a1 = limitHandle(a1);
    a2 = limitHandle(a2);
    if (a1 < 0 || a2 < 0) {
      a1 = a2 = PgHypot(static_cast<double>(pe.x) - pf.x, static_cast<double>(pe.y) - pf.y) / 3;
    }
    b.k.c1 = PgPointAlong(t1.x, t1.y, static_cast<float>(a1), pf);
    b.k.c2 = PgPointAlong(t2.x, t2.y, static_cast<float>(a2), pe);
    double error2 = 0;
    newtonFails = false;
    for (int32_t k = 1; k < n - 1; ++k) {
      const PgRunPoint& p = *stretch[k];
      double x, y, dx, dy, ddx, ddy;
      b.Eval(p.t, x, y);
      double ex = x - p.x, ey = y - p.y;
      double d2 = ex * ex + ey * ey;
      if (d2 > error2) {
        error2 = d2;
        split = indexOf(k);
      }
      if (newtonFails) continue;
      // One Newton step on f(t) = (B(t) - P)·B'(t).
      b.First(p.t, dx, dy);
      b.Second(p.t, ddx, ddy);
      double f = ex * dx + ey * dy;
      double df = dx * dx + dy * dy + ex * ddx + ey * ddy;
      if (!(std::fabs(f) < std::fabs(df))) {
        newtonFails = true;
        continue;
      }
      double t = p.t - f / df;
      if (t < -0.002 || t > 1.002) {
        newtonFails = true;
        continue;
      }
      nextT[k] = static_cast<float>(std::clamp(t, 0.0, 1.0));
    }
    double error = std::sqrt(error2);
    if (error <= fine) {
      out = b.k;
      return true;
    }
    if (!(error < 0.9 * prevErr) || iteration == 14) {
      if (error <= tolerance) {
        out = b.k;
        return true;
      }
      if (error > limit) return false;
      limit = std::min(error, (grow + limit) / 3);
    }
    prevErr = error;
  }
  return false;
}
