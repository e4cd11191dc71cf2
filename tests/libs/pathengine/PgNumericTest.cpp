#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "libs/pathengine/PgNumeric.h"

namespace {

std::vector<float> Sorted(const float* roots, int n) {
  std::vector<float> v(roots, roots + n);
  std::sort(v.begin(), v.end());
  return v;
}

void ExpectRoots(int n, const float* roots, std::vector<double> expected, double tolerance) {
  ASSERT_EQ(n, static_cast<int>(expected.size()));
  std::vector<float> got = Sorted(roots, n);
  std::sort(expected.begin(), expected.end());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << i;
}

TEST(PgSolveTest, Quadratics) {
  float r[2];
  ExpectRoots(PgSolveQuadratic(0, 2, -6, r), r, {3}, 1e-6);        // linear: -c/b
  ExpectRoots(PgSolveQuadratic(1, -3, 2, r), r, {1, 2}, 1e-6);
  ExpectRoots(PgSolveQuadratic(1, -2, 1, r), r, {1, 1}, 1e-6);     // double root
  EXPECT_EQ(PgSolveQuadratic(1, 0, 1, r), 0);                        // complex pair ±i
  EXPECT_FLOAT_EQ(r[0], 0);
  EXPECT_FLOAT_EQ(std::fabs(r[1]), 1);
  EXPECT_EQ(PgSolveQuadratic(0, 0, 1, r), 0);
}

TEST(PgSolveTest, CubicsWithSimpleDoubleAndTripleRoots) {
  struct Case {
    double a, b, c, d;
    std::vector<double> roots;
    double tolerance;
  } cases[] = {
      {1, -6, 11, -6, {1, 2, 3}, 1e-5},
      {1, 0, 0, -8, {2}, 1e-6},
      {1, -3, 3, -1, {1, 1, 1}, 1e-6},                      // (t - 1)³
      {1, -4, 5, -2, {1, 1, 2}, 1e-3},                      // (t - 1)²(t - 2)
      {1, -1.3, 0.51, -0.063, {0.3, 0.3, 0.7}, 2e-3},       // (t - 0.3)²(t - 0.7)
      {2, -1.8, 0.54, -0.054, {0.3, 0.3, 0.3}, 2e-2},       // 2(t - 0.3)³: the root spreads by
                                                            // the cube root of rounding
      {1, 0, -1, 0, {-1, 0, 1}, 1e-6},                      // d == 0
      {1e-25, 1, -3, 2, {1, 2}, 1e-6},                      // a negligible: the quadratic
  };
  for (const Case& c : cases) {
    float r[3];
    int n = PgSolveCubic(c.a, c.b, c.c, c.d, r);
    SCOPED_TRACE(c.roots.size());
    ExpectRoots(n, r, c.roots, c.tolerance);
  }
}

TEST(PgSolveTest, NearTangentCubicsStayFinite) {
  // (t - 0.5)²(t - 2) nudged both ways: the repeated root splits into two close real roots or
  // turns complex; either way the results are finite and the real ones near 0.5 and 2.
  for (double nudge : {-1e-12, -1e-9, 0.0, 1e-9, 1e-12}) {
    float r[3];
    int n = PgSolveCubic(1, -3, 2.25, -0.5 + nudge, r);
    ASSERT_TRUE(n == 1 || n == 3);
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(std::isfinite(r[i]));
      EXPECT_TRUE(std::fabs(r[i] - 0.5) < 1e-2 || std::fabs(r[i] - 2) < 1e-4) << r[i];
    }
  }
}

