#pragma once
// Numeric primitives of the path engine: power-basis forms of a cubic, real roots of quadratics,
// cubics and quartics, orientation signs, lengths and the control-point normalisation and loop
// tests that PgCurveTo applies to every new segment.
//
// Engine-internal. Root finders never return NaN or infinities for finite input: values that
// rounding pushes slightly outside a square root's or an arc cosine's domain are clamped.

#include <cstdint>
#include <cstring>
#include <vector>

#include "libs/pathengine/PgPath.h"

// A sort key of a finite float with v and its index: ordered as the pair (v, index) compares,
// zeros of either sign taken as one, and compared as one integer.
inline uint64_t PgSortKey(float v, uint32_t index) {
  uint32_t bits;
  const float value = v == 0 ? 0.0f : v;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  return uint64_t{bits} << 32 | index;
}
inline uint32_t PgSortKeyIndex(uint64_t key) { return static_cast<uint32_t>(key); }
// Sorts PgSortKey keys that are listed by index (0, 1, 2, ...) into ascending order: by value,
// ties by index, as std::sort would, in time linear in their number.
void PgSortKeysByValue(std::vector<uint64_t>& keys);
// Whether any value occurs twice in the list.
bool PgRepeatsValue(const std::vector<uint64_t>& values);

// One coordinate of a cubic as a·t³ + b·t² + c·t + d.
struct PgPower {
  double a;
  double b;
  double c;
  double d;
};

void PgCubicCoefficients(const PgCubic& cubic, PgPower& x, PgPower& y);
// The derivative's (3a, 2b, c).
void PgDerivativeCoefficients(const PgPower& power, double out[3]);
inline double PgEvalPower(const PgPower& p, double t) { return ((p.a * t + p.b) * t + p.c) * t + p.d; }

// Real roots of a·t² + b·t + c. For a complex pair (result 0), out holds its real and imaginary
// parts.
int PgSolveQuadratic(double a, double b, double c, float out[2]);
// Real roots of a·t³ + b·t² + c·t + d: 1 or 3, or what the quadratic gives when a vanishes
// against the other coefficients.
int PgSolveCubic(double a, double b, double c, double d, float out[3]);
// Real roots of a·t⁴ + ... + e, ascending.
int PgSolveQuartic(double a, double b, double c, double d, double e, float out[4]);
double PgCubeRoot(double x);

// The sign of bx·ay - ax·by, in double.
int PgCrossSign(float ax, float ay, float bx, float by);
// The same sign, 0 when the product is within (|ax| + |ay| + |bx| + |by|)/4000 of 0.
int PgCrossSignTolerant(float ax, float ay, float bx, float by);
double PgHypot(double x, double y);
// max(|dx|, |dy|) + min(|dx|, |dy|)/2.
float PgOctLength(float dx, float dy);
// Half the chord plus half the control polygon, in the octagonal norm.
float PgCurveLength(const PgCubic& cubic);
// p moved by distance along (dx, dy); p itself when the direction is shorter than EPS.
PgPoint PgPointAlong(float dx, float dy, float distance, PgPoint p);
// p within EPS of the infinite line ab; false when a == b.
bool PgPointOnLine(PgPoint a, PgPoint b, PgPoint p);
// c1, c2 and p3 all within x of p0 in both coordinates (strictly).
bool PgPointsNear(const PgCubic& cubic, float x);
// Normalises the controls in place; a straight cubic leaves as c1 == c2 == p3.
void PgSimplifyControls(PgCubic& cubic);
// True when the cubic loops back over itself or has a cusp.
bool PgCurveNeedsSplit(const PgCubic& cubic);
// Where such a cubic is split: the speed minimum that separates the loop.
float PgLoopSplitParameter(const PgCubic& cubic);
// True when the cubic crosses itself, with the two parameters (s < t) of the crossing. Exact:
// B(s) = B(t) for s != t reduces to a quadratic in s and t.
bool PgCubicSelfIntersection(const PgCubic& cubic, double& s, double& t);
// The control arms do not overshoot the chord's ends.
bool PgControlsSameSide(const PgCubic& cubic);
// The point of the cubic at t, in double precision.
PgPoint PgCubicPoint(const PgCubic& cubic, double t);
// Signed area contribution of the cubic, ½∮(x dy - y dx), with the sign turned so that a
// contour of orientation 2 (interior on the (dy, -dx) side) has positive area. Exact for cubics.
double PgCubicArea(const PgCubic& cubic, PgPoint origin);
// The parameter of the point of the cubic nearest to p (sampled, then refined by Newton steps on
// the distance's derivative), and that point.
double PgNearestParameter(const PgCubic& cubic, PgPoint p, PgPoint& nearest);
