#include "tests/document/pathengine/PgTestSupport.h"

using namespace pgtest;

TEST(PgSmoke, UnionOfTwoSquares) {
  PgPathPtr a = Rect(0, 0, 10, 10);
  PgPathPtr b = Rect(5, 5, 15, 15);
  PgPathPtr u = PgUnion(a.get(), b.get());
  ASSERT_TRUE(u);
  EXPECT_EQ(ContourCount(u.get()), 1);
  EXPECT_NEAR(SignedArea(u.get()), 175, 1e-3);
  PgPathPtr i = PgIntersect(a.get(), b.get());
  EXPECT_NEAR(SignedArea(i.get()), 25, 1e-3);
  PgPathPtr s = PgSubtract(a.get(), b.get());
  EXPECT_NEAR(SignedArea(s.get()), 75, 1e-3);
}
