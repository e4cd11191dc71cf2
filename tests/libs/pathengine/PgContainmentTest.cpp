#include <gtest/gtest.h>

#include "libs/pathengine/PgBoolean.h"
#include "libs/pathengine/PgContainment.h"
#include "libs/pathengine/PgState.h"
#include "libs/pathengine/PgWinding.h"
#include "tests/libs/pathengine/PgTestSupport.h"

using namespace pgtest;

namespace {

class PgContainmentTest : public ::testing::Test {
 protected:
  StPgEngineCall call_;
};

TEST_F(PgContainmentTest, NestedSquaresChainInAnyOrder) {
  int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (auto& order : orders) {
    PgPathPtr p = PgCreatePath();
    double sizes[3] = {30, 20, 10};  // A ⊃ B ⊃ C
    for (int i : order) AddRect(p.get(), -sizes[i], -sizes[i], sizes[i], sizes[i]);
    PgTreeNode* root = PgNewTreeNode(nullptr);
    for (PgContour* c = p->contours; c; c = c->next) {
      PgTreeInsert(root->firstChild ? root->firstChild : root, PgNewTreeNode(c));
    }
    PgTreeNode* a = root->firstChild;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nextSibling, nullptr);
    ASSERT_NE(a->firstChild, nullptr);
    ASSERT_NE(a->firstChild->firstChild, nullptr);
    EXPECT_EQ(a->contour->bounds.xMax, 30);
    EXPECT_EQ(a->firstChild->contour->bounds.xMax, 20);
    EXPECT_EQ(a->firstChild->firstChild->contour->bounds.xMax, 10);
    EXPECT_EQ(a->firstChild->parent, a);
    PgFreeSubtree(root);
  }
  EXPECT_EQ(PgState().treeNodeCount, 0);
}

TEST_F(PgContainmentTest, NormalisingKeepsAReversedInnerSquareAsAHole) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 20, 20, true);
  AddRect(p.get(), 5, 5, 15, 15, false);
  PgPath* r = PgRunBoolean(p.get(), PG_OP_NONZERO, 1, true);
  ASSERT_EQ(r->contourCount, 2);
  EXPECT_EQ(r->contours->orderKey, 1);
  EXPECT_EQ(r->contours->next->orderKey, 1);
  EXPECT_EQ(PgContourOrientation(r->contours), PG_ORIENT_POSITIVE);
  EXPECT_EQ(PgContourOrientation(r->contours->next), PG_ORIENT_NEGATIVE);
  EXPECT_NEAR(SignedArea(r), 300, 1e-3);
}

TEST_F(PgContainmentTest, ASameDirectionInnerSquareVanishesUnderNonZero) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 20, 20, true);
  AddRect(p.get(), 5, 5, 15, 15, true);
  AddRect(p.get(), 8, 8, 12, 12, false);  // its child is judged against the outer square
  PgPath* r = PgRunBoolean(p.get(), PG_OP_NONZERO, 1, true);
  ASSERT_EQ(r->contourCount, 1);
  EXPECT_NEAR(SignedArea(r), 400, 1e-3);
  PgPath* even = PgRunBoolean(p.get(), PG_OP_EVENODD, 1, true);
  ASSERT_EQ(even->contourCount, 3);  // the inner square is a hole, the innermost an island
  EXPECT_NEAR(SignedArea(even), 400 - 100 + 16, 1e-3);
}

TEST_F(PgContainmentTest, OrientingByNestingAlternatesByDepth) {
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), 0, 0, 20, 20, true);
  AddRect(p.get(), 5, 5, 15, 15, true);
  AddRect(p.get(), 30, 0, 40, 10, false);
  PgOrientByNesting(p.get());
  for (PgContour* c = p->contours; c; c = c->next) {
    if (c->bounds.xMin == 5) {
      EXPECT_EQ(c->depth, 2);
      EXPECT_EQ(c->reversed, 1);
      EXPECT_EQ(PgContourOrientation(c), PG_ORIENT_NEGATIVE);
    } else {
      EXPECT_EQ(c->depth, 1);
      EXPECT_EQ(PgContourOrientation(c), PG_ORIENT_POSITIVE);
      EXPECT_EQ(c->reversed, c->bounds.xMin == 30 ? 1 : 0);
    }
  }
  EXPECT_EQ(PgState().orientationTree, nullptr);
}

TEST_F(PgContainmentTest, AContourTouchingItsContainerFromInsideNestsBelowIt) {
  // A triangle standing on the inner square's bottom side, inside both squares: depth 3.
  PgPathPtr p = PgCreatePath();
  AddRect(p.get(), -10, -10, 30, 30);
  AddRect(p.get(), 0, 0, 20, 20);
  AddPolygon(p.get(), {{10, 0}, {5, 8}, {15, 8}});
  PgOrientByNesting(p.get());
  for (const PgContour* c = p->contours; c; c = c->next) {
    int16_t expected = c->bounds.xMin == -10 ? 1 : (c->bounds.xMin == 0 ? 2 : 3);
    EXPECT_EQ(c->depth, expected) << c->bounds.xMin;
    EXPECT_EQ(PgContourOrientation(c), expected == 2 ? PG_ORIENT_NEGATIVE : PG_ORIENT_POSITIVE);
  }
}

TEST_F(PgContainmentTest, NormalizeOrientationReversesOrDrops) {
  PgPath* p = PgNewPath();
  AddRect(p, 0, 0, 10, 10, false);
  PgMoveTo(p, 20, 0);
  PgLineTo(p, 30, 0);
  PgLineTo(p, 20, 0);  // out and back: no orientation
  float dropped = 0;
  PgNormalizeOrientation(p, &dropped);
  ASSERT_EQ(p->contourCount, 1);
  EXPECT_EQ(PgContourOrientation(p->contours), PG_ORIENT_POSITIVE);
  EXPECT_NEAR(dropped, 20, 1e-3);
}

}  // namespace
