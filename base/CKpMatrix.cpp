#include "base/CKpMatrix.h"

#include <atomic>
#include <cmath>

#include "base/CKpPrefs.h"
#include "base/FloatRect.h"
#include "base/QuadTests.h"
#include "base/geometry/PlaneGeometry.h"

namespace {

// The shared identity, constant-initialised before any code runs.
constexpr CKpMatrix kIdentityMatrix{};

std::atomic<INineSliceToolState*> gNineSliceToolState{nullptr};

bool Near(double value, double target, double tolerance) {
  return std::fabs(value - target) < tolerance;
}

// The projective terms are small enough for the mapping to be treated as affine.
bool IsNearlyAffineForMeasure(const CKpMatrix& m) {
  return std::fabs(m.m02) <= 0.0001 && std::fabs(m.m12) <= 0.0001 && std::fabs(m.m22 - 1.0) <= 0.01;
}

CKpMatrix FromElements(double m00, double m01, double m02, double m10, double m11, double m12,
                       double m20, double m21, double m22) {
  CKpMatrix m;
  m.m00 = m00;
  m.m01 = m01;
  m.m02 = m02;
  m.m10 = m10;
  m.m11 = m11;
  m.m12 = m12;
  m.m20 = m20;
  m.m21 = m21;
  m.m22 = m22;
  return m;
}

void PreConcatenate(CKpMatrix& m, const CKpMatrix& factor) { CKpMatrix::Multiply(m, factor, m); }

}  // namespace

void SetNineSliceToolState(INineSliceToolState* state) { gNineSliceToolState.store(state); }

bool IsNineSliceToolActive() {
  INineSliceToolState* tool = gNineSliceToolState.load();
  return tool != nullptr && tool->IsNineSliceToolActive();
}

CKpMatrix CKpMatrix::Identity() { return kIdentityMatrix; }

void CKpMatrix::SetToScale(double sx, double sy) {
  *this = kIdentityMatrix;
  m00 = sx;
  m11 = sy;
}

void CKpMatrix::SetToSkew(double kx, double ky) {
  *this = kIdentityMatrix;
  m10 = kx;
  m01 = ky;
}

void CKpMatrix::SetToTranslation(double dx, double dy) {
  *this = kIdentityMatrix;
  m20 = dx;
  m21 = dy;
}

void CKpMatrix::SetToRotation(double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  *this = FromElements(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0);
}

void CKpMatrix::Scale(double a, double b) {
  m00 *= a;
  m01 *= a;
  m02 *= a;
  m10 *= b;
  m11 *= b;
  m12 *= b;
}

void CKpMatrix::Unscale(double a, double b) {
  // Dividing by zero could undo no scale; it would only fill the matrix with infinities and NaNs.
  if (a == 0.0 || b == 0.0) return;
  m00 /= a;
  m01 /= a;
  m02 /= a;
  m10 /= b;
  m11 /= b;
  m12 /= b;
}

void CKpMatrix::MultiplyBy(double s) {
  for (double* e : {&m00, &m01, &m02, &m10, &m11, &m12, &m20, &m21, &m22}) *e *= s;
}

void CKpMatrix::DivideBy(double s) {
  if (s == 0.0) return;
  for (double* e : {&m00, &m01, &m02, &m10, &m11, &m12, &m20, &m21, &m22}) *e /= s;
}

void CKpMatrix::Translate(double dx, double dy) {
  CKpMatrix t;
  t.SetToTranslation(dx, dy);
  PreConcatenate(*this, t);
}

void CKpMatrix::Skew(double kx, double ky) {
  CKpMatrix k;
  k.SetToSkew(kx, ky);
  PreConcatenate(*this, k);
}

void CKpMatrix::Rotate(double radians) {
  CKpMatrix r;
  r.SetToRotation(radians);
  PreConcatenate(*this, r);
}

