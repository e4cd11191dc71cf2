// Stroke outlines and insets of whole paths, checked by area and by the distance of the outline
// from the centre line.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "libs/pathengine/PgContourOffset.h"
#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgNearest.h"
#include "libs/pathengine/PgStroke.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

using pgtest::Pt;

PgPathPtr OpenPolyline(const std::vector<Pt>& points) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), static_cast<float>(points[0].x), static_cast<float>(points[0].y));
  for (size_t i = 1; i < points.size(); ++i) {
    PgLineTo(p.get(), static_cast<float>(points[i].x), static_cast<float>(points[i].y));
  }
  return p;
}

// Every point of the path is finite.
bool AllFinite(const PgPath* path) {
  for (const PgContour* c = path->contours; c; c = c->next) {
    for (const PgSegment* s = c->first; s; s = s->next) {
      for (float v : {s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y}) {
        if (!std::isfinite(v)) return false;
      }
    }
  }
  return true;
}

// Samples the outline and measures each sample's distance from the centre line: the smallest
// and largest found.
void OutlineDistances(const PgPath* outline, const PgPath* centre, double& lo, double& hi) {
  lo = 1e30;
  hi = 0;
  for (const PgContour* c = outline->contours; c; c = c->next) {
    for (const Pt& p : pgtest::Flatten(c, 8)) {
      PgPoint hint{0, 0};
      double d = PgNearestPointOnPath(centre, PgPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, hint);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
  }
}

struct OpenStrokeCase {
  const char* name;
  int32_t cap;
  double expectedArea;  // of a 10-long line stroked at width 2
};

TEST(PgStrokeTest, OpenLineCapsGiveTheirAreas) {
  // Butt ends flush, square adds a half-width at each end, round a half disc at each end.
  const OpenStrokeCase cases[] = {
      {"butt", PG_CAP_BUTT, 20.0},
      {"square", PG_CAP_SQUARE, 24.0},
      {"round", PG_CAP_ROUND, 20.0 + M_PI},  // two half discs of radius 1, drawn as cubics
      {"unknown value", 7, 20.0},            // taken as butt
  };
  for (const OpenStrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr line = OpenPolyline({{0, 0}, {10, 0}});
    PgPathPtr outline = PgStroke(line.get(), 2, PG_JOIN_MITER, 4, c.cap);
    ASSERT_EQ(pgtest::ContourCount(outline.get()), 1);
    EXPECT_TRUE(PgContourIsClosed(outline->contours));
    EXPECT_NEAR(std::fabs(pgtest::SignedArea(outline.get())), c.expectedArea, 0.1);
    double lo, hi;
    OutlineDistances(outline.get(), line.get(), lo, hi);
    EXPECT_NEAR(lo, 1.0, 0.02);
    EXPECT_NEAR(hi, c.cap == PG_CAP_SQUARE ? std::sqrt(2.0) : 1.0, 0.02);
  }
}

TEST(PgStrokeTest, SquareCapOfAStraightLineIsARectangle) {
  PgPathPtr line = OpenPolyline({{0, 0}, {10, 0}});
  PgPathPtr outline = PgStroke(line.get(), 2, PG_JOIN_BEVEL, 4, PG_CAP_SQUARE);
  ASSERT_EQ(pgtest::ContourCount(outline.get()), 1);
  EXPECT_FLOAT_EQ(outline->bounds.xMin, -1);
  EXPECT_FLOAT_EQ(outline->bounds.xMax, 11);
  EXPECT_FLOAT_EQ(outline->bounds.yMin, -1);
  EXPECT_FLOAT_EQ(outline->bounds.yMax, 1);
}

struct ClosedStrokeCase {
  const char* name;
  int32_t join;
  float width;
};

TEST(PgStrokeTest, ClosedSquareGivesOuterAndReversedInnerContours) {
  // A 20 by 20 square: the band between the offsets at ±h has area perimeter·2h, which a miter
  // join keeps exactly (each outer corner adds the h² its inner corner loses); a bevel cuts h²/2
  // off each outer corner, a round join leaves a quarter disc where the miter had h².
  const ClosedStrokeCase cases[] = {
      {"miter", PG_JOIN_MITER, 2}, {"bevel", PG_JOIN_BEVEL, 2}, {"round", PG_JOIN_ROUND, 2}, {"wide miter", PG_JOIN_MITER, 6}};
  for (const ClosedStrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr square = pgtest::Rect(0, 0, 20, 20);
    PgPathPtr outline = PgStroke(square.get(), c.width, c.join, 4, PG_CAP_BUTT);
    ASSERT_EQ(pgtest::ContourCount(outline.get()), 2);
    double h = c.width / 2;
    double band = 80 * 2 * h;
    double corner = c.join == PG_JOIN_MITER ? 0 : (c.join == PG_JOIN_BEVEL ? -2 * h * h : (M_PI - 4) * h * h);
    // The two contours run opposite ways: their signed areas subtract.
    double area = std::fabs(pgtest::SignedArea(outline.get()));
    EXPECT_NEAR(area, band + corner, 0.05);
    EXPECT_LT(pgtest::ContourArea(outline->contours) * pgtest::ContourArea(outline->contours->next), 0)
        << "outer and inner contours run in opposite directions";
    double lo, hi;
    OutlineDistances(outline.get(), square.get(), lo, hi);
    // The round join's cubic dips just inside the arc it stands for.
    EXPECT_NEAR(lo, h, c.join == PG_JOIN_ROUND ? 0.02 : 1e-3);
    double far = c.join == PG_JOIN_MITER ? h * std::sqrt(2.0) : h;
    EXPECT_NEAR(hi, far, 0.01 * far + 1e-3);
  }
}

TEST(PgStrokeTest, CircleStrokeStaysAtHalfWidthFromTheCentreLine) {
  for (int32_t join : {PG_JOIN_BEVEL, PG_JOIN_ROUND, PG_JOIN_MITER}) {
    SCOPED_TRACE(join);
    PgPathPtr circle = pgtest::Circle(50, 50, 30, 8);
    PgPathPtr outline = PgStroke(circle.get(), 4, join, 4, PG_CAP_BUTT);
    ASSERT_EQ(pgtest::ContourCount(outline.get()), 2);
    double lo, hi;
    OutlineDistances(outline.get(), circle.get(), lo, hi);
    EXPECT_NEAR(lo, 2, 0.02);
    EXPECT_NEAR(hi, 2, 0.02);
    EXPECT_NEAR(std::fabs(pgtest::SignedArea(outline.get())), 2 * M_PI * 30 * 4, 2);
  }
}

TEST(PgStrokeTest, MiterLimitIsClamped) {
  // A 90-degree corner's miter point lies h·√2 from the vertex: it is kept for a limit of 1.5,
  // and a limit of 0.5 acts as 1, which bevels it.
  PgPathPtr corner = OpenPolyline({{0, 0}, {10, 0}, {10, 10}});
  PgPathPtr mitred = PgStroke(corner.get(), 2, PG_JOIN_MITER, 1.5f, PG_CAP_BUTT);
  PgPathPtr clamped = PgStroke(corner.get(), 2, PG_JOIN_MITER, 0.5f, PG_CAP_BUTT);
  PgPathPtr bevelled = PgStroke(corner.get(), 2, PG_JOIN_BEVEL, 4, PG_CAP_BUTT);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(clamped.get())), std::fabs(pgtest::SignedArea(bevelled.get())), 1e-3);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(mitred.get())) - std::fabs(pgtest::SignedArea(bevelled.get())), 0.5, 1e-3);
}

