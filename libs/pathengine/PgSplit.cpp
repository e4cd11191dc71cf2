#include "libs/pathengine/PgSplit.h"

#include <cmath>
#include <initializer_list>

#include "libs/pathengine/PgHeap.h"

namespace {

PgPoint Mid(PgPoint u, PgPoint v, float t) {
  if (t == 0.5f) return PgPoint{(u.x + v.x) * 0.5f, (u.y + v.y) * 0.5f};
  return PgPoint{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t};
}

PgPoint MidD(PgPoint u, PgPoint v, double t) {
  return PgPoint{static_cast<float>(u.x + (static_cast<double>(v.x) - u.x) * t),
                 static_cast<float>(u.y + (static_cast<double>(v.y) - u.y) * t)};
}

template <typename T, typename F>
void Casteljau(const PgCubic& k, PgCubic& first, PgCubic& second, T t, F mid) {
  PgPoint ab = mid(k.p0, k.c1, t);
  PgPoint bc = mid(k.c1, k.c2, t);
  PgPoint cd = mid(k.c2, k.p3, t);
  PgPoint abc = mid(ab, bc, t);
  PgPoint bcd = mid(bc, cd, t);
  PgPoint p = mid(abc, bcd, t);
  bool straight = k.c1 == k.p0 && k.c2 == k.p3;
  PgCubic a{k.p0, ab, abc, p};
  PgCubic b{p, bcd, cd, k.p3};
  if (straight) {
    a = PgCubic{k.p0, k.p0, p, p};
    b = PgCubic{p, p, k.p3, k.p3};
  }
  first = a;
  second = b;
}

bool Finite(const PgCubic& k) {
  for (PgPoint p : {k.p0, k.c1, k.c2, k.p3}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

}  // namespace

void PgSplitCubic(float t, const PgCubic& cubic, PgCubic& first, PgCubic& second) {
  Casteljau(cubic, first, second, t, Mid);
}

void PgSplitAtT(const PgCubic& cubic, PgCubic& first, PgCubic& second, double t) {
  Casteljau(cubic, first, second, t, MidD);
}

void PgSplitSegmentAt(PgContour* contour, const PgCubic& cubic, PgSegment* segment, float t) {
  if (!(t > 0.002f && t < 0.998f)) return;
  PgCubic first;
  PgCubic second;
  PgSplitCubic(t, cubic, first, second);
  // Segments are split as they are added, before the engine scales its inputs down: near the
  // top of the float range the differences of single-precision de Casteljau steps overflow to
  // infinities, and every later search on the pieces would run to its guard. Every point of the
  // split lies within the hull, so in double precision it is finite.
  if (!Finite(first) || !Finite(second)) PgSplitAtT(cubic, first, second, t);
  PgInsertSplit(contour, segment, first, second, t);
}

void PgInsertSplit(PgContour* contour, PgSegment* segment, const PgCubic& first, const PgCubic& second, float t) {
  float w = segment->width;
  if (w != 0 && segment != contour->first) {
    PgSegment* prev = contour->first;
    while (prev && prev->next != segment) prev = prev->next;
    if (prev) w = prev->width == 0 ? 0.0f : t * w + (1 - t) * prev->width;
  }
  auto* piece = static_cast<PgSegment*>(contour->heap->Alloc(sizeof(PgSegment)));
  *piece = *segment;
  piece->c1 = second.c1;
  piece->c2 = second.c2;
  piece->end = second.p3;
  segment->c1 = first.c1;
  segment->c2 = first.c2;
  segment->end = first.p3;
  segment->width = w;
  piece->next = segment->next;
  segment->next = piece;
  if (contour->last == segment) contour->last = piece;
  contour->segmentCount += 1;
}
