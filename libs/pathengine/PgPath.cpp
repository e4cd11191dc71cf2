#include "libs/pathengine/PgPath.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"

namespace {

// Releases every record of the running operation at once: the transient paths, the edge graph,
// the trees and the point-run buffer all live in the operation heap.
void ReleaseOperation() noexcept {
  PgEngineState& state = PgState();
  for (PgPath* p = state.livePaths; p; p = p->next) delete p->heap;
  state.livePaths = nullptr;
  state.pointRunBuffer = nullptr;
  state.edgeGraph = nullptr;
  state.driverTree = nullptr;
  state.orientationTree = nullptr;
  state.orderCounter = 0;
  state.edgeCount = 0;
  state.ringCount = 0;
  state.treeNodeCount = 0;
  state.heap.Release();
}

void CheckFinite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) ThrowEngineError(PG_ERR_BAD_PATH);
  }
}

void InitPath(PgPath* path, PgHeap* heap, uint8_t owned) {
  *path = PgPath{};
  path->bounds = kPgEmptyBounds;
  path->magic = kPgPathLive;
  path->nonZeroFill = 1;
  path->owned = owned;
  path->heap = heap;
}

PgContour* NewContour(PgPath* path, PgPoint start) {
  PgHeap* heap = path->heap;
  auto* contour = static_cast<PgContour*>(heap->Alloc(sizeof(PgContour)));
  auto* segment = static_cast<PgSegment*>(heap->Alloc(sizeof(PgSegment)));
  *segment = PgSegment{nullptr, start, start, start, path->width};
  *contour = PgContour{};
  contour->bounds = PgBounds{start.x, start.y, start.x, start.y};
  contour->segmentCount = 1;
  contour->first = contour->last = segment;
  contour->heap = heap;
  return contour;
}

}  // namespace

StPgEngineCall::StPgEngineCall() noexcept { PgState().callDepth += 1; }

StPgEngineCall::~StPgEngineCall() {
  PgEngineState& state = PgState();
  if (--state.callDepth == 0) ReleaseOperation();
}

void PgCheckPath(const PgPath* path) {
  if (!path || path->magic != kPgPathLive) ThrowEngineError(PG_ERR_BAD_PATH);
}

PgPath* PgNewPath() {
  PgEngineState& state = PgState();
  // A transient path outside an engine call would have no owner to free it.
  if (state.callDepth == 0) ThrowEngineError(PG_ERR_BAD_PATH);
  // The record lives in the operation heap (a freed path keeps reading as freed until the call
  // ends), its contours and segments in a heap of its own, given back whole when the path is
  // freed: the operation heap's free lists stay short for the edges and nodes that use them.
  auto* path = static_cast<PgPath*>(state.heap.Alloc(sizeof(PgPath)));
  auto* heap = new (std::nothrow) PgHeap(PgHeap::kTransientPathPolicy);
  if (!heap) {
    state.heap.Free(path);
    ThrowEngineError(PG_ERR_NO_MEMORY);
  }
  InitPath(path, heap, 0);
  path->next = state.livePaths;
  if (state.livePaths) state.livePaths->prev = path;
  state.livePaths = path;
  return path;
}

PgPath* PgNewOwnedPath() {
  auto* heap = new (std::nothrow) PgHeap(PgHeap::kPathPolicy);
  if (!heap) ThrowEngineError(PG_ERR_NO_MEMORY);
  PgPath* path;
  try {
    path = static_cast<PgPath*>(heap->Alloc(sizeof(PgPath)));
  } catch (...) {
    delete heap;
    throw;
  }
  InitPath(path, heap, 1);
  return path;
}

namespace {

// Copies every field and record of source into the empty path dst, in list order.
void CloneInto(PgPath* path, const PgPath* source) {
  PgHeap* heap = path->heap;
  path->bounds = source->bounds;
  path->width = source->width;
  path->userData = source->userData;
  path->nonZeroFill = source->nonZeroFill;
  path->normalized = source->normalized;
  PgContour** tail = &path->contours;
  for (const PgContour* c = source->contours; c; c = c->next) {
    auto* copy = static_cast<PgContour*>(heap->Alloc(sizeof(PgContour)));
    *copy = *c;
    copy->next = nullptr;
    copy->first = copy->last = nullptr;
    copy->heap = heap;
    *tail = copy;
    tail = &copy->next;
    path->contourCount += 1;
    PgSegment** segTail = &copy->first;
    for (const PgSegment* s = c->first; s; s = s->next) {
      auto* seg = static_cast<PgSegment*>(heap->Alloc(sizeof(PgSegment)));
      *seg = *s;
      seg->next = nullptr;
      *segTail = seg;
      segTail = &seg->next;
      copy->last = seg;
    }
  }
}

PgPoint Scaled(PgPoint p, int e) { return PgPoint{std::ldexp(p.x, e), std::ldexp(p.y, e)}; }

void ScaleBounds(PgBounds& b, int e) {
  if (b.xMin > b.xMax || b.yMin > b.yMax) return;  // empty: the sentinels stay
  b = PgBounds{std::ldexp(b.xMin, e), std::ldexp(b.yMin, e), std::ldexp(b.xMax, e), std::ldexp(b.yMax, e)};
}

}  // namespace

