#include "libs/pathengine/PgRefit.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgFitRun.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct StepRow {
  float factor;  // times the contour's bounds diagonal
  float angle;
  int16_t pointsPerSegment;
};
constexpr StepRow kSteps[6] = {{0.01f, 30, 16}, {0.012f, 30, 16}, {0.025f, 30, 16},
                               {0.05f, 45, 12}, {0.1f, 60, 8},    {0.2f, 60, 8}};

// Frees a transient path when the scope ends.
struct StScratchPath {
  PgPath* path;
  StScratchPath() : path(PgNewPath()) {}
  ~StScratchPath() {
    try {
      PgFreePath(path);
    } catch (...) {
      // Already released with its engine call.
    }
  }
  StScratchPath(const StScratchPath&) = delete;
  StScratchPath& operator=(const StScratchPath&) = delete;
};

// Frees the run's point buffer when the scope ends.
struct StPointRun {
  PgPointRun& run;
  ~StPointRun() { PgFreePointRun(run); }
};

float Oct(PgPoint a, PgPoint b) { return PgOctLength(a.x - b.x, a.y - b.y); }

bool IsLine(PgPoint start, const PgSegment* s) { return s->c2 == s->end && (s->c1 == s->c2 || s->c1 == start); }

bool WithinEps(PgPoint a, PgPoint b) { return std::fabs(a.x - b.x) < kPgEps && std::fabs(a.y - b.y) < kPgEps; }

float Diagonal(const PgBounds& b) {
  return static_cast<float>(PgHypot(static_cast<double>(b.xMax) - b.xMin, static_cast<double>(b.yMax) - b.yMin));
}

uint8_t ModeOf(bool splitX, bool splitY) { return static_cast<uint8_t>((splitX ? 5 : 0) | (splitY ? 10 : 0)); }

// The parameter at which a curve is split at an interior extremum of one coordinate, or -1.
double ExtremumSplit(const PgPower& power, const PgCubic& k, float tolerance) {
  double d[3];
  PgDerivativeCoefficients(power, d);
  float roots[2];
  int n = PgSolveQuadratic(d[0], d[1], d[2], roots);
  if (n == 0) return -1;
  double t = roots[0];
  if (n == 2) {
    double r0 = roots[0] < 0.006f ? 1.0 : roots[0];
    double r1 = roots[1] < 0.006f ? 1.0 : roots[1];
    t = std::min(r0, r1);
  }
  if (t < 0.006 || t > 0.994) return -1;
  PgPoint p = PgCubicPoint(k, t);
  PgPoint nearer = t < 0.5 ? k.p0 : k.p3;
  return Oct(p, nearer) > 2 * tolerance ? t : -1;
}

}  // namespace

bool PgPrepareContourForFit(PgPointRun& run, PgContour* contour) {
  bool split = false;
  double lineLength = 0, curveLength = 0;
  int32_t lines = 0, curves = 0;
  float snap = 4.0f / 3.0f * run.tolerance;
  PgPoint from = PgContourStart(contour);
  for (PgSegment* s = contour->first->next; s; s = s->next) {
    float a = Oct(s->c1, from);
    if (a > 0 && a < snap) s->c1 = from;
    float b = Oct(s->c2, s->end);
    if (b > 0 && b < snap) s->c2 = s->end;
    if (IsLine(from, s)) {
      lines += 1;
      lineLength += Oct(s->end, from);
      from = s->end;
      continue;
    }
    PgCubic k = PgSegmentCubic(from, s);
    if (run.mode & 3) {
      PgPower px, py;
      PgCubicCoefficients(k, px, py);
      double tx = (run.mode & 1) ? ExtremumSplit(px, k, run.tolerance) : -1;
      double ty = (run.mode & 2) ? ExtremumSplit(py, k, run.tolerance) : -1;
      double t = tx >= 0 && ty >= 0 ? std::min(tx, ty) : std::max(tx, ty);
      if (t >= 0) {
        PgCubic first, second;
        PgSplitCubic(static_cast<float>(t), k, first, second);
        PgInsertSplit(contour, s, first, second, static_cast<float>(t));
        k = first;
        split = true;
      }
    }
    curves += 1;
    curveLength += PgQuickLength(k);
    from = s->end;
  }
  if (lines > 0) run.lineLength2 = static_cast<float>(2 * lineLength / lines);
  if (curves > 0 && curveLength > 0) run.density = run.perSegment / (curveLength / curves);
  run.lineCount = lines;
  run.curveCount = curves;
  return split;
}

