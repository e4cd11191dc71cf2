#include "libs/pathengine/PgStroke.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/pathengine/PgContourOffset.h"
#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgOffset.h"
#include "libs/pathengine/PgRelation.h"
#include "libs/pathengine/PgWinding.h"

namespace {

// Frees a transient path when the scope ends.
struct StTransientPath {
  PgPath* path;
  explicit StTransientPath(PgPath* p) : path(p) {}
  ~StTransientPath() {
    try {
      PgFreePath(path);
    } catch (...) {
      // Already released with its engine call.
    }
  }
  StTransientPath(const StTransientPath&) = delete;
  StTransientPath& operator=(const StTransientPath&) = delete;
};

// Copies of the source contour's segments, allocated in the heap of the contour that will hold
// them (every path keeps its records in a heap of its own).
void CopySegments(PgHeap* heap, const PgContour* source, PgSegment*& first, PgSegment*& last) {
  first = last = nullptr;
  for (const PgSegment* s = source->first; s; s = s->next) {
    auto* copy = static_cast<PgSegment*>(heap->Alloc(sizeof(PgSegment)));
    *copy = *s;
    copy->next = nullptr;
    if (last) last->next = copy;
    else first = copy;
    last = copy;
  }
}

void FreeSegments(PgHeap* heap, PgSegment* s) {
  while (s) {
    PgSegment* next = s->next;
    heap->Free(s);
    s = next;
  }
}

// The contour takes over the other's record: segments, bounds, count and the other fields of
// that freshly made contour. Its place in its path's list stays.
void TakeOver(PgContour* contour, const PgContour* rest) {
  PgSegment* old = contour->first;
  CopySegments(contour->heap, rest, contour->first, contour->last);
  FreeSegments(contour->heap, old);
  contour->bounds = rest->bounds;
  contour->segmentCount = rest->segmentCount;
  contour->orderKey = rest->orderKey;
  contour->depth = rest->depth;
  contour->reversed = rest->reversed;
  contour->spare = rest->spare;
}

// The unit direction from `from` to `to`, (0, 0) when they coincide.
PgPoint Unit(PgPoint from, PgPoint to) {
  double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
  double len = PgHypot(dx, dy);
  if (!(len > 0)) return PgPoint{0, 0};
  return PgPoint{static_cast<float>(dx / len), static_cast<float>(dy / len)};
}

PgPoint Beyond(PgPoint p, PgPoint unit, float distance) {
  return PgPoint{p.x + unit.x * distance, p.y + unit.y * distance};
}

// The segment before `segment` in its contour (null for the start segment).
const PgSegment* Predecessor(const PgContour* contour, const PgSegment* segment) {
  const PgSegment* prev = nullptr;
  for (const PgSegment* s = contour->first; s && s != segment; s = s->next) prev = s;
  return prev;
}

float HalfWidth(const PgSegment* s, float h) { return s->width != 0 ? s->width / 2 : h; }

void AppendTo(PgPath* path, PgPoint c1, PgPoint c2, PgPoint end) { PgCurveTo(path, c1.x, c1.y, c2.x, c2.y, end.x, end.y); }
void LineTo(PgPath* path, PgPoint p) { PgLineTo(path, p.x, p.y); }

PgBounds BoundsOf(const PgContour* c) { return c->bounds; }

float Size(const PgBounds& b) { return (b.xMax - b.xMin) + (b.yMax - b.yMin); }

struct Candidate {
  int32_t n;
  int32_t m;
};

// Pairs of segments (n < m) whose end points lie within 3·EPS of each other, in the order the
// scan visits them. Sorted by x, so that only close neighbours are compared.
std::vector<Candidate> RepeatedPoints(const std::vector<const PgSegment*>& segments) {
  struct End {
    PgPoint p;
    int32_t index;
  };
  std::vector<End> ends(segments.size());
  for (size_t i = 0; i < ends.size(); ++i) ends[i] = End{segments[i]->end, static_cast<int32_t>(i)};
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.p.x < b.p.x; });
  std::vector<Candidate> pairs;
  const float box = 3 * kPgEps;
  for (size_t i = 0; i < ends.size(); ++i) {
    for (size_t j = i + 1; j < ends.size(); ++j) {
      if (!(ends[j].p.x - ends[i].p.x < box)) break;
      if (std::fabs(ends[j].p.y - ends[i].p.y) < box) {
        pairs.push_back(Candidate{std::min(ends[i].index, ends[j].index), std::max(ends[i].index, ends[j].index)});
      }
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Candidate& a, const Candidate& b) {
    return a.n != b.n ? a.n < b.n : a.m < b.m;
  });
  return pairs;
}

