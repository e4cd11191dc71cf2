#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "document/contours/CContour.h"
#include "tests/document/contours/ContourTestSupport.h"

namespace {

using namespace contour_test;

// A closed square of four points with one curved side (points 1 -> 2).
P<CContour> CurvedSquare() {
  P<CContour> contour = NewContour(0, 0);
  contour->MoveTo({0, 0});
  contour->LineTo({100, 0});
  contour->CurveTo({130, 30}, {130, 70}, {100, 100});
  contour->LineTo({0, 100});
  contour->SetClosed(true, false);
  return contour;
}

TEST(CContourEditing, SplitSegmentPlacesTheNewPoint) {
  struct Case {
    double t;
    FloatPoint expected;
  } cases[] = {{0.0, {100, 0}},
               {1.0, {100, 100}},
               {0.5, {122.5f, 50}},
               {std::numeric_limits<double>::quiet_NaN(), {100, 0}},
               {7.0, {100, 100}}};
  for (const Case& c : cases) {
    P<CContour> contour = CurvedSquare();
    FloatRect before;
    contour->GetBounds(nullptr, before);
    EXPECT_EQ(contour->SplitSegment(1, c.t), 2) << c.t;
    ASSERT_EQ(contour->GetPointCount(), 5);
    EXPECT_NEAR(Record(*contour, 2).anchor.x, c.expected.x, 1e-3) << c.t;
    EXPECT_NEAR(Record(*contour, 2).anchor.y, c.expected.y, 1e-3) << c.t;
    // The curve itself is unchanged.
    FloatRect after;
    contour->GetBounds(nullptr, after);
    EXPECT_NEAR(after.right, before.right, 1e-3) << c.t;
  }
}

TEST(CContourEditing, SplitSegmentAtTheEnds) {
  // The closing segment of a closed contour puts the new point at the end.
  P<CContour> closed = CurvedSquare();
  EXPECT_EQ(closed->SplitSegment(3, 0.5), 4);
  EXPECT_EQ(Record(*closed, 4).anchor, (FloatPoint{0, 50}));
  EXPECT_EQ(Record(*closed, 0).anchor, (FloatPoint{0, 0}));

  // The last point of an open contour starts no segment.
  P<CContour> open = Polygon({{0, 0}, {10, 0}}, false);
  EXPECT_THROW(open->SplitSegment(1, 0.5), std::out_of_range);
  P<CContour> first, second;
  EXPECT_THROW(open->SplitContour(1, 0.5, first, second), std::out_of_range);
  EXPECT_EQ(open->GetPointCount(), 2);
}

TEST(CContourEditing, SplitContourClosedGivesOneOpenRing) {
  P<CContour> contour = CurvedSquare();
  P<CContour> first, second;
  contour->SplitContour(1, 0.5, first, second);
  EXPECT_EQ(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsClosed());
  ASSERT_EQ(second->GetPointCount(), 6);
  EXPECT_EQ(Record(*second, 0).anchor, Record(*second, 5).anchor);
  EXPECT_NEAR(Record(*second, 0).anchor.x, 122.5, 1e-3);
  // The source is untouched.
  EXPECT_EQ(contour->GetPointCount(), 4);
  EXPECT_TRUE(contour->IsClosed());
}

TEST(CContourEditing, SplitContourOpenSharesTheCutPoint) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false);
  P<CContour> first, second;
  contour->SplitContour(1, 0.5, first, second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Anchors(*first), (std::vector<FloatPoint>{{0, 0}, {10, 0}, {15, 0}}));
  EXPECT_EQ(Anchors(*second), (std::vector<FloatPoint>{{15, 0}, {20, 0}, {30, 0}}));

  // t = 0 cuts at the segment's start point, without a new point.
  contour->SplitContour(1, 0.0, first, second);
  EXPECT_EQ(Anchors(*first), (std::vector<FloatPoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(Anchors(*second), (std::vector<FloatPoint>{{10, 0}, {20, 0}, {30, 0}}));
}

TEST(CContourEditing, ReplacePointsKeepsTheNeighbouringSegments) {
  // Open contour with handles on both sides of the run being replaced.
  P<CContour> contour = NewContour(0, 0);
  contour->MoveTo({0, 0});
  contour->CurveTo({10, -10}, {20, -10}, {30, 0});
  contour->CurveTo({40, 10}, {50, 10}, {60, 0});
  contour->LineTo({90, 0});
  contour->SetPointDynamicInfo(2, 1, std::array{Velocity(77)}.data(), nullptr,
                               GetContourDirtyRectIgnorer(), nullptr);
  P<CContour> other = Polygon({{30, 50}, {60, 50}}, false);

  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  contour->ReplacePoints(1, 2, other.get(), 0, 2, &calculator, &rect);

  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{0, 0}, {30, 50}, {60, 50}, {90, 0}}));
  // The first new point keeps the incoming handle, the last the outgoing one and its dynamics.
  EXPECT_EQ(Record(*contour, 1).pred, (FloatPoint{20, -10}));
  EXPECT_EQ(Record(*contour, 2).succ, (FloatPoint{60, 0}));
  EXPECT_EQ(contour->GetNodes()[2]->GetFirstDynamicInfo(), Velocity(77));
  // The report covers the new points and the old ones.
  ASSERT_EQ(calculator.calls.size(), 1u);
  EXPECT_EQ(calculator.calls[0], (std::pair<int32_t, int32_t>{1, 4}));
  EXPECT_LE(rect.left, 20);
  EXPECT_LE(rect.top, -10);
  EXPECT_GE(rect.bottom, 50);
  EXPECT_GE(rect.right, 60);
}

