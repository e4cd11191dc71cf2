// Nearest points of paths, segment hits, and the quartic solver beneath them.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "libs/pathengine/PgNearest.h"
#include "libs/pathengine/PgNumeric.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

float* roots4() {
  static float roots[4];
  return roots;
}

// The nearest of many samples of the cubic: an independent reference.
double SampledDistance(const PgCubic& k, PgPoint q) {
  double best = 1e30;
  const int n = 20000;
  for (int i = 0; i <= n; ++i) {
    PgPoint p = PgCubicPoint(k, static_cast<double>(i) / n);
    best = std::min(best, std::hypot(static_cast<double>(p.x) - q.x, static_cast<double>(p.y) - q.y));
  }
  return best;
}

TEST(PgNearestTest, SquareCentreTakesTheSideNearestTheHint) {
  PgPathPtr square = pgtest::Rect(0, 0, 10, 10);
  struct Case {
    PgPoint hint;
    PgPoint expected;
  } cases[] = {{{5, -3}, {5, 0}}, {{12, 5}, {10, 5}}, {{5, 13}, {5, 10}}, {{-1, 4}, {0, 5}}};
  for (const Case& c : cases) {
    PgPoint point = c.hint;
    EXPECT_FLOAT_EQ(PgNearestPointOnPath(square.get(), PgPoint{5, 5}, point), 5);
    EXPECT_EQ(point, c.expected);
  }
}

TEST(PgNearestTest, VertexAndEmptyPath) {
  PgPathPtr circle = pgtest::Circle(0, 0, 10, 4);
  PgPoint point{0, 0};
  EXPECT_EQ(PgNearestPointOnPath(circle.get(), PgPoint{10, 0}, point), 0);
  EXPECT_EQ(point, (PgPoint{10, 0}));
  PgPathPtr empty = PgCreatePath();
  point = PgPoint{1, 2};
  EXPECT_EQ(PgNearestPointOnPath(empty.get(), PgPoint{0, 0}, point), kPgNoValue);
  EXPECT_EQ(point, (PgPoint{1, 2}));
}

TEST(PgNearestTest, MatchesBruteForceSamplingOnRandomCurves) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-50, 50);
  for (int i = 0; i < 300; ++i) {
    PgCubic k{{u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}};
    PgPoint q{u(rng), u(rng)};
    PgPathPtr path = PgCreatePath();
    PgMoveTo(path.get(), k.p0.x, k.p0.y);
    PgCurveTo(path.get(), k.c1.x, k.c1.y, k.c2.x, k.c2.y, k.p3.x, k.p3.y);
    PgPoint point{0, 0};
    float d = PgNearestPointOnPath(path.get(), q, point);
    double reference = SampledDistance(k, q);
    // Sampling only overestimates; the solver may be a little off where the quintic is flat.
    EXPECT_NEAR(d, reference, 0.01 + 1e-3 * reference) << i;
    EXPECT_NEAR(std::hypot(point.x - q.x, point.y - q.y), d, 1e-3);
  }
}

TEST(PgNearestTest, QueryInsideTheControlHullIsMeasured) {
  // Regression: a curve was skipped when none of its hull's edges came nearer than the best so
  // far, which misses queries inside the hull: here 0.1 below the arch's top, 2.6 from the
  // hull's top edge, while the nearest vertex lies 8.6 away.
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgCurveTo(path.get(), 0, 10, 10, 10, 10, 0);
  PgLineTo(path.get(), 20, -5);
  PgPoint point{0, 0};
  EXPECT_NEAR(PgNearestPointOnPath(path.get(), PgPoint{5, 7.4f}, point), 0.1, 1e-4);
  EXPECT_NEAR(point.x, 5, 1e-3);
  EXPECT_NEAR(point.y, 7.5, 1e-4);
}