PgPath* PgAdoptPath(const PgPath* source) {
  PgCheckPath(source);
  PgPath* path = PgNewOwnedPath();
  try {
    CloneInto(path, source);
  } catch (...) {
    PgFreePath(path);
    throw;
  }
  return path;
}

PgPath* PgClonePath(const PgPath* source, int scaleExponent) {
  PgCheckPath(source);
  PgPath* path = PgNewPath();
  CloneInto(path, source);
  if (scaleExponent != 0) PgScalePath(path, scaleExponent);
  return path;
}

void PgScalePath(PgPath* path, int e) {
  PgCheckPath(path);
  ScaleBounds(path->bounds, e);
  path->width = std::ldexp(path->width, e);
  for (PgContour* c = path->contours; c; c = c->next) {
    ScaleBounds(c->bounds, e);
    for (PgSegment* s = c->first; s; s = s->next) {
      s->c1 = Scaled(s->c1, e);
      s->c2 = Scaled(s->c2, e);
      s->end = Scaled(s->end, e);
      s->width = std::ldexp(s->width, e);
    }
  }
}

void PgMoveTo(PgPath* path, float x, float y) {
  PgCheckPath(path);
  CheckFinite({x, y});
  PgPoint p{x, y};
  PgContour* current = path->contours;
  if (current && current->segmentCount == 1) {
    // A second move in a row moves the pending start point instead of leaving an empty contour.
    PgSegment* start = current->first;
    start->c1 = start->c2 = start->end = p;
    current->bounds = PgBounds{x, y, x, y};
  } else {
    PgContour* contour = NewContour(path, p);
    contour->next = path->contours;
    path->contours = contour;
    path->contourCount += 1;
  }
  PgExtendBounds(path->bounds, path->contours->first);
}

namespace {

void CurveTo(PgPath* path, float c1x, float c1y, float c2x, float c2y, float x, float y, bool splitLoops) {
  PgCheckPath(path);
  CheckFinite({c1x, c1y, c2x, c2y, x, y});
  PgContour* contour = path->contours;
  if (!contour) ThrowEngineError(PG_ERR_BAD_PATH);
  PgPoint start = contour->last->end;
  PgCubic cubic{start, {c1x, c1y}, {c2x, c2y}, {x, y}};
  PgSimplifyControls(cubic);
  // Tiny segments are dropped, except one that closes the contour onto its start point.
  if (cubic.p3 == start && PgPointsNear(cubic, 10 * kPgEps)) return;
  if (PgPointsNear(cubic, kPgEps) && !(cubic.p3 == PgContourStart(contour) && cubic.p3 != start)) return;
  PgHeap* heap = contour->heap;
  auto* segment = static_cast<PgSegment*>(heap->Alloc(sizeof(PgSegment)));
  *segment = PgSegment{nullptr, cubic.c1, cubic.c2, cubic.p3, path->width};
  contour->last->next = segment;
  contour->last = segment;
  contour->segmentCount += 1;
  if (splitLoops && PgCurveNeedsSplit(cubic)) PgSplitSegmentAt(contour, cubic, segment, PgLoopSplitParameter(cubic));
  for (PgSegment* s = segment; s; s = s->next) {
    PgExtendBounds(contour->bounds, s);
    PgExtendBounds(path->bounds, s);
  }
}

}  // namespace

void PgCurveTo(PgPath* path, float c1x, float c1y, float c2x, float c2y, float x, float y) {
  CurveTo(path, c1x, c1y, c2x, c2y, x, y, true);
}

void PgAppendCurve(PgPath* path, PgPoint c1, PgPoint c2, PgPoint end) {
  CurveTo(path, c1.x, c1.y, c2.x, c2.y, end.x, end.y, false);
}

