#include "libs/pathengine/PgNumeric.h"

#include <algorithm>
#include <cmath>

namespace {

// 5e19 and 1e20 are the floats widened to double, as the limits were written for floats.
const double kLimit5e19 = static_cast<double>(5e19f);
const double kLimit1e20 = static_cast<double>(1e20f);
constexpr double kSin60 = 0.8660254037844386;
// Relative size below which the imaginary part of a complex pair is rounding noise around a
// double real root; near a triple root the noise is the cube root of double rounding, about 1e-6.
constexpr double kDoubleRootNoise = 1e-5;

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// sqrt of a value that may have gone slightly negative by rounding.
double ClampedSqrt(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// Moves the finite roots among the first `count` to the front, in order, and clears the slots
// they leave; the slots past `count` (a complex pair's parts) are kept unless not finite.
int KeepFinite(float* out, int count, int capacity) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (std::isfinite(out[i])) out[kept++] = out[i];
  }
  for (int i = kept; i < count; ++i) out[i] = 0;
  for (int i = count; i < capacity; ++i) {
    if (!std::isfinite(out[i])) out[i] = 0;
  }
  return kept;
}

double Cross3(PgPoint a, PgPoint b, PgPoint d) {
  // The sign helper of the triangle test: (d - a) against (b - a), in double.
  return (static_cast<double>(d.x) - a.x) * (static_cast<double>(b.y) - a.y) -
         (static_cast<double>(b.x) - a.x) * (static_cast<double>(d.y) - a.y);
}

// D inside the closed triangle (A, B, C): no two of the three side signs are opposite.
bool InTriangle(PgPoint a, PgPoint b, PgPoint c, PgPoint d) {
  int s1 = Sign(Cross3(a, c, d));
  int s2 = Sign(Cross3(c, b, d));
  int s3 = Sign(Cross3(b, a, d));
  return !(s1 * s2 < 0 || s1 * s3 < 0 || s2 * s3 < 0);
}

PgPoint Lerp(PgPoint a, PgPoint b, float t) { return PgPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// X in the triangle (P, A, B) and in one of the four smaller triangles near A: the end point
// lies inside the control triangle close enough to A that the curve must loop to reach it.
bool EndInsideLoop(PgPoint p, PgPoint a, PgPoint b, PgPoint x) {
  if (!InTriangle(p, a, b, x)) return false;
  return InTriangle(a, b, Lerp(a, p, 0.25f), x) || InTriangle(a, p, Lerp(a, b, 0.25f), x) ||
         InTriangle(a, Lerp(a, b, 0.75f), Lerp(a, p, 0.5f), x) ||
         InTriangle(a, Lerp(a, b, 0.5f), Lerp(a, p, 0.75f), x);
}

// Strictly opposite sides of the line through l0 and l1.
bool Opposite(PgPoint l0, PgPoint l1, PgPoint a, PgPoint b) {
  int sa = Sign(Cross3(l0, l1, a));
  int sb = Sign(Cross3(l0, l1, b));
  return sa * sb < 0;
}

double LoopQ(PgPoint p, float r, PgPoint a, PgPoint b) {
  double q = std::fabs((static_cast<double>(b.x) - p.x) * (static_cast<double>(a.y) - p.y) -
                       0.5 * (static_cast<double>(a.x) - p.x) * (static_cast<double>(b.y) - p.y));
  if (r != 0) {
    double s = std::sqrt(q) + r;
    q = s * s;
  }
  return q;
}

}  // namespace

void PgCubicCoefficients(const PgCubic& k, PgPower& x, PgPower& y) {
  x.d = k.p0.x;
  x.c = 3.0 * (static_cast<double>(k.c1.x) - k.p0.x);
  x.b = 3.0 * (static_cast<double>(k.c2.x) - k.c1.x) - x.c;
  x.a = static_cast<double>(k.p3.x) - x.b - x.c - x.d;
  y.d = k.p0.y;
  y.c = 3.0 * (static_cast<double>(k.c1.y) - k.p0.y);
  y.b = 3.0 * (static_cast<double>(k.c2.y) - k.c1.y) - y.c;
  y.a = static_cast<double>(k.p3.y) - y.b - y.c - y.d;
}

void PgDerivativeCoefficients(const PgPower& p, double out[3]) {
  out[0] = 3.0 * p.a;
  out[1] = 2.0 * p.b;
  out[2] = p.c;
}

