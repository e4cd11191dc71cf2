#include "base/geometry/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TEST(PlaneGeometry, VectorAngleDegrees) {
  const struct {
    int32_t x, y;
    int16_t degrees;
  } cases[] = {
      {1, 1, 45},       {-1, 0, 180},   {0, -5, -90},          {1, -1, 315},
      {0, 0, 0},        {0, 7, 90},     {-100000, 1, 180},     {-1, 1, 135},
      {-1, -1, 225},    {3, 0, 0},      {INT32_MIN, -1, 180},  {INT32_MAX, INT32_MAX, 45},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VectorAngleDegrees(c.x, c.y), c.degrees) << c.x << "," << c.y;
}

// The arctangent table agrees with the true direction all around the circle to a degree.
TEST(PlaneGeometry, VectorAngleDegreesFollowsTheTrueAngle) {
  for (int tenth = 1; tenth < 3600; ++tenth) {
    if (tenth % 900 == 0) continue;  // on the axes the answers are fixed
    const double radians = tenth / 10.0 * std::numbers::pi / 180.0;
    const int32_t x = static_cast<int32_t>(std::lround(20000 * std::cos(radians)));
    const int32_t y = static_cast<int32_t>(std::lround(20000 * std::sin(radians)));
    double truth = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                   std::numbers::pi;
    if (truth < 0) truth += 360;
    EXPECT_NEAR(VectorAngleDegrees(x, y), truth, 1.0) << tenth / 10.0;
  }
}

TEST(PlaneGeometry, VectorAngleDegreesFromReal) {
  EXPECT_EQ(VectorAngleDegreesFromReal(0.5, 0.5), 45);      // doubled up to 1024
  EXPECT_EQ(VectorAngleDegreesFromReal(0.00001, 1), 90);    // no doubling: rounds to (0, 1)
  EXPECT_EQ(VectorAngleDegreesFromReal(-0.0003, -0.0003), 225);
  EXPECT_EQ(VectorAngleDegreesFromReal(1e12, 1e12), 45);
  // One component beyond the integers, the other small: still a direction, not overflow.
  EXPECT_EQ(VectorAngleDegreesFromReal(1e12, 1), 0);
  EXPECT_EQ(VectorAngleDegreesFromReal(-1, 3e15), 90);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(VectorAngleDegreesFromReal(inf, inf)));
  EXPECT_TRUE(std::isnan(VectorAngleDegreesFromReal(std::nan(""), 1)));
}

TEST(PlaneGeometry, SolveQuadratic) {
  double roots[2];
  ASSERT_EQ(SolveQuadratic(1, -3, 2, roots), 2);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_DOUBLE_EQ(roots[1], 1);
  ASSERT_EQ(SolveQuadratic(1, 3, 2, roots), 2);  // h < 0 branch
  EXPECT_DOUBLE_EQ(roots[0], -2);
  EXPECT_DOUBLE_EQ(roots[1], -1);
  ASSERT_EQ(SolveQuadratic(0, 2, -4, roots), 1);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_EQ(SolveQuadratic(1, 0, 1, roots), 0);
  EXPECT_EQ(SolveQuadratic(0, 0, 5, roots), 0);
  ASSERT_EQ(SolveQuadratic(1, 0, 0, roots), 1);
  EXPECT_EQ(roots[0], 0);
  ASSERT_EQ(SolveQuadratic(2, 0, -8, roots), 2);
  EXPECT_DOUBLE_EQ(roots[0], 2);
  EXPECT_DOUBLE_EQ(roots[1], -2);
  // Stable form: the small root of a badly scaled equation keeps its digits.
  ASSERT_EQ(SolveQuadratic(1, -1e8, 1, roots), 2);
  EXPECT_DOUBLE_EQ(roots[1], 1e-8);
  // Squares that overflow give no NaN roots.
  EXPECT_EQ(SolveQuadratic(1e300, 1e300, 1e300, roots), 0);
}

