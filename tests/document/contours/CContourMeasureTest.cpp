#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/CKpDict.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/contours/PickTolerance.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

FloatPoint CubicAt(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& p2,
                   const FloatPoint& p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {static_cast<float>(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
          static_cast<float>(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

// The length by a fine, even flattening of every segment.
double FineLength(const CContour& contour) {
  double length = 0;
  const int32_t size = contour.GetPointCount();
  for (int32_t i = 0; i < contour.GetSegmentCount(); ++i) {
    const TBezierPoint a = Record(contour, i);
    const TBezierPoint b = Record(contour, (i + 1) % size);
    FloatPoint previous = a.anchor;
    for (int k = 1; k <= 4000; ++k) {
      const FloatPoint p = CubicAt(a.anchor, a.succ, b.pred, b.anchor, k / 4000.0);
      length += std::hypot(p.x - previous.x, p.y - previous.y);
      previous = p;
    }
  }
  return length;
}

double PolygonArea(const std::vector<FloatPoint>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const FloatPoint& a = p[i];
    const FloatPoint& b = p[(i + 1) % p.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return twice / 2;
}

// The signed area by the same fine flattening.
double FineArea(const CContour& contour) {
  std::vector<FloatPoint> polyline{Record(contour, 0).anchor};
  const int32_t size = contour.GetPointCount();
  for (int32_t i = 0; i < contour.GetSegmentCount(); ++i) {
    const TBezierPoint a = Record(contour, i);
    const TBezierPoint b = Record(contour, (i + 1) % size);
    for (int k = 1; k <= 4000; ++k)
      polyline.push_back(CubicAt(a.anchor, a.succ, b.pred, b.anchor, k / 4000.0));
  }
  return PolygonArea(polyline);
}

P<CContour> Curve(std::initializer_list<FloatPoint> controls, bool closed) {
  // Start, then triples of control, control, end.
  auto it = controls.begin();
  P<CContour> contour = NewContour(0, 0);
  contour->MoveTo(*it++);
  while (it != controls.end()) {
    const FloatPoint c1 = *it++, c2 = *it++, end = *it++;
    contour->CurveTo(c1, c2, end);
  }
  contour->SetClosed(closed, false);
  return contour;
}

TEST(PickTolerance, ScreenPixelsBecomeDocumentUnits) {
  P<CKpDict> preferences = NewDict();
  struct Case {
    double pickDistance, requested, scale, expected;
  } cases[] = {{3, -3, 2, 3}, {3, 4, 2, 2}, {10, 4, 2, 5}, {3, 1, 0.5, 6}, {3, 4, 0, 4}};
  for (const Case& c : cases) {
    preferences->SetDouble(u"PickDistance", c.pickDistance);
    StDocumentPreferences given(preferences.get(), nullptr);
    EXPECT_DOUBLE_EQ(PickTolerance(c.requested, c.scale), c.expected) << c.requested;
  }
  // The handle distance is never below the pick distance unless it is negative.
  preferences->SetDouble(u"PickDistance", 40);
  StDocumentPreferences given(preferences.get(), nullptr);
  EXPECT_GE(PickTolerance(kPickHandleDistance, 2), 20);
}

TEST(CContourMeasure, LengthMatchesAFineFlattening) {
  struct Case {
    const char* name;
    P<CContour> contour;
  } cases[] = {
      {"line", Polygon({{0, 0}, {30, 40}}, false)},
      {"closed square", Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true)},
      {"arch", Curve({{0, 0}, {0, -50}, {100, -50}, {100, 0}}, false)},
      {"s-curve", Curve({{0, 0}, {80, 0}, {-20, 60}, {60, 60}}, false)},
      {"cusp", Curve({{0, 0}, {100, 100}, {0, 100}, {100, 0}}, false)},
      {"closed curve", Curve({{0, 0}, {50, -30}, {80, 40}, {0, 60}}, true)},
  };
  for (const Case& c : cases) {
    const double expected = FineLength(*c.contour);
    EXPECT_NEAR(c.contour->GetLength(), expected, expected * 2e-3) << c.name;
    // The flattened polyline encloses what the curve does (closed by its chord when open).
    std::vector<FloatPoint> flat;
    for (const TPointAttributes& p : c.contour->GetFlattenedPoints()) flat.push_back({p.x, p.y});
    const double area = FineArea(*c.contour);
    EXPECT_NEAR(PolygonArea(flat), area, std::fabs(area) * 5e-3 + 1e-2) << c.name;
  }
}

TEST(CContourMeasure, DegenerateContoursMeasureZeroNotNaN) {
  P<CContour> cases[] = {NewContour(0, 0), Polygon({{5, 5}}, false),
                         Polygon({{5, 5}, {5, 5}, {5, 5}}, true),
                         Curve({{5, 5}, {5, 5}, {5, 5}, {5, 5}}, false)};
  for (const P<CContour>& contour : cases) {
    EXPECT_EQ(contour->GetLength(), 0.0);
    float t = -1;
    FloatPoint nearest;
    const int32_t hit = contour->HitTestSegments({5, 5}, 1, -2, &t, &nearest);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_TRUE(std::isfinite(nearest.x) && std::isfinite(nearest.y));
    if (contour->GetPointCount() >= 2) EXPECT_EQ(hit, 0);
    FloatRect bounds;
    contour->GetBounds(nullptr, bounds);
    EXPECT_FALSE(std::isnan(bounds.left) || std::isnan(bounds.bottom));
  }
  // A zero-length segment between real ones adds nothing.
  P<CContour> withStop = Polygon({{0, 0}, {10, 0}, {10, 0}, {10, 5}}, false);
  EXPECT_DOUBLE_EQ(withStop->GetLength(), 15.0);
}

TEST(CContourMeasure, HitTestSegmentsFindsTheNearest) {
  // Two parallel sides of a square, the point between them.
  P<CContour> square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  float t = 0;
  FloatPoint nearest;
  EXPECT_EQ(square->HitTestSegments({4, 1}, 1, -3, &t, &nearest), 0);
  EXPECT_NEAR(t, 0.4, 1e-3);
  EXPECT_EQ(nearest, (FloatPoint{4, 0}));
  EXPECT_EQ(square->HitTestSegments({4, 9}, 1, -3, &t, nullptr), 2);
  // Equal distances: the first segment.
  EXPECT_EQ(square->HitTestSegments({5, 5}, 1, -6, nullptr, nullptr), 0);
  // Out of reach.
  EXPECT_EQ(square->HitTestSegments({5, 5}, 1, -3, &t, &nearest), -1);
  EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(nearest, (FloatPoint{5, 5}));

  // A list answers its first contour with a hit, not its nearest one.
  P<CContourList> list = NewContourList(nullptr);
  list->AddContour(Polygon({{0, 0}, {100, 0}}, false));
  list->AddContour(Polygon({{0, 2}, {100, 2}}, false));
  int32_t contourIndex = -1;
  EXPECT_EQ(list->HitTestSegments({50, 1.9f}, 1, -3, nullptr, nullptr, &contourIndex), 0);
  EXPECT_EQ(contourIndex, 0);
}

TEST(CContourMeasure, HitTestPointsByFlags) {
  // Point 1 at (10, 0) has its succ out at (10.5, 0).
  P<CContour> open = NewContour(0, 0);
  open->MoveTo({0, 0});
  open->LineTo({10, 0});
  open->CurveTo({10.5f, 0}, {20, 5}, {20, 10});
  open->SetPointsSelected(2, 1, true);
  struct Case {
    FloatPoint where;
    uint32_t flags;
    int32_t index;
    uint32_t part;
  } cases[] = {
      // Without the anchors-first pass the handle, nearer than 1, ends the search.
      {{10.3f, 0}, 0, 1, kPointPartSucc},
      {{10.3f, 0}, kHitTestAnchorsFirst, 1, kPointPartWhole},
      {{10.3f, 0}, kHitTestNoHandles, 1, kPointPartWhole},
      {{10, 2}, kHitTestSelectedAnchors | kHitTestNoHandles, -1, 0},
      {{20, 9}, kHitTestSelectedAnchors | kHitTestNoHandles, 2, kPointPartWhole},
      // A retracted handle is found before its anchor at the same distance.
      {{20, 9}, kHitTestSelectedAnchors, 2, kPointPartSucc},
      {{10, 0}, kHitTestOpenEnds | kHitTestNoHandles, -1, 0},
      {{0, 2}, kHitTestOpenEnds | kHitTestAnchorsFirst, 0, kPointPartWhole},
      {{40, 40}, 0, -1, 0},
  };
  for (const Case& c : cases) {
    uint32_t part = 99;
    EXPECT_EQ(open->HitTestPoints(c.where, c.flags, 1, -3, &part), c.index) << c.flags;
    EXPECT_EQ(part, c.part) << c.flags;
  }
  P<CContour> closed = Polygon({{0, 0}, {10, 0}, {10, 10}}, true);
  EXPECT_EQ(closed->HitTestPoints({0, 0}, kHitTestOpenEnds, 1, -3, nullptr), -1);
  EXPECT_EQ(closed->HitTestPoints({0, 0}, 0, 1, -3, nullptr), 0);
}

TEST(CContourMeasure, SegmentRecordsAndSelection) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {10, 10}}, true);
  contour->SetPointDynamicInfo(2, 1, std::array{Velocity(70)}.data(), nullptr,
                               GetContourDirtyRectIgnorer(), nullptr);
  float coordinates[8];
  TPointDynamicInfo dynamics[kMaxDynamicInfoCount + 1];
  uint16_t endSeed = 1;
  // The closing segment ends on the first point.
  EXPECT_EQ(contour->GetSegment(2, coordinates, dynamics, nullptr, nullptr, nullptr, &endSeed), 2);
  EXPECT_EQ(coordinates[0], 10);
  EXPECT_EQ(coordinates[1], 10);
  EXPECT_EQ(coordinates[6], 0);
  EXPECT_EQ(dynamics[0], Velocity(70));
  EXPECT_EQ(dynamics[1], kDefaultDynamicInfo);
  EXPECT_EQ(endSeed, contour->GetNodes()[0]->GetRandomSeed());

  const TBezierPoint* pair[2] = {};
  EXPECT_TRUE(contour->GetSegmentPoints(3, pair));
  EXPECT_EQ(pair[0]->anchor, (FloatPoint{10, 10}));
  EXPECT_FALSE(contour->GetSegmentPoints(0, pair));
  EXPECT_FALSE(contour->GetSegmentPoints(4, pair));

  P<CContourList> list = NewContourList(nullptr);
  list->AddContour(contour);
  list->AddContour(Polygon({{0, 0}, {5, 0}, {9, 0}}, false));
  int32_t index = -1, selected = -1, other = -1;
  list->GetContour(1)->SetPointsSelected(2, 1, true);
  EXPECT_TRUE(list->GetSingleSelectedEnd(index, selected, other));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(other, 0);
  list->GetContour(0)->SetPointsSelected(0, 1, true);
  EXPECT_EQ(list->GetSelectedPointCount(), 2);
  EXPECT_FALSE(list->GetSingleSelectedEnd(index, selected, other));
}

TEST(CContourMeasure, FlattenedPointsOfSeveralContoursAreFramedByTheOrigin) {
  P<CContourList> list = NewContourList(nullptr);
  EXPECT_TRUE(list->GetFlattenedPoints().empty());
  list->AddContour(Polygon({{1, 1}, {2, 1}, {2, 2}}, true));
  const size_t single = list->GetFlattenedPoints().size();
  EXPECT_EQ(single, list->GetContour(0)->GetFlattenedPoints().size());

  list->AddContour(Polygon({{5, 5}, {6, 5}, {6, 6}}, true));
  const std::vector<TPointAttributes> points = list->GetFlattenedPoints();
  const TPointAttributes zero{0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(points.size(), 2 * (single + 3));
  EXPECT_EQ(points.front(), zero);
  EXPECT_EQ(points[single + 2], zero);
  EXPECT_EQ(points[single + 3], zero);
  EXPECT_EQ(points.back(), zero);
  EXPECT_EQ(points[1].x, points[single + 1].x);  // each ring closes on its first point
}

}  // namespace