TEST(CContourEditing, ReplacePointsWrapsOnClosedContours) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  P<CContour> other = Polygon({{-5, -5}}, false);
  RecordingCalculator calculator;
  FloatRect rect = FloatRect::EmptyBounds();
  contour->ReplacePoints(3, 2, other.get(), 0, 1, &calculator, &rect);
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{10, 0}, {10, 10}, {-5, -5}}));
  EXPECT_TRUE(contour->IsClosed());
  // The report wraps past the end: the new point and both old ones, (0, 10) and (0, 0).
  ASSERT_EQ(calculator.calls.size(), 1u);
  EXPECT_EQ(calculator.calls[0], (std::pair<int32_t, int32_t>{3, 3}));
  EXPECT_LE(rect.left, -5);
  EXPECT_LE(rect.top, -5);
  EXPECT_GE(rect.bottom, 10);

  // Replacing the whole contour takes the other's points as they are.
  P<CContour> whole = Polygon({{0, 0}, {10, 0}}, false);
  whole->ReplacePoints(0, 2, other.get(), 0, 1, nullptr, nullptr);
  EXPECT_EQ(Anchors(*whole), (std::vector<FloatPoint>{{-5, -5}}));
}

TEST(CContourEditing, ReplacePointsRefusesUnusableIndices) {
  P<CContour> contour = Polygon({{0, 0}, {10, 0}}, false);
  P<CContour> other = Polygon({{5, 5}}, false);
  ExpectCode([&] { contour->ReplacePoints(2, 1, other.get(), 0, 1, nullptr, nullptr); },
             kEBadParam);
  ExpectCode([&] { contour->ReplacePoints(0, 1, other.get(), 3, 1, nullptr, nullptr); },
             kEBadParam);
  EXPECT_EQ(Anchors(*contour), (std::vector<FloatPoint>{{0, 0}, {10, 0}}));
}

TEST(CContourEditing, Degeneracy) {
  P<CContour> curved = NewContour(0, 0);
  curved->MoveTo({0, 0});
  curved->CurveTo({5, 5}, {5, 5}, {0, 0});
  struct Case {
    P<CContour> contour;
    bool degenerate;
  } cases[] = {{NewContour(0, 0), true},
               {Polygon({{1, 1}}, false), true},
               {Polygon({{1, 1}, {1, 1}}, false), true},
               {Polygon({{1, 1}, {2, 1}}, false), false},
               {curved, false},
               {Polygon({{1, 1}, {1, 1}, {1, 1}}, false), false}};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].contour->IsDegenerate(), cases[i].degenerate) << i;
}

TEST(CContourEditing, ConvertToPolygonFlattensAndRemapsIndices) {
  P<CContour> plain = Polygon({{0, 0}, {10, 0}, {10, 10}}, true);
  ASSERT_TRUE(plain->AreAllPointsPlain());
  int32_t untouched = 2;
  plain->ConvertToPolygon(true, &untouched, nullptr);
  EXPECT_EQ(plain->GetPointCount(), 3);
  EXPECT_EQ(untouched, 2);

  P<CContour> contour = CurvedSquare();
  ASSERT_FALSE(contour->AreAllPointsPlain());
  const std::vector<TPointAttributes> flat = contour->GetFlattenedPoints();
  int32_t a = 2;
  int32_t b = 3;
  contour->ConvertToPolygon(true, &a, &b);
  EXPECT_TRUE(contour->AreAllPointsPlain());
  EXPECT_TRUE(contour->IsClosed());
  ASSERT_EQ(contour->GetPointCount(), static_cast<int32_t>(flat.size()));
  ASSERT_GT(contour->GetPointCount(), 5);
  // The original points keep their positions and marks; the points between are unmarked.
  EXPECT_EQ(Record(*contour, a).anchor, (FloatPoint{100, 100}));
  EXPECT_EQ(Record(*contour, b).anchor, (FloatPoint{0, 100}));
  EXPECT_TRUE(contour->GetNodes()[a]->IsNodeMarked());
  EXPECT_FALSE(contour->GetNodes()[a - 1]->IsNodeMarked());
}

}  // namespace