TEST(PlaneGeometry, AngleDegrees) {
  const struct {
    double x, y, degrees;
  } cases[] = {{1, 0, 0},     {0, 0, 0},   {-3, 0, 180}, {0, 2, 90},
               {0, -2, -90},  {1, 1, 45},  {-1, -1, -135}, {-1, 1e-9, 180}};
  for (const auto& c : cases) EXPECT_NEAR(AngleDegrees(c.x, c.y), c.degrees, 1e-4) << c.x << "," << c.y;
}

TEST(PlaneGeometry, DistancePointToSegment) {
  const FloatPoint p0{0, 0}, p1{10, 0};
  FloatPoint nearest{-1, -1};
  EXPECT_DOUBLE_EQ(DistancePointToSegment(p0, p1, {5, 3}, &nearest), 3);
  EXPECT_EQ(nearest, (FloatPoint{5, 0}));
  EXPECT_DOUBLE_EQ(DistancePointToSegment(p0, p1, {13, 4}, &nearest), 5);  // beyond p1
  EXPECT_EQ(nearest, p1);
  EXPECT_DOUBLE_EQ(DistancePointToSegment(p0, p1, {-3, -4}, &nearest), 5);  // behind p0
  EXPECT_EQ(nearest, p0);
  EXPECT_DOUBLE_EQ(DistancePointToSegment(p0, p0, {3, 4}, &nearest), 5);  // ends coincide
  EXPECT_EQ(nearest, p0);
  EXPECT_DOUBLE_EQ(DistancePointToSegment(p0, p1, {5, -2}), 2);  // no out point asked for
}

TEST(PlaneGeometry, DistancePointToLine) {
  FloatPoint foot;
  EXPECT_DOUBLE_EQ(DistancePointToLine({0, 0}, {10, 10}, {20, 0}, &foot), std::sqrt(200.0));
  EXPECT_EQ(foot, (FloatPoint{10, 10}));
  // Beyond the points the infinite line still counts.
  EXPECT_DOUBLE_EQ(DistancePointToLine({0, 0}, {1, 0}, {50, -7}, &foot), 7);
  EXPECT_EQ(foot, (FloatPoint{50, 0}));
  // Coincident points: no NaN, the distance to the point.
  const double d = DistancePointToLine({2, 2}, {2, 2}, {5, 6}, &foot);
  EXPECT_DOUBLE_EQ(d, 5);
  EXPECT_EQ(foot, (FloatPoint{2, 2}));
}

TEST(PlaneGeometry, ProjectionLength) {
  EXPECT_DOUBLE_EQ(ProjectionLength(1, {3, 4}, {2, 0}), 3);
  EXPECT_DOUBLE_EQ(ProjectionLength(2, {3, 4}, {0, -5}), -4);
  EXPECT_EQ(ProjectionLength(0, {3, 4}, {2, 0}), 0);
  EXPECT_EQ(ProjectionLength(1, {3, 4}, {0, 0}), 0);
}

TEST(PlaneGeometry, IsPointNearLineAndSegment) {
  const FloatPoint p0{0, 0}, p1{100, 0};
  // 0.1 percent of a 100-unit chord is 0.1 units.
  EXPECT_TRUE(IsPointNearLine(p0, p1, {50, 0.09f}, 0.1));
  EXPECT_FALSE(IsPointNearLine(p0, p1, {50, 0.11f}, 0.1));
  EXPECT_TRUE(IsPointNearLine(p0, p1, {150, 0}, 0.1));  // the line, not the segment
  EXPECT_FALSE(IsPointNearLine(p0, p1, p1, 1000));      // on an end: never
  EXPECT_FALSE(IsPointNearLine(p0, p1, p0, 1000));
  EXPECT_FALSE(IsPointNearLine(p0, p0, {1, 1}, 1000));  // no line

  EXPECT_TRUE(IsPointNearSegment(p1, p0, {50, 0}, 0.1));  // either order of the ends
  EXPECT_FALSE(IsPointNearSegment(p0, p1, {150, 0}, 0.1));
  EXPECT_FALSE(IsPointNearSegment(p0, p1, {50, 0.05f}, 0.1));  // outside the flat box in y
  EXPECT_TRUE(IsPointNearSegment({0, 0}, {100, 100}, {50, 50.05f}, 0.1));
}

