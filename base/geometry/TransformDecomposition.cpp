#include "base/geometry/TransformDecomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/CKpMatrix.h"
#include "base/FloatRect.h"

const HMatrix kIdentityHMatrix{};

namespace {

using M3 = std::array<std::array<double, 3>, 3>;
using V3 = std::array<double, 3>;

// The iteration stops once a step changes the iterate by at most this share of its size.
constexpr double kPolarTolerance = 1.0e-6;
// Newton's iteration converges quadratically; this only bounds a walk that NaNs would not end.
constexpr int kMaxPolarSteps = 100;
constexpr int kJacobiSweeps = 20;

M3 Upper3(const HMatrix& h) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = h.m[i][j];
  return r;
}

HMatrix FromUpper3(const M3& a) {
  HMatrix h;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) h.m[i][j] = a[i][j];
  return h;
}

M3 Transposed(const M3& a) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}

M3 Product(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

V3 Cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Determinant(const M3& a) { return Dot(a[0], Cross(a[1], a[2])); }

// Largest column sum of magnitudes.
double NormOne(const M3& a) {
  double best = 0.0;
  for (int j = 0; j < 3; ++j)
    best = std::max(best, std::fabs(a[0][j]) + std::fabs(a[1][j]) + std::fabs(a[2][j]));
  return best;
}

// Largest row sum of magnitudes.
double NormInf(const M3& a) {
  double best = 0.0;
  for (int i = 0; i < 3; ++i)
    best = std::max(best, std::fabs(a[i][0]) + std::fabs(a[i][1]) + std::fabs(a[i][2]));
  return best;
}

// The transposed adjugate: its rows are the cross products of the other two rows.
M3 AdjugateTransposed(const M3& a) { return {Cross(a[1], a[2]), Cross(a[2], a[0]), Cross(a[0], a[1])}; }

// Column of the entry of largest magnitude; -1 for the zero matrix.
int ColumnOfLargest(const M3& a) {
  double best = 0.0;
  int column = -1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(a[i][j]) > best) {
        best = std::fabs(a[i][j]);
        column = j;
      }
  return column;
}

// The Householder vector u (scaled so that the reflection is I - u uᵀ) that takes v onto the z
// axis. A zero v gives the zero vector, which reflects nothing.
V3 Reflector(const V3& v) {
  const double s = std::sqrt(Dot(v, v));
  V3 u{v[0], v[1], v[2] + (v[2] < 0.0 ? -s : s)};
  const double length2 = Dot(u, u);
  if (length2 == 0.0) return {0.0, 0.0, 0.0};
  const double scale = std::sqrt(2.0 / length2);
  for (double& c : u) c *= scale;
  return u;
}

void ReflectColumns(M3& a, const V3& u) {
  for (int i = 0; i < 3; ++i) {
    const double s = u[0] * a[0][i] + u[1] * a[1][i] + u[2] * a[2][i];
    for (int j = 0; j < 3; ++j) a[j][i] -= u[j] * s;
  }
}

void ReflectRows(M3& a, const V3& u) {
  for (int i = 0; i < 3; ++i) {
    const double s = Dot(u, a[i]);
    for (int j = 0; j < 3; ++j) a[i][j] -= u[j] * s;
  }
}

