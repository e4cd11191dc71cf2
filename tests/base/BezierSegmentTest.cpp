#include "base/BezierSegment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/CKpMatrix.h"

namespace {

// Rises from (0,0) to a top of (2,3) at t = 1/2 and comes down to (4,0).
const BezierSegment kArch{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
const BezierSegment kStraight{{0, 0}, {0, 0}, {8, 4}, {8, 4}};  // controls on the end points

FloatPoint At(const BezierSegment& s, double t) {
  const double u = 1 - t;
  const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return {static_cast<float>(b0 * s.p0.x + b1 * s.p1.x + b2 * s.p2.x + b3 * s.p3.x),
          static_cast<float>(b0 * s.p0.y + b1 * s.p1.y + b2 * s.p2.y + b3 * s.p3.y)};
}

void ExpectNear(const FloatPoint& a, const FloatPoint& b, double tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

TEST(BezierSegment, SplitByDeCasteljau) {
  BezierSegment first, second;
  SplitBezierSegment(kArch, 0.5, first, second);
  EXPECT_EQ(first, (BezierSegment{{0, 0}, {0, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(second, (BezierSegment{{2, 3}, {3, 3}, {4, 2}, {4, 0}}));

  SplitBezierSegment(kArch, 0.25, first, second);
  EXPECT_EQ(first.p3, (FloatPoint{0.625f, 2.25f}));  // the curve's point at 1/4
  EXPECT_EQ(second.p0, first.p3);

  // Either output may be the input.
  BezierSegment inPlace = kArch;
  BezierSegment other;
  SplitBezierSegment(inPlace, 0.25, other, inPlace);
  EXPECT_EQ(other, first);
  EXPECT_EQ(inPlace, second);
}

TEST(BezierSegment, SplittingAStraightSegmentKeepsItStraight) {
  BezierSegment first, second;
  SplitBezierSegment(kStraight, 0.25, first, second);
  EXPECT_EQ(first, (BezierSegment{{0, 0}, {0, 0}, {2, 1}, {2, 1}}));
  EXPECT_EQ(second, (BezierSegment{{2, 1}, {2, 1}, {8, 4}, {8, 4}}));
}

TEST(BezierSegment, Trim) {
  BezierSegment s = kArch;
  TrimBezierSegment(s, 0, 1);
  EXPECT_EQ(s, kArch);

  BezierSegment first, second;
  SplitBezierSegment(kArch, 0.5, first, second);
  s = kArch;
  TrimBezierSegment(s, 0.5, 1);
  EXPECT_EQ(s, second);
  s = kArch;
  TrimBezierSegment(s, 0, 0.5);
  EXPECT_EQ(s, first);

  s = kArch;
  TrimBezierSegment(s, 0.25, 0.75);
  ExpectNear(s.p0, At(kArch, 0.25), 1e-6, "start");
  ExpectNear(s.p3, At(kArch, 0.75), 1e-6, "end");
  ExpectNear(At(s, 0.5), At(kArch, 0.5), 1e-6, "middle");
}

TEST(BezierSegment, SubdivideIntoPowersOfTwo) {
  BezierSegment pieces[8];
  EXPECT_EQ(SubdivideBezierSegment(kArch, 0, pieces), 0);
  EXPECT_EQ(SubdivideBezierSegment(kArch, -3, pieces), 0);
  EXPECT_EQ(SubdivideBezierSegment(kArch, 1, pieces), 1);
  EXPECT_EQ(pieces[0], kArch);

  ASSERT_EQ(SubdivideBezierSegment(kArch, 5, pieces), 4);
  for (int i = 0; i < 4; ++i) {
    ExpectNear(pieces[i].p0, At(kArch, i / 4.0), 1e-6, "piece start");
    ExpectNear(pieces[i].p3, At(kArch, (i + 1) / 4.0), 1e-6, "piece end");
    ExpectNear(At(pieces[i], 0.5), At(kArch, (i + 0.5) / 4.0), 1e-5, "piece middle");
  }
  EXPECT_EQ(SubdivideBezierSegment(kArch, 8, pieces), 8);
}

TEST(BezierSegment, FlattenWithinTheFixedTolerance) {
  FloatPoint points[kMaxFlattenedPoints];
  ASSERT_EQ(FlattenBezierSegment(kStraight, points), 1);
  EXPECT_EQ(points[0], kStraight.p3);

  const BezierSegment onChord{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  ASSERT_EQ(FlattenBezierSegment(onChord, points), 1);
  EXPECT_EQ(points[0], onChord.p3);

  // A loop has no chord to measure against, so it is halved; a large one stays curved down to the
  // deepest level everywhere.
  const BezierSegment loop{{0, 0}, {1000, 1000}, {-1000, 1000}, {0, 0}};
  EXPECT_EQ(FlattenBezierSegment(loop, points), kMaxFlattenedPoints);
  EXPECT_EQ(points[kMaxFlattenedPoints - 1], loop.p3);

  // A large arch: points come in order, on the curve, ending at p3, and every piece stays close
  // to the curve between its ends.
  const BezierSegment big{{0, 0}, {0, 400}, {400, 400}, {400, 0}};
  const int32_t count = FlattenBezierSegment(big, points);
  ASSERT_GT(count, 4);
  ASSERT_LE(count, kMaxFlattenedPoints);
  EXPECT_EQ(points[count - 1], big.p3);
  FloatPoint previous = big.p0;
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_GT(points[i].x, previous.x);  // the arch's x grows along it
    // Mid-piece deviation: the chord's midpoint against the curve near it.
    const double mx = (previous.x + points[i].x) / 2.0, my = (previous.y + points[i].y) / 2.0;
    double nearest = 1e9;
    for (int k = 0; k <= 2000; ++k) {
      const FloatPoint c = At(big, k / 2000.0);
      nearest = std::min(nearest, std::hypot(c.x - mx, c.y - my));
    }
    EXPECT_LT(nearest, 3.0) << "piece " << i;  // 3/64 of a chord of at most ~64 units
    previous = points[i];
  }
}

TEST(BezierSegment, Length) {
  const BezierSegment line{{0, 0}, {0, 0}, {3, 4}, {3, 4}};
  EXPECT_DOUBLE_EQ(BezierSegmentLength(line), 5.0);
  // A quarter circle of radius 100 (the usual 0.5523 control length): 50 pi.
  const float k = 55.22847f;
  const BezierSegment quarter{{100, 0}, {100, k}, {k, 100}, {0, 100}};
  EXPECT_NEAR(BezierSegmentLength(quarter), 50 * M_PI, 0.1);
  EXPECT_LE(BezierSegmentLength(quarter), 50 * M_PI + 0.05);  // a polyline is never longer
}

TEST(BezierSegment, TightBounds) {
  FloatRect bounds;
  GetBezierSegmentBounds(kArch, bounds);
  EXPECT_EQ(bounds, (FloatRect{0, 0, 4, 3}));  // the top of the curve, not the controls

  // x(t) = 30 t (1 - t)(1 - 2t): extremes at t = (3 -+ sqrt 3) / 6, value 5 sqrt(3) / 3.
  const BezierSegment s{{0, 0}, {10, 10}, {-10, 10}, {0, 20}};
  GetBezierSegmentBounds(s, bounds);
  const double extreme = 5 * std::sqrt(3.0) / 3;
  EXPECT_NEAR(bounds.left, -extreme, 1e-5);
  EXPECT_NEAR(bounds.right, extreme, 1e-5);
  EXPECT_FLOAT_EQ(bounds.top, 0);
  EXPECT_FLOAT_EQ(bounds.bottom, 20);

  double lo, hi;
  CubicCoordinateExtent(1, 2, 3, 4, lo, hi);  // controls inside the ends' range
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  CubicCoordinateExtent(0, -4, -4, 0, lo, hi);
  EXPECT_DOUBLE_EQ(lo, -3);
  EXPECT_DOUBLE_EQ(hi, 0);
}

TEST(BezierSegment, Transform) {
  BezierSegment s = kArch;
  TransformBezierSegment(s, nullptr);
  EXPECT_EQ(s, kArch);
  CKpMatrix m;
  m.SetToTranslation(10, 20);
  m.Scale(2, 1);
  TransformBezierSegment(s, &m);
  EXPECT_EQ(s, (BezierSegment{{10, 20}, {10, 24}, {18, 24}, {18, 20}}));
}

TEST(BezierSegment, HitTest) {
  EXPECT_FLOAT_EQ(HitTestBezierSegment(kArch, kArch.p3, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(HitTestBezierSegment(kArch, kArch.p0, 0.5f), 0.0f);
  EXPECT_NEAR(HitTestBezierSegment(kArch, {2, 3.2f}, 0.5f), 0.5, 1e-4);
  EXPECT_LT(HitTestBezierSegment(kArch, {2, 3.6f}, 0.5f), 0.0f);   // inside the box, too far
  EXPECT_LT(HitTestBezierSegment(kArch, {50, 50}, 0.5f), 0.0f);    // far outside
  EXPECT_NEAR(HitTestBezierSegment(kStraight, {4, 2}, 0.5f), 0.5, 1e-6);

  const BezierSegment dot{{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  EXPECT_EQ(HitTestBezierSegment(dot, {5.3f, 5.3f}, 0.5f), 0.0f);
  EXPECT_EQ(HitTestBezierSegment(dot, {6, 6}, 0.5f), -0.5f);
}

}  // namespace