TEST(PlaneGeometry, SnapPointToLineAlongAxis) {
  FloatPoint out{-1, -1};
  EXPECT_EQ(SnapPointToLineAlongAxis({0, 0}, {10, 20}, {3, 100}, out, true, true), 1);
  EXPECT_EQ(out, (FloatPoint{3, 6}));  // along x wins when both are set
  EXPECT_EQ(SnapPointToLineAlongAxis({0, 0}, {10, 20}, {100, 4}, out, false, true), 1);
  EXPECT_EQ(out, (FloatPoint{2, 4}));
  EXPECT_EQ(SnapPointToLineAlongAxis({5, 0}, {5, 20}, {3, 7}, out, true, false), 0);
  EXPECT_EQ(out, (FloatPoint{3, 7}));
  EXPECT_EQ(SnapPointToLineAlongAxis({0, 5}, {20, 5}, {3, 7}, out, false, true), 0);
  EXPECT_EQ(out, (FloatPoint{3, 7}));
  out = {-1, -1};
  EXPECT_EQ(SnapPointToLineAlongAxis({0, 0}, {10, 20}, {3, 7}, out, false, false), 1);
  EXPECT_EQ(out, (FloatPoint{-1, -1}));
}

TEST(PlaneGeometry, SegmentsIntersect) {
  const struct {
    FloatPoint p0, p1, q0, q1;
    bool hit;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},     // crossing
      {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true},        // touching at an end
      {{0, 0}, {10, 0}, {5, 1}, {5, 5}, false},
      {{0, 0}, {10, 0}, {5, 0}, {20, 0}, true},       // collinear, overlapping
      {{0, 0}, {10, 0}, {11, 0}, {20, 0}, false},     // collinear, disjoint
      {{0, 0}, {10, 0}, {-5, 0}, {-1, 0}, false},     // collinear, behind
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}, true},      // collinear, sharing an end
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentsIntersect(c.p0, c.p1, c.q0, c.q1), c.hit)
        << c.p0.x << "," << c.p0.y << " " << c.q0.x << "," << c.q0.y;
    EXPECT_EQ(SegmentsIntersect(c.q0, c.q1, c.p0, c.p1), c.hit);
  }
}

TEST(PlaneGeometry, SegmentIntersectsRect) {
  const FloatRect r{0, 0, 10, 10};
  EXPECT_TRUE(SegmentIntersectsRect({2, 2}, {8, 8}, r));      // inside
  EXPECT_TRUE(SegmentIntersectsRect({0, 0}, {10, 10}, r));    // edges inclusive
  EXPECT_TRUE(SegmentIntersectsRect({-5, 5}, {15, 5}, r));    // through
  EXPECT_TRUE(SegmentIntersectsRect({5, 5}, {50, 50}, r));    // out of it
  EXPECT_FALSE(SegmentIntersectsRect({-5, -5}, {-1, 20}, r));
  EXPECT_FALSE(SegmentIntersectsRect({11, 0}, {20, 20}, r));
  // An inverted rectangle is never "inside", but its edges still count.
  EXPECT_FALSE(SegmentIntersectsRect({2, 2}, {3, 3}, FloatRect{10, 10, 0, 0}));
  EXPECT_TRUE(SegmentIntersectsRect({-5, 5}, {15, 5}, FloatRect{10, 10, 0, 0}));
}

TEST(PlaneGeometry, BezierSegmentNearPoint) {
  // An arch from (0, 0) to (100, 0) bulging up to y = -75 at its middle.
  const FloatPoint a0{0, 0}, c1{0, -100}, c2{100, -100}, a1{100, 0};
  EXPECT_TRUE(BezierSegmentNearPoint(a0, c1, c2, a1, {50, -75}, 1, 2));
  EXPECT_TRUE(BezierSegmentNearPoint(a0, c1, c2, a1, {50, -78}, 2, 8));  // radius / scale = 4
  EXPECT_FALSE(BezierSegmentNearPoint(a0, c1, c2, a1, {50, -78}, 4, 8));
  // Inside the control hull but far from the curve.
  EXPECT_FALSE(BezierSegmentNearPoint(a0, c1, c2, a1, {50, -20}, 1, 3));
  // Outside every box at once.
  EXPECT_FALSE(BezierSegmentNearPoint(a0, c1, c2, a1, {500, 500}, 1, 3));
  // A straight segment without handles.
  EXPECT_TRUE(BezierSegmentNearPoint({0, 0}, {0, 0}, {10, 0}, {10, 0}, {5, 0.5f}, 1, 1));
}