int PgSolveQuadratic(double a, double b, double c, float out[2]) {
  out[0] = out[1] = 0;
  double h = -0.5 * b;
  double disc = h * h - a * c;
  if (disc < 0) {
    // A complex pair: its real and imaginary parts.
    out[0] = static_cast<float>(h / a);
    out[1] = static_cast<float>(std::sqrt(-disc) / a);
    KeepFinite(out, 0, 2);
    return 0;
  }
  double q = h < 0 ? h - std::sqrt(disc) : h + std::sqrt(disc);
  int count = 0;
  if (a != 0 && std::fabs(q / a) < kLimit5e19) out[count++] = static_cast<float>(q / a);
  if (q != 0 && std::fabs(c / q) < kLimit5e19) out[count++] = static_cast<float>(c / q);
  return KeepFinite(out, count, 2);
}

int PgSolveCubic(double a, double b, double c, double d, float out[3]) {
  double limit = std::fabs(a) * kLimit1e20;
  if (a == 0 || std::fabs(b) > limit || std::fabs(c) > limit || std::fabs(d) > limit) {
    out[2] = 0;
    return PgSolveQuadratic(b, c, d, out);
  }
  if (d == 0) {
    out[0] = 0;
    return 1 + PgSolveQuadratic(a, b, c, out + 1);
  }
  double ba = b / a;
  double ca = c / a;
  double f = ba / 3.0;
  double g = (ca - ba * f) / 3.0;
  double x = f * f * f + (d / a - ca * f) / 2.0;
  double h = g * g * g + x * x;
  if (h < 0) {
    // Three real roots. h < 0 implies g < 0; the ratio can leave [-1, 1] only by rounding.
    double ratio = std::clamp(x / (g * std::sqrt(-g)), -1.0, 1.0);
    double theta = std::atan2(ClampedSqrt(1.0 - ratio * ratio), ratio) / 3.0;
    double r = 2.0 * std::sqrt(-g);
    double cs = std::cos(theta);
    double sn = std::sin(theta);
    out[0] = static_cast<float>(r * cs - f);
    out[1] = static_cast<float>(r * (-kSin60 * sn - 0.5 * cs) - f);
    out[2] = static_cast<float>(r * (kSin60 * sn - 0.5 * cs) - f);
    return KeepFinite(out, 3, 3);
  }
  if (h == 0) {
    double m = PgCubeRoot(-x);
    out[0] = static_cast<float>(2.0 * m - f);
    out[1] = out[2] = static_cast<float>(-m - f);
    return KeepFinite(out, 3, 3);
  }
  double s = std::sqrt(h);
  double u = PgCubeRoot(s - x);
  double v = PgCubeRoot(-x - s);
  out[0] = static_cast<float>(u + v - f);
  out[1] = static_cast<float>(-0.5 * (u + v) - f);
  out[2] = static_cast<float>(kSin60 * (u - v));
  // A double root that rounding pushed into the complex plane: its imaginary part is noise.
  double re = -0.5 * (u + v) - f;
  if (std::fabs(kSin60 * (u - v)) <= kDoubleRootNoise * std::max(1.0, std::fabs(re))) {
    out[2] = out[1];
    return KeepFinite(out, 3, 3);
  }
  return KeepFinite(out, 1, 3);
}

namespace {

// The quadratic factors of Ferrari's method, where a discriminant that rounding made slightly
// negative stands for a double root.
int SolveFactor(double b, double c, float out[2]) {
  double h = -0.5 * b;
  double disc = h * h - c;
  if (disc < 0 && disc > -kDoubleRootNoise * std::max(1.0, h * h)) c = h * h;
  return PgSolveQuadratic(1.0, b, c, out);
}

int SortAscending(float* roots, int count) {
  for (int i = 0; i < count; ++i) {  // selection sort
    int best = i;
    for (int j = i + 1; j < count; ++j) {
      if (roots[j] < roots[best]) best = j;
    }
    std::swap(roots[i], roots[best]);
  }
  return count;
}

}  // namespace

