// Offsets of single segments and of whole contours with their joins.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "libs/pathengine/PgContourOffset.h"
#include "libs/pathengine/PgIntersect.h"
#include "libs/pathengine/PgOffset.h"
#include "libs/pathengine/PgSplit.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

// A quarter circle of radius r around the origin from (r, 0) to (0, r), counter-clockwise in
// y-up terms: its centre of curvature lies on its left.
PgCubic QuarterCircle(float r) {
  float k = 0.5522847f * r;
  return PgCubic{{r, 0}, {r, k}, {k, r}, {0, r}};
}

double DistanceFromOrigin(PgPoint p) { return std::hypot(p.x, p.y); }

bool Finite(const PgCubic& k) {
  for (PgPoint p : {k.p0, k.c1, k.c2, k.p3}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

TEST(PgOffsetSegmentTest, StraightSegmentMovesAlongItsNormal) {
  PgCubic line{{0, 0}, {0, 0}, {10, 0}, {10, 0}};
  PgCubic out;
  EXPECT_EQ(PgOffsetSegment(line, 2, 2, out), 0);
  EXPECT_EQ(out.p0, (PgPoint{0, 2}));
  EXPECT_EQ(out.p3, (PgPoint{10, 2}));
  EXPECT_EQ(out.c1, out.p0);  // still straight
  EXPECT_EQ(out.c2, out.p3);
  EXPECT_EQ(PgOffsetSegment(line, -2, -2, out), 0);
  EXPECT_EQ(out.p0, (PgPoint{0, -2}));
}

TEST(PgOffsetSegmentTest, ArcArmsGrowAwayFromTheCentreAndShrinkTowardsIt) {
  PgCubic arc = QuarterCircle(10);
  for (float d : {-3.0f, 3.0f}) {
    SCOPED_TRACE(d);
    PgCubic out;
    ASSERT_EQ(PgOffsetSegment(arc, d, d, out), 0);
    float radius = 10 - d;  // positive distances move left, towards the centre
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_NEAR(DistanceFromOrigin(PgCubicPoint(out, t)), radius, 0.01);
    double armRatio = std::hypot(out.c1.x - out.p0.x, out.c1.y - out.p0.y) / std::hypot(arc.c1.x - arc.p0.x, arc.c1.y - arc.p0.y);
    if (d < 0) EXPECT_GT(armRatio, 1);
    else EXPECT_LT(armRatio, 1);
  }
}

TEST(PgOffsetSegmentTest, TangentsFallBackWhenAControlSitsOnItsEnd) {
  // c1 == start: the start tangent is c2 - start, straight up here.
  PgCubic k{{0, 0}, {0, 0}, {0, 10}, {10, 10}};
  PgCubic out;
  PgOffsetSegment(k, 1, 1, out);
  EXPECT_NEAR(out.p0.x, -1, 1e-6);
  EXPECT_NEAR(out.p0.y, 0, 1e-6);
  EXPECT_EQ(out.c1, out.p0);
}

TEST(PgOffsetSegmentTest, LopsidedFitFallsBackToTheRoughPolygon) {
  // An S-shaped segment: no convex offset exists, so the polygon offset is reported rough.
  PgCubic s{{0, 0}, {10, 10}, {20, -10}, {30, 0}};
  PgCubic out;
  EXPECT_EQ(PgOffsetSegment(s, 1, 1, out), 1);
  EXPECT_TRUE(Finite(out));
  // A width that changes along the segment always takes the polygon offset.
  EXPECT_EQ(PgOffsetSegment(QuarterCircle(10), 1, 2, out), 0);
}

TEST(PgOffsetSegmentTest, DegenerateSegmentsNeverGiveNaN) {
  const PgCubic cases[] = {
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}},     // a point
      {{0, 0}, {10, 10}, {-10, 10}, {0, 0}},  // returns to its start
      {{0, 0}, {20, 10}, {0, 10}, {20, 0}},   // crossing handles (a cusp-like turn)
  };
  for (const PgCubic& k : cases) {
    for (float d : {0.0f, 1.0f, -4.0f}) {
      PgCubic out;
      PgOffsetSegment(k, d, d, out);
      EXPECT_TRUE(Finite(out));
      PgOffsetPolygon(k, d, -d, out);
      EXPECT_TRUE(Finite(out));
    }
  }
  PgCubic same;
  EXPECT_EQ(PgOffsetSegment(PgCubic{{0, 0}, {10, 10}, {20, -10}, {30, 0}}, 0, 0, same), 0);
  EXPECT_EQ(same.c1, (PgPoint{10, 10}));  // no distance: the segment itself
}

TEST(PgOffsetSegmentTest, FlatnessAndConvexity) {
  EXPECT_TRUE(PgCubicIsFlat(PgCubic{{0, 0}, {3, 0.2f}, {7, -0.2f}, {10, 0}}));
  EXPECT_FALSE(PgCubicIsFlat(PgCubic{{0, 0}, {3, 2}, {7, 2}, {10, 0}}));
  EXPECT_FALSE(PgCubicIsFlat(PgCubic{{0, 0}, {-1, 0}, {7, 0}, {10, 0}}));  // goes backwards first
  EXPECT_TRUE(PgControlPolygonConvex(QuarterCircle(5)));
  EXPECT_FALSE(PgControlPolygonConvex(PgCubic{{0, 0}, {10, 10}, {20, -10}, {30, 0}}));
}

