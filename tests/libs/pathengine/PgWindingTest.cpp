#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

// The square (0,0), (10,0), (10,10), (0,10) in this order.
PgPathPtr Square() {
  PgPathPtr p = PgCreatePath();
  AddPolygon(p.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  return p;
}

TEST(PgWindingTest, TheSquareRunsNegativeAndReversedPositive) {
  PgPathPtr p = Square();
  EXPECT_EQ(PgContourOrientation(p->contours), PG_ORIENT_NEGATIVE);
  EXPECT_EQ(PgContourWinding(p->contours, 5, 5), -1);
  EXPECT_EQ(PgContourWinding(p->contours, 15, 5), 0);
  PgReversePath(p.get());
  EXPECT_EQ(PgContourOrientation(p->contours), PG_ORIENT_POSITIVE);
  EXPECT_EQ(PgPathWinding(p.get(), 5, 5), 1);
}

TEST(PgWindingTest, PointsOnEdgesAndLevelWithVertices) {
  PgPathPtr p = PgCreatePath();
  AddPolygon(p.get(), {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
  // Level with the vertex (5, 5): the two segments meeting there count once together.
  EXPECT_EQ(PgContourWinding(p->contours, 7, 5), -1);
  EXPECT_EQ(PgContourWinding(p->contours, 3, 5), -1);
  EXPECT_EQ(PgContourWinding(p->contours, 5, 7), 0);
  // On the horizontal edge: that edge contributes nothing.
  EXPECT_EQ(PgContourWinding(p->contours, 5, 0), 0);
  // The crossing count of one horizontal line is zero at every depth.
  PgCrossingCounters c{0, 0};
  PgCountCrossings(PgCubic{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, 5, 0, c, 0);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.right, 0);
}

TEST(PgWindingTest, ClosedFormCountsAgreeWithTheSubdivision) {
  // PgContourWinding counts curves in closed form; away from the curves (farther than the
  // subdivision's resolution) it agrees with PgCountCrossings.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-5, 105);
  PgPathPtr p = RandomCurves(rng, 6, 100);
  const PgContour* c = p->contours;
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    float x = u(rng), y = u(rng);
    PgCrossingCounters counters{0, 0};
    PgPoint from = PgContourStart(c);
    for (const PgSegment* s = c->first->next; s; s = s->next) {
      PgCubic k = PgSegmentCubic(from, s);
      PgCanonicalLine(k);
      PgCountCrossings(k, x, y, counters, 0);
      from = s->end;
    }
    EXPECT_EQ(PgContourWinding(c, x, y), counters.left / 2) << x << " " << y;
    checked += 1;
  }
  EXPECT_EQ(checked, 3000);
}

TEST(PgWindingTest, TheIndexAnswersLikeThePath) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-5, 105);
  PgPathPtr p = RandomCurves(rng, 40, 100);
  AddCircle(p.get(), 50, 50, 20, 8);
  AddRect(p.get(), 10, 10, 90, 20);
  PgWindingIndex index(p.get());
  for (int i = 0; i < 5000; ++i) {
    float x = u(rng), y = u(rng);
    ASSERT_EQ(index.Winding(x, y), PgPathWinding(p.get(), x, y)) << x << " " << y;
  }
}

TEST(PgWindingTest, TheIndexAnswersLikeThePathOverManyContours) {
  // Enough contours for the index to sort them into columns: a long strip, a row of rectangles
  // sharing its edges, nested circles, many-segment curves; queries at random points and exactly
  // on the contours' bounds, where a contour enters and leaves a column.
  std::mt19937 rng(12);
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 1000, 100);
  for (int i = 0; i < 50; ++i) AddRect(p.get(), 20.0 * i, i % 2 ? 40 : 0, 20.0 * i + 20, i % 2 ? 100 : 60, i % 3 != 0);
  for (int i = 0; i < 6; ++i) AddCircle(p.get(), 300, 50, 5 + 7 * i, 4 + i, i % 2 == 0);
  PgPathPtr curves = RandomCurves(rng, 300, 1000);
  for (const PgContour* c = curves->contours; c; c = c->next) {
    PgPoint start = PgContourStart(c);
    PgMoveTo(p.get(), start.x, start.y);
    for (const PgSegment* s = c->first->next; s; s = s->next) PgCurveTo(p.get(), s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
    PgClosePath(p.get());
  }
  PgWindingIndex index(p.get());
  std::uniform_real_distribution<float> u(-50, 1050);
  std::vector<float> xs;
  for (const PgContour* c = p->contours; c; c = c->next) xs.insert(xs.end(), {c->bounds.xMin, c->bounds.xMax});
  for (int i = 0; i < 20000; ++i) {
    float x = i % 2 ? u(rng) : xs[static_cast<size_t>(i / 2) % xs.size()];
    float y = u(rng) / 10;
    ASSERT_EQ(index.Winding(x, y), PgPathWinding(p.get(), x, y)) << x << " " << y;
  }
}

