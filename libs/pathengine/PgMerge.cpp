#include "libs/pathengine/PgMerge.h"

#include <algorithm>
#include <cmath>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgRefit.h"

namespace {

// Tries to merge the runs of one contour; true when it changed.
bool MergeContour(PgContour* contour, float tolerance, bool keepAxisTangents) {
  const PgBounds& b = contour->bounds;
  float size = std::max(b.xMax - b.xMin, b.yMax - b.yMin);
  float fitTolerance = std::max(kPgEps, std::min(tolerance, size / 200));
  bool changed = false;
  for (PgSegment* q = contour->first; q;) {
    int32_t merged = 0;
    int32_t n = 3;
    PgSegment* r = q->next;
    PgPoint p = q->end;
    PgCubic kept{};
    while (r && r->next) {
      PgSegment* d = r->next;
      PgPoint j = r->end;
      PgPoint in = r->c2 != j ? r->c2 : (r->c1 != j ? r->c1 : p);
      PgPoint out = d->c1 != j ? d->c1 : (d->c2 != j ? d->c2 : d->end);
      float ax = j.x - in.x, ay = j.y - in.y;
      float bx = out.x - j.x, by = out.y - j.y;
      if (PgCrossSignTolerant(ax, ay, bx, by) != 0) break;  // a corner
      if (keepAxisTangents && (std::fabs(ay) / 200 > std::fabs(ax) || std::fabs(ax) / 200 > std::fabs(ay))) break;
      PgCubic cubic;
      if (!PgFitSegments(q, n, fitTolerance, 2, cubic)) break;
      kept = cubic;
      merged = n - 2;
      n += 1;
      p = j;
      r = d;
    }
    if (merged > 0) {
      contour->segmentCount -= merged;
      PgSegment* last = q->next;
      for (int32_t i = 0; i < merged; ++i) last = last->next;
      for (PgSegment* s = q->next; s != last;) {
        PgSegment* next = s->next;
        contour->heap->Free(s);
        s = next;
      }
      q->next = last;
      last->c1 = kept.c1;
      last->c2 = kept.c2;
      PgExtendBounds(contour->bounds, last);
      changed = true;
    }
    q = q->next;
    PgCheckCancel();
  }
  return changed;
}

}  // namespace

bool PgMergeSegments(PgPath* path, float tolerance, bool keepAxisTangents) {
  PgCheckPath(path);
  StPgEngineCall call;  // the fitting's point runs live in the operation heap
  bool changed = false;
  for (PgContour* c = path->contours; c; c = c->next) changed |= MergeContour(c, tolerance, keepAxisTangents);
  PgRecomputeBounds(path);
  return changed;
}