// The orthogonal factor of a matrix of rank 1 or 0: reflect its one direction onto z.
M3 OrthogonalOfRank1(M3 a) {
  M3 q{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const int column = ColumnOfLargest(a);
  if (column < 0) return q;
  const V3 v1 = Reflector({a[0][column], a[1][column], a[2][column]});
  ReflectColumns(a, v1);
  const V3 v2 = Reflector(a[2]);
  ReflectRows(a, v2);
  if (a[2][2] < 0.0) q[2][2] = -1.0;
  ReflectColumns(q, v1);
  ReflectRows(q, v2);
  return q;
}

// The orthogonal factor of a matrix of rank 2: two reflections bring it to a 2 x 2 problem in the
// upper-left corner, solved in closed form, then the reflections are undone.
M3 OrthogonalOfRank2(M3 a, const M3& adjT) {
  const int column = ColumnOfLargest(adjT);
  if (column < 0) return OrthogonalOfRank1(a);
  const V3 v1 = Reflector({adjT[0][column], adjT[1][column], adjT[2][column]});
  ReflectColumns(a, v1);
  const V3 v2 = Reflector(Cross(a[0], a[1]));
  ReflectRows(a, v2);
  const double w = a[0][0], x = a[0][1], y = a[1][0], z = a[1][1];
  M3 q{};
  if (w * z > x * y) {
    double c = z + w, s = y - x;
    const double d = std::hypot(c, s);
    c /= d;
    s /= d;
    q[0][0] = q[1][1] = c;
    q[1][0] = s;
    q[0][1] = -s;
  } else {
    double c = z - w, s = y + x;
    const double d = std::hypot(c, s);
    if (d == 0.0) {
      c = 1.0;
      s = 0.0;
    } else {
      c /= d;
      s /= d;
    }
    q[1][1] = c;
    q[0][0] = -c;
    q[0][1] = q[1][0] = s;
  }
  q[2][2] = 1.0;
  ReflectColumns(q, v1);
  ReflectRows(q, v2);
  return q;
}

bool IsFinite(const HVect& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Quat Conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

M3 RotationOf(const Quat& q) {
  const double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  const double s = n > 0.0 ? 2.0 / n : 0.0;
  const double xs = q.x * s, ys = q.y * s, zs = q.z * s;
  const double wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
  const double xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
  const double yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
  return {{{1.0 - (yy + zz), xy - wz, xz + wy},
           {xy + wz, 1.0 - (xx + zz), yz - wx},
           {xz - wy, yz + wx, 1.0 - (xx + yy)}}};
}

// The 24 rotations that map the coordinate axes onto themselves (signed permutations of
// determinant +1).
std::array<M3, 24> AxisRotations() {
  std::array<M3, 24> out{};
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int n = 0;
  for (const auto& p : perms)
    for (int signs = 0; signs < 8; ++signs) {
      M3 r{};
      for (int c = 0; c < 3; ++c) r[p[c]][c] = (signs >> c & 1) ? -1.0 : 1.0;
      if (Determinant(r) > 0.0) out[n++] = r;
    }
  return out;
}

// Among the rotations that only relabel and flip the stretch axes, the one that brings u nearest
// the identity, so that two transforms with the same stretch get the same u and interpolate
// without a spurious turn. U K Uᵀ = (U P)(Pᵀ K P)(U P)ᵀ for each of them, so the stretch itself
// is unchanged; k is permuted to match.
Quat AlignStretchAxes(const Quat& u, HVect& k) {
  static const std::array<M3, 24> rotations = AxisRotations();
  double best = -1.0;
  const M3* chosen = &rotations[0];
  Quat chosenQuat;
  for (const M3& p : rotations) {
    const Quat pq = QuatFromMatrix(FromUpper3(p));
    const double w = std::fabs(QuatMultiply(u, pq).w);
    // A margin keeps the identity (listed first) on ties that rounding would otherwise decide.
    if (w > best + 1e-12) {
      best = w;
      chosen = &p;
      chosenQuat = pq;
    }
  }
  const double ka[3] = {k.x, k.y, k.z};
  double out[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      if ((*chosen)[r][c] != 0.0) out[c] = ka[r];
  k.x = out[0];
  k.y = out[1];
  k.z = out[2];
  return QuatMultiply(u, chosenQuat);
}

// S = U diag(k) Uᵀ by Jacobi rotations; S symmetric.
HVect SpectralDecompose(const M3& s, M3& u) {
  u = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  double diag[3] = {s[0][0], s[1][1], s[2][2]};
  // Off-diagonal entries indexed by the axis they leave out.
  double off[3] = {s[1][2], s[2][0], s[0][1]};
  static const int next[3] = {1, 2, 0};
  for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
    if (std::fabs(off[0]) + std::fabs(off[1]) + std::fabs(off[2]) == 0.0) break;
    for (int i = 2; i >= 0; --i) {
      const int p = next[i], q = next[p];
      const double magnitude = std::fabs(off[i]);
      if (!(magnitude > 0.0)) continue;
      const double h = diag[q] - diag[p];
      double t;
      if (std::fabs(h) + 100.0 * magnitude == std::fabs(h)) {
        t = off[i] / h;
      } else {
        const double theta = 0.5 * h / off[i];
        t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        if (theta < 0.0) t = -t;
      }
      const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
      const double tau = sn / (c + 1.0);
      const double ta = t * off[i];
      off[i] = 0.0;
      diag[p] -= ta;
      diag[q] += ta;
      const double offQ = off[q];
      off[q] -= sn * (off[p] + tau * off[q]);
      off[p] += sn * (offQ - tau * off[p]);
      for (int j = 2; j >= 0; --j) {
        const double a = u[j][p], b = u[j][q];
        u[j][p] -= sn * (b + tau * a);
        u[j][q] += sn * (a - tau * b);
      }
    }
  }
  return {diag[0], diag[1], diag[2], 1.0};
}

// F R U K Uᵀ, the linear part of the parts, column-vector form.
M3 LinearPart(const TransformParts& parts) {
  const M3 r = RotationOf(parts.q);
  const M3 u = RotationOf(parts.u);
  M3 k{};
  k[0][0] = parts.k.x;
  k[1][1] = parts.k.y;
  k[2][2] = parts.k.z;
  M3 l = Product(Product(r, Product(u, k)), Transposed(u));
  for (auto& row : l)
    for (double& v : row) v *= parts.f;
  return l;
}

}  // namespace

HMatrix MatrixToHMatrix(const CKpMatrix& a) {
  HMatrix h;
  h.m[0][0] = a.m00; h.m[0][1] = a.m10; h.m[0][2] = 0.0; h.m[0][3] = a.m20;
  h.m[1][0] = a.m01; h.m[1][1] = a.m11; h.m[1][2] = 0.0; h.m[1][3] = a.m21;
  h.m[2][0] = a.m02; h.m[2][1] = a.m12; h.m[2][2] = 1.0; h.m[2][3] = a.m22;
  h.m[3][0] = 0.0;   h.m[3][1] = 0.0;   h.m[3][2] = 0.0; h.m[3][3] = 1.0;
  return h;
}

CKpMatrix HMatrixToMatrix(const HMatrix& h) {
  CKpMatrix a;
  a.m00 = h.m[0][0]; a.m01 = h.m[1][0]; a.m02 = h.m[2][0];
  a.m10 = h.m[0][1]; a.m11 = h.m[1][1]; a.m12 = h.m[2][1];
  a.m20 = h.m[0][3]; a.m21 = h.m[1][3]; a.m22 = h.m[2][2];
  a.quadFlag = 0;
  return a;
}

HMatrix HMatrixMultiply(const HMatrix& a, const HMatrix& b) {
  HMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

double PolarDecompose(const HMatrix& m, HMatrix& q, HMatrix& s) {
  const M3 original = Upper3(m);
  // The iteration runs on the transpose, whose adjugate rows are plain cross products.
  M3 mk = Transposed(original);
  double mOne = NormOne(mk), mInf = NormInf(mk);
  double det = 0.0;
  for (int step = 0; step < kMaxPolarSteps; ++step) {
    const M3 adjT = AdjugateTransposed(mk);
    det = Dot(mk[0], adjT[0]);
    if (det == 0.0) {
      mk = OrthogonalOfRank2(mk, adjT);
      break;
    }
    const double adjOne = NormOne(adjT), adjInf = NormInf(adjT);
    const double gamma = std::sqrt(std::sqrt((adjOne * adjInf) / (mOne * mInf)) / std::fabs(det));
    const double g1 = gamma * 0.5, g2 = 0.5 / (gamma * det);
    M3 change = mk;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        mk[i][j] = g1 * mk[i][j] + g2 * adjT[i][j];
        change[i][j] -= mk[i][j];
      }
    const double eOne = NormOne(change);
    mOne = NormOne(mk);
    mInf = NormInf(mk);
    if (!(eOne > mOne * kPolarTolerance)) break;
  }
  const M3 q3 = Transposed(mk);
  M3 s3 = Product(Transposed(q3), original);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < i; ++j) s3[i][j] = s3[j][i] = 0.5 * (s3[i][j] + s3[j][i]);
  q = FromUpper3(q3);
  s = FromUpper3(s3);
  return det;
}

