// An operand that the sweep finds simple skips its own normalising run; the booleans must give
// exactly what they give on the normalised operand, and anything the normaliser would change
// must fail the test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
