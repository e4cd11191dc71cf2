// Measuring and picking contours and contour lists: anchor bounds, length, hit tests on segments,
// points and handles, segment records, selection counts and the flattened polyline of a path.

#include <algorithm>
#include <cmath>

#include "base/BezierSegment.h"
#include "base/geometry/PlaneGeometry.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/PickTolerance.h"

namespace {

// A candidate nearer than this ends a point search at once: nothing can be picked more surely.
constexpr double kCertainHit = 1.0;

// The best candidate of a point search under the Chebyshev distance.
struct PointSearch {
  FloatPoint target;
  double tolerance;
  double best = 1e100;
  int32_t index = -1;
  uint32_t part = 0;

  // True when the search is over.
  bool Consider(const FloatPoint& q, int32_t candidate, uint32_t candidatePart) {
    const double dx = std::fabs(static_cast<double>(q.x) - target.x);
    const double dy = std::fabs(static_cast<double>(q.y) - target.y);
    if (!(dx <= tolerance && dy <= tolerance)) return false;
    const double distance = std::max(dx, dy);
    if (distance < best) {
      best = distance;
      index = candidate;
      part = candidatePart;
    }
    return distance < kCertainHit;
  }
};

}  // namespace

void CContour::GetAnchorBounds(FloatRect& rect) const {
  if (points.empty()) return;
  const FloatPoint& first = points.front()->GetPoint().anchor;
  rect = FloatRect{first.x, first.y, first.x, first.y};
  for (const P<CBazInfoList>& node : points) AddPointToDirtyRect(rect, node->GetPoint().anchor);
}

double CContour::GetLength() const {
  const int32_t size = GetPointCount();
  const int32_t segments = GetSegmentCount();
  double length = 0.0;
  for (int32_t i = 0; i < segments; ++i) {
    const double piece = BezierSegmentLength(
        points[static_cast<size_t>(i)]->SegmentTo(*points[static_cast<size_t>((i + 1) % size)]));
    // A segment of coinciding points has no length, whatever the arithmetic made of it.
    if (!std::isnan(piece)) length += piece;
  }
  return length;
}

int32_t CContour::HitTestSegments(const FloatPoint& point, double scale, double requested,
                                  float* t, FloatPoint* nearest) const {
  if (t) *t = 0.0f;
  if (nearest) *nearest = point;
  const int32_t size = GetPointCount();
  if (size < 2) return -1;
  const double tolerance = PickTolerance(requested, scale);
  double best = 1e100;
  int32_t result = -1;
  const int32_t segments = GetSegmentCount();
  FloatPoint polyline[kMaxFlattenedPoints + 1];
  for (int32_t k = 0; k < segments; ++k) {
    const BezierSegment segment =
        points[static_cast<size_t>(k)]->SegmentTo(*points[static_cast<size_t>((k + 1) % size)]);
    polyline[0] = segment.p0;
    const int32_t count = FlattenBezierSegment(segment, polyline + 1);
    for (int32_t j = 0; j < count; ++j) {
      FloatPoint foot;
      const double distance = DistancePointToSegment(polyline[j], polyline[j + 1], point, &foot);
      if (!(distance <= tolerance && distance < best)) continue;
      result = k;
      best = distance;
      if (nearest) *nearest = foot;
      if (t) {
        const float parameter = HitTestBezierSegment(segment, foot, 1.0f);
        *t = parameter >= 0.0f ? parameter : 0.0f;  // not-a-number fails the test too
      }
    }
  }
  return result;
}

int32_t CContour::HitTestPoints(const FloatPoint& point, uint32_t flags, double scale,
                                double requested, uint32_t* part) const {
  if (part) *part = 0;
  const int32_t size = GetPointCount();
  if ((flags & kHitTestOpenEnds) && closed) return -1;
  PointSearch search{point, PickTolerance(requested, scale)};
  const int32_t last = size - 1;
  auto isCandidate = [&](int32_t index) {
    return !(flags & kHitTestOpenEnds) || index == 0 || index == last;
  };
  auto isSelected = [&](int32_t index) {
    return index >= 0 && (points[static_cast<size_t>(index)]->GetPoint().flags & kPointSelected);
  };
  auto anchor = [&](int32_t i) {
    if (!isCandidate(i) || ((flags & kHitTestSelectedAnchors) && !isSelected(i))) return false;
    return search.Consider(points[static_cast<size_t>(i)]->GetPoint().anchor, i, kPointPartWhole);
  };
  auto finish = [&] {
    if (part) *part = search.part;
    return search.index;
  };

  if (flags & kHitTestAnchorsFirst) {
    for (int32_t i = 0; i < size; ++i)
      if (anchor(i)) break;
    if (search.index >= 0) return finish();
  }
  const bool handles = !(flags & kHitTestNoHandles);
  const bool selectedHandles = (flags & kHitTestSelectedHandles) != 0;
  for (int32_t i = 0; i < size; ++i) {
    const int32_t prev = i > 0 ? i - 1 : (closed ? last : -1);
    const TBezierPoint& p = points[static_cast<size_t>(i)]->GetPoint();
    if ((flags & kHitTestAnchorsFirst) && anchor(i)) break;
    if (handles) {
      const bool succOk = !selectedHandles || isSelected(i);
      const bool predOk = !selectedHandles || isSelected(i) || isSelected(prev);
      if (prev >= 0 && succOk && isCandidate(prev) &&
          search.Consider(points[static_cast<size_t>(prev)]->GetPoint().succ, prev, kPointPartSucc))
        break;
      if (succOk && isCandidate(i) && search.Consider(p.succ, i, kPointPartSucc)) break;
      if (predOk && isCandidate(i) && search.Consider(p.pred, i, kPointPartPred)) break;
    }
    if (!(flags & kHitTestAnchorsFirst) && anchor(i)) break;
  }
  return finish();
}