bool DecomposeAffine(const HMatrix& h, TransformParts& parts) {
  TransformParts out;
  out.t = {h.m[0][3], h.m[1][3], h.m[2][3], 0.0};
  HMatrix qh, sh;
  const double det = PolarDecompose(h, qh, sh);
  M3 q3 = Upper3(qh);
  // A singular matrix reports determinant 0, yet its orthogonal factor may still mirror; its own
  // determinant (+1 or -1) then says whether the sign must take the mirroring.
  const bool mirrors = det < 0.0 || (det == 0.0 && Determinant(q3) < 0.0);
  if (mirrors) {
    for (auto& row : q3)
      for (double& v : row) v = -v;
    out.f = -1.0;
  }
  out.q = QuatFromMatrix(FromUpper3(q3));
  M3 u3;
  out.k = SpectralDecompose(Upper3(sh), u3);
  out.u = QuatFromMatrix(FromUpper3(u3));
  out.u = AlignStretchAxes(out.u, out.k);
  if (!IsFinite(out.t) || !IsFinite(out.k) || !IsFinite(out.q) || !IsFinite(out.u)) return false;
  parts = out;
  return true;
}

bool DecomposeTransform(const CKpMatrix& matrix, TransformParts& parts) {
  HMatrix lift;
  // Subtracting the homogeneous row from the third leaves 0 in (2, 3) for an affine matrix, so
  // that the z axis holds no translation.
  lift.m[2][3] = -1.0;
  const HMatrix h = HMatrixMultiply(lift, MatrixToHMatrix(matrix));
  if (!DecomposeAffine(h, parts)) return false;
  parts.t.z += 1.0;
  return true;
}

