#include "base/CKpVector3D.h"

#include <cmath>

CKpVector3D CKpVector3D::DividedBy(double s) const {
  // A zero divisor would only make infinities and NaNs.
  if (s == 0.0) return *this;
  return {x / s, y / s, z / s};
}

CKpVector3D CKpVector3D::Times(double s) const { return {x * s, y * s, z * s}; }

CKpVector3D CKpVector3D::Plus(double a, double b, double c) const { return {x + a, y + b, z + c}; }

CKpVector3D CKpVector3D::Minus(double a, double b, double c) const {
  return {x - a, y - b, z - c};
}

CKpVector3D CKpVector3D::Negated() const { return {-x, -y, -z}; }

CKpVector3D CKpVector3D::Splat(double s) { return {s, s, s}; }

CKpVector3D CKpVector3D::Cross(double a, double b, double c) const {
  return {y * c - z * b, z * a - x * c, x * b - y * a};
}

CKpVector3D CKpVector3D::UnitCross(double a, double b, double c) const {
  const CKpVector3D cross = Cross(a, b, c);
  return cross.DividedBy(cross.Length());
}

double CKpVector3D::Dot(double a, double b, double c) const { return x * a + y * b + z * c; }

double CKpVector3D::Length() const { return std::sqrt(x * x + y * y + z * z); }

void CKpVector3D::Normalize() { *this = DividedBy(Length()); }

bool CKpVector3D::IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }

bool CKpVector3D::Differs(const CKpVector3D& p) const {
  return !(x == p.x) || !(y == p.y) || !(z == p.z);
}

CKpSegment3D::CKpSegment3D(const CKpVector3D& start_, const CKpVector3D& end_, UnitLength)
    : start(start_), end(end_), length(1.0) {
  direction = start.Differs(kOrigin3D) ? end.Minus(start.x, start.y, start.z) : end;
}

void CKpSegment3D::SetStart(const CKpVector3D& point) {
  if (!point.Differs(start)) return;
  start = point;
  length = -1.0;
  direction = kNoDirection3D;
}

void CKpSegment3D::SetEnd(const CKpVector3D& point) {
  if (!point.Differs(end)) return;
  end = point;
  length = -1.0;
  direction = kNoDirection3D;
}

double CKpSegment3D::Length() const {
  if (length < 0.0) length = CKpVector3D(DeltaX(), DeltaY(), DeltaZ()).Length();
  return length;
}

const CKpVector3D& CKpSegment3D::Direction() const {
  if (direction.Differs(kNoDirection3D)) return direction;
  const double l = Length();
  if (l == 1.0 && !start.Differs(kOrigin3D)) {
    direction = end;
  } else {
    const CKpVector3D delta(DeltaX(), DeltaY(), DeltaZ());
    // With no length the direction stays the marker and is looked at again next time.
    if (l != 0.0) direction = delta.DividedBy(l);
  }
  return direction;
}

CKpSegment3D CKpSegment3D::Translated(const CKpVector3D& by) const {
  return {start.Plus(by.x, by.y, by.z), end.Plus(by.x, by.y, by.z)};
}

double CKpSegment3D::Dot(const CKpSegment3D& other) const {
  const CKpVector3D& d = other.Direction();
  return Direction().Dot(d.x, d.y, d.z);
}

CKpSegment3D CKpSegment3D::UnitSegment() const {
  CKpSegment3D unit(kOrigin3D, Direction());
  unit.length = 1.0;
  unit.direction = Direction();
  return unit;
}

namespace {

CKpSegment3D Anchored(const CKpVector3D& start, const CKpVector3D& offset) {
  return {start, start.Plus(offset.x, offset.y, offset.z)};
}

}  // namespace

CKpSegment3D CKpSegment3D::ScaledBy(double s) const {
  return Anchored(start, Direction().Times(s));
}

CKpSegment3D CKpSegment3D::DividedBy(double s) const {
  return Anchored(start, Direction().DividedBy(s));
}

CKpSegment3D CKpSegment3D::DirectionDifference(const CKpSegment3D& other) const {
  const CKpVector3D& d = other.Direction();
  return Anchored(start, Direction().Minus(d.x, d.y, d.z));
}

CKpSegment3D CKpSegment3D::CrossDirections(const CKpSegment3D& other) const {
  const CKpVector3D& d = other.Direction();
  return Anchored(start, Direction().Cross(d.x, d.y, d.z));
}

CKpSegment3D CKpSegment3D::Sum(const CKpSegment3D& other) const {
  return {start, end.Plus(other.end.x, other.end.y, other.end.z).Minus(start.x, start.y, start.z)};
}

CKpSegment3D CKpSegment3D::Negated() const { return {start, end.Negated()}; }
