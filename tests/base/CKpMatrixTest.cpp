#include "base/CKpMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

CKpMatrix Scale(double sx, double sy) {
  CKpMatrix m;
  m.SetToScale(sx, sy);
  return m;
}

CKpMatrix Translation(double dx, double dy) {
  CKpMatrix m;
  m.SetToTranslation(dx, dy);
  return m;
}

CKpMatrix Elements(std::initializer_list<double> e) {
  CKpMatrix m;
  double* fields[] = {&m.m00, &m.m01, &m.m02, &m.m10, &m.m11, &m.m12, &m.m20, &m.m21, &m.m22};
  int i = 0;
  for (double v : e) *fields[i++] = v;
  return m;
}

FloatPoint Map(const CKpMatrix& m, FloatPoint p) {
  m.TransformPoint(p, p);
  return p;
}

TEST(CKpMatrix, CompositionsMapPointsInOrder) {
  struct Case {
    const char* name;
    std::function<CKpMatrix()> build;
    FloatPoint in;
    FloatPoint out;
  };
  const Case cases[] = {
      {"translation", [] { return Translation(10, 20); }, {2, 3}, {12, 23}},
      {"scale", [] { return Scale(2, 0.5); }, {2, 3}, {4, 1.5f}},
      {"translate acts before the scale",
       [] {
         CKpMatrix m = Scale(2, 2);
         m.Translate(5, 0);
         return m;
       },
       {1, 1},
       {12, 2}},
      {"scale acts before the translation",
       [] {
         CKpMatrix m = Translation(10, 20);
         m.Scale(2, 3);
         return m;
       },
       {1, 1},
       {12, 23}},
      {"quarter turn", [] { CKpMatrix m; m.Rotate90(); return m; }, {2, 3}, {-3, 2}},
      {"half turn", [] { CKpMatrix m; m.Rotate180(); return m; }, {2, 3}, {-2, -3}},
      {"three quarter turn", [] { CKpMatrix m; m.Rotate270(); return m; }, {2, 3}, {3, -2}},
      {"flip", [] { CKpMatrix m; m.FlipVertical(); return m; }, {2, 3}, {2, -3}},
      {"rotation by an angle", [] { CKpMatrix m; m.SetToRotation(kPi / 2); return m; }, {1, 0},
       {0, 1}},
      {"rotation acts before the translation",
       [] {
         CKpMatrix m = Translation(1, 0);
         m.Rotate90();
         return m;
       },
       {2, 3},
       {-2, 2}},
      {"skew", [] { CKpMatrix m; m.Skew(0.5, 0); return m; }, {2, 4}, {4, 4}},
      {"skew both ways", [] { CKpMatrix m; m.SetToSkew(0.5, 0.25); return m; }, {2, 4}, {4, 4.5f}},
      {"product maps through the left operand first",
       [] {
         CKpMatrix r;
         CKpMatrix::Multiply(r, Translation(1, 2), Scale(10, 10));
         return r;
       },
       {1, 1},
       {20, 30}},
      {"all elements scaled is the same projective map",
       [] {
         CKpMatrix m = Translation(3, 4);
         m.MultiplyBy(2);
         return m;
       },
       {1, 1},
       {4, 5}},
      {"unscale undoes scale",
       [] {
         CKpMatrix m = Translation(3, 4);
         m.Scale(2, 5);
         m.Unscale(2, 5);
         return m;
       },
       {1, 1},
       {4, 5}},
  };
  for (const Case& c : cases) {
    const FloatPoint got = Map(c.build(), c.in);
    EXPECT_NEAR(got.x, c.out.x, 1e-6) << c.name;
    EXPECT_NEAR(got.y, c.out.y, 1e-6) << c.name;
  }
}

