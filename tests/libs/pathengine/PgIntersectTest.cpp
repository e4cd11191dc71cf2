#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "libs/pathengine/PgEdgeGraph.h"
#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgSplit.h"

namespace {

PgCubic Line(PgPoint a, PgPoint b) { return PgCubic{a, a, b, b}; }

TEST(PgLineIntersectTest, CrossingsOfInfiniteLines) {
  struct Case {
    PgPoint a, b, c, d;
    bool crosses;
    PgPoint at;
  } cases[] = {
      {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, true, {0, 0}},        // right angle through the origin
      {{0, 2}, {4, 2}, {1, 0}, {3, 4}, true, {2, 2}},          // first horizontal
      {{1, 0}, {3, 4}, {0, 2}, {4, 2}, true, {2, 2}},          // second horizontal
      {{5, 0}, {5, 9}, {0, 0}, {10, 10}, true, {5, 5}},        // first vertical
      {{0, 0}, {10, 10}, {5, 0}, {5, 9}, true, {5, 5}},        // second vertical
      {{0, 0}, {2, 2}, {0, 4}, {4, 0}, true, {2, 2}},          // general
      {{0, 0}, {1, 1}, {0, 1}, {1, 2}, false, {0, 0}},         // parallel
      {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {0, 0}},         // parallel horizontals
      {{0, 0}, {1, 1}, {0, 1e-21f}, {1, 1 + 1e-21f}, false, {0, 0}},
      {{0, 0}, {1, 1e-19f}, {0, 1}, {1, 1 + 2e-19f}, false, {0, 0}},  // crossing beyond 1e20
  };
  for (const Case& c : cases) {
    PgPoint out{99, 99};
    ASSERT_EQ(PgLineIntersect(c.a, c.b, c.c, c.d, out), c.crosses);
    if (c.crosses) {
      EXPECT_NEAR(out.x, c.at.x, 1e-5);
      EXPECT_NEAR(out.y, c.at.y, 1e-5);
    }
  }
}

TEST(PgSplitTest, HalvesMeetAndStraightFormsStay) {
  PgCubic k{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  PgCubic a, b;
  PgSplitCubic(0.5f, k, a, b);
  EXPECT_EQ(a.p3, b.p0);
  EXPECT_EQ(a.p3, (PgPoint{5, 7.5f}));
  PgSplitAtT(k, a, b, 0.25);
  EXPECT_EQ(a.p0, k.p0);
  EXPECT_EQ(b.p3, k.p3);
  EXPECT_NEAR(a.p3.y, 5.625, 1e-5);
  PgCubic line{{0, 0}, {0, 0}, {10, 4}, {10, 4}};
  PgSplitCubic(0.3f, line, a, b);
  EXPECT_EQ(a.c1, a.p0);
  EXPECT_EQ(a.c2, a.p3);
  EXPECT_EQ(b.c1, b.p0);
  EXPECT_EQ(b.c2, b.p3);
}

TEST(PgPointOnCurveTest, InteriorPointsOnlyAndTheRecordNarrows) {
  PgCubic arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  PgRangedCubic r = PgWholeRange(arch);
  ASSERT_TRUE(PgPointOnCurve(r, PgPoint{5, 7.5f}, 0));
  EXPECT_LT(r.t1 - r.t0, 1e-5);
  EXPECT_NEAR(r.t0, 0.5, 1e-3);  // within the tolerance box along the curve
  r = PgWholeRange(arch);
  EXPECT_FALSE(PgPointOnCurve(r, PgPoint{5, 7.6f}, 0));
  r = PgWholeRange(arch);
  EXPECT_FALSE(PgPointOnCurve(r, PgPoint{0.01f, 0}, 0));  // within 3·EPS of an end
}

TEST(PgPointOnCurveTest, TheShortAnswerAgreesWithTheSearch) {
  // Lines along either axis (answered by their box) and others (searched), in both directions,
  // at small and large coordinates; points on them, just inside and outside the tolerance box
  // on every side, near the ends and at random.
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> u(-1, 1);
  const float tolerances[] = {0, kPgEps / 4, kPgEps / 2, 3 * kPgEps, 0.001f, 0.0013f, 0.0024f, 0.0026f};
  int checked = 0;
  for (float scale : {1.0f, 100.0f, 30000.0f}) {
    for (int i = 0; i < 400; ++i) {
      PgPoint a{scale * u(rng), scale * u(rng)};
      PgPoint b{scale * u(rng), scale * u(rng)};
      if (i % 4 == 0) b.y = a.y;
      else if (i % 4 == 1) b.x = a.x;
      else if (i % 4 == 2) b = PgPoint{a.x, a.y + scale * 0.001f * u(rng)};
      PgCubic k = Line(a, b);
      for (int j = 0; j < 40; ++j) {
        float t = j % 5 == 0 ? (j % 2 ? 0.0f : 1.0f) : (u(rng) + 1) / 2;
        PgPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        float dx = tolerances[static_cast<size_t>(j) % 8] * (j % 3 == 0 ? -1.0f : 1.0f);
        float dy = tolerances[static_cast<size_t>(j * 7) % 8] * (j % 2 == 0 ? -1.0f : 1.0f);
        p = PgPoint{p.x + (j % 4 < 2 ? dx : 0), p.y + (j % 4 != 1 ? dy : 0)};
        PgRangedCubic r = PgWholeRange(k);
        ASSERT_EQ(PgPointOnCurveAnswer(k, p), PgPointOnCurve(r, p, 0))
            << a.x << "," << a.y << " " << b.x << "," << b.y << " at " << p.x << "," << p.y;
        checked += PgPointOnCurveAnswer(k, p) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(checked, 1000);  // the points on the lines were found there
}

TEST(PgPointOnCurveTest, TheBandShortcutAnswersLikeTheFullSearch) {
  // Curves of every size and bend, lines among them, and points off them by a few tolerances
  // either side, so that many fall just inside or outside the band across the chord that the
  // shortcut tests: the answer (and the narrowed range) is the full search's.
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> u(-1, 1);
  int found = 0, total = 0;
  for (float scale : {0.05f, 1.0f, 100.0f, 20000.0f}) {
    for (int i = 0; i < 300; ++i) {
      auto q = [&] { return PgPoint{scale * u(rng), scale * u(rng)}; };
      PgCubic k{q(), q(), q(), q()};
      if (i % 5 == 0) k = PgCubic{k.p0, k.p0, k.p3, k.p3};
      for (int j = 0; j < 30; ++j) {
        const double t = (u(rng) + 1) / 2;
        PgPoint on = PgCubicPoint(k, t);
        const float off = kPgEps * 3 * u(rng);
        PgPoint p{on.x + off * u(rng), on.y + off * u(rng)};
        PgRangedCubic fast = PgWholeRange(k), full = PgWholeRange(k);
        const bool answer = PgPointOnCurve(fast, p, 0);
        PgSetBroadPhase(false);
        const bool reference = PgPointOnCurve(full, p, 0);
        PgSetBroadPhase(true);
        ASSERT_EQ(answer, reference) << i << " " << j;
        EXPECT_EQ(fast.t0, full.t0);
        EXPECT_EQ(fast.t1, full.t1);
        found += answer ? 1 : 0;
        total += 1;
      }
    }
  }
  EXPECT_GT(found, total / 10);
  EXPECT_LT(found, total);
}

TEST(PgIntersectSegmentsTest, CrossingLinesShareTheCommonPointExactly) {
  PgCubic a1, a2, b1, b2;
  ASSERT_TRUE(PgIntersectSegments(Line({0, 0}, {10, 10}), Line({0, 10}, {10, 0}), a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, (PgPoint{5, 5}));
  EXPECT_EQ(a2.p0, a1.p3);
  EXPECT_EQ(b1.p3, a1.p3);
  EXPECT_EQ(b2.p0, a1.p3);
  EXPECT_EQ(a1.p0, (PgPoint{0, 0}));
  EXPECT_EQ(b2.p3, (PgPoint{10, 0}));
}

TEST(PgIntersectSegmentsTest, InteriorCrossingsRoundToTheToleranceGrid) {
  struct Case {
    float x;
    float expected;
  } cases[] = {{1.0024f, 1.0f}, {1.0026f, 1.005f}, {3.0f, 3.0f}};
  for (const Case& c : cases) {
    PgCubic a1, a2, b1, b2;
    ASSERT_TRUE(PgIntersectSegments(Line({0, 2}, {5, 2}), Line({c.x, 0}, {c.x, 4}), a1, a2, b1, b2));
    EXPECT_FLOAT_EQ(a1.p3.x, c.expected);
    EXPECT_FLOAT_EQ(a1.p3.y, 2.0f);
  }
}

TEST(PgIntersectSegmentsTest, StraightEdgesCrossAtTheExactPointOnTheGrid) {
  // Long edges at all angles, down to shallow ones, crossing far from the grid: the common point
  // is the grid point nearest the exact crossing, and the pieces stay straight.
  std::mt19937 rng(39);
  std::uniform_real_distribution<double> u(-400, 400);
  int crossed = 0;
  for (int i = 0; i < 400; ++i) {
    PgCubic a = Line({static_cast<float>(u(rng)), static_cast<float>(u(rng))}, {static_cast<float>(u(rng)), static_cast<float>(u(rng))});
    PgCubic b = Line({static_cast<float>(u(rng)), static_cast<float>(u(rng))}, {static_cast<float>(u(rng)), static_cast<float>(u(rng))});
    double ux = double{a.p3.x} - a.p0.x, uy = double{a.p3.y} - a.p0.y;
    double vx = double{b.p3.x} - b.p0.x, vy = double{b.p3.y} - b.p0.y;
    double den = ux * vy - uy * vx;
    double s = ((double{b.p0.x} - a.p0.x) * vy - (double{b.p0.y} - a.p0.y) * vx) / den;
    double t = ((double{b.p0.x} - a.p0.x) * uy - (double{b.p0.y} - a.p0.y) * ux) / den;
    bool inside = s > 0.01 && s < 0.99 && t > 0.01 && t < 0.99;
    bool apart = s < -0.01 || s > 1.01 || t < -0.01 || t > 1.01;
    if (!inside && !apart) continue;  // the end tolerances decide there
    PgCubic a1, a2, b1, b2;
    bool found = PgIntersectSegments(a, b, a1, a2, b1, b2);
    ASSERT_EQ(found, inside) << i;
    if (!found) continue;
    crossed += 1;
    double x = a.p0.x + s * ux, y = a.p0.y + s * uy;
    EXPECT_NEAR(a1.p3.x, std::round(x / 0.005) * 0.005, 1e-4) << i;
    EXPECT_NEAR(a1.p3.y, std::round(y / 0.005) * 0.005, 1e-4) << i;
    for (const PgCubic* piece : {&a2, &b1, &b2}) EXPECT_TRUE(piece->p0 == a1.p3 || piece->p3 == a1.p3) << i;
    for (const PgCubic* piece : {&a1, &a2, &b1, &b2}) {
      EXPECT_EQ(piece->c1, piece->p0) << i;
      EXPECT_EQ(piece->c2, piece->p3) << i;
    }
  }
  EXPECT_GT(crossed, 50);
}

TEST(PgIntersectSegmentsTest, SharedEndsAloneAreNoCrossing) {
  PgCubic a1, a2, b1, b2;
  // Two arcs meeting at one end only.
  EXPECT_FALSE(PgIntersectSegments(PgCubic{{0, 0}, {0, 5}, {5, 5}, {5, 0}}, PgCubic{{5, 0}, {5, -5}, {10, -5}, {10, 0}},
                                   a1, a2, b1, b2));
  EXPECT_TRUE(PgOnlyTouchAtEnd(PgCubic{{0, 0}, {0, 5}, {5, 5}, {5, 0}}, PgCubic{{5, 0}, {5, -5}, {10, -5}, {10, 0}}));
  // The same curve twice, either way round.
  PgCubic k{{0, 0}, {0, 5}, {5, 5}, {5, 0}};
  EXPECT_FALSE(PgIntersectSegments(k, PgCubic{k.p3, k.c2, k.c1, k.p0}, a1, a2, b1, b2));
  // Segments meeting at an end where one runs back over the other overlap, not touch.
  EXPECT_FALSE(PgOnlyTouchAtEnd(Line({0, 0}, {10, 0}), Line({10, 0}, {4, 0})));
}

TEST(PgIntersectSegmentsTest, AnEndOnTheOtherSegmentCutsItThere) {
  PgCubic a1, a2, b1, b2;
  // B's start lies inside A: A is cut at that point, B is cut at its start.
  ASSERT_TRUE(PgIntersectSegments(Line({0, 0}, {10, 0}), Line({4, 0}, {4, 5}), a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, (PgPoint{4, 0}));
  EXPECT_EQ(a2.p0, (PgPoint{4, 0}));
  EXPECT_EQ(b1.p0, b1.p3);  // B's first piece is the single point
  EXPECT_EQ(b2.p3, (PgPoint{4, 5}));
}

TEST(PgIntersectSegmentsTest, AnEndNearTheStartOfALineCutsTheLineAtThatEnd) {
  // The line's cubic runs slowly near its ends: (5, 7) lies 4% along the line but at parameter
  // 0.12. Cut at the searched position taken as a parameter, the line was cut 0.5% along, within
  // the end tolerance of its start, and the crossing was lost.
  PgCubic a1, a2, b1, b2;
  PgCubic line = Line({5.125f, 6.875f}, {2, 10});
  for (PgCubic other : {Line({1, 7}, {5, 7}), Line({5, 7}, {10, 5})}) {
    ASSERT_TRUE(PgIntersectSegments(line, other, a1, a2, b1, b2));
    EXPECT_EQ(a1.p3, (PgPoint{5, 7}));
    EXPECT_EQ(a2.p0, (PgPoint{5, 7}));
    EXPECT_EQ(a1.p0, line.p0);
    EXPECT_EQ(a2.p3, line.p3);
  }
}

TEST(PgIntersectSegmentsTest, ArcsSharingBothEndsStillCrossBetweenThem) {
  // Two arcs of a lens whose ends are shared and whose arms point the same way: the sectors at
  // their shared points prove nothing, and the arcs cross near (17.57, 52.15).
  PgCubic a{{45.72f, 50.005f}, {6.94162f, 51.9451f}, {13.8666f, 58.4299f}, {16.0197f, 32.6585f}};
  PgCubic b{{16.0197f, 32.6585f}, {13.1408f, 67.688f}, {31.3184f, 61.394f}, {45.72f, 50.005f}};
  EXPECT_FALSE(PgOnlyTouchAtEnd(a, b));
  PgCubic a1, a2, b1, b2;
  ASSERT_TRUE(PgIntersectSegments(a, b, a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, b1.p3);
  EXPECT_NEAR(a1.p3.x, 17.57, 0.01);
  EXPECT_NEAR(a1.p3.y, 52.145, 0.01);
}

TEST(PgIntersectSegmentsTest, CurvesInTheSameConeAtASharedEndAreSearched) {
  // A ends where B starts, and each one's control points and far end lie on the same two rays
  // from there: neither cone holds a point strictly inside the other, yet the curves cross near
  // (10.59, 25.27).
  PgCubic a{{-28, 32}, {28, 24}, {28, 24}, {-12, 0}};
  PgCubic b{{-12, 0}, {-12, 0}, {-28, 32}, {28, 24}};
  EXPECT_FALSE(PgOnlyTouchAtEnd(a, b));
  PgCubic a1, a2, b1, b2;
  ASSERT_TRUE(PgIntersectSegments(a, b, a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, b1.p3);
  EXPECT_NEAR(a1.p3.x, 10.59, 0.02);
  EXPECT_NEAR(a1.p3.y, 25.27, 0.02);
  // Cones that share only one ray still only touch.
  EXPECT_TRUE(PgOnlyTouchAtEnd(PgCubic{{0, 0}, {0, 5}, {5, 5}, {5, 0}}, PgCubic{{5, 0}, {5, 5}, {10, 5}, {10, 0}}));
}

TEST(PgIntersectSegmentsTest, ACurlPastTheSharedEndDoesNotHideACrossingElsewhere) {
  // B leaves the end it shares with A, curls back through A within the end tolerance of that
  // end, swings round and crosses A again at (46.52, 42.06). Newton's first answer is the curl,
  // which counts as meeting at the shared end; the crossing farther on must still be found.
  PgCubic a{{39.005f, 46.095f}, {41.4673f, 44.8452f}, {47.0928f, 41.8391f}, {57.8279f, 35.6201f}};
  PgCubic b{{57.8279f, 35.6201f}, {58.8597f, 36.2394f}, {30.4824f, 19.2865f}, {48.105f, 44.385f}};
  PgCubic a1, a2, b1, b2;
  ASSERT_TRUE(PgIntersectSegments(a, b, a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, b1.p3);
  EXPECT_NEAR(a1.p3.x, 46.52, 0.01);
  EXPECT_NEAR(a1.p3.y, 42.055, 0.01);
}

TEST(PgIntersectSegmentsTest, CrossingsNearTheEndsAreSettledBySubdivision) {
  // Two curves crossing where both parameters are about 0.001: Newton's answer is refused there,
  // the subdivision finds the crossing, and the pieces still share the point exactly.
  PgCubic a{{0, 0}, {100, 1}, {200, 1}, {300, 0}};
  PgCubic b{{0.3f, -0.2f}, {0.3f, 100}, {0.3f, 200}, {0.3f, 300}};
  PgCubic a1, a2, b1, b2;
  ASSERT_TRUE(PgIntersectSegments(a, b, a1, a2, b1, b2));
  EXPECT_EQ(a1.p3, b1.p3);
  EXPECT_EQ(a2.p0, b2.p0);
  EXPECT_NEAR(a1.p3.x, 0.3, 0.01);
}

TEST(PgIntersectSegmentsTest, TangentCurvesAtAPointMeetOnce) {
  // Two arcs touching each other from opposite sides at (5, 5): whether the touch counts as a
  // crossing or not, a reported common point lies at the touch and is shared exactly.
  PgCubic top{{0, 8}, {2, 4}, {8, 4}, {10, 8}};
  PgCubic bottom{{0, 2}, {2, 6}, {8, 6}, {10, 2}};
  PgCubic a1, a2, b1, b2;
  if (PgIntersectSegments(top, bottom, a1, a2, b1, b2)) {
    EXPECT_EQ(a1.p3, b1.p3);
    EXPECT_NEAR(a1.p3.x, 5, 0.2);
    EXPECT_NEAR(a1.p3.y, 5, 0.01);
  }
}

TEST(PgSubdivideIntersectTest, NarrowsBothRecordsToTheCrossing) {
  PgRangedCubic a = PgWholeRange(Line({0, 0}, {8, 8}));
  PgRangedCubic b = PgWholeRange(Line({0, 8}, {8, 0}));
  ASSERT_TRUE(PgSubdivideIntersect(a, b));
  EXPECT_NEAR((a.t0 + a.t1) / 2, 0.5, 1e-3);
  EXPECT_NEAR((b.t0 + b.t1) / 2, 0.5, 1e-3);
  PgRangedCubic c = PgWholeRange(Line({0, 0}, {1, 0}));
  PgRangedCubic d = PgWholeRange(Line({0, 1}, {1, 1}));
  EXPECT_FALSE(PgSubdivideIntersect(c, d));
}

}  // namespace
