// Knife cuts: a contour opened or divided where a line crosses it or where a click hits it, and a
// path divided into one path per piece.

#include <algorithm>
#include <cmath>

#include "base/BezierSegment.h"
#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/PickTolerance.h"
#include "libs/pathengine/PgIntersect.h"

namespace {

bool InBox(const FloatPoint& p, const FloatPoint& a, const FloatPoint& b) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

// The parameter at which the knife line crosses the segment, or a negative value.
double LineCut(const BezierSegment& segment, const FloatPoint& p1, const FloatPoint& p2,
               const FloatRect& knifeBox) {
  FloatRect bounds;
  GetBezierSegmentBounds(segment, bounds);
  if (!RectsIntersect(bounds, knifeBox)) return -1.0;
  FloatPoint polyline[kMaxFlattenedPoints + 1];
  polyline[0] = segment.p0;
  const int32_t count = FlattenBezierSegment(segment, polyline + 1);
  for (int32_t j = 0; j < count; ++j) {
    const FloatPoint& a = polyline[j];
    const FloatPoint& b = polyline[j + 1];
    PgPoint crossing;
    if (!PgLineIntersect({p1.x, p1.y}, {p2.x, p2.y}, {a.x, a.y}, {b.x, b.y}, crossing)) continue;
    const FloatPoint x{crossing.x, crossing.y};
    if (!InBox(x, p1, p2) || !InBox(x, a, b)) continue;
    for (float tolerance : {1.0f, 2.0f, 4.0f}) {
      const float t = HitTestBezierSegment(segment, x, tolerance);
      if (t >= 0.0f) return std::min(t, 1.0f);
    }
    return 0.0;
  }
  return -1.0;
}

}  // namespace

std::vector<P<CContour>> CContour::KnifeCut(const FloatPoint& p1, const FloatPoint* p2,
                                            double requested, double scale) const {
  const float tolerance = static_cast<float>(PickTolerance(requested, scale));
  FloatRect knifeBox = FloatRect::EmptyBounds();
  if (p2) {
    knifeBox = FloatRect{std::min(p1.x, p2->x), std::min(p1.y, p2->y), std::max(p1.x, p2->x),
                         std::max(p1.y, p2->y)};
  }
  std::vector<P<CContour>> pieces;
  bool cutAny = false;
  P<CContour> current = Clone();
  // Each pass cuts at the first crossing of what is left and scans only as far as that crossing,
  // so a line crossing the contour many times costs one walk in all. A pass that finds nothing
  // ends the cut; the bound only guards against a pass that makes no progress, which would mean
  // a fault here, and is far above any real count of crossings (at most one per flattened piece).
  const int64_t mostPasses = (static_cast<int64_t>(GetSegmentCount()) + 2) *
                             (kMaxFlattenedPoints + 1) + 2;
  for (int64_t pass = 0;; ++pass) {
    if (pass >= mostPasses) throw EInternalError();
    const int32_t size = current->GetPointCount();
    const int32_t segments = current->GetSegmentCount();
    int32_t cutSegment = -1;
    double cutAt = 0.0;
    for (int32_t i = 0; i < segments && cutSegment < 0; ++i) {
      const BezierSegment segment = current->points[static_cast<size_t>(i)]->SegmentTo(
          *current->points[static_cast<size_t>((i + 1) % size)]);
      double t;
      if (p2) {
        t = LineCut(segment, p1, *p2, knifeBox);
      } else {
        t = HitTestBezierSegment(segment, p1, tolerance);
        if (t > 1.0) t = -1.0;
      }
      if (!(t >= 0.0)) continue;
      t = std::clamp(t, 0.0, 1.0);
      // Cutting at the very ends of an open contour would leave nothing on one side.
      if (!current->closed && i == 0 && t < 0.01) continue;
      if (!current->closed && i == segments - 1 && t > 0.99) continue;
      cutSegment = i;
      cutAt = t;
    }
    if (cutSegment < 0) break;
    cutAny = true;
    P<CContour> first;
    P<CContour> second;
    current->SplitContour(cutSegment, cutAt, first, second);
    if (first && !first->IsDegenerate()) pieces.push_back(first);
    current = second;
    if (!p2) break;
  }
  if (cutAny && !current->IsDegenerate()) pieces.push_back(current);
  return pieces;
}

std::vector<P<CContourList>> CContourList::KnifeCut(const FloatPoint& p1, const FloatPoint* p2,
                                                    double requested, double scale,
                                                    std::vector<P<CContourList>>* newPaths) const {
  P<CContourList> uncut = Clone(true);
  std::vector<P<CContourList>> result;
  for (const P<CContour>& contour : contours) {
    std::vector<P<CContour>> pieces = contour->KnifeCut(p1, p2, requested, scale);
    if (pieces.empty()) {
      uncut->AddContour(contour->Clone());
      continue;
    }
    for (const P<CContour>& piece : pieces) {
      P<CContourList> path = Clone(true);
      path->AddContour(piece);
      result.push_back(path);
    }
  }
  if (newPaths) *newPaths = result;
  if (!result.empty() && uncut->GetContourCount() > 0) result.insert(result.begin(), uncut);
  return result;
}