TEST(CKpMatrix, MultiplyAcceptsTheResultAsEitherOperand) {
  CKpMatrix m = Translation(1, 2);
  m.Scale(2, 3);
  CKpMatrix square;
  CKpMatrix::Multiply(square, m, m);
  CKpMatrix inPlace = m;
  CKpMatrix::Multiply(inPlace, inPlace, inPlace);
  EXPECT_TRUE(inPlace.Equals(square));

  CKpMatrix left = Translation(1, 2);
  CKpMatrix::Multiply(left, left, Scale(10, 10));
  EXPECT_TRUE(left.Equals(Elements({10, 0, 0, 0, 10, 0, 10, 20, 1})));
}

TEST(CKpMatrix, FlagFollowsSkewedFactors) {
  CKpMatrix m;
  m.Skew(0.5, 0);
  EXPECT_EQ(m.quadFlag, 1);
  EXPECT_TRUE(m.HasRotation());
  m.Translate(3, 3);  // carried on
  EXPECT_EQ(m.quadFlag, 1);
  m.SetToScale(1, 1);  // every Set clears it
  EXPECT_EQ(m.quadFlag, 0);

  for (auto op : std::initializer_list<std::function<void(CKpMatrix&)>>{
           [](CKpMatrix& x) { x.Skew(-0.5, 0); }, [](CKpMatrix& x) { x.Rotate90(); },
           [](CKpMatrix& x) { x.Rotate180(); }, [](CKpMatrix& x) { x.Rotate270(); },
           [](CKpMatrix& x) { x.FlipVertical(); }, [](CKpMatrix& x) { x.Rotate(0.3); },
           [](CKpMatrix& x) { x.Translate(1, 1); }}) {
    CKpMatrix n;
    op(n);
    EXPECT_EQ(n.quadFlag, 0);
  }

  // A skewed matrix that is not itself flagged still has rotation; a scaled skew is not skewed.
  CKpMatrix skewed;
  skewed.SetToSkew(0, 0.5);
  EXPECT_TRUE(skewed.IsSkewed());
  EXPECT_EQ(skewed.quadFlag, 0);
  skewed.Scale(2, 1);
  EXPECT_FALSE(skewed.IsSkewed());

  // A product into a separate matrix takes the operands' flag, not its own stale one.
  CKpMatrix skew;
  skew.SetToSkew(0.5, 0);
  CKpMatrix result;
  CKpMatrix::Multiply(result, CKpMatrix(), skew);
  EXPECT_EQ(result.quadFlag, 1);
  CKpMatrix::Multiply(result, Scale(2, 2), Scale(3, 3));
  EXPECT_EQ(result.quadFlag, 0);

  CKpMatrix a = Scale(2, 2);
  CKpMatrix::SetProductFlag(a, a, skew);
  EXPECT_EQ(a.quadFlag, 1);
  CKpMatrix::SetProductFlag(a, a, Scale(2, 2));  // set, not raised
  EXPECT_EQ(a.quadFlag, 0);
  CKpMatrix b = Scale(2, 2);
  CKpMatrix::SetProductFlag(b, skew, b);
  EXPECT_EQ(b.quadFlag, 1);
}