TEST(PgSplitSegmentTest, SplitsOnlyInsideTheInteriorAndInterpolatesWidth) {
  StPgEngineCall call;
  PgPath* path = PgNewPath();
  PgSetWidth(path, 0);
  PgMoveTo(path, 0, 0);
  PgLineTo(path, 10, 0);
  PgSetWidth(path, 4);
  PgLineTo(path, 20, 0);
  PgContour* c = path->contours;
  PgSegment* second = c->first->next->next;
  PgCubic k = PgSegmentCubic(c->first->next->end, second);
  PgCanonicalLine(k);  // evenly parametrised
  PgSplitSegmentAt(c, k, second, 0.001f);
  PgSplitSegmentAt(c, k, second, 0.999f);
  EXPECT_EQ(c->segmentCount, 3);
  PgSplitSegmentAt(c, k, second, 0.5f);
  ASSERT_EQ(c->segmentCount, 4);
  EXPECT_EQ(second->end, (PgPoint{15, 0}));
  EXPECT_EQ(second->width, 0);  // the predecessor has no width
  EXPECT_EQ(second->next->width, 4);
  EXPECT_EQ(c->last, second->next);
}

TEST(PgPiecesClearlyApartTest, CertainOnlyWhereTheSearchFindsNothing) {
  struct Case {
    const char* name;
    PgCubic a;
    PgCubic b;
    bool apart;
  } cases[] = {
      {"boxes apart", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{20, 5}, {25, 9}, {30, 9}, {35, 5}}, true},
      {"lines crossing", {{0, 0}, {0, 0}, {10, 10}, {10, 10}}, {{0, 10}, {0, 10}, {10, 0}, {10, 0}}, false},
      {"lines sharing an end at an angle", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{10, 0}, {10, 0}, {20, 3}, {20, 3}}, true},
      {"line folding back on itself", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{10, 0}, {10, 0}, {5, 0}, {5, 0}}, false},
      {"tangent curve leaving beyond the end", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{10, 0}, {14, 0}, {16, 2}, {16, 6}}, true},
      {"straight piece through the line's end", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{10, -5}, {10, 0}, {10, 5}, {10, 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PgPiecesClearlyApart(c.a, c.b), c.apart);
    EXPECT_EQ(PgPiecesClearlyApart(c.b, c.a), c.apart);
  }
  // Whenever the shortcut says apart, the full search agrees.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 20);
  int apart = 0;
  for (int i = 0; i < 3000; ++i) {
    // Pieces sharing the line's end, its start, or nothing, straight or curved.
    PgPoint shared{u(rng), u(rng)};
    PgPoint p{u(rng), u(rng)}, q{u(rng), u(rng)};
    PgCubic line = i % 3 == 1 ? PgCubic{shared, shared, p, p} : PgCubic{p, p, shared, shared};
    PgPoint from = i % 3 == 2 ? PgPoint{u(rng), u(rng)} : shared;
    PgCubic other = i % 2 ? PgCubic{from, from, q, q} : PgCubic{from, {u(rng), u(rng)}, {u(rng), u(rng)}, q};
    if (i % 4 == 0) std::swap(other.p0, other.p3);
    if (!PgPiecesClearlyApart(line, other)) continue;
    apart += 1;
    PgCubic a1, a2, b1, b2;
    EXPECT_FALSE(PgIntersectSegments(line, other, a1, a2, b1, b2)) << i;
  }
  EXPECT_GT(apart, 500);
}

// Offsets the contour of a fresh copy of the path inside one engine call and hands the result to
// the caller.
PgPathPtr OffsetContour(const PgPath* source, float a, int32_t join, float miterLimit, bool trim = true,
                        bool subdivide = true) {
  StPgEngineCall call;
  PgPath* copy = PgClonePath(source);
  PgPath* out = PgNewPath();
  PgOffsetContour(copy->contours, out, a, join, miterLimit, trim, PgContourOrientation(copy->contours), subdivide);
  return PgPathPtr(PgAdoptPath(out));
}

TEST(PgOffsetContourTest, SquareMiterKeepsCornersWithinTheLimit) {
  PgPathPtr square = pgtest::Rect(0, 0, 10, 10);  // orientation 2: interior on the right
  PgPathPtr sharp = OffsetContour(square.get(), 2, PG_JOIN_MITER, 4);  // outwards
  ASSERT_EQ(pgtest::ContourCount(sharp.get()), 1);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(sharp.get())), 14 * 14, 1e-3);
  EXPECT_EQ(sharp->contours->segmentCount, 5);  // four sides, corners met at their miter points
  // The miter point lies 2·√2 from the vertex: a limit of 1 bevels every corner.
  PgPathPtr bevelled = OffsetContour(square.get(), 2, PG_JOIN_MITER, 1);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(bevelled.get())), 14 * 14 - 4 * 2, 1e-3);
}