TEST(PlaneGeometry, ClipSegmentToRect) {
  const IntRect r{0, 0, 100, 100};
  // Wholly left: rejected, untouched.
  IntPoint p0{-20, 10}, p1{-5, 90};
  EXPECT_FALSE(ClipSegmentToRect(r, p0, p1));
  EXPECT_EQ(p0, (IntPoint{-20, 10}));
  EXPECT_EQ(p1, (IntPoint{-5, 90}));
  // Wholly inside: accepted, untouched.
  p0 = {10, 10};
  p1 = {90, 90};
  EXPECT_TRUE(ClipSegmentToRect(r, p0, p1));
  EXPECT_EQ(p0, (IntPoint{10, 10}));
  EXPECT_EQ(p1, (IntPoint{90, 90}));
  // Inside to outside: the inside end is kept as it was and stays p0.
  p0 = {50, 50};
  p1 = {150, 50};
  EXPECT_TRUE(ClipSegmentToRect(r, p0, p1));
  EXPECT_EQ(p0, (IntPoint{50, 50}));
  EXPECT_EQ(p1, (IntPoint{99, 50}));
  // Across the whole rectangle diagonally, both ends clipped onto edges (right and bottom
  // exclusive).
  p0 = {-50, -50};
  p1 = {150, 150};
  EXPECT_TRUE(ClipSegmentToRect(r, p0, p1));
  EXPECT_EQ(p0, (IntPoint{0, 0}));
  EXPECT_EQ(p1, (IntPoint{99, 99}));
  // Passing a corner outside.
  p0 = {-10, 50};
  p1 = {50, -10};
  EXPECT_FALSE(ClipSegmentToRect(IntRect{30, 30, 100, 100}, p0, p1));
  // A rectangle without area holds nothing.
  p0 = {0, 0};
  p1 = {10, 10};
  EXPECT_FALSE(ClipSegmentToRect(IntRect{5, 5, 5, 20}, p0, p1));
}

TEST(PlaneGeometry, ClipSegmentToCanvasLimitsHandlesExtremeCoordinates) {
  IntPoint p0{INT32_MIN, INT32_MIN}, p1{INT32_MAX, INT32_MAX};
  ASSERT_TRUE(ClipSegmentToCanvasLimits(p0, p1));
  for (const IntPoint& p : {p0, p1}) {
    EXPECT_GE(p.x, -32000);
    EXPECT_LT(p.x, 32000);
    EXPECT_NEAR(p.x, p.y, 1);  // still on the diagonal
  }
  p0 = {-40000, 5};
  p1 = {40000, 5};
  ASSERT_TRUE(ClipSegmentToCanvasLimits(p0, p1));
  EXPECT_EQ(p0, (IntPoint{-32000, 5}));
  EXPECT_EQ(p1, (IntPoint{31999, 5}));
}

TEST(PlaneGeometry, GrowRectToSize) {
  FloatRect out{-1, -1, -1, -1};
  GrowRectToSize({10, 10, 20, 30}, 30, 40, out);
  EXPECT_EQ(out, (FloatRect{0, 0, 30, 40}));
  GrowRectToSize({0.5f, 0, 3, 2}, 4, 2, out);  // 0.5 .. 3 grown to -0.25 .. 3.75, rounded outward
  EXPECT_EQ(out, (FloatRect{-1, 0, 4, 2}));
  out = {-1, -1, -1, -1};
  GrowRectToSize({0, 0, 50, 10}, 40, 40, out);  // too wide: nothing written
  EXPECT_EQ(out, (FloatRect{-1, -1, -1, -1}));
}

}  // namespace
