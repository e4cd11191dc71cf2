// Curve refitting, cubic fitting of point runs and segment merging.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "libs/pathengine/PgContourOffset.h"
#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgFitRun.h"
#include "libs/pathengine/PgMerge.h"
#include "libs/pathengine/PgNearest.h"
#include "libs/pathengine/PgRefit.h"
#include "libs/pathengine/PgStroke.h"
#include "tests/libs/pathengine/PgTestSupport.h"

namespace {

using pgtest::Pt;

// The largest distance of samples of `a` from `b` and of `b` from `a`.
double HausdorffDistance(const PgPath* a, const PgPath* b) {
  double worst = 0;
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    for (const PgContour* c = from->contours; c; c = c->next) {
      for (const Pt& p : pgtest::Flatten(c, 24)) {
        PgPoint hint{0, 0};
        worst = std::max(worst, static_cast<double>(PgNearestPointOnPath(
                                    to, PgPoint{static_cast<float>(p.x), static_cast<float>(p.y)}, hint)));
      }
    }
  }
  return worst;
}

// A closed polygon approximating a wavy ring: many short lines along smooth curves.
PgPathPtr WavyPolygon(int n, double radius, double wave) {
  std::vector<Pt> points;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    double r = radius + wave * std::sin(5 * a);
    points.push_back({100 + r * std::cos(a), 100 + r * std::sin(a)});
  }
  PgPathPtr p = PgCreatePath();
  pgtest::AddPolygon(p.get(), points);
  return p;
}

TEST(PgRefitTest, RectangleKeepsItsCorners) {
  PgPathPtr rect = pgtest::Rect(0, 0, 40, 20);
  PgPathPtr refit = PgRefit(rect.get(), 1, 30, 16, false, false);
  ASSERT_EQ(pgtest::ContourCount(refit.get()), 1);
  EXPECT_EQ(refit->contours->segmentCount, 5);
  EXPECT_NEAR(std::fabs(pgtest::SignedArea(refit.get())), 800, 1e-3);
  PgPoint from = PgContourStart(refit->contours);
  for (const PgSegment* s = refit->contours->first->next; s; from = s->end, s = s->next) {
    EXPECT_TRUE(PgIsStraight(from, s));
  }
}

TEST(PgRefitTest, ManyShortLinesBecomeFewCurvesWithinTolerance) {
  for (float tolerance : {0.25f, 1.0f}) {
    SCOPED_TRACE(tolerance);
    PgPathPtr wavy = WavyPolygon(400, 60, 8);
    PgPathPtr refit = PgRefit(wavy.get(), tolerance, 30, 16, false, false);
    ASSERT_EQ(pgtest::ContourCount(refit.get()), 1);
    EXPECT_TRUE(PgContourIsClosed(refit->contours));
    EXPECT_LT(refit->contours->segmentCount, 80);
    // The polygon's corners are within the corner angle, so only the fit's own error counts
    // (and the chords of the sampled reference).
    EXPECT_LT(HausdorffDistance(refit.get(), wavy.get()), tolerance + 0.05);
  }
}

TEST(PgRefitTest, RandomCurvesStayNearTheirSource) {
  // Loops, cusps and sharp turns: the refit stays closed and near the source. Snapping arms
  // shorter than 4/3 of the tolerance moves the source by up to about the tolerance before the
  // fit adds its own, hence the bound of twice the tolerance.
  std::mt19937 rng(3);
  const float tolerance = 0.5f;
  for (int i = 0; i < 40; ++i) {
    PgPathPtr source = pgtest::RandomCurves(rng, 2 + i % 8, 100);
    for (bool extrema : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shape " << i << " extrema " << extrema);
      PgPathPtr refit = PgRefit(source.get(), tolerance, 30, 16, extrema, extrema);
      ASSERT_EQ(pgtest::ContourCount(refit.get()), 1);
      EXPECT_TRUE(PgContourIsClosed(refit->contours));
      EXPECT_LT(HausdorffDistance(refit.get(), source.get()), 2 * tolerance);
    }
  }
}

TEST(PgRefitTest, CircleKeepsSegmentEndsAtItsExtremaWhenAsked) {
  PgPathPtr circle = pgtest::Circle(0, 0, 50, 7);  // joints away from the extrema
  PgPathPtr refit = PgRefit(circle.get(), 0.5f, 30, 16, true, true);
  ASSERT_EQ(pgtest::ContourCount(refit.get()), 1);
  int extrema = 0;
  for (const PgSegment* s = refit->contours->first; s; s = s->next) {
    bool onAxis = (std::fabs(std::fabs(s->end.x) - 50) < 0.05 && std::fabs(s->end.y) < 0.05) ||
                  (std::fabs(std::fabs(s->end.y) - 50) < 0.05 && std::fabs(s->end.x) < 0.05);
    extrema += onAxis ? 1 : 0;
  }
  EXPECT_GE(extrema, 4);
  EXPECT_LT(HausdorffDistance(refit.get(), circle.get()), 0.55);
}