CKpMatrix ComposeTransform(const TransformParts& parts) {
  HMatrix h = FromUpper3(LinearPart(parts));
  h.m[0][3] = parts.t.x;
  h.m[1][3] = parts.t.y;
  h.m[2][3] = parts.t.z;
  return HMatrixToMatrix(h);
}

CKpMatrix InterpolateTransforms(const TransformParts& a, const TransformParts& b, double x) {
  TransformParts mid;
  mid.t = {a.t.x + (b.t.x - a.t.x) * x, a.t.y + (b.t.y - a.t.y) * x, a.t.z + (b.t.z - a.t.z) * x,
           0.0};
  mid.q = QuatSlerp(a.q, b.q, x);
  mid.u = QuatSlerp(a.u, b.u, x);
  Quat inverseU = mid.u;
  inverseU.w = -inverseU.w;
  mid.k = {a.k.x + (b.k.x - a.k.x) * x, a.k.y + (b.k.y - a.k.y) * x, a.k.z + (b.k.z - a.k.z) * x,
           a.k.w + (b.k.w - a.k.w) * x};
  mid.f = (x > 0.5 || std::isnan(x)) ? b.f : a.f;

  static const double square[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  FloatPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    HVect v{square[i][0], square[i][1], 0.0, 0.0};
    v = QuatRotateVector(inverseU, v);
    v.x *= mid.k.x;
    v.y *= mid.k.y;
    v.z *= mid.k.z;
    v = QuatRotateVector(mid.u, v);
    v = QuatRotateVector(mid.q, v);
    corners[i] = {static_cast<float>(v.x * mid.f), static_cast<float>(v.y * mid.f)};
  }
  const FloatRect source{-50.0f, -50.0f, 50.0f, 50.0f};
  CKpMatrix result;
  if (!result.SetQuadMapping(&source, corners)) {
    // A stretch of zero (or an orientation the mapping refuses) flattens the square, which no
    // quadrilateral mapping can express; the parts themselves still compose.
    CKpMatrix linear = ComposeTransform(mid);
    linear.m20 = linear.m21 = 0.0;
    linear.m22 = 1.0;
    result = linear;
  }
  CKpMatrix translation;
  translation.SetToTranslation(mid.t.x, mid.t.y);
  CKpMatrix::Multiply(result, result, translation);
  return result;
}

Quat MakeQuat(double x, double y, double z, double w) { return {x, y, z, w}; }

Quat QuatMultiply(const Quat& p, const Quat& q) {
  return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
          p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
          p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
          p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

Quat QuatFromMatrix(const HMatrix& h) {
  const auto& m = h.m;
  Quat q;
  const double trace = m[0][0] + m[1][1] + m[2][2];
  if (trace >= 0.0) {
    double s = std::sqrt(trace + m[3][3]);
    q.w = s * 0.5;
    s = 0.5 / s;
    q.x = (m[2][1] - m[1][2]) * s;
    q.y = (m[0][2] - m[2][0]) * s;
    q.z = (m[1][0] - m[0][1]) * s;
  } else {
    // The largest diagonal entry picks the component computed first, the best conditioned one.
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    double s = std::sqrt((m[i][i] - (m[j][j] + m[k][k])) + m[3][3]);
    double c[3];
    c[i] = s * 0.5;
    s = 0.5 / s;
    c[j] = (m[i][j] + m[j][i]) * s;
    c[k] = (m[k][i] + m[i][k]) * s;
    q.w = (m[k][j] - m[j][k]) * s;
    q.x = c[0];
    q.y = c[1];
    q.z = c[2];
  }
  if (m[3][3] != 1.0) {
    const double scale = 1.0 / std::sqrt(m[3][3]);
    q = {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
  }
  return q;
}

Quat QuatSlerp(const Quat& q1, const Quat& q2, double x) {
  double norm = q1.x * q1.x + q1.y * q1.y + q1.z * q1.z + q1.w * q1.w;
  if (norm == 0.0) norm = 1.0;
  Quat inverse = Conjugate(q1);
  inverse = {inverse.x / norm, inverse.y / norm, inverse.z / norm, inverse.w / norm};
  const Quat d = QuatMultiply(inverse, q2);
  double angle = 2.0 * std::acos(std::clamp(d.w, -1.0, 1.0));
  if (angle > std::numbers::pi) angle -= 2.0 * std::numbers::pi;
  const double half = x * angle / 2.0;
  double ax = d.x, ay = d.y, az = d.z;
  const double length = std::sqrt(ax * ax + ay * ay + az * az);
  if (length != 0.0) {
    ax /= length;
    ay /= length;
    az /= length;
  }
  const double sn = std::sin(half);
  return QuatMultiply(q1, {ax * sn, ay * sn, az * sn, std::cos(half)});
}

HVect QuatRotateVector(const Quat& q, const HVect& v) {
  const M3 r = RotationOf(q);
  return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
          r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
          r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z, v.w};
}
