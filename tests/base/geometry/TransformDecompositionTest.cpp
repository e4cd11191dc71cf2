#include "base/geometry/TransformDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "base/CKpMatrix.h"

namespace {

CKpMatrix Make(double a, double b, double c, double d, double tx, double ty) {
  CKpMatrix m;
  m.m00 = a;
  m.m01 = b;
  m.m10 = c;
  m.m11 = d;
  m.m20 = tx;
  m.m21 = ty;
  return m;
}

CKpMatrix Rotation(double degrees, double tx = 0.0, double ty = 0.0) {
  const double r = degrees * std::numbers::pi / 180.0;
  return Make(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), tx, ty);
}

void ExpectNear(const CKpMatrix& got, const CKpMatrix& want, double tolerance, const char* name) {
  const double g[9] = {got.m00, got.m01, got.m02, got.m10, got.m11, got.m12, got.m20, got.m21, got.m22};
  const double w[9] = {want.m00, want.m01, want.m02, want.m10, want.m11, want.m12, want.m20, want.m21, want.m22};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(g[i], w[i], tolerance) << name << " element " << i;
}

const struct {
  const char* name;
  CKpMatrix matrix;
  double sign;
} kTransforms[] = {
    {"identity", Make(1, 0, 0, 1, 0, 0), 1},
    {"translation", Make(1, 0, 0, 1, 12.5, -7), 1},
    {"rotation", Rotation(30, 4, 5), 1},
    {"rotation 270", Rotation(270), 1},
    {"scale", Make(2, 0, 0, 3, 0, 0), 1},
    {"uniform scale", Make(1.5, 0, 0, 1.5, 0, 0), 1},
    {"mirror", Make(-1, 0, 0, 1, 3, 0), -1},
    {"mirror rotated", Make(0, 1, 1, 0, 0, 0), -1},
    {"point mirror", Make(-2, 0, 0, -2, 0, 0), 1},
    {"skew", Make(1, 0, 0.5, 1, 0, 0), 1},
    {"rotation with skew", Make(0.8, 0.6, -0.2, 1.4, 10, 20), 1},
    {"zero scale x", Make(0, 0, 0, 2, 1, 1), 1},
    {"zero scale y", Make(3, 0, 0, 0, 0, 0), 1},
    {"zero scale both", Make(0, 0, 0, 0, 5, 6), 1},
    {"flattened onto a line", Make(1, 1, 2, 2, 0, 0), 1},
    {"mirrored and flattened", Make(-2, 0, 0, 0, 4, 0), 1},
    {"skewed onto one axis", Make(0, 0, 3, 0, 0, 0), 1},
    {"mirrored skew", Make(-1, 0, 0.5, 1, 0, 0), -1},
    {"tiny scale", Make(1e-9, 0, 0, 1e-9, 0, 0), 1},
};

// Every transform, mirrored, skewed and singular ones included, takes apart into finite parts that
// put back together give the transform again, both directly and through interpolation at its ends.
TEST(TransformDecomposition, PartsRecomposeToTheTransform) {
  for (const auto& c : kTransforms) {
    TransformParts parts;
    ASSERT_TRUE(DecomposeTransform(c.matrix, parts)) << c.name;
    for (double v : {parts.t.x, parts.t.y, parts.t.z, parts.k.x, parts.k.y, parts.k.z, parts.q.x,
                     parts.q.y, parts.q.z, parts.q.w, parts.u.x, parts.u.y, parts.u.z, parts.u.w})
      EXPECT_TRUE(std::isfinite(v)) << c.name;
    if (c.sign < 0) {
      EXPECT_EQ(parts.f, -1.0) << c.name;
    }
    EXPECT_EQ(parts.t.w, 0.0) << c.name;
    EXPECT_NEAR(parts.t.z, 1.0, 1e-12) << c.name;
    ExpectNear(ComposeTransform(parts), c.matrix, 1e-9, c.name);
    // Interpolation goes through single-precision corners.
    ExpectNear(InterpolateTransforms(parts, parts, 0.0), c.matrix, 1e-5, c.name);
    TransformParts other;
    ASSERT_TRUE(DecomposeTransform(Make(1, 0, 0, 1, 0, 0), other));
    ExpectNear(InterpolateTransforms(parts, other, 0.0), c.matrix, 1e-5, c.name);
    ExpectNear(InterpolateTransforms(other, parts, 1.0), c.matrix, 1e-5, c.name);
  }
}

TEST(TransformDecomposition, MatricesThatAreNotNumbersAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const CKpMatrix& m : {Make(nan, 0, 0, 1, 0, 0), Make(1, 0, 0, 1, inf, 0), Make(inf, 0, 0, inf, 0, 0)}) {
    TransformParts parts;
    parts.t.x = 99.0;
    EXPECT_FALSE(DecomposeTransform(m, parts));
    EXPECT_EQ(parts.t.x, 99.0);  // untouched
  }
}

TEST(TransformDecomposition, RotationsInterpolateTheShortWay) {
  TransformParts a, b;
  ASSERT_TRUE(DecomposeTransform(Rotation(0), a));
  ASSERT_TRUE(DecomposeTransform(Rotation(270), b));
  // 270 degrees one way is -90 the other: half-way is -45, not 135.
  ExpectNear(InterpolateTransforms(a, b, 0.5), Rotation(-45), 1e-5, "half-way");
  ExpectNear(InterpolateTransforms(a, b, 0.25), Rotation(-22.5), 1e-5, "quarter");
}

