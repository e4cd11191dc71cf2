#include <gtest/gtest.h>

#include "libs/pathengine/PgRelation.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

TEST(PgContourIsSimpleTest, CrossingsAndTouches) {
  EXPECT_TRUE(PgContourIsSimple(Rect(0, 0, 10, 10)->contours));
  EXPECT_FALSE(PgContourIsSimple(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})->contours));  // figure eight
  // Passing twice through the vertex (5, 5) without crossing there: two triangles tip to tip.
  EXPECT_TRUE(PgContourIsSimple(Polygon({{5, 5}, {0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}})->contours));
  // Passing twice through (5, 5) crossing itself there.
  EXPECT_FALSE(PgContourIsSimple(Polygon({{5, 5}, {0, 0}, {10, 0}, {5, 5}, {0, 10}, {10, 10}})->contours));
  // An open contour is not simple.
  PgPathPtr open = PgCreatePath();
  PgMoveTo(open.get(), 0, 0);
  PgLineTo(open.get(), 10, 0);
  PgLineTo(open.get(), 5, 5);
  EXPECT_FALSE(PgContourIsSimple(open->contours));
}

TEST(PgContourIsSimpleTest, AdjacentSegmentsCrossingNearTheirVertexAreIgnored) {
  // A curve overshooting its end point slightly before the next segment leaves: they cross within
  // 1/100 of their extent from the shared vertex.
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgCurveTo(p.get(), 5, 0, 10.05f, 0.03f, 10, 0);
  PgLineTo(p.get(), 10, 10);
  PgLineTo(p.get(), 0, 10);
  PgClosePath(p.get());
  EXPECT_TRUE(PgContourIsSimple(p->contours));
}

TEST(PgContourIsSimpleTest, TheLastAndFirstSegmentsMayCrossNearTheClosingPoint) {
  // Two segments: a line and a curve back that overshoots the start point and crosses the line
  // 0.06 from it, within 1/100 of the extent (0.1). With two segments, the pair is both "next"
  // (sharing the line's end) and "last with first" (sharing the start).
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgLineTo(p.get(), 10, 0);
  PgCurveTo(p.get(), 5, 10, 1, -0.2f, 0, 0);
  PgClosePath(p.get());
  EXPECT_TRUE(PgContourIsSimple(p->contours));
  // Crossing 0.57 from the start, beyond the tolerance: not simple.
  PgPathPtr far = PgCreatePath();
  PgMoveTo(far.get(), 0, 0);
  PgLineTo(far.get(), 10, 0);
  PgCurveTo(far.get(), 5, 10, 2, -1, 0, 0);
  PgClosePath(far.get());
  EXPECT_FALSE(PgContourIsSimple(far->contours));
}

TEST(PgHasDistinctVerticesTest, VerticesCloserThanThreeTolerancesRepeat) {
  EXPECT_TRUE(PgHasDistinctVertices(Rect(0, 0, 10, 10)->contours));
  EXPECT_FALSE(PgHasDistinctVertices(Polygon({{0, 0}, {10, 0}, {10.01f, 0.005f}, {5, 8}})->contours));
}

TEST(PgContourRelationTest, Codes) {
  PgPathPtr big = Rect(0, 0, 20, 20);
  PgPathPtr small = Rect(5, 5, 10, 10);
  PgPathPtr far = Rect(30, 0, 40, 10);
  PgPathPtr copy = Rect(0, 0, 20, 20);
  PgPathPtr crossing = Rect(15, 5, 30, 10);
  PgPathPtr touching = Rect(20, 0, 30, 10);          // shares a stretch of big's right side
  PgPathPtr innerTouching = Rect(0, 0, 10, 10);      // inside big, sharing its corner and sides
  const PgContour* B = big->contours;
  struct Case {
    const PgContour* a;
    const PgContour* b;
    bool search;
    int32_t code;
  } cases[] = {
      {B, far->contours, false, PG_REL_DISJOINT},
      {small->contours, B, false, PG_REL_A_INSIDE},
      {B, small->contours, false, PG_REL_B_INSIDE},
      {B, copy->contours, false, PG_REL_COINCIDE},
      {B, crossing->contours, true, PG_REL_CROSS},
      {B, touching->contours, false, PG_REL_TOUCH},
      {innerTouching->contours, B, false, PG_REL_A_ENTERS},
      {B, innerTouching->contours, false, PG_REL_B_ENTERS},
  };
  for (const Case& c : cases) EXPECT_EQ(PgContourRelation(c.a, c.b, c.search), c.code);
  EXPECT_EQ(PgContourRelation(nullptr, B, false), PG_REL_DISJOINT);
}

TEST(PgContourRelationTest, TouchingAtOneVertexNestsByRegion) {
  // A hole-like triangle inside a square touching its side at one vertex nests; a triangle outside
  // touching the same vertex does not.
  PgPathPtr square = Polygon({{0, 0}, {0, 20}, {20, 20}, {20, 0}, {10, 0}});
  PgPathPtr inside = Polygon({{10, 0}, {5, 8}, {15, 8}});
  PgPathPtr outside = Polygon({{10, 0}, {15, -8}, {5, -8}});
  EXPECT_EQ(PgContourRelation(inside->contours, square->contours, false), PG_REL_A_ENTERS);
  EXPECT_EQ(PgContourRelation(outside->contours, square->contours, false), PG_REL_TOUCH);
}

TEST(PgContourRelationTest, AVertexOnTheOtherContoursSideEntersWithoutCrossing) {
  // The triangle stands inside the square on a point of its bottom side. The crossing search
  // meets that point at the start of a triangle segment too, where the piece before it is a
  // single point; judged by the segments meeting there, nothing crosses.
  PgPathPtr square = Rect(0, 0, 20, 20);
  PgPathPtr inside = Polygon({{10, 0}, {5, 8}, {15, 8}});
  EXPECT_EQ(PgContourRelation(square->contours, inside->contours, true), PG_REL_B_ENTERS);
  EXPECT_EQ(PgContourRelation(inside->contours, square->contours, true), PG_REL_A_ENTERS);
  PgPathPtr outside = Polygon({{10, 0}, {15, -8}, {5, -8}});
  EXPECT_EQ(PgContourRelation(square->contours, outside->contours, true), PG_REL_TOUCH);
}

TEST(PgCornerTest, BranchesCrossOrTouchAtAVertex) {
  auto line = [](PgPoint a, PgPoint b) { return PgCubic{a, a, b, b}; };
  // A runs left to right through the origin; B crosses it bottom to top, C only touches from below.
  PgCubic a1 = line({-5, 0}, {0, 0}), a2 = line({0, 0}, {5, 0});
  PgCubic b1 = line({0, -5}, {0, 0}), b2 = line({0, 0}, {0, 5});
  PgCubic c1 = line({-3, -5}, {0, 0}), c2 = line({0, 0}, {3, -5});
  EXPECT_TRUE(PgCrossesAtVertex(a1, a2, b1, b2));
  EXPECT_FALSE(PgCrossesAtVertex(a1, a2, c1, c2));
  EXPECT_NE(PgSideOfCorner(a1, a2, b1), PgSideOfCorner(a1, a2, b2));
  bool a = false, b = false;
  PgCornerSides(a1, a2, c1, c2, a, b);
  EXPECT_EQ(PgSideOfCorner(a1, a2, c1) || PgSideOfCorner(a1, a2, c2), b);
}

}  // namespace