void CKpMatrix::Rotate90() { PreConcatenate(*this, FromElements(0, 1, 0, -1, 0, 0, 0, 0, 1)); }
void CKpMatrix::Rotate180() { PreConcatenate(*this, FromElements(-1, 0, 0, 0, -1, 0, 0, 0, 1)); }
void CKpMatrix::Rotate270() { PreConcatenate(*this, FromElements(0, -1, 0, 1, 0, 0, 0, 0, 1)); }
void CKpMatrix::FlipVertical() { PreConcatenate(*this, FromElements(1, 0, 0, 0, -1, 0, 0, 0, 1)); }

void CKpMatrix::Multiply(CKpMatrix& result, const CKpMatrix& a, const CKpMatrix& b) {
  const bool isA = &result == &a;
  const bool isB = &result == &b;
  if (isA && b.HasRotation()) result.quadFlag = 1;
  if (isB && a.HasRotation()) result.quadFlag = 1;
  // A separate result has no flag of its own worth keeping: it takes the operands'.
  if (!isA && !isB) result.quadFlag = (a.HasRotation() || b.HasRotation()) ? 1 : 0;

  const CKpMatrix x = a;
  const CKpMatrix y = b;
  result.m00 = x.m00 * y.m00 + x.m01 * y.m10 + x.m02 * y.m20;
  result.m01 = x.m00 * y.m01 + x.m01 * y.m11 + x.m02 * y.m21;
  result.m02 = x.m00 * y.m02 + x.m01 * y.m12 + x.m02 * y.m22;
  result.m10 = x.m10 * y.m00 + x.m11 * y.m10 + x.m12 * y.m20;
  result.m11 = x.m10 * y.m01 + x.m11 * y.m11 + x.m12 * y.m21;
  result.m12 = x.m10 * y.m02 + x.m11 * y.m12 + x.m12 * y.m22;
  result.m20 = x.m20 * y.m00 + x.m21 * y.m10 + x.m22 * y.m20;
  result.m21 = x.m20 * y.m01 + x.m21 * y.m11 + x.m22 * y.m21;
  result.m22 = x.m20 * y.m02 + x.m21 * y.m12 + x.m22 * y.m22;
}

double CKpMatrix::Determinant() const {
  return m00 * m11 * m22 - m22 * m01 * m10 - m00 * m12 * m21 + m21 * m10 * m02 +
         m01 * m12 * m20 - m20 * m11 * m02;
}

void CKpMatrix::Adjugate(CKpMatrix& result, const CKpMatrix& source) {
  const CKpMatrix s = source;
  result.m00 = s.m11 * s.m22 - s.m12 * s.m21;
  result.m01 = s.m02 * s.m21 - s.m01 * s.m22;
  result.m02 = s.m01 * s.m12 - s.m02 * s.m11;
  result.m10 = s.m12 * s.m20 - s.m10 * s.m22;
  result.m11 = s.m00 * s.m22 - s.m02 * s.m20;
  result.m12 = s.m02 * s.m10 - s.m00 * s.m12;
  result.m20 = s.m10 * s.m21 - s.m11 * s.m20;
  result.m21 = s.m01 * s.m20 - s.m00 * s.m21;
  result.m22 = s.m00 * s.m11 - s.m01 * s.m10;
  result.quadFlag = s.HasRotation() ? 1 : 0;
}

bool CKpMatrix::Invert(CKpMatrix& result, const CKpMatrix& source) {
  const double det = source.Determinant();
  if (!(std::fabs(det) >= 1e-12)) return false;
  Adjugate(result, source);
  result.DivideBy(det);
  return true;
}

void CKpMatrix::SetProductFlag(CKpMatrix& result, const CKpMatrix& a, const CKpMatrix& b) {
  if (&result == &a) result.quadFlag = b.HasRotation() ? 1 : 0;
  if (&result == &b) result.quadFlag = a.HasRotation() ? 1 : 0;
}