TEST(CKpMatrix, InversionRefusesSingularMatrices) {
  const CKpMatrix sentinel = Translation(7, 7);
  struct Case {
    const char* name;
    CKpMatrix m;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case singular[] = {
      {"zero scale", Scale(0, 1)},
      {"nearly singular", Scale(1e-7, 1e-6)},
      {"rank one", Elements({1, 2, 0, 2, 4, 0, 0, 0, 1})},
      {"NaN element", Elements({nan, 0, 0, 0, 1, 0, 0, 0, 1})},
  };
  for (const Case& c : singular) {
    CKpMatrix result = sentinel;
    EXPECT_FALSE(CKpMatrix::Invert(result, c.m)) << c.name;
    EXPECT_TRUE(result.Equals(sentinel)) << c.name;
  }

  CKpMatrix inverse;
  ASSERT_TRUE(CKpMatrix::Invert(inverse, Scale(4, 2)));
  EXPECT_TRUE(inverse.Equals(Scale(0.25, 0.5)));
  EXPECT_DOUBLE_EQ(Scale(4, 2).Determinant(), 8.0);
}

TEST(CKpMatrix, InverseUndoesAffineAndProjectiveMaps) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> element(-3.0, 3.0);
  for (int trial = 0; trial < 50; ++trial) {
    CKpMatrix m = Elements({element(random), element(random), element(random) * 0.01,
                            element(random), element(random), element(random) * 0.01,
                            element(random) * 10, element(random) * 10, 1});
    if (trial % 2 == 0) m.m02 = m.m12 = 0.0;
    CKpMatrix inverse;
    if (!CKpMatrix::Invert(inverse, m)) continue;
    CKpMatrix product;
    CKpMatrix::Multiply(product, m, inverse);
    // Identity up to a common factor (the adjugate over the determinant is exact up to rounding).
    const double k = product.m22;
    EXPECT_NEAR(product.m00 / k, 1.0, 1e-9);
    EXPECT_NEAR(product.m11 / k, 1.0, 1e-9);
    EXPECT_NEAR(product.m01 / k, 0.0, 1e-9);
    EXPECT_NEAR(product.m20 / k, 0.0, 1e-9);
    const FloatPoint p{3.5f, -2.25f};
    const FloatPoint back = Map(inverse, Map(m, p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);

    // In place too.
    CKpMatrix self = m;
    ASSERT_TRUE(CKpMatrix::Invert(self, self));
    EXPECT_TRUE(self.Equals(inverse));
  }
}

TEST(CKpMatrix, AdjugateAndInverseCarryTheRotationFlag) {
  CKpMatrix skew;
  skew.SetToSkew(0.5, 0);
  CKpMatrix adjugate;
  CKpMatrix::Adjugate(adjugate, skew);
  EXPECT_EQ(adjugate.quadFlag, 1);
  CKpMatrix inverse;
  ASSERT_TRUE(CKpMatrix::Invert(inverse, skew));
  EXPECT_EQ(inverse.quadFlag, 1);
  ASSERT_TRUE(CKpMatrix::Invert(inverse, Scale(2, 2)));
  EXPECT_EQ(inverse.quadFlag, 0);
}

TEST(CKpMatrix, DivisionByZeroLeavesTheMatrix) {
  CKpMatrix m = Translation(1, 2);
  m.Unscale(0, 1);
  m.DivideBy(0);
  EXPECT_TRUE(m.Equals(Translation(1, 2)));
}

TEST(CKpMatrix, RectanglesAndQuadrilaterals) {
  CKpMatrix rotation;
  rotation.SetToRotation(kPi / 4);
  FloatRect bounds;
  rotation.TransformRectBounds(FloatRect{0, 0, 10, 10}, bounds);
  const double half = 10 / std::sqrt(2.0);
  EXPECT_NEAR(bounds.left, -half, 1e-4);
  EXPECT_NEAR(bounds.top, 0, 1e-4);
  EXPECT_NEAR(bounds.right, half, 1e-4);
  EXPECT_NEAR(bounds.bottom, 2 * half, 1e-4);

  FloatPoint corners[4];
  Translation(5, 6).TransformRectCorners(FloatRect{1, 2, 3, 4}, corners);
  const FloatPoint expected[4] = {{6, 8}, {8, 8}, {8, 10}, {6, 10}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], expected[i]);

  Scale(2, 3).TransformQuad(corners, corners);  // in place
  const FloatPoint scaled[4] = {{12, 24}, {16, 24}, {16, 30}, {12, 30}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[i], scaled[i]);

  // Vectors ignore the translation.
  CKpMatrix m = Translation(100, 100);
  m.Scale(2, 3);
  EXPECT_EQ(m.TransformVector(FloatPoint{1, 1}), (FloatPoint{2, 3}));
  double x, y;
  m.TransformVectorD(0.5, 0.25, x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 0.75);
}

