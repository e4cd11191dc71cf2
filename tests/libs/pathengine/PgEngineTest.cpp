#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "libs/pathengine/PgEngine.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

bool HasVertex(const PgPath* p, PgPoint v) {
  for (const PgContour* c = p->contours; c; c = c->next) {
    for (const PgSegment* s = c->first; s; s = s->next) {
      if (s->end == v) return true;
    }
  }
  return false;
}

// Beyond the safe range the operation runs on copies scaled by a power of two and scales its
// result back: both steps are exact, so input vertices come back bit for bit.
TEST(PgLargeCoordinatesTest, ResultsComeBackExactly) {
  for (float offset : {0.0f, 1e5f, 3e7f, 1e12f, 1e30f}) {
    SCOPED_TRACE(offset);
    float unit = std::max(1.0f, offset / 1e4f);
    PgPathPtr a = Rect(offset, offset, offset + 100 * unit, offset + 100 * unit);
    PgPathPtr b = Rect(offset + 50 * unit, offset + 50 * unit, offset + 150 * unit, offset + 150 * unit);
    PgPathPtr u = PgUnion(a.get(), b.get());
    ASSERT_EQ(u->contourCount, 1);
    EXPECT_TRUE(HasVertex(u.get(), PgPoint{offset, offset}));
    EXPECT_TRUE(HasVertex(u.get(), PgPoint{offset + 150 * unit, offset + 150 * unit}));
    double expected = 17500.0 * unit * unit;
    EXPECT_NEAR(SignedArea(u.get()) / expected, 1, 1e-3);
    EXPECT_GE(u->bounds.xMin, offset);
    EXPECT_EQ(PgState().heap.ArenaCount(), 0);
  }
}

TEST(PgLargeCoordinatesTest, CurvesNearTheTopOfTheFloatRange) {
  PgPathPtr a = Circle(0, 0, 1e37, 8);
  PgPathPtr b = Circle(1e37, 0, 1e37, 8);
  PgPathPtr u = PgUnion(a.get(), b.get());
  PgPathPtr i = PgIntersect(a.get(), b.get());
  ExpectNormalized(u.get());
  double A = SignedArea(PgNormalize(a.get()).get());
  EXPECT_NEAR((SignedArea(u.get()) + SignedArea(i.get())) / (2 * A), 1, 1e-4);
  for (const PgContour* c = u->contours; c; c = c->next) {
    for (const PgSegment* s = c->first; s; s = s->next) EXPECT_TRUE(std::isfinite(s->end.x));
  }
}

TEST(PgLargeCoordinatesTest, OrientingByNestingScalesBackInPlace) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 1e9, 1e9, 2e9, 2e9, false);
  AddRect(p.get(), 1.2e9, 1.2e9, 1.5e9, 1.5e9, false);
  PgOrientPathByNesting(p.get());
  for (const PgContour* c = p->contours; c; c = c->next) {
    bool outer = c->bounds.xMin == 1e9f;
    EXPECT_EQ(c->depth, outer ? 1 : 2);
    EXPECT_EQ(ContourArea(c) > 0, outer);  // orientation 2 has positive area
  }
  EXPECT_EQ(p->bounds.xMin, 1e9f);
  EXPECT_EQ(p->bounds.xMax, 2e9f);
}

TEST(PgEngineTest, CallsRefuseBadPaths) {
  PgPathPtr a = Rect(0, 0, 1, 1);
  int32_t code = 0;
  try {
    PgNormalize(nullptr);
  } catch (const PgEngineError& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, PG_ERR_BAD_PATH);
  EXPECT_EQ(PgEngineResultCode(code), static_cast<int32_t>(0x80040014u));
  PgPath fake = *a;
  fake.magic = kPgPathFreed;
  code = 0;
  try {
    PgUnion(&fake, a.get());
  } catch (const PgEngineError& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, PG_ERR_BAD_PATH);
  EXPECT_EQ(PgState().callDepth, 0);
}

TEST(PgEngineTest, SelfUnionCountsContoursByTheirWinding) {
  // Circles run the engine's positive way add up; the same circles reversed have winding -1 and
  // the union rule (w > 0) keeps nothing of them. Normalising by the fill rule keeps both.
  PgPathPtr positive = PgCreatePath();
  PgPathPtr negative = PgCreatePath();
  for (int i = 0; i < 9; ++i) {
    AddCircle(positive.get(), 15.0 * (i % 3), 15.0 * (i / 3), 10, 4, true);
    AddCircle(negative.get(), 15.0 * (i % 3), 15.0 * (i / 3), 10, 4, false);
  }
  PgPathPtr u = PgSelfUnion(positive.get());
  ExpectNormalized(u.get());
  EXPECT_EQ(u->contourCount, 5);  // the outline and the four gaps between diagonal neighbours
  for (const PgContour* c = u->contours; c; c = c->next) EXPECT_EQ(c->orderKey, 1);
  EXPECT_EQ(PgSelfUnion(negative.get())->contourCount, 0);
  EXPECT_NEAR(SignedArea(PgNormalize(negative.get()).get()), SignedArea(u.get()), 1e-2);
}

}  // namespace