struct LoopScan {
  PgPath* path;
  PgContour* contour;
  int32_t orientation;
  float sizeTolerance;
  const PgContour* source;
  bool shrink;

  // True when a loop was discarded or separated.
  bool TryPair(const std::vector<const PgSegment*>& segments, int32_t n, int32_t m) {
    int32_t count = static_cast<int32_t>(segments.size());
    PgPoint a = segments[n]->end;
    PgPath* restPath = PgNewPath();
    StTransientPath freeRest(restPath);
    PgMoveTo(restPath, a.x, a.y);
    for (int32_t k = m + 1; k < count; ++k) AppendTo(restPath, segments[k]->c1, segments[k]->c2, segments[k]->end);
    for (int32_t k = 0; k <= n; ++k) AppendTo(restPath, segments[k]->c1, segments[k]->c2, segments[k]->end);
    PgPath* loopPath = PgNewPath();
    StTransientPath freeLoop(loopPath);
    PgPoint b = segments[m]->end;
    PgMoveTo(loopPath, b.x, b.y);
    for (int32_t k = n + 1; k <= m; ++k) AppendTo(loopPath, segments[k]->c1, segments[k]->c2, segments[k]->end);
    const PgContour* rest = restPath->contours;
    const PgContour* loop = loopPath->contours;
    if (Size(BoundsOf(loop)) > Size(BoundsOf(rest))) std::swap(rest, loop);
    if (rest->segmentCount <= 1) return false;
    PgPath* loopOwner = loop == loopPath->contours ? loopPath : restPath;

    bool discard = loop->segmentCount <= 1;  // nothing left of it but a point
    bool separate = false;
    if (!discard) {
      int32_t o = PgHasDistinctVertices(loop) ? PgPathOrientation(loopOwner) : PG_ORIENT_UNKNOWN;
      if (shrink && orientation != PG_ORIENT_UNKNOWN && o != PG_ORIENT_UNKNOWN && o != orientation) {
        discard = true;
      } else if (shrink && orientation != PG_ORIENT_UNKNOWN && o == orientation) {
        separate = true;
        for (const PgSegment* s = loop->first; s; s = s->next) {
          if (PgContourWinding(source, s->end.x, s->end.y) == 0) {
            discard = true;
            separate = false;
            break;
          }
        }
      }
      if (!discard && o == PG_ORIENT_UNKNOWN) {
        const PgBounds& lb = loop->bounds;
        bool small = lb.xMax - lb.xMin < sizeTolerance && lb.yMax - lb.yMin < sizeTolerance;
        if (small || PgContourIsFlat(loop, sizeTolerance)) discard = true;
      }
      if (!discard && !OnOuterBoundary(loop)) {
        discard = true;
        separate = false;
      }
    }
    if (discard) {
      TakeOver(contour, rest);
      PgBoundsUnion(path->bounds, contour->bounds, path->bounds);
      return true;
    }
    if (separate) {
      TakeOver(contour, rest);
      PgContour* copy = PgCloneContour(path, loop);
      copy->next = contour->next;
      contour->next = copy;
      path->contourCount += 1;
      PgBoundsUnion(path->bounds, contour->bounds, path->bounds);
      PgBoundsUnion(path->bounds, copy->bounds, path->bounds);
      return true;
    }
    return false;
  }

