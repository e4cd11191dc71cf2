#pragma once
// The two-dimensional transform of the whole program: a 3x3 matrix of doubles applied to row
// vectors, with a flag that remembers a mapping onto a non-rectangular quadrilateral.
//
// A point (x, y) maps to
//   x' = x*m00 + y*m10 + m20,  y' = x*m01 + y*m11 + m21,  w = x*m02 + y*m12 + m22
// so row 2 holds the translation and column 2 the projective terms. The product A x B maps a
// point through A first, then through B; the builders (Translate, Skew, Rotate...) pre-concatenate,
// that is the new factor acts on the point before the old transform.

#include <cstddef>
#include <cstdint>

#include "base/FloatRect.h"

class CKpMatrix {
 public:
  // Identity, flag 0.
  CKpMatrix() = default;

  static CKpMatrix Identity();

  // Each Set makes the matrix anew and clears the flag.
  void SetToScale(double sx, double sy);
  void SetToSkew(double kx, double ky);
  void SetToTranslation(double dx, double dy);
  void SetToRotation(double radians);

  // Row 0 times a and row 1 times b (a scale acting first).
  void Scale(double a, double b);
  // Row 0 divided by a and row 1 by b; a zero divisor leaves the matrix as it was.
  void Unscale(double a, double b);
  void MultiplyBy(double s);
  // A zero divisor leaves the matrix as it was.
  void DivideBy(double s);

  // Pre-concatenations: through Multiply with this matrix as the right operand, so a skewing
  // factor raises the flag.
  void Translate(double dx, double dy);
  void Skew(double kx, double ky);
  void Rotate(double radians);
  void Rotate90();   // (x, y) to (-y, x)
  void Rotate180();  // (x, y) to (-x, -y)
  void Rotate270();  // (x, y) to (y, -x)
  void FlipVertical();  // (x, y) to (x, -y)

  // result = a x b. The result may be a, b or both. Its flag: when it is a, raised when b has
  // rotation (skewed or flagged); then when it is b, raised when a has rotation; a result distinct
  // from both operands is flagged when either operand has rotation.
  static void Multiply(CKpMatrix& result, const CKpMatrix& a, const CKpMatrix& b);
  double Determinant() const;
  // result may be source; its flag becomes HasRotation(source).
  static void Adjugate(CKpMatrix& result, const CKpMatrix& source);
  // false, with result untouched, when |det| < 1e-12 or det is NaN.
  static bool Invert(CKpMatrix& result, const CKpMatrix& source);
  // When result is a its flag becomes HasRotation(b); then when result is b, HasRotation(a).
  static void SetProductFlag(CKpMatrix& result, const CKpMatrix& a, const CKpMatrix& b);

  // x', y' rounded to floats, then divided by w when w is neither 0 nor 1. in and out may be one.
  void TransformPoint(const FloatPoint& in, FloatPoint& out) const;
  // in and out may be one array.
  void TransformQuad(const FloatPoint in[4], FloatPoint out[4]) const;
  // Corners (left, top), (right, top), (right, bottom), (left, bottom), mapped.
  void TransformRectCorners(const FloatRect& r, FloatPoint corners[4]) const;
  // Bounds of the four mapped corners.
  void TransformRectBounds(const FloatRect& r, FloatRect& out) const;
  // The linear part only, no translation.
  FloatPoint TransformVector(const FloatPoint& v) const;
  void TransformVectorD(double x, double y, double& outX, double& outY) const;
  // The direction a, in degrees, after mapping, in whole degrees; a for projective matrices and
  // for directions the float range cannot hold.
  double TransformAngle(double degrees) const;
  // The side of the square that the mapped square of side x covers in area; x when the matrix is
  // projective, the change is below 0.01 or the mapped area is beyond the float range.
  double ScaleLength(double x) const;

  bool IsIdentity() const;
  // The nine elements compared exactly; the flag is not.
  bool Equals(const CKpMatrix& other) const;
  bool IsTranslationOnly() const;
  bool IsIntegralTranslation() const;
  bool IsNearTranslation() const;
  bool IsAffine() const;
  bool IsNearlyAffine(double e) const;
  bool IsScaleTranslate() const;
  bool IsScaleOnly() const;
  bool IsPositiveScaleOnly() const;
  bool IsUniformScale() const;
  bool HasPositiveScale() const;
  bool HasUnitScales() const;
  bool PreservesArea() const;
  // m00 and m11 exactly 1 and m01 or m10 above 0.0001 (signed: negative terms do not count).
  bool IsSkewed() const;
  // Skewed, or the flag is set.
  bool HasRotation() const;

  // Maps the source rectangle's corners (left, top), (right, top), (right, bottom), (left, bottom)
  // (without a rectangle, the unit square's) onto the four corners; false, with the matrix
  // untouched, for a non-convex target, a degenerate one or a source of no width or height.
  bool SetQuadMapping(const FloatRect* source, const FloatPoint corners[4]);
  // Flag 0 for a rectangular quadrilateral, or while the 9-slice scale transform tool is active;
  // 1 otherwise.
  void UpdateQuadFlag(const FloatPoint corners[4]);

  // Each outputs the matrix and returns 0 when it is accepted for the rectangle, else outputs the
  // identity and returns 1. out may be matrix.
  // Accepted when the mapped corners are convex and their bounds have width and height.
  static int32_t CheckRectMapping(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out);
  // Accepted when the mapped corners are convex and their bounds are below 1000 x 1000, or within
  // maxDocSize on both sides and at most 100 times the rectangle's area.
  static int32_t LimitForRectWithin(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out,
                                    int32_t maxDocSize);
  // The same within the process-wide maximum document size (GetMaxDocSizeInPixels).
  static int32_t LimitForRect(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out);

  double m00 = 1.0, m01 = 0.0, m02 = 0.0;
  double m10 = 0.0, m11 = 1.0, m12 = 0.0;
  double m20 = 0.0, m21 = 0.0, m22 = 1.0;
  // 1 when the transform maps a rectangle onto a non-rectangular quadrilateral, directly or
  // through a factor.
  uint8_t quadFlag = 0;
};

static_assert(sizeof(double) == 8, "matrix elements are 64-bit floats");
static_assert(offsetof(CKpMatrix, m22) == 64, "nine elements in row-major order");
static_assert(offsetof(CKpMatrix, quadFlag) == 72, "the flag byte follows the elements");

// Whether the 9-slice scale transform tool is the active tool. The tool manager installs its
// answer (app/Wiring.h); until then, by default, no tool is active.
class INineSliceToolState {
 public:
  virtual ~INineSliceToolState() = default;
  virtual bool IsNineSliceToolActive() { return false; }
};

// Not owned: the answer outlives its installation. Null puts the default back.
void SetNineSliceToolState(INineSliceToolState* state);
// The installed answer; false while none is installed.
bool IsNineSliceToolActive();
