#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "libs/pathengine/PgContourOps.h"
#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgHeap.h"
#include "libs/pathengine/PgNumeric.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

// Records what a walk reports, one letter per callback.
struct WalkLog {
  std::string events;
  static void Move(float, float, void* u) { static_cast<WalkLog*>(u)->events += 'M'; }
  static void Line(float, float, void* u) { static_cast<WalkLog*>(u)->events += 'L'; }
  static void Curve(float, float, float, float, float, float, void* u) { static_cast<WalkLog*>(u)->events += 'C'; }
  static void Close(void* u) { static_cast<WalkLog*>(u)->events += 'Z'; }
  static void Group(void* u) { static_cast<WalkLog*>(u)->events += '|'; }
};

std::string Walk(const PgPath* path) {
  WalkLog log;
  PgWalkCallbacks cb;
  cb.onMove = WalkLog::Move;
  cb.onLine = WalkLog::Line;
  cb.onCurve = WalkLog::Curve;
  cb.onClose = WalkLog::Close;
  cb.onGroupChange = WalkLog::Group;
  PgWalkPath(path, cb, &log);
  return log.events;
}

TEST(PgPathTest, ANewPathIsEmptyAndNonZero) {
  PgPathPtr p = PgCreatePath();
  EXPECT_EQ(p->contourCount, 0);
  EXPECT_EQ(p->magic, kPgPathLive);
  EXPECT_EQ(p->nonZeroFill, 1);
  EXPECT_EQ(p->normalized, 0);
  EXPECT_EQ(p->bounds.xMin, kPgNoValue);
  EXPECT_EQ(p->bounds.xMax, -kPgNoValue);
}

TEST(PgPathTest, MovingTwiceMovesThePendingStart) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 1, 2);
  PgMoveTo(p.get(), 5, 6);
  EXPECT_EQ(p->contourCount, 1);
  EXPECT_EQ(PgContourStart(p->contours), (PgPoint{5, 6}));
  EXPECT_EQ(p->bounds.xMin, 1);  // the path's bounds keep the first point
  EXPECT_EQ(p->contours->bounds.xMin, 5);
}

TEST(PgPathTest, TinySegmentsAreDroppedExceptOneClosingTheContour) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgLineTo(p.get(), 0, 0);
  EXPECT_EQ(p->contours->segmentCount, 1);
  PgLineTo(p.get(), 10, 0);
  PgLineTo(p.get(), 10, 10);
  PgLineTo(p.get(), 0.002f, 0.001f);
  PgLineTo(p.get(), 0.003f, 0.0f);  // within EPS of the current point: dropped
  EXPECT_EQ(p->contours->segmentCount, 4);
  PgClosePath(p.get());  // shorter than EPS, but it ends on the start point: kept
  EXPECT_EQ(p->contours->segmentCount, 5);
  EXPECT_TRUE(PgContourIsClosed(p->contours));
}

TEST(PgPathTest, ClosingALonePointRemovesItsContour) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 1, 1);
  PgMoveTo(p.get(), 5, 5);
  PgClosePath(p.get());
  EXPECT_EQ(p->contourCount, 1);
}

TEST(PgPathTest, StraightCubicsBecomeLinesAndLoopsAreSplit) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  // Controls on the chord, even beyond its ends: a line.
  PgCurveTo(p.get(), -5, 0, 15, 0.001f, 10, 0);
  const PgSegment* line = p->contours->last;
  EXPECT_EQ(line->c1, line->end);
  EXPECT_EQ(line->c2, line->end);
  // A cubic with crossing handles that loops: split into two segments.
  PgCurveTo(p.get(), 30, 20, -10, 20, 20, 0);
  EXPECT_EQ(p->contours->segmentCount, 4);
  EXPECT_EQ(Walk(p.get()), "MLCC");
}

TEST(PgPathTest, CopyRunsTheContourListTheOtherWayAndResetsTheFlags) {
  StPgEngineCall call;
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 1, 1);      // A, oldest
  AddRect(p.get(), 10, 0, 11, 1);    // B, newest: the head
  PgSetFillRule(p.get(), 0);
  PgSetUserData(p.get(), 42);
  p->width = -3;
  p->normalized = 1;
  PgPath* copy = PgCopyPath(p.get());
  ASSERT_EQ(copy->contourCount, 2);
  EXPECT_EQ(PgContourStart(copy->contours).x, 0);  // A first
  EXPECT_EQ(PgContourStart(copy->contours->next).x, 10);
  EXPECT_EQ(copy->nonZeroFill, 1);
  EXPECT_EQ(copy->normalized, 0);
  EXPECT_EQ(copy->width, 3);
  EXPECT_EQ(PgGetUserData(copy), 42);
}

