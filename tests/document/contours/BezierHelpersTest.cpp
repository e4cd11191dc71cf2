#include "document/contours/BezierHelpers.h"

#include <gtest/gtest.h>

#include "document/contours/BezierPoint.h"

namespace {

TEST(BezierHelpers, PointAtDistance) {
  const struct {
    double dx, dy, distance, bx, by;
    FloatPoint expected;
  } cases[] = {
      {0, 0, 7, 3, 4, {3, 4}},       // no direction: the base
      {0, 5, 2, 1, 1, {1, 3}},
      {3, 4, 10, 0, 0, {6, 8}},
      {-4, 3, 5, 1, 1, {-3, 4}},     // the larger component first
      {3, 4, -5, 0, 0, {-3, -4}},    // negative distance: the other side
      {1e-30, 1, 2, 0, 0, {0, 2}},   // a vanishing component stays finite
  };
  for (const auto& c : cases) {
    FloatPoint out{-99, -99};
    PointAtDistance(c.dx, c.dy, c.distance, c.bx, c.by, out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5) << c.dx << "," << c.dy;
    EXPECT_NEAR(out.y, c.expected.y, 1e-5) << c.dx << "," << c.dy;
  }
}

TEST(BezierHelpers, NormalizeAndLongerVector) {
  FloatPoint v{3, 4};
  EXPECT_DOUBLE_EQ(NormalizeVector(v), 5);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  FloatPoint zero{0, 0};
  EXPECT_EQ(NormalizeVector(zero), 0);
  EXPECT_EQ(zero, (FloatPoint{0, 0}));

  FloatPoint a{3, 4}, b{0, 5}, out;
  LongerVector(a, b, out);
  EXPECT_EQ(out, b);  // equal lengths give b
  LongerVector(FloatPoint{6, 0}, b, out);
  EXPECT_EQ(out, (FloatPoint{6, 0}));
  LongerVector(a, FloatPoint{1, 0}, a);  // output aliasing an input
  EXPECT_EQ(a, (FloatPoint{3, 4}));
}

TEST(BezierHelpers, IsFlatCurveAbsoluteTolerance) {
  const FloatPoint p0{0, 0}, c2{2, -0.004f}, p3{3, 0};
  EXPECT_TRUE(IsFlatCurve(p0, {1, 0.004f}, c2, p3, 0.01));   // k = 0.005
  EXPECT_FALSE(IsFlatCurve(p0, {1, 0.006f}, c2, p3, 0.01));
  EXPECT_TRUE(IsFlatCurve(p0, {1, 0.006f}, c2, p3, 0.1));    // k = 0.01
  EXPECT_FALSE(IsFlatCurve(p0, {1, 0}, {2, 0.02f}, p3, 0.1));  // the second control fails
  EXPECT_TRUE(IsFlatCurve(p0, {50, 50}, {-9, 4}, p0, 0));    // ends coincide: flat

  // The segment record and the record-pair forms are the same test.
  EXPECT_FALSE(IsFlatCurve(BezierSegment{p0, {1, 0.006f}, c2, p3}, 0.01));
  TBezierPoint first, second;
  InitBezierPointAt(first, p0);
  first.succ = {1, 0.004f};
  InitBezierPointAt(second, p3);
  second.pred = c2;
  EXPECT_TRUE(IsFlatCurve(first, second, 0.01));
  first.succ = {1, 0.006f};
  EXPECT_FALSE(IsFlatCurve(first, second, 0.01));
}

TEST(BezierHelpers, StraightCubicsAndRecordPairs) {
  EXPECT_TRUE(IsStraightCubic({{0, 0}, {0, 0}, {5, 5}, {5, 5}}));
  EXPECT_FALSE(IsStraightCubic({{0, 0}, {1, 0}, {5, 5}, {5, 5}}));
  EXPECT_TRUE(IsStraightCubic({{0, 0}, {5, 5}, {5, 5}, {5, 5}}));  // first control on the second
  EXPECT_FALSE(IsStraightCubic({{0, 0}, {0, 0}, {4, 5}, {5, 5}}));

  TBezierPoint first, second;
  InitBezierPointXY(first, 0, 0);
  InitBezierPointXY(second, 5, 5);
  EXPECT_TRUE(IsStraightRecordPair(first, second));
  first.succ = {5, 5};
  EXPECT_TRUE(IsStraightRecordPair(first, second));
  first.succ = {1, 0};
  EXPECT_FALSE(IsStraightRecordPair(first, second));
  first.succ = first.anchor;
  second.pred = {4, 5};
  EXPECT_FALSE(IsStraightRecordPair(first, second));
}

TEST(BezierHelpers, CubicToPowerBasisEvaluatesTheCurve) {
  const BezierSegment s{{0, 0}, {10, 30}, {40, -20}, {50, 10}};
  FloatPoint a3, a2, a1, a0;
  CubicToPowerBasis(s, a3, a2, a1, a0);
  EXPECT_EQ(a0, s.p0);
  EXPECT_EQ(a1, (FloatPoint{30, 90}));
  for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
    const double u = 1 - t;
    const double bx = u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x;
    const double by = u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y;
    EXPECT_NEAR(((a3.x * t + a2.x) * t + a1.x) * t + a0.x, bx, 1e-4) << t;
    EXPECT_NEAR(((a3.y * t + a2.y) * t + a1.y) * t + a0.y, by, 1e-4) << t;
  }
}

}  // namespace