TEST(PgSolveTest, NoNaNForAnyFiniteCoefficients) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 30);
  auto value = [&] { return std::ldexp(mantissa(rng), exponent(rng)); };
  for (int i = 0; i < 20000; ++i) {
    float r3[3], r4[4];
    double a = value(), b = value(), c = value(), d = value(), e = value();
    if (i % 5 == 0) {
      // A triple root with rounding noise: the arc cosine's argument drifts past ±1.
      double s = mantissa(rng);
      a = 1, b = -3 * s, c = 3 * s * s * (1 + 1e-15 * mantissa(rng)), d = -s * s * s;
    }
    int n = PgSolveCubic(a, b, c, d, r3);
    for (int k = 0; k < std::max(n, 1); ++k) ASSERT_FALSE(std::isnan(r3[k])) << a << " " << b << " " << c << " " << d;
    n = PgSolveQuartic(a, b, c, d, e, r4);
    for (int k = 0; k < n; ++k) ASSERT_TRUE(std::isfinite(r4[k])) << a << " " << b << " " << c << " " << d << " " << e;
  }
}

TEST(PgSolveTest, Quartics) {
  struct Case {
    double a, b, c, d, e;
    std::vector<double> roots;
    double tolerance;
  } cases[] = {
      {1, 0, 0, 0, -1, {-1, 1}, 1e-6},
      {1, 0, -5, 0, 6, {-1.7320508, -1.4142136, 1.4142136, 1.7320508}, 1e-5},  // (t² - 2)(t² - 3)
      {1, 2, -3, -4, 4, {-2, -2, 1, 1}, 1e-3},                                  // (t - 1)²(t + 2)²
      {1, -10, 35, -50, 24, {1, 2, 3, 4}, 1e-4},
      {0, 1, -6, 11, -6, {1, 2, 3}, 1e-5},                                      // really a cubic
  };
  for (const Case& c : cases) {
    float r[4];
    int n = PgSolveQuartic(c.a, c.b, c.c, c.d, c.e, r);
    ExpectRoots(n, r, c.roots, c.tolerance);
    for (int i = 1; i < n; ++i) EXPECT_LE(r[i - 1], r[i]) << "ascending";
  }
  float r[4];
  EXPECT_EQ(PgSolveQuartic(1, 0, 0, 0, 1, r), 0);  // t⁴ + 1 has no real root
}

TEST(PgSolveTest, CubeRoots) {
  for (double x : {-27.0, -8.0, -1.0, 0.0, 1.0, 8.0, 1e-300, 3.375e30}) {
    EXPECT_NEAR(PgCubeRoot(x), std::cbrt(x), 1e-9 * std::max(1.0, std::fabs(std::cbrt(x)))) << x;
  }
}

TEST(PgNumericTest, SignsLengthsAndDirections) {
  EXPECT_EQ(PgCrossSign(1, 0, 0, 1), -1);
  EXPECT_EQ(PgCrossSign(0, 1, 1, 0), 1);
  EXPECT_EQ(PgCrossSign(1, 1, 2, 2), 0);
  EXPECT_EQ(PgCrossSignTolerant(1000, 0, 1000, 0.0004f), 0);  // |-0.4| within 2000/4000
  EXPECT_EQ(PgCrossSignTolerant(1000, 0, 1000, 0.001f), -1);
  EXPECT_EQ(PgCrossSignTolerant(1, 0, 0, 1), -1);
  EXPECT_NEAR(PgHypot(3, 4), 5, 1e-12);
  EXPECT_FLOAT_EQ(PgOctLength(-4, 2), 5);
  PgCubic line{{0, 0}, {0, 0}, {10, 0}, {10, 0}};
  EXPECT_FLOAT_EQ(PgCurveLength(line), 10);
  PgPoint moved = PgPointAlong(3, 4, 10, PgPoint{1, 1});
  EXPECT_NEAR(moved.x, 7, 1e-5);
  EXPECT_NEAR(moved.y, 9, 1e-5);
  EXPECT_EQ(PgPointAlong(0.001f, 0, 10, PgPoint{1, 1}), (PgPoint{1, 1}));  // too short to point
  EXPECT_TRUE(PgPointOnLine({0, 0}, {10, 0}, {50, 0.004f}));
  EXPECT_FALSE(PgPointOnLine({0, 0}, {10, 0}, {5, 0.006f}));
  EXPECT_FALSE(PgPointOnLine({1, 1}, {1, 1}, {1, 1}));
  EXPECT_TRUE(PgControlsSameSide(PgCubic{{0, 0}, {2, 3}, {8, 3}, {10, 0}}));
  EXPECT_FALSE(PgControlsSameSide(PgCubic{{0, 0}, {-2, 3}, {8, 3}, {10, 0}}));
}