TEST(PgPathTest, WalkReportsContoursNewestFirstWithGroupChanges) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgCurveTo(p.get(), 1, 5, 4, 5, 5, 0);
  PgLineTo(p.get(), 0, 0);  // closed
  AddRect(p.get(), 10, 0, 11, 1);
  p->contours->orderKey = 1;
  p->contours->next->orderKey = 2;
  PgMoveTo(p.get(), 20, 0);
  PgLineTo(p.get(), 30, 0);  // open
  p->contours->orderKey = 1;
  EXPECT_EQ(Walk(p.get()), "ML" "MLLLLZ" "|MCLZ");
}

TEST(PgPathTest, ReversingTwiceRestoresTheContourExactly) {
  PgPathPtr p = PgCreatePath();
  PgMoveTo(p.get(), 0, 0);
  PgLineTo(p.get(), 10, 0);
  PgCurveTo(p.get(), 12, 3, 12, 7, 10, 10);
  PgCurveTo(p.get(), 10, 10, 0, 10, 0, 10);  // the c1 == start, c2 == end line form
  PgClosePath(p.get());
  PathImage before(p.get());
  std::string walk = Walk(p.get());
  PgReversePath(p.get());
  EXPECT_EQ(Walk(p.get()), "MLLCLZ");
  EXPECT_EQ(PgContourStart(p->contours), (PgPoint{0, 0}));
  EXPECT_EQ(p->contours->first->next->end, (PgPoint{0, 10}));
  PgReversePath(p.get());
  EXPECT_TRUE(PathImage(p.get()) == before);
  EXPECT_EQ(Walk(p.get()), walk);
}

TEST(PgPathTest, OrientationIsSharedOrUndetermined) {
  PgPathPtr p = PgCreatePath();
  EXPECT_EQ(PgPathOrientation(p.get()), PG_ORIENT_UNKNOWN);
  AddRect(p.get(), 0, 0, 10, 10, true);
  AddRect(p.get(), 20, 0, 30, 10, true);
  EXPECT_EQ(PgPathOrientation(p.get()), PG_ORIENT_POSITIVE);
  AddRect(p.get(), 40, 0, 50, 10, false);
  EXPECT_EQ(PgPathOrientation(p.get()), PG_ORIENT_UNKNOWN);
}

TEST(PgPathTest, BadPathsAndNonFinitePointsAreRefused) {
  PgPathPtr p = PgCreatePath();
  EXPECT_EQ(CodeOf([&] { PgCurveTo(p.get(), 1, 1, 2, 2, 3, 3); }), PG_ERR_BAD_PATH);  // no contour
  EXPECT_EQ(CodeOf([&] { PgMoveTo(nullptr, 0, 0); }), PG_ERR_BAD_PATH);
  float nan = std::numeric_limits<float>::quiet_NaN();
  float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CodeOf([&] { PgMoveTo(p.get(), nan, 0); }), PG_ERR_BAD_PATH);
  PgMoveTo(p.get(), 0, 0);
  EXPECT_EQ(CodeOf([&] { PgLineTo(p.get(), inf, 0); }), PG_ERR_BAD_PATH);
  EXPECT_EQ(p->contours->segmentCount, 1);
  {
    StPgEngineCall call;
    PgPath* transient = PgNewPath();
    PgFreePath(transient);
    // The freed record stays in the operation heap until the call ends: its magic says so.
    EXPECT_EQ(CodeOf([&] { PgMoveTo(transient, 0, 0); }), PG_ERR_BAD_PATH);
  }
  // Transient paths exist only inside an engine call, which frees them.
  EXPECT_EQ(CodeOf([] { PgNewPath(); }), PG_ERR_BAD_PATH);
}

TEST(PgPathTest, GetBoundsReportsTheCorners) {
  PgPathPtr p = Circle(5, 5, 2);
  PgPoint min, max;
  PgGetBounds(p.get(), min, max);
  EXPECT_NEAR(min.x, 3, 1e-5);
  EXPECT_NEAR(max.y, 7, 0.2);  // controls included
  EXPECT_EQ(CodeOf([&] {
              PgPoint a, b;
              PgGetBounds(nullptr, a, b);
            }),
            PG_ERR_BAD_PATH);
}

// Freeing all engine memory must leave every caller's path alone, and every engine call must give
// its working memory back when it ends, also when it fails.
TEST(PgOwnershipTest, FreeAllLeavesCallersPathsAlone) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgPathPtr b = Rect(5, 5, 15, 15);
  PathImage imageA(a.get());
  PgPathPtr u = PgUnion(a.get(), b.get());
  EXPECT_EQ(PgState().heap.ArenaCount(), 0);
  EXPECT_EQ(PgState().livePaths, nullptr);
  PgFreeAll();
  EXPECT_TRUE(PathImage(a.get()) == imageA);
  EXPECT_NEAR(SignedArea(u.get()), 175, 1e-3);
  // A result held across calls stays valid after many more calls.
  for (int i = 0; i < 3; ++i) PgIntersect(a.get(), b.get());
  EXPECT_NEAR(SignedArea(u.get()), 175, 1e-3);
  // Inside a running call, freeing everything is refused: its records are in use.
  StPgEngineCall call;
  PgPath* transient = PgNewPath();
  EXPECT_EQ(CodeOf([] { PgFreeAll(); }), PG_ERR_BAD_PATH);
  EXPECT_EQ(transient->magic, kPgPathLive);
}

