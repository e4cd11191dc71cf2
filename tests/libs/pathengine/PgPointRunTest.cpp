// Point runs of the curve refitting: buffer growth, point classification, extremum marks and
// split-point search.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgPointRun.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

// A run filled with the given points and flags, inside an engine call that owns its buffer.
class PointRunTest : public ::testing::Test {
 protected:
  StPgEngineCall call_;
  PgPointRun run_;

  void Fill(const std::vector<PgPoint>& points, int32_t flags, bool closed) {
    PgAllocPointRun(run_, static_cast<int32_t>(points.size()));
    for (PgPoint p : points) PgAppendPoint(run_, p.x, p.y, flags);
    run_.closed = closed ? 1 : 0;
  }
};

TEST_F(PointRunTest, BufferGrowsByTenThenByATenthUpToTheLimit) {
  std::vector<int32_t> capacities;
  for (int i = 0; i < 130; ++i) {
    PgAppendPoint(run_, static_cast<float>(i), 0, 0);
    if (capacities.empty() || capacities.back() != run_.capacity) capacities.push_back(run_.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 121, 133}));
  EXPECT_EQ(run_.points[129].x, 129);
  PgFreePointRun(run_);
  PgAllocPointRun(run_, kPgMaxRunPoints);
  ASSERT_EQ(run_.capacity, kPgMaxRunPoints);
  for (int i = 0; i < kPgMaxRunPoints; ++i) PgAppendPoint(run_, 0, 0, 0);
  try {
    PgAppendPoint(run_, 0, 0, 0);
    FAIL() << "appending past the limit must fail";
  } catch (const PgEngineError& e) {
    EXPECT_EQ(e.Code(), PG_ERR_LIMIT);
  }
  PgPointRun refused;
  PgAllocPointRun(refused, kPgMaxRunPoints + 1);
  EXPECT_EQ(refused.capacity, 0);
  EXPECT_EQ(refused.points, nullptr);
}

struct ClassifyCase {
  const char* name;
  PgPoint next;
  PgPoint prev;
  int32_t kindNext;
  int32_t kindPrev;
  float tolerance;
  int32_t expected;
};

TEST_F(PointRunTest, ClassifiesCornersSmoothAndSoftPoints) {
  run_.cornerLimit = std::sqrt(2.0f);  // 90 degrees
  const ClassifyCase cases[] = {
      {"straight through, horizontal", {10, 0}, {-10, 0}, 2, 2, 0.1f, 0x52},
      {"straight through, vertical", {0, 10}, {0, -10}, 2, 2, 0.1f, 0x32},
      {"gentle turn", {10, 3}, {-10, 0}, 2, 2, 0.1f, 0x12},
      {"exactly 90 degrees", {0, 10}, {-10, 0}, 2, 2, 0.1f, 0x11},
      {"90 degrees between lines within the tolerance", {0, 1}, {-1, 0}, 1, 1, 2, 0x12},
      {"lopsided lines", {50, 1}, {-10, 0}, 1, 1, 0.1f, 0x14},
      {"lopsided, curve after line: soft only when the outgoing side is short", {50, 1}, {-10, 0}, 2, 1, 0.1f, 0x12},
      {"coincident neighbour", {0, 0.001f}, {-10, 0}, 2, 2, 0.1f, 0x01},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    run_.tolerance = c.tolerance;
    PgRunPoint p{0, 0, 0, 0};
    PgClassifyRunPoint(run_, p, c.next, c.prev, c.kindNext, c.kindPrev);
    EXPECT_EQ(p.flags, c.expected);
  }
}