int PgSolveQuartic(double a, double b, double c, double d, double e, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  double scale = std::max({std::fabs(b), std::fabs(c), std::fabs(d), std::fabs(e)});
  if (a == 0 || std::fabs(a) * kLimit1e20 < scale) return SortAscending(out, PgSolveCubic(b, c, d, e, out));
  const double a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
  b /= a;
  c /= a;
  d /= a;
  e /= a;
  // Ferrari: the quartic is (t² + (b/2 + m)·t + y/2 + n)·(t² + (b/2 - m)·t + y/2 - n) for a root y
  // of the resolvent cubic, with m² = b²/4 - c + y, n² = y²/4 - e and 2·m·n = b·y/2 - d. The cubic
  // solver answers in single precision, and m² and n² are small differences of large terms, so
  // each root is polished in double first. Any root for which m² or n² is positive gives real
  // factors; the one where the larger of them is largest is the best conditioned (the first
  // root alone can leave m and n both near 0, or m² slightly negative).
  float ys[3];
  double r1 = b * d - 4.0 * e, r0 = 4.0 * c * e - b * b * e - d * d;
  int yCount = PgSolveCubic(1.0, -c, r1, r0, ys);
  if (yCount == 0) return 0;
  double quarterB2 = b * b / 4.0;
  double y = 0, m2 = 0, n2 = 0;
  for (int i = 0; i < yCount; ++i) {
    double root = ys[i];
    for (int step = 0; step < 3; ++step) {
      double f = ((root - c) * root + r1) * root + r0;
      double df = (3.0 * root - 2.0 * c) * root + r1;
      if (df == 0) break;
      double next = root - f / df;
      if (!(std::fabs(((next - c) * next + r1) * next + r0) < std::fabs(f))) break;
      root = next;
    }
    double rm2 = quarterB2 - c + root, rn2 = root * root / 4.0 - e;
    if (i == 0 || std::max(rm2, rn2) > std::max(m2, n2)) {
      y = root;
      m2 = rm2;
      n2 = rn2;
    }
  }
  // Of m and n the larger is taken from its square and the other from the product: dividing by
  // a nearly vanishing m (a quartic nearly symmetric about its centre) would lose every root.
  double product = b * y / 2.0 - d;  // 2·m·n
  double m = 0;
  double n = 0;
  if (m2 >= n2 && m2 > 0) {
    m = std::sqrt(m2);
    n = product / (2.0 * m);
  } else if (n2 > 0) {
    n = std::sqrt(n2);
    m = product / (2.0 * n);
  }
  float roots[4];
  int count = 0;
  count += SolveFactor(b / 2.0 + m, y / 2.0 + n, roots + count);
  count += SolveFactor(b / 2.0 - m, y / 2.0 - n, roots + count);
  count = KeepFinite(roots, count, 4);
  // One or two Newton steps on the quartic itself settle each root to double precision.
  for (int i = 0; i < count; ++i) {
    double t = roots[i];
    for (int step = 0; step < 2; ++step) {
      double f = (((a0 * t + b0) * t + c0) * t + d0) * t + e0;
      double df = ((4.0 * a0 * t + 3.0 * b0) * t + 2.0 * c0) * t + d0;
      if (df == 0) break;
      double next = t - f / df;
      if (!(std::fabs((((a0 * next + b0) * next + c0) * next + d0) * next + e0) < std::fabs(f))) break;
      t = next;
    }
    roots[i] = static_cast<float>(t);
  }
  count = SortAscending(roots, count);
  for (int i = 0; i < count; ++i) out[i] = roots[i];
  return count;
}

double PgCubeRoot(double x) {
  if (x == 0) return 0;
  double b = std::fabs(x);
  if (b == 1) return x;
  double y = std::fabs(b - 1) > 1e-6 ? std::exp(std::log(b) / 3.0) : 1.0 + (b - 1) / 3.0;
  y = (2.0 * y + b / (y * y)) / 3.0;
  return x < 0 ? -y : y;
}

int PgCrossSign(float ax, float ay, float bx, float by) {
  return Sign(static_cast<double>(bx) * ay - static_cast<double>(ax) * by);
}

int PgCrossSignTolerant(float ax, float ay, float bx, float by) {
  double v = static_cast<double>(bx) * ay - static_cast<double>(ax) * by;
  double tolerance = (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by)) / 4000.0;
  return std::fabs(v) <= tolerance ? 0 : Sign(v);
}

double PgHypot(double x, double y) { return std::sqrt(x * x + y * y); }

float PgOctLength(float dx, float dy) {
  double ax = std::fabs(static_cast<double>(dx));
  double ay = std::fabs(static_cast<double>(dy));
  return static_cast<float>(std::max(ax, ay) + 0.5 * std::min(ax, ay));
}