TEST(PgStrokeTest, DegenerateStrokesGiveSoundOutlinesOrNothing) {
  // Zero width: nothing to outline.
  PgPathPtr line = OpenPolyline({{0, 0}, {10, 0}});
  EXPECT_EQ(pgtest::ContourCount(PgStroke(line.get(), 0, PG_JOIN_ROUND, 4, PG_CAP_ROUND).get()), 0);
  // A lone point has no direction to stroke along.
  PgPathPtr dot = PgCreatePath();
  PgMoveTo(dot.get(), 5, 5);
  EXPECT_EQ(pgtest::ContourCount(PgStroke(dot.get(), 2, PG_JOIN_ROUND, 4, PG_CAP_ROUND).get()), 0);
  // A cusp (the curve turns back on itself with zero speed) and a segment that returns to its
  // start.
  PgPathPtr cusp = PgCreatePath();
  PgMoveTo(cusp.get(), 0, 0);
  PgCurveTo(cusp.get(), 20, 10, 0, 10, 20, 0);
  PgPathPtr loop = PgCreatePath();
  PgMoveTo(loop.get(), 0, 0);
  PgLineTo(loop.get(), 10, 0);
  PgCurveTo(loop.get(), 20, 10, 0, 10, 10, 0);
  PgLineTo(loop.get(), 20, 0);
  for (const PgPath* p : {cusp.get(), loop.get()}) {
    for (int32_t join : {PG_JOIN_BEVEL, PG_JOIN_ROUND, PG_JOIN_MITER}) {
      PgPathPtr outline = PgStroke(p, 3, join, 4, PG_CAP_ROUND);
      ASSERT_TRUE(outline);
      EXPECT_TRUE(AllFinite(outline.get()));
      EXPECT_GE(pgtest::ContourCount(outline.get()), 1);
    }
  }
  // A closed contour through the same cusp, inset both ways.
  PgPathPtr cuspShape = PgCreatePath();
  PgMoveTo(cuspShape.get(), 0, 0);
  PgCurveTo(cuspShape.get(), 20, 10, 0, 10, 20, 0);
  PgLineTo(cuspShape.get(), 20, -10);
  PgLineTo(cuspShape.get(), 0, -10);
  PgClosePath(cuspShape.get());
  for (float distance : {-2.0f, 2.0f}) {
    for (int32_t join : {PG_JOIN_BEVEL, PG_JOIN_ROUND, PG_JOIN_MITER}) {
      SCOPED_TRACE(testing::Message() << "inset " << distance << " join " << join);
      PgPathPtr inset = PgInset(cuspShape.get(), distance, join, 4, true);
      EXPECT_TRUE(AllFinite(inset.get()));
      EXPECT_GE(pgtest::ContourCount(inset.get()), 1);
    }
  }
  EXPECT_THROW(PgStroke(line.get(), NAN, PG_JOIN_ROUND, 4, PG_CAP_ROUND), PgEngineError);
}

