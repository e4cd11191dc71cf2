#include "libs/pathengine/PgContourOps.h"

#include <algorithm>

#include "libs/pathengine/PgHeap.h"

void PgGetBounds(const PgPath* path, PgPoint& min, PgPoint& max) {
  PgCheckPath(path);
  min = PgPoint{path->bounds.xMin, path->bounds.yMin};
  max = PgPoint{path->bounds.xMax, path->bounds.yMax};
}

void PgBoundsUnion(const PgBounds& a, const PgBounds& b, PgBounds& out) {
  out = PgBounds{std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
                 std::max(a.yMax, b.yMax)};
}

void PgReverseContour(PgContour* contour) {
  PgSegment* start = contour->first;
  if (!start) return;
  // Each segment keeps its end point and takes its successor's controls swapped, so that it
  // now runs from that successor's end back to its own end. A successor in the form
  // c1 == c2 == end swapped would read c1 == c2 == start, which is no straight form: such a
  // segment gets c1 = c2 = its own end instead.
  PgSegment* previous = nullptr;
  PgSegment* s = start;
  while (s) {
    PgSegment* next = s->next;
    if (next) {
      if (next->c1 == next->c2 && next->c2 == next->end) {
        s->c1 = s->c2 = s->end;
      } else {
        s->c1 = next->c2;
        s->c2 = next->c1;
      }
    }
    s->next = previous;
    previous = s;
    s = next;
  }
  PgSegment* newStart = previous;  // the old last segment
  newStart->c1 = newStart->c2 = newStart->end;
  contour->first = newStart;
  contour->last = start;
}

void PgFreeContour(PgContour* contour) {
  if (!contour) return;
  PgHeap* heap = contour->heap;
  for (PgSegment* s = contour->first; s;) {
    PgSegment* next = s->next;
    heap->Free(s);
    s = next;
  }
  heap->Free(contour);
}

void PgFreeContourList(PgContour* first) {
  while (first) {
    PgContour* next = first->next;
    PgFreeContour(first);
    first = next;
  }
}

void PgAppendContourCopy(PgPath* path, const PgContour* contour) {
  const PgSegment* start = contour->first;
  if (!start) return;
  struct RestoreWidth {
    PgPath* path;
    float width;
    ~RestoreWidth() { path->width = width; }
  } restore{path, path->width};
  PgSetWidth(path, start->width);
  PgMoveTo(path, start->end.x, start->end.y);
  for (const PgSegment* s = start->next; s; s = s->next) {
    PgSetWidth(path, s->width);
    PgCurveTo(path, s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
  }
}

PgContour* PgCloneContour(PgPath* destination, const PgContour* contour) {
  PgHeap* heap = destination->heap;
  auto* copy = static_cast<PgContour*>(heap->Alloc(sizeof(PgContour)));
  *copy = *contour;
  copy->next = nullptr;
  copy->heap = heap;
  copy->first = copy->last = nullptr;
  for (const PgSegment* s = contour->first; s; s = s->next) {
    auto* segment = static_cast<PgSegment*>(heap->Alloc(sizeof(PgSegment)));
    *segment = *s;
    segment->next = nullptr;
    if (copy->last) copy->last->next = segment;
    else copy->first = segment;
    copy->last = segment;
  }
  return copy;
}