TEST(CKpMatrix, QuadMappingOfAScaleIsAffineAndUnflagged) {
  const FloatPoint quad[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  CKpMatrix m;
  m.quadFlag = 1;
  ASSERT_TRUE(m.SetQuadMapping(nullptr, quad));
  EXPECT_TRUE(m.Equals(Scale(2, 1)));
  EXPECT_EQ(m.quadFlag, 0);
}

TEST(CKpMatrix, QuadMappingMapsTheSourceCornersOntoTheQuad) {
  struct Case {
    const char* name;
    bool withSource;
    FloatRect source;
    FloatPoint quad[4];
    bool projective;
    uint8_t flag;
  };
  const Case cases[] = {
      {"trapezoid from the unit square", false, {}, {{0, 0}, {4, 0}, {3, 2}, {1, 2}}, true, 1},
      {"parallelogram from a rectangle", true, {10, 20, 30, 60},
       {{100, 100}, {140, 110}, {150, 150}, {110, 140}}, false, 1},
      {"rotated rectangle", true, {0, 0, 10, 5}, {{0, 0}, {8, 6}, {5, 10}, {-3, 4}}, false, 0},
      {"general quadrilateral from a rectangle", true, {-5, -5, 5, 15},
       {{0, 0}, {100, 10}, {90, 80}, {-10, 60}}, true, 1},
  };
  for (const Case& c : cases) {
    CKpMatrix m;
    ASSERT_TRUE(m.SetQuadMapping(c.withSource ? &c.source : nullptr, c.quad)) << c.name;
    EXPECT_EQ(m.m02 != 0.0 || m.m12 != 0.0, c.projective) << c.name;
    EXPECT_EQ(m.quadFlag, c.flag) << c.name;
    const FloatRect r = c.withSource ? c.source : FloatRect{0, 0, 1, 1};
    FloatPoint mapped[4];
    m.TransformRectCorners(r, mapped);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(mapped[i].x, c.quad[i].x, 1e-3) << c.name << " corner " << i;
      EXPECT_NEAR(mapped[i].y, c.quad[i].y, 1e-3) << c.name << " corner " << i;
    }
  }
}

TEST(CKpMatrix, QuadMappingRefusesWhatItCannotMap) {
  const CKpMatrix sentinel = Translation(7, 7);
  const FloatPoint dart[4] = {{0, 0}, {10, 0}, {3, 3}, {0, 10}};
  CKpMatrix m = sentinel;
  EXPECT_FALSE(m.SetQuadMapping(nullptr, dart));
  EXPECT_TRUE(m.Equals(sentinel));

  // A source without width would divide by zero.
  const FloatPoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const FloatRect flat{5, 5, 5, 10};
  EXPECT_FALSE(m.SetQuadMapping(&flat, square));
  EXPECT_TRUE(m.Equals(sentinel));
}

// Stands in for the tool manager.
struct NineSliceTool : INineSliceToolState {
  bool IsNineSliceToolActive() override { return active; }
  bool active = false;
};

TEST(CKpMatrix, NineSliceToolKeepsTheFlagDown) {
  const FloatPoint trapezoid[4] = {{0, 0}, {4, 0}, {3, 2}, {1, 2}};
  CKpMatrix m;
  NineSliceTool tool;
  SetNineSliceToolState(&tool);
  tool.active = true;
  m.UpdateQuadFlag(trapezoid);
  EXPECT_EQ(m.quadFlag, 0);
  tool.active = false;
  m.UpdateQuadFlag(trapezoid);
  EXPECT_EQ(m.quadFlag, 1);
  SetNineSliceToolState(nullptr);
  m.UpdateQuadFlag(trapezoid);
  EXPECT_EQ(m.quadFlag, 1);
}