TEST(PgStrokeTest, FarFromTheOriginTheOutlineKeepsItsShape) {
  // Far out a float step exceeds the engine's tolerance: the operation runs scaled down.
  for (double centre : {0.0, 1e6}) {
    SCOPED_TRACE(centre);
    PgPathPtr circle = pgtest::Circle(centre, centre, 50, 8);
    PgPathPtr outline = PgStroke(circle.get(), 4, PG_JOIN_ROUND, 4, PG_CAP_BUTT);
    ASSERT_EQ(pgtest::ContourCount(outline.get()), 2);
    EXPECT_NEAR(std::fabs(pgtest::SignedArea(outline.get())), 2 * M_PI * 50 * 4, 0.01 * 2 * M_PI * 50 * 4);
    PgPathPtr inset = PgInset(circle.get(), -3, PG_JOIN_ROUND, 4, true);
    ASSERT_EQ(pgtest::ContourCount(inset.get()), 1);
    EXPECT_NEAR(std::fabs(pgtest::SignedArea(inset.get())), M_PI * 47 * 47, 0.01 * M_PI * 47 * 47);
  }
}

TEST(PgStrokeTest, StrokeLeavesItsInputAlone) {
  PgPathPtr circle = pgtest::Circle(0, 0, 10, 4);
  pgtest::PathImage before(circle.get());
  PgPathPtr outline = PgStroke(circle.get(), 8, PG_JOIN_ROUND, 4, PG_CAP_ROUND);
  EXPECT_TRUE(before == pgtest::PathImage(circle.get()));
}

struct InsetCase {
  const char* name;
  float distance;
  int contours;
  double area;
};

TEST(PgInsetTest, SquareShrinksGrowsOrVanishes) {
  // The square runs the negative way (interior on its left), so a positive distance shrinks it.
  const InsetCase cases[] = {
      {"shrink by 4", 4, 1, 4},
      {"shrink past the middle", 6, 0, 0},
      {"zero distance", 0, 1, 100},
      {"grow by 2 (miter)", -2, 1, 196},
  };
  for (const InsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    PgPathPtr square = pgtest::Rect(0, 0, 10, 10, false);
    ASSERT_EQ(PgContourOrientation(square->contours), PG_ORIENT_NEGATIVE);
    PgPathPtr inset = PgInset(square.get(), c.distance, PG_JOIN_MITER, 4, true);
    ASSERT_EQ(pgtest::ContourCount(inset.get()), c.contours);
    if (c.contours) {
      EXPECT_NEAR(std::fabs(pgtest::SignedArea(inset.get())), c.area, 1e-3);
    }
  }
}

