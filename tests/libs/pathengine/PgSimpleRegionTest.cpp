// An operand that the sweep finds simple skips its own normalising run; the booleans must give
// exactly what they give on the normalised operand, and anything the normaliser would change
// must fail the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "libs/pathengine/PgSimpleRegion.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

TEST(PgSimpleRegionTest, FindsWhatTheNormaliserWouldChange) {
  PgPathPtr twoApart = Rect(0, 0, 10, 10);
  AddRect(twoApart.get(), 20, 0, 30, 10, false);
  PgPathPtr nested = Rect(0, 0, 30, 30);
  AddRect(nested.get(), 10, 10, 20, 20, false);
  PgPathPtr touching = Rect(0, 0, 10, 10);
  AddRect(touching.get(), 10, 0, 20, 10);
  PgPathPtr loop = PgCreatePath();  // one cubic that crosses itself, closed by a line
  PgMoveTo(loop.get(), 0, 0);
  PgCurveTo(loop.get(), 30, 20, -10, 20, 20, 0);
  PgLineTo(loop.get(), 20, -10);
  PgLineTo(loop.get(), 0, -10);
  PgClosePath(loop.get());
  PgPathPtr open = PgCreatePath();
  PgMoveTo(open.get(), 0, 0);
  for (Pt p : {Pt{10, 0}, Pt{10, 10}, Pt{0, 10}, Pt{0, 1}}) PgLineTo(open.get(), static_cast<float>(p.x), static_cast<float>(p.y));
  struct Case {
    const char* what;
    PgPathPtr path;
    bool simple;
    bool negative;
  } cases[] = {
      {"square", Rect(0, 0, 10, 10), true, false},
      {"reversed square", Rect(0, 0, 10, 10, false), true, true},
      {"circle", Circle(0, 0, 10, 8), true, false},
      {"wavy curves", WavyRing(0, 0, 100, 0.12, 3, 500, false), true, false},
      {"wavy lines, reversed", WavyRing(0, 0, 100, 0.12, 3, 500, true, false), true, true},
      {"circle of four arcs: the hulls of opposite arcs touch", Circle(0, 0, 10, 4), false, false},
      {"two squares apart", std::move(twoApart), false, false},
      {"square with a hole", std::move(nested), false, false},
      {"squares sharing an edge", std::move(touching), false, false},
      {"figure eight", Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), false, false},
      {"spike back along an edge", Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 5}, {2, 5.01}, {10, 5.02}, {10, 0}}), false, false},
      {"vertex near a far edge", Polygon({{0, 0}, {0, 10}, {10, 10}, {5, 0.02}, {10, 0}}), false, false},
      {"tiny segment", Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, 0.01}}), false, false},
      {"looping cubic", std::move(loop), false, false},
      {"open contour", std::move(open), false, false},
      {"triangle: too few segments to judge", Polygon({{0, 0}, {0, 10}, {10, 0}}), false, false},
      {"strands of a wavy coil", WavyRing(0, 0, 50, 1.2, 5, 400, false), false, false},
  };
  for (const Case& c : cases) {
    bool negative = false;
    EXPECT_EQ(PgIsSimpleRegion(c.path.get(), &negative), c.simple) << c.what;
    if (c.simple) {
      EXPECT_EQ(negative, c.negative) << c.what;
    }
  }
}