void PgLineTo(PgPath* path, float x, float y) { PgCurveTo(path, x, y, x, y, x, y); }

void PgClosePath(PgPath* path) {
  PgCheckPath(path);
  PgContour* contour = path->contours;
  if (!contour) return;
  if (contour->segmentCount <= 1) {
    path->contours = contour->next;
    path->contourCount -= 1;
    PgFreeContour(contour);
    return;
  }
  PgPoint start = PgContourStart(contour);
  if (contour->last->end != start) PgLineTo(path, start.x, start.y);
}

void PgFreePath(PgPath* path) {
  if (!path) return;
  PgCheckPath(path);
  path->magic = kPgPathFreed;
  if (path->owned) {
    delete path->heap;  // the path record lives in its own heap too
    return;
  }
  PgEngineState& state = PgState();
  delete path->heap;  // every contour and segment at once
  path->heap = nullptr;
  path->contours = nullptr;
  if (path->prev) path->prev->next = path->next;
  else if (state.livePaths == path) state.livePaths = path->next;
  if (path->next) path->next->prev = path->prev;
  state.heap.Free(path);
}

void PgFreeAll() {
  if (PgState().callDepth > 0) ThrowEngineError(PG_ERR_BAD_PATH);
  ReleaseOperation();
}

PgPath* PgCopyPath(const PgPath* path) {
  PgCheckPath(path);
  PgPath* copy = PgNewPath();
  PgCopyPathInto(copy, path);
  return copy;
}

void PgCopyPathInto(PgPath* destination, const PgPath* source) {
  PgCheckPath(source);
  PgCheckPath(destination);
  destination->width = std::fabs(source->width);
  destination->userData = source->userData;
  for (const PgContour* c = source->contours; c; c = c->next) PgAppendContourCopy(destination, c);
}

void PgSetUserData(PgPath* path, int32_t value) {
  PgCheckPath(path);
  path->userData = value;
}

int32_t PgGetUserData(const PgPath* path) {
  PgCheckPath(path);
  return path->userData;
}

void PgSetFillRule(PgPath* path, uint8_t nonZeroFill) {
  PgCheckPath(path);
  path->nonZeroFill = nonZeroFill;
}

void PgSetWidth(PgPath* path, float width) {
  PgCheckPath(path);
  CheckFinite({width});
  path->width = std::fabs(width);
}

void PgRecomputeBounds(PgPath* path) {
  PgCheckPath(path);
  path->bounds = kPgEmptyBounds;
  for (const PgContour* c = path->contours; c; c = c->next) PgBoundsUnion(path->bounds, c->bounds, path->bounds);
}

void PgReversePath(PgPath* path) {
  PgCheckPath(path);
  for (PgContour* c = path->contours; c; c = c->next) PgReverseContour(c);
}

int32_t PgPathOrientation(const PgPath* path) {
  PgCheckPath(path);
  int32_t shared = -1;
  for (const PgContour* c = path->contours; c; c = c->next) {
    int32_t code = PgContourOrientation(c);
    if (shared >= 0 && code != shared) return PG_ORIENT_UNKNOWN;
    shared = code;
  }
  return shared < 0 ? PG_ORIENT_UNKNOWN : shared;
}

void PgWalkPath(const PgPath* path, const PgWalkCallbacks& cb, void* user) {
  PgCheckPath(path);
  int32_t group = path->contours ? path->contours->orderKey : -1;
  for (const PgContour* c = path->contours; c; c = c->next) {
    const PgSegment* start = c->first;
    if (!start) continue;
    if (c->orderKey != group && cb.onGroupChange) cb.onGroupChange(user);
    group = c->orderKey;
    if (cb.onMove) cb.onMove(start->end.x, start->end.y, user);
    PgPoint from = start->end;
    for (const PgSegment* s = start->next; s; s = s->next) {
      if (PgIsStraight(from, s)) {
        if (cb.onLine) cb.onLine(s->end.x, s->end.y, user);
      } else if (cb.onCurve) {
        cb.onCurve(s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y, user);
      }
      from = s->end;
    }
    if (c->segmentCount > 1 && c->last->end == start->end && cb.onClose) cb.onClose(user);
  }
}

void PgUnlinkContour(PgPath* path, PgContour* contour) {
  for (PgContour** link = &path->contours; *link; link = &(*link)->next) {
    if (*link == contour) {
      *link = contour->next;
      contour->next = nullptr;
      path->contourCount -= 1;
      return;
    }
  }
}