int32_t CContour::GetSegment(int32_t segment, float* coordinates, TPointDynamicInfo* dynamics,
                             bool* startMarked, bool* endMarked, uint16_t* startSeed,
                             uint16_t* endSeed) const {
  const CBazInfoList& start = NodeAt(segment);
  const CBazInfoList& end = NodeAt(NormalizeIndex(segment, 1, true, false));
  if (coordinates) {
    const BezierSegment s = start.SegmentTo(end);
    const FloatPoint corners[4] = {s.p0, s.p1, s.p2, s.p3};
    for (int k = 0; k < 4; ++k) {
      coordinates[2 * k] = corners[k].x;
      coordinates[2 * k + 1] = corners[k].y;
    }
  }
  int32_t count = 0;
  if (dynamics) {
    count = start.GetDynamicInfo(dynamics);
    dynamics[count++] = end.GetFirstDynamicInfo();
  } else {
    count = start.GetDynamicInfoCount() + 1;
  }
  if (startMarked) *startMarked = start.IsNodeMarked();
  if (endMarked) *endMarked = end.IsNodeMarked();
  if (startSeed) *startSeed = start.GetRandomSeed();
  if (endSeed) *endSeed = end.GetRandomSeed();
  return count;
}

bool CContour::GetSegmentPoints(int32_t index, const TBezierPoint* pair[2]) const {
  const int32_t size = GetPointCount();
  if (index > 0 && index < size) {
    pair[0] = &points[static_cast<size_t>(index - 1)]->GetPoint();
    pair[1] = &points[static_cast<size_t>(index)]->GetPoint();
    return true;
  }
  if (index == size && closed && size > 0) {
    pair[0] = &points.back()->GetPoint();
    pair[1] = &points.front()->GetPoint();
    return true;
  }
  return false;
}

int32_t CContour::GetSelectedPointCount() const {
  return static_cast<int32_t>(std::count_if(points.begin(), points.end(), [](const P<CBazInfoList>& n) {
    return (n->GetPoint().flags & kPointSelected) != 0;
  }));
}

int32_t CContourList::HitTestSegments(const FloatPoint& point, double scale, double requested,
                                      float* t, FloatPoint* nearest,
                                      int32_t* contourIndex) const {
  if (contourIndex) *contourIndex = -1;
  for (size_t c = 0; c < contours.size(); ++c) {
    const int32_t hit = contours[c]->HitTestSegments(point, scale, requested, t, nearest);
    if (hit >= 0) {
      if (contourIndex) *contourIndex = static_cast<int32_t>(c);
      return hit;
    }
  }
  return -1;
}

int32_t CContourList::HitTestPoints(const FloatPoint& point, uint32_t flags, double scale,
                                    double requested, uint32_t* part,
                                    int32_t* contourIndex) const {
  if (contourIndex) *contourIndex = -1;
  if (part) *part = 0;
  for (size_t c = 0; c < contours.size(); ++c) {
    const int32_t hit = contours[c]->HitTestPoints(point, flags, scale, requested, part);
    if (hit >= 0) {
      if (contourIndex) *contourIndex = static_cast<int32_t>(c);
      return hit;
    }
  }
  return -1;
}

int32_t CContourList::GetSelectedPointCount() const {
  int32_t total = 0;
  for (const P<CContour>& contour : contours) total += contour->GetSelectedPointCount();
  return total;
}

bool CContourList::GetSingleSelectedEnd(int32_t& contourIndex, int32_t& selectedEnd,
                                        int32_t& otherEnd) const {
  if (GetSelectedPointCount() != 1) return false;
  for (size_t c = 0; c < contours.size(); ++c) {
    if (contours[c]->GetSelectedPointCount() == 0) continue;
    if (!contours[c]->GetSelectedEnd(selectedEnd, otherEnd)) return false;
    contourIndex = static_cast<int32_t>(c);
    return true;
  }
  return false;
}

std::vector<TPointAttributes> CContourList::GetFlattenedPoints() const {
  if (contours.empty()) return {};
  if (contours.size() == 1) return contours.front()->GetFlattenedPoints();
  // All-zero records: position, dynamics, seed and flags.
  TPointAttributes origin;
  origin.velocity = 0;
  origin.pressure = 0;
  std::vector<TPointAttributes> polyline;
  for (const P<CContour>& contour : contours) {
    std::vector<TPointAttributes> ring = contour->GetFlattenedPoints();
    polyline.push_back(origin);
    polyline.insert(polyline.end(), ring.begin(), ring.end());
    if (!ring.empty()) polyline.push_back(ring.front());
    polyline.push_back(origin);
  }
  return polyline;
}
