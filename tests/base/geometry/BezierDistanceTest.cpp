#include "base/geometry/BezierDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const BezierSegment kArch{{0, 0}, {0, 4}, {4, 4}, {4, 0}};  // top (2, 3) at t = 1/2

struct Nearest {
  double distance;
  double t;
};

// Brute force over a fine grid of parameters.
Nearest BruteForce(const BezierSegment& s, const FloatPoint& q) {
  Nearest best{1e30, 0};
  for (int i = 0; i <= 200000; ++i) {
    const double t = i / 200000.0, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    const double x = b0 * s.p0.x + b1 * s.p1.x + b2 * s.p2.x + b3 * s.p3.x;
    const double y = b0 * s.p0.y + b1 * s.p1.y + b2 * s.p2.y + b3 * s.p3.y;
    const double d = std::hypot(x - q.x, y - q.y);
    if (d < best.distance) best = {d, t};
  }
  return best;
}

TEST(BezierDistance, NearestPointWithinTheTolerance) {
  float t = -100;
  EXPECT_NEAR(DistanceToBezierSegment(kArch, {2, 4}, t, 2), 1.0, 1e-5);
  EXPECT_NEAR(t, 0.5, 1e-4);
  EXPECT_FLOAT_EQ(DistanceToBezierSegment(kArch, {4, 0}, t, 1), 0);
  EXPECT_EQ(t, 1);
}

TEST(BezierDistance, FartherThanTheToleranceLeavesTheParameter) {
  float t = -100;
  EXPECT_EQ(DistanceToBezierSegment(kArch, {2, 3.8f}, t, 0.5f), 0.5f);  // inside the box
  EXPECT_EQ(DistanceToBezierSegment(kArch, {40, 40}, t, 0.5f), 0.5f);   // outside it
  EXPECT_EQ(DistanceToBezierSegment(kArch, {std::nanf(""), 1}, t, 0.5f), 0.5f);
  EXPECT_EQ(t, -100);
}

TEST(BezierDistance, ControlsOnTheChordMeasureTheChord) {
  float t = -100;
  const BezierSegment line{{0, 0}, {2, 0}, {6, 0}, {10, 0}};
  EXPECT_FLOAT_EQ(DistanceToBezierSegment(line, {3, 1}, t, 2), 1);
  EXPECT_FLOAT_EQ(t, 0.3f);  // the fraction along the chord
  EXPECT_FLOAT_EQ(DistanceToBezierSegment(line, {-1, 0}, t, 2), 1);
  EXPECT_EQ(t, 0);
}

TEST(BezierDistance, AgreesWithBruteForce) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  for (int trial = 0; trial < 200; ++trial) {
    const BezierSegment s{{coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)}};
    const FloatPoint q{coordinate(random) * 0.5f, coordinate(random) * 0.5f};
    const Nearest truth = BruteForce(s, q);
    float t = -100;
    const float got = DistanceToBezierSegment(s, q, t, 1000);
    ASSERT_NEAR(got, truth.distance, 1e-3) << "trial " << trial;
    // The parameter names a point at that distance (a tie may pick another nearest point).
    const double u = 1 - t;
    const double x = u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x +
                     t * t * t * s.p3.x;
    const double y = u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y +
                     t * t * t * s.p3.y;
    EXPECT_NEAR(std::hypot(x - q.x, y - q.y), truth.distance, 1e-2) << "trial " << trial;
  }
}

}  // namespace