void PgFlattenContour(PgPointRun& run, int32_t count, const PgSegment* first, bool exact) {
  PgPoint start = first->end;
  PgAppendPoint(run, start.x, start.y, PG_PT_CORNER);
  const PgSegment* next = first->next;
  run.firstDirection = next ? PgPoint{next->c1.x - start.x, next->c1.y - start.y} : PgPoint{0, 0};
  PgPoint incoming = start;
  int32_t previousKind = 0;
  PgPoint firstOutgoing = start;
  int32_t firstKind = 0;
  PgPoint from = start;
  int32_t joint = 0;  // the run index of the point at `from`
  const PgSegment* s = next;
  for (int32_t i = 1; i < count && s; ++i, s = s->next) {
    PgPoint outgoing;
    int32_t kind;
    if (IsLine(from, s)) {
      kind = 1;
      outgoing = s->end;
      PgClassifyRunPoint(run, run.points[joint], incoming, outgoing, previousKind, kind);
      if (!exact) {
        PgAppendPoint(run, 2.0f / 3.0f * from.x + 1.0f / 3.0f * s->end.x, 2.0f / 3.0f * from.y + 1.0f / 3.0f * s->end.y, 0);
        PgAppendPoint(run, 1.0f / 3.0f * from.x + 2.0f / 3.0f * s->end.x, 1.0f / 3.0f * from.y + 2.0f / 3.0f * s->end.y, 0);
      }
      PgAppendPoint(run, s->end.x, s->end.y, 0);
      incoming = from;
    } else {
      kind = 2;
      outgoing = WithinEps(s->c1, from) ? s->c2 : s->c1;
      PgClassifyRunPoint(run, run.points[joint], incoming, outgoing, previousKind, kind);
      PgCubic k = PgSegmentCubic(from, s);
      int32_t pieces = run.perSegment;
      if (!exact) {
        double estimate = PgQuickLength(k) * run.density;
        int32_t lo = std::min<int32_t>(run.perSegment, 3), hi = 2 * run.perSegment - 1;
        pieces = estimate >= hi ? hi : std::clamp(static_cast<int32_t>(estimate), lo, hi);
      }
      for (int32_t j = 1; j < pieces; ++j) {
        PgPoint p = PgCubicPoint(k, static_cast<double>(j) / pieces);
        PgAppendPoint(run, p.x, p.y, PG_PT_SMOOTH);
      }
      PgAppendPoint(run, s->end.x, s->end.y, 0);
      incoming = WithinEps(s->c2, s->end) ? s->c1 : s->c2;
    }
    if (i == 1) {
      firstOutgoing = outgoing;
      firstKind = kind;
    }
    previousKind = kind;
    from = s->end;
    joint = run.count - 1;
  }
  PgRunPoint& last = run.points[run.count - 1];
  run.lastDirection = PgPoint{incoming.x - last.x, incoming.y - last.y};
  run.closed = 0;
  if (run.count <= 1) return;
  PgRunPoint& head = run.points[0];
  if (head.x == last.x && head.y == last.y) {
    run.closed = 1;
    run.count -= 1;
    PgClassifyRunPoint(run, run.points[0], incoming, firstOutgoing, previousKind, firstKind);
  } else {
    head.flags = PG_PT_CORNER;
    last.flags = PG_PT_CORNER;
  }
}

void PgRefitContour(PgPath* out, const PgContour* contour, int16_t pointsPerSegment, float tolerance, float angle,
                    uint8_t mode, int16_t& splitCount) {
  splitCount = 0;
  int16_t pps = static_cast<int16_t>(std::clamp<int>(pointsPerSegment, 1, 32));
  PgPointRun run;
  run.perSegment = pps;
  run.mode = mode;
  PgInitRunTolerances(run, contour->bounds, tolerance);
  // The preparation snaps and splits segments in place: it works on a copy, so that the caller's
  // contour (and a stepped refit's next trial) sees the source unchanged.
  StScratchPath scratch;
  PgContour* work = PgCloneContour(scratch.path, contour);
  work->next = scratch.path->contours;
  scratch.path->contours = work;
  scratch.path->contourCount += 1;
  PgPrepareContourForFit(run, work);
  // Splitting at extrema may have given a single curve more segments to fit.
  if (work->segmentCount <= 1) return;
  if (work->segmentCount == 2) {
    PgAppendContourCopy(out, contour);
    return;
  }
  int64_t request = 3LL * run.lineCount + 1 + (pps + 1LL) * run.curveCount;
  PgAllocPointRun(run, request > kPgMaxRunPoints ? kPgMaxRunPoints + 1 : static_cast<int32_t>(request));
  StPointRun freeRun{run};
  if (run.capacity == 0) {
    PgAppendContourCopy(out, contour);
    return;
  }
  run.path = out;
  float a = std::clamp(angle, 0.0f, 180.0f);
  run.cornerLimit = static_cast<float>(2 * std::sin(a * kPi / 180 * 0.5));
  PgFlattenContour(run, work->segmentCount, work->first, false);
  PgCheckCancel();
  if (run.mode & 4) {
    PgMarkExtrema(run, 1, 1);
    PgMarkExtrema(run, 1, 0);
  }
  if (run.mode & 8) {
    PgMarkExtrema(run, 0, 1);
    PgMarkExtrema(run, 0, 0);
  }
  PgCheckCancel();
  PgSmoothSoftPoints(run);
  PgCheckCancel();
  PgFitRuns(run, true);
  splitCount = run.splitCount;
}