TEST(PgSimpleRegionTest, OrientationAgreesWithSampling) {
  // The sweep orients a contour it found simple by its area; the sampling test must agree on
  // every one, thin slivers and tiny shapes included, in both directions, lines and curves.
  std::mt19937 rng(39);
  std::uniform_real_distribution<double> u(0, 1);
  int simple = 0;
  for (int round = 0; round < 3000; ++round) {
    const int n = 4 + round % 29;
    const double size = round % 3 == 0 ? 3 : round % 3 == 1 ? 20 : 400;
    const double squash = round % 5 == 0 ? 0.005 + 0.05 * u(rng) : 1;  // slivers
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(2 * M_PI * (i + 0.6 * u(rng)) / n);
    if (round % 2) std::reverse(angles.begin(), angles.end());
    PgPathPtr path = PgCreatePath();
    auto at = [&](double a, double r) { return Pt{size * r * std::cos(a), size * squash * r * std::sin(a)}; };
    Pt start = at(angles[0], 0.3 + u(rng));
    PgMoveTo(path.get(), static_cast<float>(start.x), static_cast<float>(start.y));
    for (int i = 1; i <= n; ++i) {
      Pt p = i == n ? start : at(angles[i], 0.3 + u(rng));
      if (round % 4 == 3) {  // gentle cubics: controls a little off the chord
        Pt prev{path->contours->last->end.x, path->contours->last->end.y};
        double dx = p.x - prev.x, dy = p.y - prev.y, k = 0.1 * (u(rng) - 0.5);
        PgCurveTo(path.get(), static_cast<float>(prev.x + dx / 3 - k * dy), static_cast<float>(prev.y + dy / 3 + k * dx),
                  static_cast<float>(prev.x + 2 * dx / 3 - k * dy), static_cast<float>(prev.y + 2 * dy / 3 + k * dx),
                  static_cast<float>(p.x), static_cast<float>(p.y));
      } else {
        PgLineTo(path.get(), static_cast<float>(p.x), static_cast<float>(p.y));
      }
    }
    PgClosePath(path.get());
    bool negative = false;
    if (!PgIsSimpleRegion(path.get(), &negative)) continue;
    simple += 1;
    int32_t sampled = PgContourOrientation(path->contours);
    ASSERT_NE(sampled, PG_ORIENT_UNKNOWN) << "round " << round;
    EXPECT_EQ(negative, sampled == PG_ORIENT_NEGATIVE) << "round " << round;
  }
  EXPECT_GT(simple, 1000);  // the shapes exercise the area test, not only the refusals
}

std::vector<float> Image(const PgPath* r) {
  return r ? PathImage(r).values : std::vector<float>{};
}

TEST(PgSimpleRegionTest, SkippedNormalisingGivesTheSameResults) {
  // Operands the sweep takes as they are (either direction, either fill rule), against operands
  // that a normalising run handed over.
  struct Pair {
    std::string what;
    PgPathPtr a;
    PgPathPtr b;
  };
  std::vector<Pair> pairs;
  for (int n : {16, 300}) {
    pairs.push_back({"wavy curves " + std::to_string(n), WavyRing(0, 0, 100, 0.12, 3, n, false), WavyRing(9, 5, 100, 0.12, 4, n, false)});
    pairs.push_back({"wavy lines " + std::to_string(n), WavyRing(0, 0, 100, 0.12, 3, n, true, false), WavyRing(9, 5, 100, 0.12, 4, n, true)});
  }
  PgPathPtr evenOdd = WavyRing(30, 0, 90, 0.2, 5, 90, false, false);
  PgSetFillRule(evenOdd.get(), 0);
  pairs.push_back({"even-odd reversed ring across a wavy ring", std::move(evenOdd), WavyRing(0, 0, 100, 0.12, 3, 200, false)});
  pairs.push_back({"reversed square in a ring", Rect(-20, -20, 20, 20, false), WavyRing(0, 0, 100, 0.1, 3, 64, true)});
  pairs.push_back({"disjoint circles", Circle(0, 0, 10, 6), Circle(30, 0, 10, 7, false)});
  for (const Pair& p : pairs) {
    ASSERT_TRUE(PgIsSimpleRegion(p.a.get(), nullptr)) << p.what;
    ASSERT_TRUE(PgIsSimpleRegion(p.b.get(), nullptr)) << p.what;
    PgPathPtr na = PgNormalize(p.a.get());
    PgPathPtr nb = PgNormalize(p.b.get());
    using Op = PgPathPtr (*)(const PgPath*, const PgPath*, int32_t);
    for (Op op : {Op{&PgUnion}, Op{&PgIntersect}, Op{&PgSubtract}}) {
      PgPathPtr fast, reference;
      int32_t fastCode = CodeOf([&] { fast = op(p.a.get(), p.b.get(), kPgDropCoincident); });
      int32_t referenceCode = CodeOf([&] { reference = op(na.get(), nb.get(), kPgDropCoincident); });
      EXPECT_EQ(fastCode, referenceCode) << p.what;
      EXPECT_TRUE(Image(fast.get()) == Image(reference.get())) << p.what;
    }
  }
}

}  // namespace