TEST_F(PointRunTest, CircleExtremaAreMarked) {
  std::vector<PgPoint> points;
  const int n = 64;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n + 0.01;  // no sample exactly on an extremum
    points.push_back(PgPoint{static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))});
  }
  Fill(points, PG_PT_SMOOTH | PG_PT_SPLIT, true);
  PgInitRunTolerances(run_, PgBounds{-50, -50, 50, 50}, 1);
  for (int axis : {1, 0}) {
    PgMarkExtrema(run_, axis, 1);
    PgMarkExtrema(run_, axis, 0);
  }
  // Each extremum lies between two samples; the nearer one (at or just before the extreme
  // angle) carries the mark.
  std::vector<int> x, y;
  for (int i = 0; i < n; ++i) {
    int32_t f = run_.points[i].flags;
    if ((f & 0xA0) == 0xA0) x.push_back(i);
    if ((f & 0xC0) == 0xC0) y.push_back(i);
  }
  ASSERT_EQ(x.size(), 2u);
  ASSERT_EQ(y.size(), 2u);
  for (int i : x) EXPECT_NEAR(std::fabs(run_.points[i].x), 50, 0.1);
  for (int i : y) EXPECT_NEAR(std::fabs(run_.points[i].y), 50, 0.1);
}

TEST_F(PointRunTest, PlateausGetOneMarkInTheMiddleOrOneAtEachEnd) {
  // A flat top at x = 10: short (2 units of a 40-high run) and long (20 units).
  for (float plateau : {2.0f, 20.0f}) {
    SCOPED_TRACE(plateau);
    std::vector<PgPoint> points = {{0, 0}, {5, 5}, {10, 10}};
    int steps = 4;
    for (int i = 1; i <= steps; ++i) points.push_back(PgPoint{10, 10 + plateau * i / steps});
    points.push_back(PgPoint{5, 15 + plateau});
    points.push_back(PgPoint{0, 40});
    PgFreePointRun(run_);
    Fill(points, PG_PT_SMOOTH | PG_PT_SPLIT, false);
    PgInitRunTolerances(run_, PgBounds{0, 0, 10, 40}, 0.5f);
    PgMarkExtrema(run_, 1, 0);
    std::vector<int> marked;
    for (int i = 0; i < run_.count; ++i) {
      if (run_.points[i].flags & PG_PT_EXTREMUM) marked.push_back(i);
    }
    if (plateau < run_.extremumTolY) EXPECT_EQ(marked, (std::vector<int>{4}));
    else EXPECT_EQ(marked, (std::vector<int>{2, 6}));
  }
}

TEST_F(PointRunTest, NearestSplitPointSearchesBothWays) {
  Fill({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, PG_PT_SMOOTH, false);
  run_.curveCount = 1;  // only PG_PT_SPLIT points count
  run_.points[1].flags |= PG_PT_SPLIT;
  run_.points[4].flags |= PG_PT_SPLIT;
  EXPECT_EQ(PgNearestSplitPoint(run_, 0, 6, 3), 4);  // down first, but 2 is no candidate; up finds 4
  EXPECT_EQ(PgNearestSplitPoint(run_, 0, 6, 2), 1);
  EXPECT_EQ(PgNearestSplitPoint(run_, 2, 6, 3), 4);
  EXPECT_EQ(PgNearestSplitPoint(run_, 2, 4, 3), 3);  // the bounds are not examined
}

TEST_F(PointRunTest, TangentsAndStraightness) {
  Fill({{0, 0}, {10, 0}, {10, 10}}, PG_PT_CORNER, false);
  PgPoint back, forward;
  PgPointTangents(run_, 1, back, forward);
  EXPECT_EQ(forward, (PgPoint{0, 1}));
  EXPECT_EQ(back, (PgPoint{-1, 0}));
  run_.points[1].flags = PG_PT_SMOOTH;
  PgPointTangents(run_, 1, back, forward);
  EXPECT_NEAR(forward.x, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(forward.y, std::sqrt(0.5), 1e-6);
  EXPECT_EQ(back, (PgPoint{-forward.x, -forward.y}));
  run_.tolerance = 1;
  EXPECT_TRUE(PgIsNearlyStraight(run_, PgCubic{{0, 0}, {3, 0.09f}, {7, -0.09f}, {10, 0}}));
  EXPECT_FALSE(PgIsNearlyStraight(run_, PgCubic{{0, 0}, {3, 0.2f}, {7, 0}, {10, 0}}));
  EXPECT_FLOAT_EQ(PgQuickLength(PgCubic{{0, 0}, {0, 0}, {10, 0}, {10, 0}}), 10);
}

}  // namespace