void CKpMatrix::TransformPoint(const FloatPoint& in, FloatPoint& out) const {
  const double x = in.x;
  const double y = in.y;
  const double w = x * m02 + y * m12 + m22;
  out.x = static_cast<float>(x * m00 + y * m10 + m20);
  out.y = static_cast<float>(x * m01 + y * m11 + m21);
  if (w != 0.0 && w != 1.0) {
    out.x = static_cast<float>(out.x / w);
    out.y = static_cast<float>(out.y / w);
  }
}

void CKpMatrix::TransformQuad(const FloatPoint in[4], FloatPoint out[4]) const {
  for (int i = 0; i < 4; ++i) {
    const FloatPoint p = in[i];
    TransformPoint(p, out[i]);
  }
}

void CKpMatrix::TransformRectCorners(const FloatRect& r, FloatPoint corners[4]) const {
  const FloatPoint source[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                                {r.left, r.bottom}};
  TransformQuad(source, corners);
}

void CKpMatrix::TransformRectBounds(const FloatRect& r, FloatRect& out) const {
  FloatPoint corners[4];
  TransformRectCorners(r, corners);
  FloatRect bounds = FloatRect::EmptyBounds();
  for (const FloatPoint& corner : corners) ExtendRectAroundPoint(bounds, corner, 0.0);
  out = bounds;
}

FloatPoint CKpMatrix::TransformVector(const FloatPoint& v) const {
  double x, y;
  TransformVectorD(v.x, v.y, x, y);
  return FloatPoint{static_cast<float>(x), static_cast<float>(y)};
}

void CKpMatrix::TransformVectorD(double x, double y, double& outX, double& outY) const {
  const double tx = x * m00 + y * m10;
  const double ty = x * m01 + y * m11;
  outX = tx;
  outY = ty;
}

double CKpMatrix::TransformAngle(double degrees) const {
  if (!IsNearlyAffineForMeasure(*this)) return degrees;
  const double radians = degrees * 0.017453292519943295;
  const double c = static_cast<float>(std::cos(radians));
  const double s = static_cast<float>(std::sin(radians));
  const double x = static_cast<float>(c * m00 + s * m10);
  const double y = static_cast<float>(c * m01 + s * m11);
  // A direction beyond the float range has no angle the table could give (it would be NaN);
  // such a matrix is treated like a projective one.
  if (!std::isfinite(x) || !std::isfinite(y)) return degrees;
  return VectorAngleDegreesFromReal(x, y);
}

