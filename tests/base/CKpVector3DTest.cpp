#include "base/CKpVector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void ExpectVector(const CKpVector3D& v, double x, double y, double z, const char* what = "") {
  EXPECT_DOUBLE_EQ(v.x, x) << what;
  EXPECT_DOUBLE_EQ(v.y, y) << what;
  EXPECT_DOUBLE_EQ(v.z, z) << what;
}

TEST(CKpVector3D, Arithmetic) {
  const CKpVector3D v(1, 2, 3);
  ExpectVector(CKpVector3D(), 0, 0, 0, "zero");
  ExpectVector(v.Times(2), 2, 4, 6, "times");
  ExpectVector(v.DividedBy(2), 0.5, 1, 1.5, "divided");
  ExpectVector(v.Plus(1, 1, 1), 2, 3, 4, "plus");
  ExpectVector(v.Minus(1, 1, 1), 0, 1, 2, "minus");
  ExpectVector(CKpVector3D::Splat(7), 7, 7, 7, "splat");
  ExpectVector(v.Cross(4, 5, 6), -3, 6, -3, "cross");
  ExpectVector(CKpVector3D(1, 0, 0).UnitCross(0, 2, 0), 0, 0, 1, "unit cross");
  EXPECT_DOUBLE_EQ(v.Dot(4, 5, 6), 32);
  EXPECT_DOUBLE_EQ(CKpVector3D(2, 3, 6).Length(), 7);

  const CKpVector3D negatedZero = CKpVector3D().Negated();
  EXPECT_TRUE(std::signbit(negatedZero.x) && std::signbit(negatedZero.y) &&
              std::signbit(negatedZero.z));
  CKpVector3D set;
  set.Set(4, 5, 6);
  ExpectVector(set, 4, 5, 6, "set");
}

TEST(CKpVector3D, NormalizeAndZeroLengths) {
  CKpVector3D v(3, 0, 4);
  v.Normalize();
  ExpectVector(v, 0.6, 0, 0.8);

  // No NaNs out of finite input: a zero vector and parallel vectors have no direction.
  CKpVector3D zero;
  zero.Normalize();
  ExpectVector(zero, 0, 0, 0, "normalized zero");
  ExpectVector(CKpVector3D(1, 2, 3).UnitCross(2, 4, 6), 0, 0, 0, "parallel unit cross");
  ExpectVector(CKpVector3D(1, 2, 3).DividedBy(0), 1, 2, 3, "divided by zero");
}

TEST(CKpVector3D, ZeroAndDifference) {
  EXPECT_TRUE(CKpVector3D().IsZero());
  EXPECT_TRUE(CKpVector3D(0, -0.0, 0).IsZero());
  EXPECT_FALSE(CKpVector3D(0, 0, 1e-300).IsZero());
  EXPECT_FALSE(CKpVector3D(1, 2, 3).Differs(CKpVector3D(1, 2, 3)));
  EXPECT_TRUE(CKpVector3D(1, 2, 3).Differs(CKpVector3D(1, 2, 4)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(CKpVector3D(nan, 0, 0).Differs(CKpVector3D(nan, 0, 0)));
  EXPECT_EQ(FixedOne(), 65536);
}

TEST(CKpSegment3D, LengthAndDirectionAreCachedUntilAnEndMoves) {
  CKpSegment3D s(CKpVector3D(1, 1, 1), CKpVector3D(1, 1, 4));
  EXPECT_EQ(s.length, -1.0);
  EXPECT_DOUBLE_EQ(s.Length(), 3);
  ExpectVector(s.Direction(), 0, 0, 1);

  s.SetEnd(CKpVector3D(1, 1, 4));  // the same point: caches stay
  EXPECT_EQ(s.length, 3.0);
  ExpectVector(s.direction, 0, 0, 1);

  s.SetEnd(CKpVector3D(1, 1, 5));
  EXPECT_EQ(s.length, -1.0);
  EXPECT_TRUE(s.direction.IsZero());
  EXPECT_DOUBLE_EQ(s.Length(), 4);

  s.SetStart(CKpVector3D(1, 1, 3));
  EXPECT_DOUBLE_EQ(s.Length(), 2);
  EXPECT_DOUBLE_EQ(s.DeltaZ(), 2);
  EXPECT_DOUBLE_EQ(s.DeltaX(), 0);
  EXPECT_DOUBLE_EQ(s.DeltaY(), 0);

  const CKpSegment3D point(CKpVector3D(2, 2, 2), CKpVector3D(2, 2, 2));
  ExpectVector(point.Direction(), 0, 0, 0, "no length");
  EXPECT_TRUE(point.direction.IsZero());
}

TEST(CKpSegment3D, Constructors) {
  const CKpSegment3D fromOrigin(CKpVector3D(0, 3, 4));
  ExpectVector(fromOrigin.start, 0, 0, 0);
  EXPECT_DOUBLE_EQ(fromOrigin.Length(), 5);

  // Known unit length: nothing measured, the direction taken as given.
  const CKpSegment3D unitAtOrigin(kOrigin3D, CKpVector3D(0, 1, 0), CKpSegment3D::kUnitLength);
  EXPECT_EQ(unitAtOrigin.length, 1.0);
  ExpectVector(unitAtOrigin.direction, 0, 1, 0);
  const CKpSegment3D unitElsewhere(CKpVector3D(1, 1, 1), CKpVector3D(1, 1, 2),
                                   CKpSegment3D::kUnitLength);
  ExpectVector(unitElsewhere.direction, 0, 0, 1);
}

TEST(CKpSegment3D, DerivedSegments) {
  const CKpSegment3D s(CKpVector3D(1, 1, 1), CKpVector3D(1, 1, 4));  // direction (0, 0, 1)
  const CKpSegment3D t(CKpVector3D(5, 5, 5), CKpVector3D(6, 5, 5));  // direction (1, 0, 0)

  const CKpSegment3D moved = s.Translated(CKpVector3D(1, 2, 3));
  ExpectVector(moved.start, 2, 3, 4);
  ExpectVector(moved.end, 2, 3, 7);

  EXPECT_DOUBLE_EQ(s.Dot(t), 0);
  EXPECT_DOUBLE_EQ(s.Dot(s), 1);

  const CKpSegment3D unit = s.UnitSegment();
  ExpectVector(unit.start, 0, 0, 0);
  ExpectVector(unit.end, 0, 0, 1);
  EXPECT_EQ(unit.length, 1.0);

  ExpectVector(s.ScaledBy(2).end, 1, 1, 3, "scaled");
  ExpectVector(s.ScaledBy(2).start, 1, 1, 1, "scaled start");
  ExpectVector(s.DividedBy(4).end, 1, 1, 1.25, "divided");
  ExpectVector(s.DirectionDifference(t).end, 0, 1, 2, "difference");
  ExpectVector(s.CrossDirections(t).end, 1, 2, 1, "cross");  // (0,0,1) x (1,0,0) = (0,1,0)

  const CKpSegment3D sum = s.Sum(CKpSegment3D(CKpVector3D(1, 1, 1), CKpVector3D(2, 1, 1)));
  ExpectVector(sum.start, 1, 1, 1);
  ExpectVector(sum.end, 2, 1, 4);
  const CKpSegment3D negated = s.Negated();
  ExpectVector(negated.start, 1, 1, 1);
  ExpectVector(negated.end, -1, -1, -4);
}

}  // namespace