int gAllocations = 0;
int gCancelAfter = 0;
uint8_t CancelAfterSome() { return ++gAllocations > gCancelAfter ? 1 : 0; }

TEST(PgOwnershipTest, AnErrorInTheMiddleOfACallReleasesItsMemory) {
  PgPathPtr a = Circle(0, 0, 10, 8);
  PgPathPtr b = Circle(6, 2, 10, 8);
  PathImage imageA(a.get());
  PathImage imageB(b.get());
  // Cancel at every point of the operation in turn: each failure leaves nothing behind.
  PgSetCancelCallback(CancelAfterSome);
  int failures = 0;
  for (gCancelAfter = 0; gCancelAfter < 400; gCancelAfter += 7) {
    gAllocations = 0;
    int32_t code = CodeOf([&] { PgUnion(a.get(), b.get()); });
    if (code == PG_ERR_CANCELLED) failures += 1;
    else EXPECT_EQ(code, 0);
    EXPECT_EQ(PgState().heap.ArenaCount(), 0);
    EXPECT_EQ(PgState().livePaths, nullptr);
    EXPECT_EQ(PgState().edgeGraph, nullptr);
    EXPECT_EQ(PgState().callDepth, 0);
  }
  PgSetCancelCallback(nullptr);
  EXPECT_GT(failures, 3);
  EXPECT_TRUE(PathImage(a.get()) == imageA);
  EXPECT_TRUE(PathImage(b.get()) == imageB);
  PgPathPtr u = PgUnion(a.get(), b.get());
  ExpectNormalized(u.get());
}

TEST(PgOwnershipTest, ACancelWhileAStraightEdgedResultIsMadeLeavesNothingBehind) {
  // Straight edges take the polygon pipeline, whose result is made as the caller's path: a
  // cancel at any allocation, the last ones writing that path included, must free it.
  PgPathPtr a = Polygon({{0.3, 0.1}, {10.7, 0.2}, {5.1, 9.3}});
  PgPathPtr b = Polygon({{0.1, 6.1}, {10.3, 6.7}, {5.3, -2.9}});
  AddPolygon(b.get(), {{20, 0}, {20, 5}, {25, 5}, {25, 0}});
  using Operation = PgPathPtr (*)(const PgPath*, const PgPath*, int32_t);
  for (Operation operation : {Operation{PgUnion}, Operation{PgIntersect}, Operation{PgSubtract}}) {
    PgPathPtr expected = operation(a.get(), b.get(), kPgDropCoincident);
    ASSERT_NE(expected, nullptr);
    PgSetCancelCallback(CancelAfterSome);
    PgPathPtr result;
    int failures = 0;
    for (gCancelAfter = 0; gCancelAfter < 1000 && !result; ++gCancelAfter) {
      gAllocations = 0;
      int32_t code = CodeOf([&] { result = operation(a.get(), b.get(), kPgDropCoincident); });
      if (code != 0) {
        EXPECT_EQ(code, PG_ERR_CANCELLED);
        failures += 1;
      }
      EXPECT_EQ(PgState().heap.ArenaCount(), 0);
      EXPECT_EQ(PgState().livePaths, nullptr);
      EXPECT_EQ(PgState().callDepth, 0);
    }
    PgSetCancelCallback(nullptr);
    EXPECT_GT(failures, 3);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(PathImage(result.get()) == PathImage(expected.get()));
    EXPECT_EQ(result->owned, 1);
  }
}

TEST(PgOwnershipTest, DuplicateAndAdoptMakeIndependentPaths) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgSetUserData(a.get(), 7);
  PgPathPtr copy = PgDuplicatePath(a.get());
  EXPECT_EQ(PgGetUserData(copy.get()), 7);
  PgLineTo(a.get(), 3, 3);  // changing the original leaves the copy alone
  EXPECT_EQ(copy->contours->segmentCount, 5);
  PgPathPtr big = PgCreatePath();
  // An owned path grows past its first arenas.
  for (int i = 0; i < 2000; ++i) AddRect(big.get(), i * 3.0, 0, i * 3.0 + 1, 1);
  EXPECT_EQ(big->contourCount, 2000);
  EXPECT_NEAR(SignedArea(big.get()), 2000, 1e-6);
}

}  // namespace