double CKpMatrix::ScaleLength(double x) const {
  if (!IsNearlyAffineForMeasure(*this)) return x;
  const float side = static_cast<float>(x);
  FloatPoint corners[4];
  TransformRectCorners(FloatRect{0.0f, 0.0f, side, side}, corners);
  double twiceArea = 0.0;
  for (int i = 0; i < 4; ++i) {
    const FloatPoint& p = corners[i];
    const FloatPoint& q = corners[(i + 1) % 4];
    twiceArea += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  const double s = std::sqrt(std::fabs(twiceArea / 2.0));
  // Corners beyond the float range make the area infinite or NaN: no measure, the length stays.
  if (!std::isfinite(s)) return x;
  return std::fabs(s - x) < 0.01 ? x : s;
}

bool CKpMatrix::IsIdentity() const { return Equals(kIdentityMatrix); }

bool CKpMatrix::Equals(const CKpMatrix& o) const {
  return m00 == o.m00 && m01 == o.m01 && m02 == o.m02 && m10 == o.m10 && m11 == o.m11 &&
         m12 == o.m12 && m20 == o.m20 && m21 == o.m21 && m22 == o.m22;
}

bool CKpMatrix::IsTranslationOnly() const {
  return m00 == 1.0 && m11 == 1.0 && m22 == 1.0 && m01 == 0.0 && m02 == 0.0 && m10 == 0.0 &&
         m12 == 0.0;
}

bool CKpMatrix::IsIntegralTranslation() const {
  // An infinite offset equals its own floor but is no whole number of pixels: callers convert it.
  return IsTranslationOnly() && std::isfinite(m20) && std::isfinite(m21) &&
         std::floor(m20) == m20 && std::floor(m21) == m21;
}

bool CKpMatrix::IsNearTranslation() const {
  return Near(m00, 1.0, 0.001) && Near(m11, 1.0, 0.001) && Near(m22, 1.0, 0.001) &&
         Near(m01, 0.0, 0.001) && Near(m02, 0.0, 0.001) && Near(m10, 0.0, 0.001) &&
         Near(m12, 0.0, 0.001);
}

bool CKpMatrix::IsAffine() const { return m02 == 0.0 && m12 == 0.0 && m22 == 1.0; }

bool CKpMatrix::IsNearlyAffine(double e) const {
  return std::fabs(m02) <= e * e && std::fabs(m12) <= e * e && std::fabs(m22 - 1.0) <= e;
}

bool CKpMatrix::IsScaleTranslate() const {
  return m01 == 0.0 && m02 == 0.0 && m10 == 0.0 && m12 == 0.0 && m22 == 1.0;
}

bool CKpMatrix::IsScaleOnly() const {
  return Near(m01, 0.0, 0.001) && Near(m02, 0.0, 0.001) && Near(m10, 0.0, 0.001) &&
         Near(m12, 0.0, 0.001) && Near(m22, 1.0, 0.001);
}

bool CKpMatrix::IsPositiveScaleOnly() const { return m00 > 0.0 && m11 > 0.0 && IsScaleOnly(); }

bool CKpMatrix::IsUniformScale() const { return IsScaleTranslate() && m00 == m11; }

bool CKpMatrix::HasPositiveScale() const { return m00 > 0.0 && m11 > 0.0; }

bool CKpMatrix::HasUnitScales() const {
  return (Near(m00, 1.0, 0.001) || Near(m00, -1.0, 0.001)) &&
         (Near(m11, 1.0, 0.001) || Near(m11, -1.0, 0.001));
}

bool CKpMatrix::PreservesArea() const { return std::fabs(m00 * m11 - m01 * m10 - 1.0) < 0.01; }

bool CKpMatrix::IsSkewed() const {
  return m00 == 1.0 && m11 == 1.0 && (m01 > 0.0001 || m10 > 0.0001);
}

bool CKpMatrix::HasRotation() const { return IsSkewed() || quadFlag == 1; }

bool CKpMatrix::SetQuadMapping(const FloatRect* source, const FloatPoint p[4]) {
  if (!IsConvexQuad(p)) return false;

  double sx = 1.0, sy = 1.0, tx = 0.0, ty = 0.0;
  if (source != nullptr) {
    sx = static_cast<double>(source->right) - source->left;
    sy = static_cast<double>(source->bottom) - source->top;
    tx = -static_cast<double>(source->left);
    ty = -static_cast<double>(source->top);
  }
  // A source without width or height maps onto no quadrilateral; dividing by it would only make
  // infinities and NaNs.
  if (sx == 0.0 || sy == 0.0 || !std::isfinite(sx) || !std::isfinite(sy)) return false;

  const double x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y;
  const double x2 = p[2].x, y2 = p[2].y, x3 = p[3].x, y3 = p[3].y;
  const double sumX = x0 - x1 + x2 - x3;
  const double sumY = y0 - y1 + y2 - y3;
  const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  const double den = dx1 * dy2 - dy1 * dx2;

  CKpMatrix m;
  if (std::fabs(sumX) < 1e-12 && std::fabs(sumY) < 1e-12) {
    // A parallelogram: affine.
    m.m00 = (x1 - x0) / sx;
    m.m01 = (y1 - y0) / sx;
    m.m02 = 0.0;
    m.m10 = (x2 - x1) / sy;
    m.m11 = (y2 - y1) / sy;
    m.m12 = 0.0;
    m.m22 = 1.0;
  } else {
    if (!(std::fabs(den) >= 1e-12)) return false;
    const double g = (sumX * dy2 - dx2 * sumY) / den;
    const double h = (dx1 * sumY - sumX * dy1) / den;
    m.m00 = (x1 - x0 + g * x1) / sx;
    m.m01 = (y1 - y0 + g * y1) / sx;
    m.m02 = g / sx;
    m.m10 = (x3 - x0 + h * x3) / sy;
    m.m11 = (y3 - y0 + h * y3) / sy;
    m.m12 = h / sy;
    m.m22 = 1.0 + g * tx / sx + h * ty / sy;
  }
  m.m20 = ty * m.m10 + tx * m.m00 + x0;
  m.m21 = ty * m.m11 + tx * m.m01 + y0;

  for (double* e : {&m.m00, &m.m01, &m.m02, &m.m10, &m.m11, &m.m12, &m.m20, &m.m21, &m.m22})
    if (std::fabs(*e) < 0.00001) *e = 0.0;
  if (std::fabs(m.m02) <= 0.000001 && std::fabs(m.m12) <= 0.000001 &&
      std::fabs(m.m22 - 1.0) <= 0.001) {
    m.m02 = 0.0;
    m.m12 = 0.0;
    m.m22 = 1.0;
  }
  *this = m;
  UpdateQuadFlag(p);
  return true;
}

void CKpMatrix::UpdateQuadFlag(const FloatPoint corners[4]) {
  if (IsRectangularQuad(corners)) {
    quadFlag = 0;
    return;
  }
  INineSliceToolState* tool = gNineSliceToolState.load();
  quadFlag = (tool != nullptr && tool->IsNineSliceToolActive()) ? 0 : 1;
}

namespace {

// The mapped corners of the rectangle when they form a convex quadrilateral.
bool MappedConvexBounds(const FloatRect& r, const CKpMatrix& matrix, FloatRect& bounds) {
  FloatPoint corners[4];
  matrix.TransformRectCorners(r, corners);
  if (!IsConvexQuad(corners)) return false;
  bounds = FloatRect::EmptyBounds();
  for (const FloatPoint& corner : corners) ExtendRectAroundPoint(bounds, corner, 0.0);
  return true;
}

int32_t Accept(const CKpMatrix& matrix, CKpMatrix& out) {
  out = matrix;
  return 0;
}

int32_t Reject(CKpMatrix& out) {
  out = CKpMatrix::Identity();
  return 1;
}

}  // namespace

int32_t CKpMatrix::CheckRectMapping(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out) {
  FloatRect bounds;
  if (MappedConvexBounds(r, matrix, bounds) && bounds.right - bounds.left > 0.0f &&
      bounds.bottom - bounds.top > 0.0f)
    return Accept(matrix, out);
  return Reject(out);
}

int32_t CKpMatrix::LimitForRectWithin(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out,
                                      int32_t maxDocSize) {
  FloatRect bounds;
  if (!MappedConvexBounds(r, matrix, bounds)) return Reject(out);
  const float width = bounds.right - bounds.left;
  const float height = bounds.bottom - bounds.top;
  if (width < 1000.0f && height < 1000.0f) return Accept(matrix, out);
  // In doubles: the product of two sides near the document limit overflows no float, but the
  // source area may be tiny.
  const double sourceArea =
      (static_cast<double>(r.right) - r.left) * (static_cast<double>(r.bottom) - r.top);
  if (width <= static_cast<float>(maxDocSize) && height <= static_cast<float>(maxDocSize) &&
      static_cast<double>(width) * height <= 100.0 * sourceArea)
    return Accept(matrix, out);
  return Reject(out);
}

int32_t CKpMatrix::LimitForRect(const FloatRect& r, const CKpMatrix& matrix, CKpMatrix& out) {
  return LimitForRectWithin(r, matrix, out, GetMaxDocSizeInPixels());
}