TEST(TransformDecomposition, TranslationAndStretchInterpolateLinearly) {
  TransformParts a, b;
  ASSERT_TRUE(DecomposeTransform(Make(1, 0, 0, 1, 0, 0), a));
  ASSERT_TRUE(DecomposeTransform(Make(3, 0, 0, 5, 100, -40), b));
  ExpectNear(InterpolateTransforms(a, b, 0.5), Make(2, 0, 0, 3, 50, -20), 1e-5, "half-way");
}

// Mirroring cannot be reached gradually: the sign flips at the half-way mark.
TEST(TransformDecomposition, MirroringSwitchesAtHalfWay) {
  TransformParts a, b;
  ASSERT_TRUE(DecomposeTransform(Make(1, 0, 0, 1, 0, 0), a));
  ASSERT_TRUE(DecomposeTransform(Make(-1, 0, 0, 1, 0, 0), b));
  EXPECT_EQ(a.f, 1.0);
  EXPECT_EQ(b.f, -1.0);
  // The mirrored end's rotation turns the plane through the third axis, so half-way the square is
  // flattened; on either side the sign of each end holds.
  EXPECT_GT(InterpolateTransforms(a, b, 0.25).Determinant(), 0.0);
  EXPECT_GT(InterpolateTransforms(a, b, 0.45).Determinant(), 0.0);
  EXPECT_LT(InterpolateTransforms(a, b, 0.55).Determinant(), 0.0);
  EXPECT_LT(InterpolateTransforms(a, b, 0.75).Determinant(), 0.0);
}

// The 9-slice code tells a rotation from a skew by the stretch: a rotation of a scale has a
// diagonal one, a skew does not; Q S is always the matrix.
TEST(TransformDecomposition, PolarDecompositionSeparatesRotationFromSkew) {
  const struct {
    CKpMatrix matrix;
    bool diagonalStretch;
    double determinantSign;
  } cases[] = {
      {Make(2 * 0.6, 2 * 0.8, -3 * 0.8, 3 * 0.6, 0, 0), true, 1},  // scale, then rotate
      {Make(1, 0, 0.5, 1, 0, 0), false, 1},
      {Make(-1, 0, 0, 2, 0, 0), true, -1},
      {Make(0, 0, 0, 2, 0, 0), true, 0},
  };
  for (const auto& c : cases) {
    const HMatrix m = MatrixToHMatrix(c.matrix);
    HMatrix q, s;
    const double det = PolarDecompose(m, q, s);
    if (c.determinantSign == 0)
      EXPECT_EQ(det, 0.0);
    else
      EXPECT_GT(det * c.determinantSign, 0.0);
    const HMatrix qs = HMatrixMultiply(q, s);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(qs.m[i][j], m.m[i][j], 1e-9);
        EXPECT_EQ(s.m[i][j], s.m[j][i]);
      }
    // Q is orthogonal: its columns are orthonormal.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double dot = 0.0;
        for (int r = 0; r < 3; ++r) dot += q.m[r][a] * q.m[r][b];
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-9);
      }
    const bool diagonal = std::fabs(s.m[0][1]) < 1e-9;
    EXPECT_EQ(diagonal, c.diagonalStretch);
    EXPECT_EQ(q.m[3][3], 1.0);
    EXPECT_EQ(s.m[3][3], 1.0);
  }
}

TEST(TransformDecomposition, MatrixConversionsRoundTrip) {
  CKpMatrix m = Make(1, 2, 3, 4, 5, 6);
  m.m02 = 0.25;
  m.m12 = 0.5;
  m.quadFlag = 1;
  const HMatrix h = MatrixToHMatrix(m);
  EXPECT_EQ(h.m[0][1], 3.0);  // column-vector form: the transpose
  EXPECT_EQ(h.m[1][3], 6.0);
  EXPECT_EQ(h.m[2][2], 1.0);
  const CKpMatrix back = HMatrixToMatrix(h);
  ExpectNear(back, m, 0.0, "round trip");
  EXPECT_EQ(back.quadFlag, 0);
}

TEST(TransformDecomposition, Quaternions) {
  // A quarter turn about z takes x to y.
  const double h = std::sqrt(0.5);
  const Quat quarter = MakeQuat(0, 0, h, h);
  const HVect v = QuatRotateVector(quarter, {1, 0, 0, 7});
  EXPECT_NEAR(v.x, 0.0, 1e-12);
  EXPECT_NEAR(v.y, 1.0, 1e-12);
  EXPECT_EQ(v.w, 7.0);
  const Quat half = QuatMultiply(quarter, quarter);
  EXPECT_NEAR(half.z, 1.0, 1e-12);
  EXPECT_NEAR(half.w, 0.0, 1e-12);
  const Quat mid = QuatSlerp(MakeQuat(0, 0, 0, 1), half, 0.5);
  EXPECT_NEAR(mid.z, h, 1e-12);
  EXPECT_NEAR(mid.w, h, 1e-12);
  // Back from the matrix of the quarter turn.
  HMatrix r;
  r.m[0][0] = 0;
  r.m[0][1] = -1;
  r.m[1][0] = 1;
  r.m[1][1] = 0;
  const Quat fromMatrix = QuatFromMatrix(r);
  EXPECT_NEAR(fromMatrix.z, h, 1e-12);
  EXPECT_NEAR(fromMatrix.w, h, 1e-12);
  // A half turn has a negative trace and goes the other branch.
  r.m[0][0] = -1;
  r.m[0][1] = 0;
  r.m[1][0] = 0;
  r.m[1][1] = -1;
  const Quat halfTurn = QuatFromMatrix(r);
  EXPECT_NEAR(std::fabs(halfTurn.z), 1.0, 1e-12);
  EXPECT_NEAR(halfTurn.w, 0.0, 1e-12);
}

}  // namespace