TEST(PgInsetTest, NarrowBridgeVanishesOnceTheResultIsUnited) {
  // Two 20 by 20 squares joined by a bridge 4 high, in orientation 2 (a negative distance
  // shrinks it). Past half the bridge's height the offsets of its two sides pass each other:
  // the raw inset keeps that band turned inside out, with the opposite orientation, and the
  // union by orientation that follows every inset drops it, leaving the two squares.
  PgPathPtr dumbbell = PgCreatePath();
  pgtest::AddPolygon(dumbbell.get(), {{0, 0}, {0, 20}, {20, 20}, {20, 12}, {40, 12}, {40, 20}, {60, 20}, {60, 0},
                                      {40, 0}, {40, 8}, {20, 8}, {20, 0}});
  ASSERT_EQ(PgContourOrientation(dumbbell->contours), PG_ORIENT_POSITIVE);
  struct Case {
    float distance;
    int contours;
    double area;
  } cases[] = {{1, 1, 2 * 18 * 18 + 22 * 2}, {3, 2, 2 * 14 * 14}, {5, 2, 2 * 10 * 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    PgPathPtr united = PgSelfUnion(PgInset(dumbbell.get(), -c.distance, PG_JOIN_MITER, 4, true).get());
    EXPECT_EQ(pgtest::ContourCount(united.get()), c.contours);
    EXPECT_NEAR(pgtest::SignedArea(united.get()), c.area, 1e-3);
  }
}

TEST(PgInsetTest, OpenContoursAreStrokedOnlyForPositiveDistances) {
  PgPathPtr line = OpenPolyline({{0, 0}, {10, 0}});
  EXPECT_EQ(pgtest::ContourCount(PgInset(line.get(), -2, PG_JOIN_MITER, 4, true).get()), 0);
  PgPathPtr stroked = PgInset(line.get(), 2, PG_JOIN_MITER, 4, true);
  ASSERT_EQ(pgtest::ContourCount(stroked.get()), 1);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(stroked.get())), 12 * 2, 1e-3);  // square caps for miter
}

TEST(PgInsetTest, InwardOffsetOfATightCurveLosesItsLoop) {
  // A rounded notch far tighter than the inset: the offset folds over itself there, and the loop
  // it makes is cut away, leaving one simple contour at the inset distance from the source.
  PgPathPtr shape = PgCreatePath();
  PgMoveTo(shape.get(), 0, 0);
  PgLineTo(shape.get(), 0, 40);
  PgLineTo(shape.get(), 18, 40);
  PgCurveTo(shape.get(), 18, 30, 22, 30, 22, 40);
  PgLineTo(shape.get(), 40, 40);
  PgLineTo(shape.get(), 40, 0);
  PgClosePath(shape.get());
  int32_t orientation = PgContourOrientation(shape->contours);
  float inward = orientation == PG_ORIENT_POSITIVE ? -5.0f : 5.0f;
  PgPathPtr inset = PgInset(shape.get(), inward, PG_JOIN_MITER, 4, true);
  ASSERT_EQ(pgtest::ContourCount(inset.get()), 1);
  EXPECT_EQ(pgtest::CountCrossings(inset.get()), 0);
  double lo, hi;
  OutlineDistances(inset.get(), shape.get(), lo, hi);
  EXPECT_NEAR(lo, 5, 0.05);
}

}  // namespace