float PgCurveLength(const PgCubic& k) {
  return 0.5f * (PgOctLength(k.p3.x - k.p0.x, k.p3.y - k.p0.y) + PgOctLength(k.c1.x - k.p0.x, k.c1.y - k.p0.y) +
                 PgOctLength(k.c2.x - k.c1.x, k.c2.y - k.c1.y) + PgOctLength(k.p3.x - k.c2.x, k.p3.y - k.c2.y));
}

PgPoint PgPointAlong(float dx, float dy, float distance, PgPoint p) {
  double g = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (g <= kPgEps) return p;
  double ox;
  double oy;
  if (std::fabs(dx) > std::fabs(dy)) {
    ox = distance * dx / g;
    oy = dy * ox / dx;
  } else {
    oy = distance * dy / g;
    ox = dx * oy / dy;
  }
  return PgPoint{static_cast<float>(p.x + ox), static_cast<float>(p.y + oy)};
}

bool PgPointOnLine(PgPoint a, PgPoint b, PgPoint p) {
  if (a == b) return false;
  double bx = static_cast<double>(b.x) - a.x;
  double by = static_cast<double>(b.y) - a.y;
  double v = (static_cast<double>(p.y) - a.y) * bx - (static_cast<double>(p.x) - a.x) * by;
  // |bx| + |by| bounds the length from above, so a point beyond EPS times it (with room for the
  // rounding of both sides) is off the line without the square root.
  if (std::fabs(v) > kPgEps * 1.0001 * (std::fabs(bx) + std::fabs(by))) return false;
  return std::fabs(v) <= kPgEps * std::sqrt(bx * bx + by * by);
}

bool PgPointsNear(const PgCubic& k, float x) {
  auto near = [&](PgPoint q) { return std::fabs(q.x - k.p0.x) < x && std::fabs(q.y - k.p0.y) < x; };
  return near(k.c1) && near(k.c2) && near(k.p3);
}

void PgSimplifyControls(PgCubic& k) {
  if (k.c1 == k.c2) {
    if (k.c2 == k.p3) return;
    if (k.c1 == k.p0) {
      k.c1 = k.c2 = k.p3;
      return;
    }
  } else if (k.c1 == k.p0 && k.c2 == k.p3) {
    k.c1 = k.p3;
    return;
  } else if (k.c2 == k.p0 && k.c1 == k.p3) {
    k.c2 = k.p3;
    return;
  }
  if (PgPointOnLine(k.p0, k.p3, k.c1) && PgPointOnLine(k.p0, k.p3, k.c2)) k.c1 = k.c2 = k.p3;
}

namespace {

// The control polygon p0, c1, c2, p3 turns the same way, clearly, at all four corners: a convex
// quadrilateral. Each of its corners then lies strictly outside the triangle of the other three,
// and the line through any side has the other two corners strictly on one side, which is all
// that the loop tests below ask, through the orientations of the same four triples (any three
// corners of four are consecutive). Each orientation must clear 1e-12 of the squared extent:
// Cross3's rounding error is below 2e-15 of that, however it is evaluated, so those tests then
// see the exact signs too and answer no.
bool ClearlyConvexControls(const PgCubic& k) {
  const double width = static_cast<double>(std::max({k.p0.x, k.c1.x, k.c2.x, k.p3.x})) -
                       std::min({k.p0.x, k.c1.x, k.c2.x, k.p3.x});
  const double height = static_cast<double>(std::max({k.p0.y, k.c1.y, k.c2.y, k.p3.y})) -
                        std::min({k.p0.y, k.c1.y, k.c2.y, k.p3.y});
  const double extent = std::max(width, height);
  const double clear = 1e-12 * extent * extent;
  const double turns[4] = {Cross3(k.p0, k.c1, k.c2), Cross3(k.c1, k.c2, k.p3), Cross3(k.c2, k.p3, k.p0),
                           Cross3(k.p3, k.p0, k.c1)};
  if (!(clear > 0)) return false;  // a point, or not finite
  const bool positive = turns[0] > 0;
  for (double turn : turns) {
    if (!(std::fabs(turn) > clear) || (turn > 0) != positive) return false;
  }
  return true;
}

}  // namespace

