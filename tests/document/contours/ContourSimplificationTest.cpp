#include "document/contours/ContourSimplification.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/geometry/PlaneGeometry.h"
#include "base/CKpDict.h"
#include "document/contours/CContour.h"
#include "document/contours/CContourList.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

P<CContour> SampledCircle(int count, double radius) {
  P<CContour> circle = NewContour(count, 0);
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * M_PI * i / count;
    circle->MoveTo({static_cast<float>(radius * std::cos(angle)),
                    static_cast<float>(radius * std::sin(angle))});
  }
  circle->SetClosed(true, false);
  return circle;
}

// The farthest any point of `from` lies from the flattened polyline of `to`.
double FarthestDistance(const CContour& from, const CContour& to) {
  const std::vector<TPointAttributes> line = to.GetFlattenedPoints();
  double farthest = 0;
  for (const FloatPoint& p : Anchors(from)) {
    double nearest = 1e30;
    for (size_t i = 1; i < line.size(); ++i)
      nearest = std::min(nearest, DistancePointToSegment({line[i - 1].x, line[i - 1].y},
                                                         {line[i].x, line[i].y}, p));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

P<CContour> Simplified(const CContour& contour, double tolerance, double angle,
                       bool keepOriginals = false) {
  SimplifyContourArgs args;
  args.contour = &contour;
  args.tolerance = tolerance;
  args.cornerAngle = angle;
  args.keepOriginals = keepOriginals;
  return SimplifyContour(args);
}

TEST(ContourSimplification, SampledCircleStaysWithinTolerance) {
  P<CContour> circle = SampledCircle(240, 100);
  P<CContour> result = Simplified(*circle, 1.0, 60);
  EXPECT_LE(result->GetPointCount(), 12);
  EXPECT_GE(result->GetPointCount(), 3);
  // Within the tolerance, plus the flattening's own error.
  EXPECT_LE(FarthestDistance(*circle, *result), 1.25);
  EXPECT_EQ(circle->GetPointCount(), 240);  // the input stands
}

TEST(ContourSimplification, SquareKeepsItsCornersAsLines) {
  P<CContour> square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  P<CContour> result = Simplified(*square, 1.0, 60);
  EXPECT_FALSE(result->IsClosed());
  EXPECT_EQ(Anchors(*result),
            (std::vector<FloatPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  for (int32_t i = 0; i < result->GetPointCount(); ++i) {
    EXPECT_EQ(Record(*result, i).pred, Record(*result, i).anchor) << i;
    EXPECT_EQ(Record(*result, i).succ, Record(*result, i).anchor) << i;
  }
}

TEST(ContourSimplification, FewOrRepeatedPointsGiveASoundContour) {
  struct Case {
    const char* name;
    P<CContour> contour;
    FloatPoint first, last;
  } cases[] = {
      {"one point", Polygon({{3, 4}}, false), {3, 4}, {3, 4}},
      {"two points", Polygon({{0, 0}, {10, 0}}, false), {0, 0}, {10, 0}},
      {"all at one place", Polygon({{5, 5}, {5, 5}, {5, 5}, {5, 5}}, false), {5, 5}, {5, 5}},
      {"closed at one place", Polygon({{5, 5}, {5, 5}, {5, 5}}, true), {5, 5}, {5, 5}},
      {"repeated points",
       Polygon({{0, 0}, {10, 0}, {10, 0}, {20, 0}, {20, 0}, {20, 0}, {20, 10}}, false),
       {0, 0},
       {20, 10}},
      {"repeated start", Polygon({{0, 0}, {0, 0}, {0, 0}, {30, 0}, {30, 30}}, false), {0, 0},
       {30, 30}},
  };
  for (const Case& c : cases) {
    for (double tolerance : {0.0, 1.0, 50.0}) {
      P<CContour> result = Simplified(*c.contour, tolerance, 60);
      ASSERT_GE(result->GetPointCount(), 1) << c.name;
      for (int32_t i = 0; i < result->GetPointCount(); ++i) {
        const TBezierPoint p = Record(*result, i);
        for (float v : {p.pred.x, p.pred.y, p.anchor.x, p.anchor.y, p.succ.x, p.succ.y})
          EXPECT_TRUE(std::isfinite(v)) << c.name << " point " << i;
      }
      EXPECT_EQ(Record(*result, 0).anchor, c.first) << c.name;
      EXPECT_EQ(Record(*result, result->GetPointCount() - 1).anchor, c.last) << c.name;
      EXPECT_FALSE(std::isnan(result->GetLength())) << c.name;
    }
  }
}

TEST(ContourSimplification, LoopFittedFromItsOnlyCornerStaysACurve) {
  // A teardrop sampled densely: its tip is the only corner, so the whole outline is one span
  // that starts and ends at the tip. Its one segment has coinciding ends but real handles.
  P<CContour> drop = NewContour(0, 0);
  for (int i = 0; i < 40; ++i) {
    const double t = i / 40.0;
    const double u = 1 - t;
    drop->MoveTo({static_cast<float>(180 * u * t * (u - t)), static_cast<float>(270 * u * t)});
  }
  drop->SetClosed(true, false);
  P<CContour> result = Simplified(*drop, 1.0, 60);
  ASSERT_GE(result->GetPointCount(), 2);
  EXPECT_NEAR(result->GetLength(), drop->GetLength(), drop->GetLength() * 0.02);
  EXPECT_LE(FarthestDistance(*drop, *result), 1.25);
}

TEST(ContourSimplification, KeptOriginalsBecomeSamples) {
  P<CContour> arc = NewContour(0, 0);
  for (int i = 0; i <= 20; ++i) {
    const double angle = M_PI / 2 * i / 20;
    arc->MoveTo({static_cast<float>(50 * std::cos(angle)), static_cast<float>(50 * std::sin(angle))});
  }
  P<CContour> result = Simplified(*arc, 1.0, 60, true);
  ASSERT_GE(result->GetPointCount(), 2);
  int32_t samples = 0;
  for (int32_t i = 0; i + 1 < result->GetPointCount(); ++i)
    samples += result->GetNodes()[static_cast<size_t>(i)]->GetRealPointCount();
  EXPECT_EQ(samples, 20);  // every input point but the last, once
  EXPECT_EQ(result->GetNodes().back()->GetRealPointCount(), 1);
}

}  // namespace

namespace {

using namespace contour_test;

TEST(ContourRefitting, FitKeepsTheLengthWithFewerPoints) {
  P<CContour> circle = SampledCircle(360, 80);
  P<CContour> fit = circle->SimplifyToFit(7, 0, 0x7FFFFFFF, false);
  EXPECT_LT(fit->GetPointCount(), 30);
  EXPECT_NEAR(fit->GetLength() / circle->GetLength(), 1.0, 0.05);

  // A path refits its contours in place: holders of them see the new points.
  P<CContourList> path = NewContourList(nullptr);
  path->AddContour(circle);
  path->Simplify(false);
  EXPECT_EQ(path->GetContour(0), circle);
  EXPECT_EQ(circle->GetPointCount(), fit->GetPointCount());
  EXPECT_TRUE(circle->IsClosed());
}

TEST(ContourRefitting, ZeroLengthContourStillGetsAFit) {
  P<CContour> dot = Polygon({{4, 4}, {4, 4}, {4, 4}}, false);
  P<CContour> fit = dot->SimplifyToFit(0, 0, 0x7FFFFFFF, false);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(Record(*fit, 0).anchor, (FloatPoint{4, 4}));
}

TEST(ContourRefitting, InconsistentSettingsFallBackTogether) {
  P<CContour> circle = SampledCircle(120, 50);
  const int32_t byDefault = circle->SimplifyToFit(0, 0, 0x7FFFFFFF, false)->GetPointCount();
  // A positive step: the starting tolerance given beside it must not be used either.
  P<CKpDict> preferences = NewDict();
  preferences->SetDouble(u"BezFitTolerance2", 0.02);
  preferences->SetDouble(u"BezFitExtraTightToleranceStep", 0.5);
  preferences->SetDouble(u"BezFitMaxPctLenDiff", 0.0001);
  StDocumentPreferences given(preferences.get(), nullptr);
  EXPECT_EQ(circle->SimplifyToFit(0, 0, 0x7FFFFFFF, false)->GetPointCount(), byDefault);
}

}  // namespace

namespace {

using namespace contour_test;

TEST(ContourSimplification, RepeatedPointsWithStrokeDynamicsGiveASoundContour) {
  // Every point carries four entries, so even its zero-length segments are cut into pieces and
  // the points pile up at one place.
  const TPointDynamicInfo entries[4] = {Velocity(10), Velocity(20), Velocity(30), Velocity(40)};
  for (bool closed : {false, true}) {
    P<CContour> pile = Polygon({{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}, closed);
    P<CContour> ending = Polygon({{0, 0}, {0, 0}, {0, 0}, {20, 0}, {20, 0}, {20, 0}}, closed);
    for (const P<CContour>& contour : {pile, ending}) {
      for (int32_t i = 0; i < contour->GetPointCount(); ++i)
        contour->SetPointDynamicInfo(i, 4, entries, nullptr, GetContourDirtyRectIgnorer(), nullptr);
      for (bool keep : {false, true}) {
        P<CContour> result = Simplified(*contour, 1.0, 60, keep);
        ASSERT_GE(result->GetPointCount(), 1);
        EXPECT_LE(result->GetPointCount(), contour->GetPointCount() + 1);
        for (int32_t i = 0; i < result->GetPointCount(); ++i) {
          const TBezierPoint p = Record(*result, i);
          for (float v : {p.pred.x, p.pred.y, p.anchor.x, p.anchor.y, p.succ.x, p.succ.y})
            EXPECT_TRUE(std::isfinite(v)) << closed << " point " << i;
        }
        EXPECT_EQ(Record(*result, 0).anchor, Record(*contour, 0).anchor);
        EXPECT_TRUE(std::isfinite(result->GetLength()));
      }
    }
  }
}

}  // namespace