TEST(PgRefitTest, ShortContoursPassOrVanish) {
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgCurveTo(path.get(), 5, 10, 15, 10, 20, 0);  // one real segment: copied
  PgMoveTo(path.get(), 50, 50);
  PgLineTo(path.get(), 60, 50);
  PgMoveTo(path.get(), 80, 80);  // a lone start point: dropped
  PgPathPtr refit = PgRefit(path.get(), 1, 30, 16, false, false);
  ASSERT_EQ(pgtest::ContourCount(refit.get()), 2);
  for (const PgContour* c = refit->contours; c; c = c->next) EXPECT_EQ(c->segmentCount, 2);
}

TEST(PgRefitTest, SingleCurveIsSplitAtItsExtremumWhenAsked) {
  PgPathPtr arch = PgCreatePath();
  PgMoveTo(arch.get(), 0, 0);
  PgCurveTo(arch.get(), 0, 10, 20, 10, 20, 0);
  PgPathPtr plain = PgRefit(arch.get(), 0.1f, 30, 16, false, false);
  ASSERT_EQ(pgtest::ContourCount(plain.get()), 1);
  EXPECT_EQ(plain->contours->segmentCount, 2);  // passed through
  PgPathPtr split = PgRefit(arch.get(), 0.1f, 30, 16, true, true);
  ASSERT_EQ(pgtest::ContourCount(split.get()), 1);
  bool apex = false;
  for (const PgSegment* s = split->contours->first; s; s = s->next) {
    apex |= std::fabs(s->end.x - 10) < 0.01 && std::fabs(s->end.y - 7.5) < 0.01;
  }
  EXPECT_TRUE(apex);
  EXPECT_LT(HausdorffDistance(split.get(), arch.get()), 0.1);
}

TEST(PgRefitTest, RefitLeavesItsInputAlone) {
  // Regression: the preparation snapped short control arms and split curves at extrema in the
  // caller's own path.
  PgPathPtr path = PgCreatePath();
  PgMoveTo(path.get(), 0, 0);
  PgCurveTo(path.get(), 0.2f, 0.1f, 30, 60, 60, 0);  // a short first arm, an extremum inside
  PgCurveTo(path.get(), 70, -20, 80, -20, 90, 0);
  PgLineTo(path.get(), 45, -40);
  PgClosePath(path.get());
  pgtest::PathImage before(path.get());
  PgPathPtr refit = PgRefit(path.get(), 2, 30, 16, true, true);
  EXPECT_TRUE(before == pgtest::PathImage(path.get()));
  PgPathPtr stepped = PgRefitToTarget(path.get(), 0, true, true, true);
  EXPECT_TRUE(before == pgtest::PathImage(path.get()));
  EXPECT_GE(pgtest::ContourCount(stepped.get()), 1);
}

TEST(PgRefitTest, SteppedRefitReachesItsGoal) {
  PgPathPtr wavy = WavyPolygon(60, 60, 8);
  int32_t count = wavy->contours->segmentCount;
  PgPathPtr stepped = PgRefitToTarget(wavy.get(), 0, false, false, true);
  ASSERT_EQ(pgtest::ContourCount(stepped.get()), 1);
  EXPECT_LE(stepped->contours->segmentCount, count - (count - 1) / 5);
  PgPathPtr targeted = PgRefitToTarget(wavy.get(), 20, false, false, true);
  ASSERT_EQ(pgtest::ContourCount(targeted.get()), 1);
  EXPECT_LT(targeted->contours->segmentCount, count);
}

// A run of points between two corners, fitted into a fresh path.
class FitRunTest : public ::testing::Test {
 protected:
  StPgEngineCall call_;
  PgPointRun run_;
  PgPath* out_ = nullptr;

  void Fit(const std::vector<PgPoint>& points, float tolerance) {
    out_ = PgNewPath();
    PgAllocPointRun(run_, static_cast<int32_t>(points.size()));
    for (PgPoint p : points) PgAppendPoint(run_, p.x, p.y, PG_PT_SMOOTH | PG_PT_SPLIT);
    run_.points[0].flags = run_.points[run_.count - 1].flags = PG_PT_CORNER;
    run_.path = out_;
    PgInitRunTolerances(run_, PgBounds{-100, -100, 100, 100}, tolerance);
    PgFitRuns(run_, true);
  }
  const PgSegment* Only() const {
    EXPECT_EQ(out_->contours->segmentCount, 2);
    return out_->contours->first->next;
  }
};

TEST_F(FitRunTest, TwoPointsBecomeALine) {
  Fit({{0, 0}, {10, 5}}, 1);
  const PgSegment* s = Only();
  EXPECT_EQ(s->c1, s->end);
  EXPECT_EQ(s->c2, s->end);
}