TEST(PgNearestTest, NearlySymmetricDerivativeKeepsItsRoots) {
  // Regression: the quartic of this curve's turning points is nearly symmetric about its centre,
  // where Ferrari's method divided by a vanishing term and lost both real roots; the nearest
  // point then fell back to the far end of the curve, 21.9 away instead of 0.21.
  PgCubic k{{89.0123215f, 48.8202515f}, {96.2304611f, 92.1398926f}, {56.30867f, 90.0070648f}, {1.106704f, 19.1660843f}};
  PgPoint q{15.24f, 35.9f};
  PgPoint nearest;
  bool degenerate = false;
  double d2 = PgNearestOnCubic(k, q, nearest, degenerate, PgPoint{0, 0});
  EXPECT_NEAR(std::sqrt(d2), SampledDistance(k, q), 1e-3);
}

TEST(PgNearestTest, NearTangentQueriesGiveNoNaN) {
  // Queries at or near the centre of a circular arc: every point of the arc is nearly equally
  // near, the derivative's roots come in near-double pairs, and rounding can push the solver's
  // discriminants slightly negative.
  PgPathPtr circle = pgtest::Circle(0, 0, 10, 4);
  for (PgPoint q : {PgPoint{0, 0}, PgPoint{1e-4f, 0}, PgPoint{0, -1e-6f}, PgPoint{3e-3f, 2e-3f}}) {
    PgPoint point{0, 0};
    float d = PgNearestPointOnPath(circle.get(), q, point);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_NEAR(d, 10, 0.01);
  }
  // A straight cubic (its speed has a double root) and a point query.
  PgCubic line{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  PgPoint nearest;
  bool degenerate = true;
  EXPECT_NEAR(PgNearestOnCubic(line, PgPoint{15, 4}, nearest, degenerate, PgPoint{0, 0}), 16, 1e-3);
  EXPECT_FALSE(degenerate);
  PgCubic dot{{3, 3}, {3, 3}, {3, 3}, {3, 3}};
  EXPECT_NEAR(PgNearestOnCubic(dot, PgPoint{0, -1}, nearest, degenerate, PgPoint{0, 0}), 25, 1e-9);
  EXPECT_TRUE(degenerate);
}

TEST(PgNearestTest, PointSegmentDistanceClampsToTheEnds) {
  PgPoint nearest;
  EXPECT_DOUBLE_EQ(PgPointSegmentDistance({0, 0}, {10, 0}, {-3, 4}, nearest), 25);
  EXPECT_EQ(nearest, (PgPoint{0, 0}));
  EXPECT_DOUBLE_EQ(PgPointSegmentDistance({0, 0}, {10, 0}, {4, 2}, nearest), 4);
  EXPECT_EQ(nearest, (PgPoint{4, 0}));
  EXPECT_DOUBLE_EQ(PgPointSegmentDistance({2, 2}, {2, 2}, {5, 6}, nearest), 25);
}

TEST(PgSegmentHitTest, LinesAndCurves) {
  PgCubic line{{0, 0}, {10, 0}, {10, 0}, {10, 0}};
  struct Case {
    PgPoint q;
    float expected;
    float t;
  } cases[] = {
      {{4, 0.5f}, 0.5f, 0.4f},  // outside the box: y beyond 0
      {{4, 0}, 0, 0.4f},
      {{11, 0}, 1, -1},
  };
  for (const Case& c : cases) {
    float t = -1;
    EXPECT_FLOAT_EQ(PgSegmentHit(line, c.q, t, 1), c.q.y > 0 ? 1 : c.expected);
    EXPECT_FLOAT_EQ(t, c.q.y > 0 ? -1 : c.t);
  }
  // A slanted line is measured along its dominant axis: at x = 4 it passes 0.1 below the query.
  PgCubic slanted{{0, 0}, {10, 1}, {10, 1}, {10, 1}};
  float t = -1;
  EXPECT_NEAR(PgSegmentHit(slanted, PgPoint{4, 0.5f}, t, 1), 0.1, 1e-6);
  EXPECT_NEAR(t, 0.4, 1e-6);
  // A curve is measured where it crosses the lines through the query.
  PgCubic arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  t = -1;
  float d = PgSegmentHit(arch, PgPoint{5, 7}, t, 2);
  EXPECT_NEAR(d, 0.5, 1e-5);
  EXPECT_NEAR(t, 0.5, 1e-5);
  t = -1;
  EXPECT_EQ(PgSegmentHit(arch, PgPoint{5, 2}, t, 2), 2);
  EXPECT_EQ(t, -1);
  // At the apex the horizontal line through the query is tangent: y(t) = 7.5 has a double root
  // that rounding can turn into a tiny negative discriminant.
  for (float dy : {0.0f, 1e-6f, -1e-6f}) {
    t = -1;
    float d = PgSegmentHit(arch, PgPoint{5, 7.5f + dy}, t, 2);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_LT(d, 1e-4);
    EXPECT_NEAR(t, 0.5, 1e-3);
  }
}

TEST(PgSolveQuarticTest, RootsAscending) {
  float roots[4];
  ASSERT_EQ(PgSolveQuartic(1, 0, 0, 0, -1, roots), 2);
  EXPECT_FLOAT_EQ(roots[0], -1);
  EXPECT_FLOAT_EQ(roots[1], 1);
  // (t - 1)(t - 2)(t - 3)(t - 4)
  ASSERT_EQ(PgSolveQuartic(1, -10, 35, -50, 24, roots), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(roots[i], i + 1, 1e-4);
  // A double root that rounding splits: (t - 0.3)²(t + 2)(t - 5), from float-rounded
  // coefficients.
  const double r[4] = {0.3, 0.3, -2, 5};
  float b = static_cast<float>(-(r[0] + r[1] + r[2] + r[3]));
  float c = static_cast<float>(r[0] * r[1] + r[0] * r[2] + r[0] * r[3] + r[1] * r[2] + r[1] * r[3] + r[2] * r[3]);
  float d = static_cast<float>(-(r[0] * r[1] * r[2] + r[0] * r[1] * r[3] + r[0] * r[2] * r[3] + r[1] * r[2] * r[3]));
  float e = static_cast<float>(r[0] * r[1] * r[2] * r[3]);
  int n = PgSolveQuartic(1, b, c, d, e, roots);
  ASSERT_GE(n, 2);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(roots[i]));
  EXPECT_NEAR(roots[0], -2, 1e-3);
  EXPECT_NEAR(roots[n - 1], 5, 1e-3);
}

TEST(PgSolveQuarticTest, TwoRealRootsBesideANearlySymmetricComplexPair) {
  // (t - r1)(t - r2)(t² - 2p·t + p² + q²) with the complex pair's real part near the middle of
  // the real roots: the resolvent leaves m² near 0, which once lost both real roots.
  struct Case {
    double r1, r2, p, q;
  } cases[] = {{0.783702, 0.918938, 0.851297, 0.274188},
               {-0.704327, -0.56348, -0.645497, 1.45304},
               {-0.149341, 0.593378, 0.222037, 0.0310021},
               {-0.549913, 0.753708, 0.10154, 0.000207126}};
  for (const Case& c : cases) {
    double sa = -(c.r1 + c.r2), sb = c.r1 * c.r2, pa = -2 * c.p, pb = c.p * c.p + c.q * c.q;
    float roots[4];
    int n = PgSolveQuartic(1, sa + pa, sb + sa * pa + pb, sa * pb + sb * pa, sb * pb, roots);
    // Both real roots are found; a pair this close to the real axis may also come out as a
    // (rounded) double root at its real part.
    int real = 0;
    for (int i = 0; i < n; ++i) {
      bool atRealRoot = std::fabs(roots[i] - c.r1) < 1e-4 || std::fabs(roots[i] - c.r2) < 1e-4;
      real += atRealRoot ? 1 : 0;
      if (!atRealRoot) EXPECT_LT(c.q, 1e-3) << roots[i];
      if (!atRealRoot) EXPECT_NEAR(roots[i], c.p, 1e-3);
    }
    EXPECT_EQ(real, 2) << c.r1;
  }
  EXPECT_EQ(PgSolveQuartic(1, 0, 0, 0, 1, roots4()), 0);  // t⁴ + 1: no real root
}

}  // namespace
