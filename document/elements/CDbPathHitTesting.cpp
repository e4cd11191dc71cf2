// Hit testing of the path: against its cached rendering, its stroke and fill, and its outline.
//
// The looks measure what they paint but answer no hit tests, so the path tests its flattened
// outline itself: a fill covers the inside under the path's fill rule, a brush covers the band
// of its half extent around the outline when centred, and the band of its full extent on its side
// when placed inside or outside.

#include <cmath>
#include <vector>

#include "base/FloatRect.h"
#include "base/IVector.h"
#include "base/geometry/PlaneGeometry.h"
#include "document/contours/CContour.h"
#include "document/elements/CDbPath.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/root/CPickInfo.h"

namespace {

bool IsPointArea(const FloatRect& area) {
  return area.left == area.right && area.top == area.bottom;
}

FloatRect Grown(const FloatRect& r, double by) {
  return {static_cast<float>(r.left - by), static_cast<float>(r.top - by),
          static_cast<float>(r.right + by), static_cast<float>(r.bottom + by)};
}

// Runs `visit` on every segment of the flattened outline (a lone point as a segment of no
// length) until it answers true.
template <typename Visit>
bool AnyOutlineSegment(const CContourList& list, Visit visit) {
  for (const P<CContour>& contour : list.GetContours()) {
    const std::vector<TPointAttributes> points = contour->GetFlattenedPoints();
    if (points.size() == 1 && visit(FloatPoint{points[0].x, points[0].y},
                                     FloatPoint{points[0].x, points[0].y}))
      return true;
    for (size_t i = 1; i < points.size(); ++i)
      if (visit(FloatPoint{points[i - 1].x, points[i - 1].y}, FloatPoint{points[i].x, points[i].y}))
        return true;
  }
  return false;
}

double DistanceToOutline(const CContourList& list, const FloatPoint& point) {
  double nearest = INFINITY;
  AnyOutlineSegment(list, [&](const FloatPoint& a, const FloatPoint& b) {
    nearest = std::min(nearest, DistancePointToSegment(a, b, point));
    return false;
  });
  return nearest;
}

// Whether the point lies inside the contours under the list's fill rule; every contour counts as
// closed, as a fill closes it.
bool InsideOutline(const CContourList& list, const FloatPoint& p) {
  int32_t winding = 0;
  int32_t crossings = 0;
  for (const P<CContour>& contour : list.GetContours()) {
    std::vector<TPointAttributes> points = contour->GetFlattenedPoints();
    if (points.size() < 2) continue;
    if (points.front().x != points.back().x || points.front().y != points.back().y)
      points.push_back(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
      const TPointAttributes& a = points[i - 1];
      const TPointAttributes& b = points[i];
      const bool upward = a.y <= p.y && b.y > p.y;
      const bool downward = b.y <= p.y && a.y > p.y;
      if (!upward && !downward) continue;
      const double t = (static_cast<double>(p.y) - a.y) / (static_cast<double>(b.y) - a.y);
      const double x = a.x + t * (static_cast<double>(b.x) - a.x);
      if (x <= p.x) continue;
      ++crossings;
      winding += upward ? 1 : -1;
    }
  }
  return list.IsEvenOddFill() ? (crossings & 1) != 0 : winding != 0;
}

bool FillHits(const CContourList& list, const FloatRect& area) {
  const FloatPoint centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  if (InsideOutline(list, centre)) return true;
  if (IsPointArea(area)) return false;
  // No piece of the outline inside the area: the area lies wholly inside or wholly outside.
  return AnyOutlineSegment(list, [&](const FloatPoint& a, const FloatPoint& b) {
    return SegmentIntersectsRect(a, b, area);
  });
}

bool BrushHits(const CContourList& list, const IDbPathLook& brush, int32_t placement,
               const FloatRect& area, double tolerance) {
  const double half = brush.GetHalfExtent();
  const double reach = (placement == kPlacementCentred ? half : 2 * half) + tolerance;
  if (!IsPointArea(area)) {
    const FloatRect grown = Grown(area, reach);
    return AnyOutlineSegment(list, [&](const FloatPoint& a, const FloatPoint& b) {
      return SegmentIntersectsRect(a, b, grown);
    });
  }
  const FloatPoint point{area.left, area.top};
  const double distance = DistanceToOutline(list, point);
  if (distance > reach) return false;
  if (placement == kPlacementCentred || distance <= tolerance) return true;
  return InsideOutline(list, point) == (placement == kPlacementInside);
}

}  // namespace

bool CDbPath::HitsOutline(const FloatRect& area, double tolerance) {
  if (!IsVisible()) return false;
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (!RectsIntersect(Grown(painted, tolerance), area)) return false;
  if (!IsPointArea(area))
    return AnyOutlineSegment(*this, [&](const FloatPoint& a, const FloatPoint& b) {
      return SegmentIntersectsRect(a, b, area);
    });
  const FloatPoint point{area.left, area.top};
  return AnyOutlineSegment(*this, [&](const FloatPoint& a, const FloatPoint& b) {
    return DistancePointToSegment(a, b, point) <= tolerance;
  });
}

bool CDbPath::HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                      double tolerance, int32_t flags, int32_t /*state*/) {
  // Tested as a mask, a path without a fill is filled: its inside is what the mask lets through.
  P<IDbPathLook> fill = mFillLook;
  const bool asMask = (flags & kPickInsideMask) || (path && (path->GetInsideMaskBits() & 1u));
  if (asMask && !fill) fill = CDbFillPathLook::CreateDefault();

  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  const bool point = IsPointArea(area);
  if (!IsVisible()) return false;

  bool hit = false;
  if (point && (flags & kPickFilledPoint)) {
    hit = RectsIntersect(painted, area) && FillHits(*this, area);
  } else {
    bool decided = false;
    if (!exact) {
      P<CDbImage> rendering = point ? GetRenderCache() : nullptr;
      if (rendering) {
        // The rendering shows exactly what the path paints, its mask included.
        decided = hit = ShowsPixelIn(*rendering, area);
      } else if (RectsIntersect(area, painted)) {
        hit = (mBrushLook &&
               BrushHits(*this, *mBrushLook, GetEffectiveBrushPlacement(this), area, tolerance)) ||
              (fill && FillHits(*this, area));
        decided = hit;
      }
    }
    if (!decided) hit = HitsOutline(area, tolerance);
  }
  if (hit && collector && path && path->GetDepth() > 0) collector->Append(path);
  return hit;
}