PgPath* PgRefitPath(const PgPath* path, float tolerance, float angle, int16_t pointsPerSegment, bool splitX,
                    bool splitY) {
  PgCheckPath(path);
  PgPath* out = PgNewPath();
  uint8_t mode = ModeOf(splitX, splitY);
  for (const PgContour* c = path->contours; c; c = c->next) {
    int16_t splits = 0;
    PgRefitContour(out, c, pointsPerSegment, tolerance, angle, mode, splits);
  }
  out->userData = path->userData;
  return out;
}

PgPath* PgRefitPathStepped(const PgPath* path, bool splitX, bool splitY, bool keepSteps) {
  return PgRefitPathToTarget(path, 0, splitX, splitY, keepSteps);
}

PgPath* PgRefitPathToTarget(const PgPath* path, int32_t target, bool splitX, bool splitY, bool keepSteps) {
  PgCheckPath(path);
  PgPath* out = PgNewPath();
  uint8_t mode = ModeOf(splitX, splitY);
  for (const PgContour* c = path->contours; c; c = c->next) PgRefitContourStepped(out, c, target, mode, keepSteps);
  out->userData = path->userData;
  return out;
}

void PgRefitContourStepped(PgPath* out, const PgContour* contour, int32_t target, uint8_t mode, bool keepSteps) {
  float diagonal = Diagonal(contour->bounds);
  int32_t count = contour->segmentCount;
  int32_t goal;
  int32_t stepLimit;
  if (target > 0 && target < count) {
    goal = count - target;
    stepLimit = 6;
  } else {
    goal = (count - 1) / 5;
    stepLimit = keepSteps ? 6 : 1;
  }
  PgPath* trial = nullptr;
  struct FreeTrial {
    PgPath*& trial;
    ~FreeTrial() {
      try {
        PgFreePath(trial);
      } catch (...) {
        // Already released with its engine call.
      }
    }
  } freeTrial{trial};
  for (int32_t step = 0; step < stepLimit; ++step) {
    const StepRow& row = kSteps[step];
    float tolerance = std::max(10 * kPgEps, diagonal * row.factor);
    PgFreePath(trial);
    trial = nullptr;
    trial = PgNewPath();
    int16_t splits = 0;
    PgRefitContour(trial, contour, row.pointsPerSegment, tolerance, row.angle, mode, splits);
    if (!trial->contours) return;
    if (splits == 0 || tolerance >= diagonal / 4 || count - trial->contours->segmentCount >= goal) break;
  }
  if (trial && trial->contours) PgAppendContourCopy(out, trial->contours);
}

bool PgFitSegments(const PgSegment* s, int32_t n, float tolerance, int16_t pointsPerSegment, PgCubic& out) {
  if (n <= 1 || !s) return false;
  out.p0 = s->end;
  if (n == 2) {
    const PgSegment* next = s->next;
    if (!next) return false;
    out.c1 = next->c1;
    out.c2 = next->c2;
    out.p3 = next->end;
    return true;
  }
  PgPointRun run;
  run.perSegment = pointsPerSegment;
  run.closed = 0;
  int64_t request = static_cast<int64_t>(n) * pointsPerSegment;
  PgAllocPointRun(run, request > kPgMaxRunPoints ? kPgMaxRunPoints + 1 : static_cast<int32_t>(request));
  StPointRun freeRun{run};
  if (run.capacity == 0) return false;
  PgBounds bounds{s->end.x, s->end.y, s->end.x, s->end.y};
  const PgSegment* t = s->next;
  for (int32_t i = 1; i < n && t; ++i, t = t->next) PgExtendBounds(bounds, t);
  PgInitRunTolerances(run, bounds, tolerance);
  run.cornerLimit = static_cast<float>(2 * std::sin(kPi / 4));
  run.lineLength2 = kPgNoValue;
  run.lineCount = 0;
  run.curveCount = n;
  PgFlattenContour(run, n, s, true);
  PgCheckCancel();
  PgSmoothSoftPoints(run);
  run.startTangent = run.firstDirection;
  run.endTangent = run.lastDirection;
  PgNormalizeVector(run.startTangent);
  PgNormalizeVector(run.endTangent);
  PgCheckCancel();
  if (run.count < 2) return false;
  int32_t split = 0;
  PgCubic fitted;
  if (!PgFitCubic(run, 0, run.count - 1, run.count, fitted, split)) return false;
  out.c1 = fitted.c1;
  out.c2 = fitted.c2;
  out.p3 = fitted.p3;
  return true;
}