TEST(PgNumericTest, SimplifyControls) {
  struct Case {
    PgCubic in;
    PgCubic out;
  } cases[] = {
      // Controls on the chord, even beyond its ends: a line in the form c1 == c2 == end.
      {{{0, 0}, {-4, 0.003f}, {15, -0.002f}, {10, 0}}, {{0, 0}, {10, 0}, {10, 0}, {10, 0}}},
      // c1 == start and c2 == end: the same line.
      {{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{0, 0}, {10, 0}, {10, 0}, {10, 0}}},
      // c1 == c2 == start.
      {{{0, 0}, {0, 0}, {0, 0}, {10, 5}}, {{0, 0}, {10, 5}, {10, 5}, {10, 5}}},
      // Already a line: unchanged.
      {{{0, 0}, {3, 3}, {3, 3}, {3, 3}}, {{0, 0}, {3, 3}, {3, 3}, {3, 3}}},
      // A real curve: unchanged.
      {{{0, 0}, {0, 5}, {10, 5}, {10, 0}}, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}},
      // A closed curve has no chord to lie on: unchanged.
      {{{0, 0}, {5, 0}, {-5, 0}, {0, 0}}, {{0, 0}, {5, 0}, {-5, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    PgCubic k = c.in;
    PgSimplifyControls(k);
    EXPECT_EQ(k.c1, c.out.c1);
    EXPECT_EQ(k.c2, c.out.c2);
    EXPECT_EQ(k.p3, c.out.p3);
  }
}

TEST(PgNumericTest, LoopsAreFoundAndSplitApart) {
  PgCubic loop{{0, 0}, {30, 20}, {-20, 20}, {10, 0}};
  double s, t;
  ASSERT_TRUE(PgCubicSelfIntersection(loop, s, t));
  PgPoint a = PgCubicPoint(loop, s), b = PgCubicPoint(loop, t);
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_TRUE(PgCurveNeedsSplit(loop));
  float split = PgLoopSplitParameter(loop);
  EXPECT_GT(split, s);
  EXPECT_LT(split, t);

  PgCubic arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_FALSE(PgCubicSelfIntersection(arch, s, t));
  EXPECT_FALSE(PgCurveNeedsSplit(arch));
  // A handle shorter than EPS never splits.
  EXPECT_FALSE(PgCurveNeedsSplit(PgCubic{{0, 0}, {0.001f, 0.001f}, {-20, 20}, {10, 0}}));
  // Straight lines in both forms, also where the repeated root of the speed's derivative at the
  // end comes out just below 1.
  const PgPoint p0{0.3f, 14}, p3{10.25f, 3.5f};
  for (const PgCubic& line : {PgCubic{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, PgCubic{p0, p3, p3, p3},
                              PgCubic{p0, p0, p3, p3}})
    EXPECT_FLOAT_EQ(PgLoopSplitParameter(line), 0.5f);
}

TEST(PgNumericTest, ConvexControlPolygonsNeverSplit) {
  // Four points in order along a convex arc, at every scale and down to slivers: the curve turns
  // one way only, so it can neither loop nor reach back past an end.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 0; i < 4000; ++i) {
    const double scale = std::pow(10.0, 4 * u(rng) - 1), cx = 200 * u(rng) - 100, cy = 200 * u(rng) - 100;
    const double sweep = (i % 4 == 0 ? 0.02 : 2.8) * u(rng) + 0.01, start = 6.3 * u(rng), squash = 0.05 + u(rng);
    double angles[4] = {0, u(rng), u(rng), 1};
    std::sort(angles + 1, angles + 3);
    PgPoint p[4];
    for (int k = 0; k < 4; ++k) {
      const double a = start + sweep * angles[k];
      p[k] = PgPoint{static_cast<float>(cx + scale * std::cos(a)), static_cast<float>(cy + squash * scale * std::sin(a))};
    }
    const PgCubic arc{p[0], p[1], p[2], p[3]};
    EXPECT_FALSE(PgCurveNeedsSplit(arc)) << i;
    double s, t;
    EXPECT_FALSE(PgCubicSelfIntersection(arc, s, t)) << i;
  }
}

TEST(PgNumericTest, SortKeysOrderByValueThenIndex) {
  // Negative and positive values, zeros of both signs, repeats, tiny and huge magnitudes: the
  // keys end in the order of std::sort on (value, index), whatever their number.
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> pick(0, 5);
  std::normal_distribution<float> normal(0, 50);
  for (size_t n : {0u, 1u, 7u, 127u, 128u, 1000u, 5000u}) {
    std::vector<float> values(n);
    for (float& v : values) {
      switch (pick(rng)) {
        case 0: v = 0.0f; break;
        case 1: v = -0.0f; break;
        case 2: v = std::round(normal(rng)); break;
        case 3: v = normal(rng) * 1e-30f; break;
        case 4: v = normal(rng) * 1e30f; break;
        default: v = normal(rng); break;
      }
    }
    std::vector<uint64_t> keys(n);
    std::vector<std::pair<float, uint32_t>> expected(n);
    for (uint32_t i = 0; i < n; ++i) {
      keys[i] = PgSortKey(values[i], i);
      expected[i] = {values[i] == 0 ? 0.0f : values[i], i};
    }
    std::sort(expected.begin(), expected.end());
    PgSortKeysByValue(keys);
    ASSERT_EQ(keys.size(), n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(PgSortKeyIndex(keys[i]), expected[i].second) << n << " at " << i;
  }
}

TEST(PgNumericTest, RepeatedValuesAreFound) {
  std::mt19937_64 rng(4);
  for (size_t n : {0u, 1u, 2u, 50u, 3000u}) {
    std::vector<uint64_t> values(n);
    for (uint64_t& v : values) v = rng();
    EXPECT_FALSE(PgRepeatsValue(values)) << n;
    if (n < 2) continue;
    for (uint64_t repeat : {values[n / 2], uint64_t{0}, ~uint64_t{0}}) {
      std::vector<uint64_t> twice = values;
      twice.front() = repeat;
      twice.back() = repeat;
      EXPECT_TRUE(PgRepeatsValue(twice)) << n;
    }
  }
  EXPECT_FALSE(PgRepeatsValue({0, ~uint64_t{0}, 1}));
}

TEST(PgNumericTest, CubicAreaIsExact) {
  // A unit square run clockwise (orientation 2) has area +1; a circle of four arcs about π r².
  PgCubic sides[4] = {{{0, 0}, {0, 0}, {0, 1}, {0, 1}},
                      {{0, 1}, {0, 1}, {1, 1}, {1, 1}},
                      {{1, 1}, {1, 1}, {1, 0}, {1, 0}},
                      {{1, 0}, {1, 0}, {0, 0}, {0, 0}}};
  double area = 0;
  for (const PgCubic& k : sides) area += PgCubicArea(k, PgPoint{0.3f, 0.7f});
  EXPECT_NEAR(area, 1, 1e-12);
  const double k = 0.5522847498;
  PgCubic arc{{1, 0}, {1, static_cast<float>(-k)}, {static_cast<float>(k), -1}, {0, -1}};
  EXPECT_NEAR(4 * PgCubicArea(arc, PgPoint{0, 0}), M_PI, 1e-3);  // clockwise quarter arcs
}

}  // namespace