TEST(CKpMatrix, RectMappingChecks) {
  const FloatRect square{0, 0, 10, 10};
  CKpMatrix out = Translation(9, 9);
  EXPECT_EQ(CKpMatrix::CheckRectMapping(square, Scale(2, 3), out), 0);
  EXPECT_TRUE(out.Equals(Scale(2, 3)));
  EXPECT_EQ(CKpMatrix::CheckRectMapping(square, Scale(-1, 1), out), 0);  // mirrored is convex
  EXPECT_EQ(CKpMatrix::CheckRectMapping(square, Scale(0, 1), out), 1);   // no width
  EXPECT_TRUE(out.IsIdentity());

  struct Case {
    const char* name;
    FloatRect rect;
    CKpMatrix m;
    int32_t maxDocSize;
    int32_t result;
  };
  const Case cases[] = {
      {"small result", square, Scale(50, 50), 6000, 0},
      {"large and far beyond the area limit", square, Scale(150, 150), 6000, 1},
      {"at the area limit", {0, 0, 100, 100}, Scale(10, 10), 6000, 0},
      {"over the document size", {0, 0, 100, 100}, Scale(10, 10), 999, 1},
      {"long and thin beyond the area limit", square, Scale(200, 1), 6000, 1},
  };
  for (const Case& c : cases) {
    CKpMatrix result = Translation(9, 9);
    EXPECT_EQ(CKpMatrix::LimitForRectWithin(c.rect, c.m, result, c.maxDocSize), c.result)
        << c.name;
    EXPECT_TRUE(result.Equals(c.result == 0 ? c.m : CKpMatrix::Identity())) << c.name;
  }
}

TEST(CKpMatrix, LengthsAndAngles) {
  EXPECT_DOUBLE_EQ(Scale(2, 2).ScaleLength(10), 20.0);
  EXPECT_NEAR(Scale(4, 1).ScaleLength(10), 20.0, 1e-9);  // the side of the same area
  CKpMatrix rotation;
  rotation.SetToRotation(0.7);
  EXPECT_DOUBLE_EQ(rotation.ScaleLength(10), 10.0);
  CKpMatrix projective = Scale(2, 2);
  projective.m02 = 0.01;
  EXPECT_DOUBLE_EQ(projective.ScaleLength(10), 10.0);

  EXPECT_DOUBLE_EQ(CKpMatrix().TransformAngle(30), 30.0);
  CKpMatrix quarter;
  quarter.Rotate(kPi / 2);
  EXPECT_DOUBLE_EQ(quarter.TransformAngle(30), 120.0);
  CKpMatrix flip;
  flip.FlipVertical();
  EXPECT_DOUBLE_EQ(flip.TransformAngle(30), 330.0);
  EXPECT_DOUBLE_EQ(Scale(1, 1e-9).TransformAngle(30), 0.0);  // flattened onto the x axis
  EXPECT_DOUBLE_EQ(projective.TransformAngle(30), 30.0);

  // Finite input never gives NaN, also when the mapped corners or direction leave the float range.
  const CKpMatrix huge = Elements({1e300, 1e300, 0, -1e300, 1e300, 0, 0, 0, 1});
  EXPECT_DOUBLE_EQ(huge.ScaleLength(10), 10.0);
  EXPECT_DOUBLE_EQ(huge.TransformAngle(30), 30.0);
  EXPECT_DOUBLE_EQ(Scale(1e30, 1e30).ScaleLength(1e20), 1e20);
}