bool PgCurveNeedsSplit(const PgCubic& k) {
  if (std::fabs(k.p0.x - k.c1.x) + std::fabs(k.p0.y - k.c1.y) < kPgEps) return false;
  if (std::fabs(k.p3.x - k.c2.x) + std::fabs(k.p3.y - k.c2.y) < kPgEps) return false;
  if (ClearlyConvexControls(k)) return false;
  if (Opposite(k.p3, k.c2, k.p0, k.c1) && Opposite(k.p0, k.c1, k.p3, k.c2)) {
    // The handles cross: a loop when the far control reaches past the start's triangle.
    if (LoopQ(k.p3, kPgEps, k.c2, k.c1) >= LoopQ(k.p3, 0, k.p0, k.c1)) return true;
  }
  return EndInsideLoop(k.p0, k.c1, k.c2, k.p3) || EndInsideLoop(k.p3, k.c2, k.c1, k.p0);
}

float PgLoopSplitParameter(const PgCubic& k) {
  // A straight cubic has no loop. In either straight form its speed vanishes only at an end, as
  // a repeated root of S' that rounding can spread just inside (0, 1) (0.999997 and the like).
  if ((k.c1 == k.c2 && k.c2 == k.p3) || (k.c1 == k.p0 && k.c2 == k.p3)) return 0.5f;
  PgPower px;
  PgPower py;
  PgCubicCoefficients(k, px, py);
  double A = 3 * px.a, D = 2 * px.b, G = px.c;
  double B = 3 * py.a, E = 2 * py.b, H = py.c;
  double c4 = A * A + B * B;
  double c3 = 2 * (A * D + B * E);
  double c2 = D * D + E * E + 2 * (A * G + B * H);
  double c1 = 2 * (D * G + E * H);
  double c0 = G * G + H * H;
  float roots[3];
  int n = PgSolveCubic(4 * c4, 3 * c3, 2 * c2, c1, roots);
  double used[3];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (roots[i] > 0 && roots[i] < 1) used[count++] = roots[i];
  }
  auto speed2 = [&](double t) { return (((c4 * t + c3) * t + c2) * t + c1) * t + c0; };
  if (count == 0) return 0.5f;
  if (count == 1) return static_cast<float>(used[0]);
  double second = used[1];
  if (count == 3 && speed2(used[2]) < speed2(used[1])) second = used[2];
  return static_cast<float>(speed2(second) < speed2(used[0]) ? second : used[0]);
}

bool PgCubicSelfIntersection(const PgCubic& k, double& s, double& t) {
  // B(s) - B(t) = (s - t)·(a·(s² + st + t²) + b·(s + t) + c). With u = s + t and v = s·t,
  // s² + st + t² = u² - v, which both coordinates share: eliminating it gives u, then v.
  PgPower px, py;
  PgCubicCoefficients(k, px, py);
  double den = px.b * py.a - py.b * px.a;
  if (den == 0) return false;
  double u = (py.c * px.a - px.c * py.a) / den;
  double w;  // u² - v
  if (std::fabs(px.a) >= std::fabs(py.a)) {
    if (px.a == 0) return false;
    w = -(px.b * u + px.c) / px.a;
  } else {
    w = -(py.b * u + py.c) / py.a;
  }
  double v = u * u - w;
  double disc = u * u - 4 * v;
  if (!(disc > 0)) return false;
  double root = std::sqrt(disc);
  s = (u - root) / 2;
  t = (u + root) / 2;
  return s >= 0 && t <= 1 && t - s > 1e-9;
}

bool PgControlsSameSide(const PgCubic& k) {
  double a = (static_cast<double>(k.c1.x) - k.p0.x) * (static_cast<double>(k.p3.x) - k.p0.x) +
             (static_cast<double>(k.c1.y) - k.p0.y) * (static_cast<double>(k.p3.y) - k.p0.y);
  double b = (static_cast<double>(k.c2.x) - k.p3.x) * (static_cast<double>(k.p0.x) - k.p3.x) +
             (static_cast<double>(k.c2.y) - k.p3.y) * (static_cast<double>(k.p0.y) - k.p3.y);
  return a >= 0 && b >= 0;
}

PgPoint PgCubicPoint(const PgCubic& k, double t) {
  double u = 1.0 - t;
  double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return PgPoint{static_cast<float>(b0 * k.p0.x + b1 * k.c1.x + b2 * k.c2.x + b3 * k.p3.x),
                 static_cast<float>(b0 * k.p0.y + b1 * k.c1.y + b2 * k.c2.y + b3 * k.p3.y)};
}