  // Some segment of the loop has the outside (winding 0) on one side and the inside (±1) on the
  // other: the loop is part of the contour's outer boundary.
  bool OnOuterBoundary(const PgContour* loop) const {
    PgPoint from = PgContourStart(loop);
    for (const PgSegment* s = loop->first->next; s; s = s->next) {
      PgCubic k = PgSegmentCubic(from, s);
      from = s->end;
      PgPoint left, right;
      if (!PgSidePoints(k, left, right, 0.5f, kPgEps)) continue;
      int16_t wl = PgContourWinding(contour, left.x, left.y);
      int16_t wr = PgContourWinding(contour, right.x, right.y);
      if ((wl == 0 && std::abs(wr) == 1) || (wr == 0 && std::abs(wl) == 1)) return true;
    }
    return false;
  }

  void Run() {
    int32_t budget = contour->segmentCount;
    while (budget > 0) {
      std::vector<const PgSegment*> segments;
      for (const PgSegment* s = contour->first->next; s; s = s->next) segments.push_back(s);
      bool modified = false;
      for (const Candidate& pair : RepeatedPoints(segments)) {
        if (TryPair(segments, pair.n, pair.m)) {
          modified = true;
          break;
        }
      }
      if (!modified) return;
      budget -= 1;
    }
  }
};

// Appends every segment of the source contour, its start segment first (which becomes the line
// or cap from the current point to the source's start), to the path's current contour.
void SpliceSegments(PgPath* path, const PgContour* source) {
  PgContour* target = path->contours;
  PgSegment* first;
  PgSegment* last;
  CopySegments(target->heap, source, first, last);
  target->last->next = first;
  target->last = last;
  target->segmentCount += source->segmentCount;
  for (const PgSegment* s = first; s; s = s->next) {
    PgExtendBounds(target->bounds, s);
    PgExtendBounds(path->bounds, s);
  }
}

}  // namespace

void PgRemoveLoops(PgPath* path, int32_t orientation, const PgContour* source, float d) {
  PgContour* contour = path->contours;
  if (!contour || contour->segmentCount <= 1) return;
  PgSplitAtNearCrossings(contour);
  bool shrink = (orientation == PG_ORIENT_POSITIVE && d < 0) || (orientation == PG_ORIENT_NEGATIVE && d > 0);
  LoopScan scan{path, contour, orientation, std::fabs(d) / 10, source, shrink};
  scan.Run();
}