TEST_F(FitRunTest, ThreePointsOffTheChordBecomeAQuadratic) {
  Fit({{0, 0}, {5, 4}, {10, 0}}, 1);
  const PgSegment* s = Only();
  // The quadratic through the middle point has its control at (5, 8): cubic controls at 2/3.
  EXPECT_NEAR(s->c1.x, 10.0 / 3, 1e-5);
  EXPECT_NEAR(s->c1.y, 16.0 / 3, 1e-5);
  EXPECT_NEAR(s->c2.x, 20.0 / 3, 1e-5);
  EXPECT_NEAR(s->c2.y, 16.0 / 3, 1e-5);
  EXPECT_NEAR(PgCubicPoint(PgSegmentCubic({0, 0}, s), 0.5).y, 4, 1e-5);
}

TEST_F(FitRunTest, CollinearPointsBecomeALine) {
  std::vector<PgPoint> points;
  for (int i = 0; i <= 30; ++i) points.push_back(PgPoint{static_cast<float>(i), static_cast<float>(2 * i)});
  Fit(points, 0.5f);
  const PgSegment* s = Only();
  EXPECT_EQ(s->c1, s->end);
  EXPECT_EQ(s->end, (PgPoint{30, 60}));
}

TEST_F(FitRunTest, ArcSamplesFitWithinTolerance) {
  std::vector<PgPoint> points;
  for (int i = 0; i <= 40; ++i) {
    double a = M_PI * i / 40;
    points.push_back(PgPoint{static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))});
  }
  Fit(points, 0.1f);
  PgPoint from = PgContourStart(out_->contours);
  for (const PgSegment* s = out_->contours->first->next; s; from = s->end, s = s->next) {
    PgCubic k = PgSegmentCubic(from, s);
    for (int i = 0; i <= 16; ++i) EXPECT_NEAR(std::hypot(PgCubicPoint(k, i / 16.0).x, PgCubicPoint(k, i / 16.0).y), 50, 0.15);
  }
}

TEST(PgMergeTest, SlantedCollinearSegmentsMergeAxisAlignedStayWhenKept) {
  PgPathPtr slanted = PgCreatePath();
  PgMoveTo(slanted.get(), 0, 0);
  for (int i = 1; i <= 5; ++i) PgCurveTo(slanted.get(), i * 10 - 7, i * 5 - 3.5f, i * 10 - 3, i * 5 - 1.5f, i * 10, i * 5);
  EXPECT_TRUE(PgMergeSegments(slanted.get(), 0.5f, true));
  EXPECT_EQ(slanted->contours->segmentCount, 2);
  EXPECT_EQ(slanted->contours->last->end, (PgPoint{50, 25}));

  // Gentle steps whose junctions all have horizontal tangents.
  auto steps = [] {
    PgPathPtr p = PgCreatePath();
    PgMoveTo(p.get(), 0, 0);
    for (int i = 1; i <= 5; ++i) {
      float y0 = (i - 1) % 2 * 0.04f, y1 = i % 2 * 0.04f;
      PgCurveTo(p.get(), i * 10 - 6, y0, i * 10 - 4, y1, i * 10, y1);
    }
    return p;
  };
  PgPathPtr kept = steps();
  EXPECT_FALSE(PgMergeSegments(kept.get(), 0.5f, true));
  EXPECT_EQ(kept->contours->segmentCount, 6);
  PgPathPtr merged = steps();
  EXPECT_TRUE(PgMergeSegments(merged.get(), 0.5f, false));
  EXPECT_LT(merged->contours->segmentCount, 6);
}

TEST(PgMergeTest, CornersStay) {
  PgPathPtr corner = PgCreatePath();
  PgMoveTo(corner.get(), 0, 0);
  PgCurveTo(corner.get(), 3, 1, 7, 1, 10, 0);
  PgCurveTo(corner.get(), 11, 3, 11, 7, 10, 10);
  EXPECT_FALSE(PgMergeSegments(corner.get(), 1, false));
  EXPECT_EQ(corner->contours->segmentCount, 3);
}

TEST(PgMergeTest, StrokedCircleMergesBackWithinTolerance) {
  PgPathPtr circle = pgtest::Circle(0, 0, 40, 32);
  PgPathPtr outline = PgStroke(circle.get(), 6, PG_JOIN_ROUND, 4, PG_CAP_BUTT);
  PgPathPtr merged = PgDuplicatePath(outline.get());
  int before = 0, after = 0;
  for (const PgContour* c = merged->contours; c; c = c->next) before += c->segmentCount;
  EXPECT_TRUE(PgMergeSegments(merged.get(), 6.0f / 20, false));
  for (const PgContour* c = merged->contours; c; c = c->next) after += c->segmentCount;
  EXPECT_LT(after, before / 2);
  EXPECT_LT(HausdorffDistance(merged.get(), outline.get()), 0.35);
}

}  // namespace