double PgCubicArea(const PgCubic& k, PgPoint origin) {
  // ½∫(x y' - y x') dt over a cubic is a fixed combination of the cross products of its points
  // (the Bernstein integrals): exact, and cheaper than evaluating the integrand.
  const double x[4] = {static_cast<double>(k.p0.x) - origin.x, static_cast<double>(k.c1.x) - origin.x,
                       static_cast<double>(k.c2.x) - origin.x, static_cast<double>(k.p3.x) - origin.x};
  const double y[4] = {static_cast<double>(k.p0.y) - origin.y, static_cast<double>(k.c1.y) - origin.y,
                       static_cast<double>(k.c2.y) - origin.y, static_cast<double>(k.p3.y) - origin.y};
  auto cross = [&](int i, int j) { return x[i] * y[j] - y[i] * x[j]; };
  double twenty = 6 * (cross(0, 1) + cross(2, 3)) + 3 * (cross(0, 2) + cross(1, 2) + cross(1, 3)) + cross(0, 3);
  // Orientation 2 runs clockwise in these axes, so the mathematical area is negated.
  return -twenty / 20;
}

double PgNearestParameter(const PgCubic& k, PgPoint p, PgPoint& nearest) {
  PgPower px, py;
  PgCubicCoefficients(k, px, py);
  auto distance2 = [&](double t) {
    double dx = PgEvalPower(px, t) - p.x, dy = PgEvalPower(py, t) - p.y;
    return dx * dx + dy * dy;
  };
  constexpr int kSamples = 32;
  double best = 0;
  double bestD = distance2(0);
  for (int i = 1; i <= kSamples; ++i) {
    double t = static_cast<double>(i) / kSamples;
    double d = distance2(t);
    if (d < bestD) {
      bestD = d;
      best = t;
    }
  }
  for (int i = 0; i < 8; ++i) {
    double x = PgEvalPower(px, best) - p.x, y = PgEvalPower(py, best) - p.y;
    double dx = (3 * px.a * best + 2 * px.b) * best + px.c, dy = (3 * py.a * best + 2 * py.b) * best + py.c;
    double ddx = 6 * px.a * best + 2 * px.b, ddy = 6 * py.a * best + 2 * py.b;
    double f = x * dx + y * dy;
    double df = dx * dx + dy * dy + x * ddx + y * ddy;
    if (df <= 0) break;
    double next = std::clamp(best - f / df, 0.0, 1.0);
    if (distance2(next) > distance2(best)) break;
    best = next;
  }
  nearest = PgPoint{static_cast<float>(PgEvalPower(px, best)), static_cast<float>(PgEvalPower(py, best))};
  return best;
}

void PgSortKeysByValue(std::vector<uint64_t>& keys) {
  const size_t n = keys.size();
  if (n < 128) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  // Least significant digit first over the value's 32 bits, each pass stable: the keys come in
  // index order, so equal values keep it.
  std::vector<uint64_t> other(n);
  for (int shift = 32; shift < 64; shift += 8) {
    size_t counts[257] = {};
    for (uint64_t key : keys) counts[((key >> shift) & 255) + 1] += 1;
    if (counts[((keys[0] >> shift) & 255) + 1] == n) continue;  // one digit throughout
    for (int d = 1; d <= 256; ++d) counts[d] += counts[d - 1];
    for (uint64_t key : keys) other[counts[(key >> shift) & 255]++] = key;
    keys.swap(other);
  }
}

bool PgRepeatsValue(const std::vector<uint64_t>& values) {
  // An open-addressed table twice the size of the list; slots hold value + 1, 0 is free (a value
  // of all ones, which would wrap to 0, is looked for separately).
  size_t size = 2;
  int shift = 63;
  while (size < 2 * values.size()) {
    size *= 2;
    shift -= 1;
  }
  std::vector<uint64_t> table(size, 0);
  bool allOnes = false;
  for (uint64_t value : values) {
    if (value == ~uint64_t{0}) {
      if (allOnes) return true;
      allOnes = true;
      continue;
    }
    const uint64_t stored = value + 1;
    size_t at = static_cast<size_t>((value * 0x9E3779B97F4A7C15ull) >> shift);
    for (;;) {
      uint64_t& slot = table[at];
      if (slot == 0) {
        slot = stored;
        break;
      }
      if (slot == stored) return true;
      at = (at + 1) & (size - 1);
    }
  }
  return false;
}