namespace {

TEST(PgStrokeTest, RandomCurvesGiveFiniteClosedOutlines) {
  // Loops, cusps and near-tangencies in every join and cap, thin and wide: every operation
  // finishes with finite points, and every stroke contour is closed.
  std::mt19937 rng(11);
  for (int i = 0; i < 24; ++i) {
    PgPathPtr path = pgtest::RandomCurves(rng, 2 + i % 7, 100);
    for (float width : {0.5f, 12.0f}) {
      for (int32_t join : {PG_JOIN_BEVEL, PG_JOIN_ROUND, PG_JOIN_MITER}) {
        SCOPED_TRACE(testing::Message() << "shape " << i << " width " << width << " join " << join);
        PgPathPtr outline = PgStroke(path.get(), width, join, 4, join);
        EXPECT_TRUE(AllFinite(outline.get()));
        for (const PgContour* c = outline->contours; c; c = c->next) EXPECT_TRUE(PgContourIsClosed(c));
        PgPathPtr inset = PgInset(path.get(), width / 2, join, 4, true);
        EXPECT_TRUE(AllFinite(inset.get()));
        PgPathPtr outset = PgInset(path.get(), -width / 2, join, 4, true);
        EXPECT_TRUE(AllFinite(outset.get()));
      }
    }
  }
}

}  // namespace

namespace {

TEST(PgStrokeTest, ZeroLengthSegmentsGiveSoundOutlines) {
  // Repeated points (a line or a curve that starts where it ends) at the start, in the middle and
  // at the end of open and closed contours, and a step barely longer than the tolerance: the outline stays at half the width from the centre
  // line, with finite points, in every join and cap.
  struct Shape {
    const char* name;
    std::function<void(PgPath*)> build;
    double length;  // of the centre line
    bool closed;
  };
  const Shape shapes[] = {
      {"repeat at the start", [](PgPath* p) { PgMoveTo(p, 0, 0); PgLineTo(p, 0, 0); PgLineTo(p, 10, 0); }, 10, false},
      {"repeat in the middle",
       [](PgPath* p) { PgMoveTo(p, 0, 0); PgLineTo(p, 10, 0); PgLineTo(p, 10, 0); PgLineTo(p, 20, 0); }, 20, false},
      {"repeat at the end", [](PgPath* p) { PgMoveTo(p, 0, 0); PgLineTo(p, 10, 0); PgLineTo(p, 10, 0); }, 10, false},
      {"step just over the tolerance in the middle",
       [](PgPath* p) { PgMoveTo(p, 0, 0); PgLineTo(p, 10, 0); PgLineTo(p, 10.01f, 0); PgLineTo(p, 20, 0); }, 20, false},
      {"point curve in the middle",
       [](PgPath* p) {
         PgMoveTo(p, 0, 0);
         PgLineTo(p, 10, 0);
         PgCurveTo(p, 10, 0, 10, 0, 10, 0);
         PgLineTo(p, 20, 0);
       },
       20, false},
      {"closed square with a repeat",
       [](PgPath* p) {
         PgMoveTo(p, 0, 0);
         PgLineTo(p, 0, 20);
         PgLineTo(p, 0, 20);
         PgLineTo(p, 20, 20);
         PgLineTo(p, 20, 0);
         PgClosePath(p);
       },
       80, true},
  };
  for (const Shape& shape : shapes) {
    for (int32_t join : {PG_JOIN_BEVEL, PG_JOIN_ROUND, PG_JOIN_MITER}) {
      SCOPED_TRACE(testing::Message() << shape.name << " join " << join);
      PgPathPtr centre = PgCreatePath();
      shape.build(centre.get());
      PgPathPtr outline = PgStroke(centre.get(), 2, join, 4, PG_CAP_BUTT);
      ASSERT_TRUE(AllFinite(outline.get()));
      ASSERT_EQ(pgtest::ContourCount(outline.get()), shape.closed ? 2 : 1);
      double lo, hi;
      OutlineDistances(outline.get(), centre.get(), lo, hi);
      // The round join's cubic dips just inside the arc it stands for.
      EXPECT_NEAR(lo, 1.0, join == PG_JOIN_ROUND ? 0.02 : 1e-3);
      EXPECT_NEAR(hi, join == PG_JOIN_MITER && shape.closed ? std::sqrt(2.0) : 1.0, 1e-3);
      double corners = shape.closed && join != PG_JOIN_MITER ? (join == PG_JOIN_BEVEL ? -2.0 : M_PI - 4) : 0;
      EXPECT_NEAR(std::fabs(pgtest::SignedArea(outline.get())), 2 * shape.length + corners, 0.05);
    }
  }
}

}  // namespace