TEST(PgOffsetContourTest, WithoutSubdivisionACurvedEndMovesToTheMiterPoint) {
  // A line turning into a curve, offset on the outer side: the miter point is (11, -1). With
  // subdivision the curve keeps its start and a line joins it to the miter point; without, the
  // curve's start moves there itself and no join is added.
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgLineTo(path.get(), 10, 0);
  PgCurveTo(path.get(), 10, 5, 5, 10, 0, 10);
  const PgPoint miter{11, -1};
  for (bool subdivide : {true, false}) {
    SCOPED_TRACE(subdivide);
    PgPathPtr out = OffsetContour(path.get(), -1, PG_JOIN_MITER, 4, true, subdivide);
    ASSERT_EQ(pgtest::ContourCount(out.get()), 1);
    const PgSegment* line = out->contours->first->next;
    ASSERT_TRUE(line && line->next);
    EXPECT_EQ(line->end, miter);
    PgPoint after = line->next->end;
    if (subdivide) {
      EXPECT_EQ(after, (PgPoint{11, 0}));
    } else {
      // The curve itself starts at the miter point; its first arm stays where the offset put it.
      EXPECT_FALSE(PgIsStraight(line->end, line->next));
      EXPECT_FLOAT_EQ(line->next->c1.x, 11);
      EXPECT_GT(line->next->c1.y, 0);
    }
  }
}

TEST(PgOffsetContourTest, RoundJoinArmsFollowTheChord) {
  PgPathPtr square = pgtest::Rect(0, 0, 10, 10);
  PgPathPtr round = OffsetContour(square.get(), 2, PG_JOIN_ROUND, 4);
  ASSERT_EQ(pgtest::ContourCount(round.get()), 1);
  int curves = 0;
  PgPoint from = PgContourStart(round->contours);
  for (const PgSegment* s = round->contours->first->next; s; from = s->end, s = s->next) {
    if (PgIsStraight(from, s)) continue;
    curves += 1;
    double chord = std::hypot(s->end.x - from.x, s->end.y - from.y);
    EXPECT_NEAR(chord, 2 * std::sqrt(2.0), 1e-4);
    // arm = (4k² + k)·0.139·c with k = c/(2|a|) = √2/2.
    double arm = (4 * 0.5 + std::sqrt(0.5)) * 0.139 * chord;
    EXPECT_NEAR(std::hypot(s->c1.x - from.x, s->c1.y - from.y), arm, 1e-4);
    EXPECT_NEAR(std::hypot(s->c2.x - s->end.x, s->c2.y - s->end.y), arm, 1e-4);
  }
  EXPECT_EQ(curves, 4);
}

TEST(PgOffsetContourTest, InnerCornersAreTrimmedAtTheCrossing) {
  PgPathPtr square = pgtest::Rect(0, 0, 10, 10);
  PgPathPtr inner = OffsetContour(square.get(), -2, PG_JOIN_ROUND, 4);
  ASSERT_EQ(pgtest::ContourCount(inner.get()), 1);
  EXPECT_EQ(inner->contours->segmentCount, 5);  // no joins: the sides meet at their crossings
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(inner.get())), 6 * 6, 1e-3);
}

TEST(PgOffsetContourTest, NearlyMeetingPiecesAreWeldedWithoutAJoin) {
  // A corner of 0.2 degrees: the offset pieces' ends lie far closer than the snap distance.
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgLineTo(path.get(), 10, 0);
  PgLineTo(path.get(), 20, 0.035f);
  PgPathPtr out = OffsetContour(path.get(), 1, PG_JOIN_ROUND, 4);
  ASSERT_EQ(pgtest::ContourCount(out.get()), 1);
  EXPECT_EQ(out->contours->segmentCount, 3);
}

TEST(PgOffsetContourTest, RoughSegmentsAreHalvedUntilShort) {
  // A wide S-curve offset by a small distance: its source is halved until the pieces' chords are
  // at most |a|/2 long or the offsets are accurate; the result follows the curve closely.
  PgPathPtr s = PgCreatePath();
  PgMoveTo(s.get(), 0, 0);
  PgCurveTo(s.get(), 30, 30, 60, -30, 90, 0);
  PgPathPtr out = OffsetContour(s.get(), 2, PG_JOIN_ROUND, 4);
  ASSERT_EQ(pgtest::ContourCount(out.get()), 1);
  EXPECT_GT(out->contours->segmentCount, 3);
  for (const pgtest::Pt& p : pgtest::Flatten(out->contours, 8)) {
    PgPoint q{static_cast<float>(p.x), static_cast<float>(p.y)};
    PgPoint nearest;
    PgNearestParameter(PgCubic{{0, 0}, {30, 30}, {60, -30}, {90, 0}}, q, nearest);
    EXPECT_NEAR(std::hypot(q.x - nearest.x, q.y - nearest.y), 2, 0.05);
  }
}

}  // namespace