void PgStrokeContour(PgContour* contour, PgPath* out, float h, int32_t joinType, float miterLimit, bool loops,
                     int32_t capType) {
  if (!(h > 0) || !contour || contour->segmentCount < 2) return;
  PgPath* inner = PgNewPath();
  StTransientPath freeInner(inner);
  if (PgContourIsClosed(contour)) {
    int32_t g = PgContourOrientation(contour);
    if (!PgOffsetContour(contour, out, h, joinType, miterLimit, loops, g, true)) return;
    PgOffsetContour(contour, inner, -h, joinType, miterLimit, loops, g, true);
    if (loops) PgRemoveLoops(inner, g, contour, -2 * h);
    PgReversePath(inner);
    // The inner offsets go right after the outer one, which stays at the head of out; each is
    // inserted there in turn.
    PgContour* head = out->contours;
    for (const PgContour* c = inner->contours; c; c = c->next) {
      PgContour* copy = PgCloneContour(out, c);
      copy->next = head->next;
      head->next = copy;
      out->contourCount += 1;
    }
    PgRecomputeBounds(out);
    if (loops) PgRemoveLoops(out, g, contour, 2 * h);
    return;
  }
  int32_t contoursBefore = out->contourCount;
  if (!PgOffsetContour(contour, out, h, joinType, miterLimit, loops, PG_ORIENT_POSITIVE, true)) return;
  if (out->contourCount == contoursBefore) return;
  if (!PgOffsetContour(contour, inner, -h, joinType, miterLimit, loops, PG_ORIENT_POSITIVE, true)) {
    // No other side to close the outline with: the half-made contour goes.
    PgContour* stray = out->contours;
    PgUnlinkContour(out, stray);
    PgFreeContour(stray);
    PgRecomputeBounds(out);
    return;
  }
  PgReversePath(inner);
  const PgSegment* lastSegment = contour->last;
  const PgSegment* firstSegment = contour->first->next;
  PgPoint endPoint = lastSegment->end;
  PgPoint beforeEnd = lastSegment->c2 != endPoint ? lastSegment->c2
                      : lastSegment->c1 != endPoint ? lastSegment->c1
                                                    : Predecessor(contour, lastSegment)->end;
  PgPoint startPoint = PgContourStart(contour);
  PgPoint afterStart = firstSegment->c1 != startPoint ? firstSegment->c1
                       : firstSegment->c2 != startPoint ? firstSegment->c2
                                                        : firstSegment->end;
  PgPoint e = Unit(beforeEnd, endPoint);
  PgPoint s = Unit(afterStart, startPoint);
  float he = HalfWidth(lastSegment, h);
  float hs = HalfWidth(contour->first, h);
  PgContour* innerContour = inner->contours;
  PgPoint a = out->contours->last->end;  // the +h side at the end
  PgPoint b = PgContourStart(innerContour);  // the -h side at the end
  if (capType == PG_CAP_SQUARE) {
    LineTo(out, Beyond(a, e, he));
    LineTo(out, Beyond(b, e, he));
  } else if (capType == PG_CAP_ROUND) {
    innerContour->first->c1 = Beyond(a, e, 4 * he / 3);
    innerContour->first->c2 = Beyond(b, e, 4 * he / 3);
    PgExtendBounds(innerContour->bounds, innerContour->first);
  }
  // A butt cap ends flush: the start segment of the inner side becomes the line across.
  PgPoint c = innerContour->last->end;   // the -h side at the start
  PgPoint d = PgContourStart(out->contours);  // the +h side at the start
  if (capType == PG_CAP_SQUARE) {
    LineTo(inner, Beyond(c, s, hs));
    LineTo(inner, Beyond(d, s, hs));
  } else if (capType == PG_CAP_ROUND) {
    AppendTo(inner, Beyond(c, s, 4 * hs / 3), Beyond(d, s, 4 * hs / 3), d);
  }
  SpliceSegments(out, inner->contours);
  PgClosePath(out);
  if (loops) PgRemoveLoops(out, PG_ORIENT_POSITIVE, contour, 2 * h);
}

PgPath* PgStrokePath(PgPath* path, float width, int32_t joinType, float miterLimit, int32_t capType) {
  PgCheckPath(path);
  PgPath* out = PgNewPath();
  float h = std::fabs(width) * 0.5f;
  float limit = std::clamp(miterLimit, 1.0f, 10.0f);
  for (PgContour* c = path->contours; c; c = c->next) PgStrokeContour(c, out, h, joinType, limit, true, capType);
  return out;
}

PgPath* PgInsetPath(PgPath* path, float a, int32_t joinType, float miterLimit, bool subdivide) {
  PgCheckPath(path);
  PgPath* out = PgNewPath();
  float limit = std::clamp(miterLimit, 4.0f, 10.0f);
  for (PgContour* c = path->contours; c; c = c->next) {
    if (c->segmentCount < 2) continue;
    if (!PgContourIsClosed(c)) {
      if (a <= 0) continue;
      int32_t cap = joinType == PG_JOIN_MITER ? PG_CAP_SQUARE : joinType == PG_JOIN_ROUND ? PG_CAP_ROUND : PG_CAP_BUTT;
      PgStrokeContour(c, out, a / 2, joinType, limit, true, cap);
      continue;
    }
    int32_t u = PgContourIsSimple(c) ? PgContourOrientation(c) : PG_ORIENT_UNKNOWN;
    bool shrinks = (u == PG_ORIENT_POSITIVE && a < 0) || (u == PG_ORIENT_NEGATIVE && a > 0);
    const PgBounds& b = c->bounds;
    float reach = std::fabs(2 * a + 2 * kPgEps);
    if (shrinks && (reach > b.xMax - b.xMin || reach > b.yMax - b.yMin)) continue;
    if (PgOffsetContour(c, out, a, joinType, limit, true, u, subdivide)) {
      PgClosePath(out);
      PgRemoveLoops(out, u, c, a);
    }
  }
  return out;
}