TEST(CKpMatrix, Predicates) {
  enum : unsigned {
    kIdentity = 1 << 0,
    kTranslationOnly = 1 << 1,
    kIntegralTranslation = 1 << 2,
    kNearTranslation = 1 << 3,
    kAffine = 1 << 4,
    kScaleTranslate = 1 << 5,
    kScaleOnly = 1 << 6,
    kPositiveScaleOnly = 1 << 7,
    kUniformScale = 1 << 8,
    kPositiveScale = 1 << 9,
    kUnitScales = 1 << 10,
    kPreservesArea = 1 << 11,
  };
  const unsigned kAllScales = kAffine | kScaleTranslate | kScaleOnly;
  CKpMatrix quarter;
  quarter.Rotate90();
  CKpMatrix projective;
  projective.m12 = 0.01;
  struct Case {
    const char* name;
    CKpMatrix m;
    unsigned holds;
  };
  const Case cases[] = {
      {"identity", CKpMatrix(),
       kIdentity | kTranslationOnly | kIntegralTranslation | kNearTranslation | kAllScales |
           kPositiveScaleOnly | kUniformScale | kPositiveScale | kUnitScales | kPreservesArea},
      {"whole translation", Translation(2, -3),
       kTranslationOnly | kIntegralTranslation | kNearTranslation | kAllScales |
           kPositiveScaleOnly | kUniformScale | kPositiveScale | kUnitScales | kPreservesArea},
      {"fractional translation", Translation(2.5, 3),
       kTranslationOnly | kNearTranslation | kAllScales | kPositiveScaleOnly | kUniformScale |
           kPositiveScale | kUnitScales | kPreservesArea},
      {"infinite translation", Translation(std::numeric_limits<double>::infinity(), 0),
       kTranslationOnly | kNearTranslation | kAllScales | kPositiveScaleOnly | kUniformScale |
           kPositiveScale | kUnitScales | kPreservesArea},
      {"nearly a translation", Elements({1.0005, 0.0002, 0, 0, 1, 0, 4, 4, 1}),
       kNearTranslation | kAffine | kScaleOnly | kPositiveScaleOnly | kPositiveScale |
           kUnitScales | kPreservesArea},
      {"uniform scale", Scale(2, 2),
       kAllScales | kPositiveScaleOnly | kUniformScale | kPositiveScale},
      {"mirror", Scale(-1, 1), kAllScales | kUnitScales},
      {"quarter turn", quarter, kAffine | kPreservesArea},
      {"projective", projective, kPositiveScale | kUnitScales | kPreservesArea},
  };
  for (const Case& c : cases) {
    const CKpMatrix& m = c.m;
    EXPECT_EQ(m.IsIdentity(), (c.holds & kIdentity) != 0) << c.name;
    EXPECT_EQ(m.IsTranslationOnly(), (c.holds & kTranslationOnly) != 0) << c.name;
    EXPECT_EQ(m.IsIntegralTranslation(), (c.holds & kIntegralTranslation) != 0) << c.name;
    EXPECT_EQ(m.IsNearTranslation(), (c.holds & kNearTranslation) != 0) << c.name;
    EXPECT_EQ(m.IsAffine(), (c.holds & kAffine) != 0) << c.name;
    EXPECT_EQ(m.IsScaleTranslate(), (c.holds & kScaleTranslate) != 0) << c.name;
    EXPECT_EQ(m.IsScaleOnly(), (c.holds & kScaleOnly) != 0) << c.name;
    EXPECT_EQ(m.IsPositiveScaleOnly(), (c.holds & kPositiveScaleOnly) != 0) << c.name;
    EXPECT_EQ(m.IsUniformScale(), (c.holds & kUniformScale) != 0) << c.name;
    EXPECT_EQ(m.HasPositiveScale(), (c.holds & kPositiveScale) != 0) << c.name;
    EXPECT_EQ(m.HasUnitScales(), (c.holds & kUnitScales) != 0) << c.name;
    EXPECT_EQ(m.PreservesArea(), (c.holds & kPreservesArea) != 0) << c.name;
  }

  CKpMatrix nearlyAffine;
  nearlyAffine.m02 = 1e-5;
  EXPECT_TRUE(nearlyAffine.IsNearlyAffine(0.01));
  nearlyAffine.m02 = 1e-3;
  EXPECT_FALSE(nearlyAffine.IsNearlyAffine(0.01));

  CKpMatrix flagged;
  flagged.quadFlag = 1;
  EXPECT_TRUE(flagged.Equals(CKpMatrix()));  // the flag is not compared
  EXPECT_TRUE(flagged.HasRotation());
  EXPECT_TRUE(CKpMatrix::Identity().IsIdentity());
}

}  // namespace