TEST(PgWindingTest, TheIndexAnswersLikeThePathInCrowdedBands) {
  // One contour whose every band holds many members, so that queries count from whichever side
  // has fewer: a comb of vertical teeth, a wavy ring of curves that cross a horizontal line many
  // times, and an open zigzag, which must always be counted from the left. Queries at random,
  // exactly at vertices and on edges.
  std::mt19937 rng(13);
  PgPathPtr p = PgCreatePath();
  std::vector<Pt> comb;
  for (int i = 0; i < 120; ++i) {
    double x = 10.0 * i, top = i % 3 ? 100 : 90;
    comb.insert(comb.end(), {{x, 0}, {x, top}, {x + 5, top}, {x + 5, 0}});
  }
  comb.push_back({1200, -20});
  comb.push_back({0, -20});
  AddPolygon(p.get(), comb);
  const int lobes = 60;
  PgMoveTo(p.get(), 600 + 80, 50);
  for (int i = 1; i <= 4 * lobes; ++i) {
    auto at = [&](double t) {
      double r = 80 + 15 * std::sin(lobes * t);
      return PgPoint{static_cast<float>(600 + r * std::cos(t)), static_cast<float>(50 + 0.4 * r * std::sin(t))};
    };
    double t0 = 2 * M_PI * (i - 1) / (4 * lobes), t1 = 2 * M_PI * i / (4 * lobes);
    PgPoint c1 = at(t0 + (t1 - t0) / 3), c2 = at(t1 - (t1 - t0) / 3), end = at(t1);
    if (i == 4 * lobes) end = PgPoint{600 + 80, 50};
    PgCurveTo(p.get(), c1.x, c1.y, c2.x, c2.y, end.x, end.y);
  }
  PgClosePath(p.get());
  PgMoveTo(p.get(), 0, 30);
  for (int i = 1; i < 100; ++i) PgLineTo(p.get(), 12.0f * i, i % 2 ? 70.0f : 30.0f);
  PgWindingIndex index(p.get());
  std::uniform_real_distribution<float> ux(-20, 1220), uy(-30, 110);
  std::vector<PgPoint> vertices;
  for (const PgContour* c = p->contours; c; c = c->next) {
    for (const PgSegment* s = c->first; s; s = s->next) vertices.push_back(s->end);
  }
  auto query = [&](int i) {
    PgPoint v = vertices[static_cast<size_t>(i) % vertices.size()];
    switch (i % 4) {
      case 0: return v;
      case 1: return PgPoint{v.x, uy(rng)};
      case 2: return PgPoint{ux(rng), v.y};
      default: return PgPoint{ux(rng), uy(rng)};
    }
  };
  for (int i = 0; i < 20000; ++i) {
    PgPoint a = query(i);
    ASSERT_EQ(index.Winding(a.x, a.y), PgPathWinding(p.get(), a.x, a.y)) << a.x << " " << a.y;
  }
}

TEST(PgWindingTest, SidePointsLieEitherSideOfTheCurve) {
  PgCubic k{{0, 0}, {0, 0}, {10, 0}, {10, 0}};
  PgPoint left, right;
  ASSERT_TRUE(PgSidePoints(k, left, right, 0.5f, 0));
  EXPECT_FLOAT_EQ(left.x, 5);
  EXPECT_NEAR(left.y, kPgEps / 2, 1e-6);  // the (-dy, dx) side
  EXPECT_NEAR(right.y, -kPgEps / 2, 1e-6);
  PgCubic tiny{{0, 0}, {0, 0}, {0.002f, 0}, {0.002f, 0}};
  EXPECT_FALSE(PgSidePoints(tiny, left, right, 0.5f, 0));
}

TEST(PgWindingTest, OutAndBackIsFlatAndUnoriented) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgLineTo(p.get(), 10, 0);
  PgLineTo(p.get(), 0, 0);
  EXPECT_TRUE(PgContourIsFlat(p->contours, 0.01f));
  EXPECT_EQ(PgContourOrientation(p->contours), PG_ORIENT_UNKNOWN);
  PgPathPtr square = Square();
  EXPECT_FALSE(PgContourIsFlat(square->contours, 0.01f));
}

TEST(PgWindingTest, InsideWindingLooksJustInsideTheContour) {
  PgPathPtr outer = PgCreatePath();
  AddRect(outer.get(), 0, 0, 20, 20);
  AddRect(outer.get(), 5, 5, 15, 15);
  PgPathPtr inner = PgCreatePath();
  AddRect(inner.get(), 5, 5, 15, 15);
  EXPECT_EQ(PgInsideWinding(inner->contours, outer.get()), 2);
  PgWindingIndex index(outer.get());
  EXPECT_EQ(PgInsideWinding(inner->contours, index), 2);
}

TEST(PgWindingTest, Coincidence) {
  PgCubic line{{0, 0}, {0, 0}, {10, 0}, {10, 0}};
  PgCubic back{{10, 0}, {10, 0}, {0, 0}, {0, 0}};
  EXPECT_TRUE(PgCurvesCoincide(line, back));
  PgCubic arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_FALSE(PgCurvesCoincide(line, arch));
  // The same arch described with its controls moved along it: the shapes agree.
  PgCubic same{{0, 0}, {0, 10.02f}, {10, 10.02f}, {10, 0}};
  EXPECT_TRUE(PgCurvesCoincide(arch, same));
  EXPECT_FALSE(PgEdgesCoincide(nullptr, nullptr));
  PgCubic canonical = PgCubic{{0, 0}, {10, 0}, {10, 0}, {10, 0}};
  PgCanonicalLine(canonical);
  EXPECT_EQ(canonical.c1, canonical.p0);
  EXPECT_EQ(canonical.c2, canonical.p3);
}

TEST(PgWindingTest, InsideRules) {
  struct Case {
    int32_t op;
    bool expected[5];  // for w = -1, 0, 1, 2, 3
  } cases[] = {
      {PG_OP_NONZERO, {true, false, true, true, true}},
      {PG_OP_EVENODD, {true, false, true, false, true}},
      {PG_OP_INTERSECT, {false, false, false, true, true}},
      {PG_OP_UNION, {false, false, true, true, true}},
      {PG_OP_EXCLUSIVE, {false, false, true, false, false}},
      {9, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    for (int w = -1; w <= 3; ++w) EXPECT_EQ(PgInsideRule(static_cast<int16_t>(w), c.op), c.expected[w + 1]);
  }
}

}  // namespace
