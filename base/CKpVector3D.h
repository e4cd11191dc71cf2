#pragma once
// Double-precision 3-D arithmetic: a vector (also used as a point) and a segment between two
// points that caches its length and unit direction. Plain values, not reference counted.

#include <cstdint>

class CKpVector3D {
 public:
  constexpr CKpVector3D() = default;
  constexpr CKpVector3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  void Set(double x_, double y_, double z_) {
    x = x_;
    y = y_;
    z = z_;
  }

  // Each component divided by s; a zero divisor gives the vector unchanged.
  CKpVector3D DividedBy(double s) const;
  CKpVector3D Times(double s) const;
  CKpVector3D Plus(double a, double b, double c) const;
  CKpVector3D Minus(double a, double b, double c) const;
  // Every sign flipped, zeros included.
  CKpVector3D Negated() const;
  static CKpVector3D Splat(double s);
  // (y*c - z*b, z*a - x*c, x*b - y*a)
  CKpVector3D Cross(double a, double b, double c) const;
  // The cross product divided by its length; zero for parallel vectors.
  CKpVector3D UnitCross(double a, double b, double c) const;
  double Dot(double a, double b, double c) const;
  double Length() const;
  // Divides this vector by its length; the zero vector stays zero.
  void Normalize();
  bool IsZero() const;
  // Any component differs; a NaN component counts as different.
  bool Differs(const CKpVector3D& point) const;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// The origin, and the all-zero marker a segment's direction holds while not computed.
inline constexpr CKpVector3D kOrigin3D{};
inline constexpr CKpVector3D kNoDirection3D{};

class CKpSegment3D {
 public:
  struct UnitLength {};
  // Marks the constructor for an end known to lie one unit from the start.
  static constexpr UnitLength kUnitLength{};

  CKpSegment3D() = default;
  explicit CKpSegment3D(const CKpVector3D& end_) : end(end_) {}
  CKpSegment3D(const CKpVector3D& start_, const CKpVector3D& end_) : start(start_), end(end_) {}
  // Length 1 and the direction end - start (the end itself when the start is the origin) cached.
  CKpSegment3D(const CKpVector3D& start_, const CKpVector3D& end_, UnitLength);

  // A different point is stored and the cached length and direction forgotten; an equal point
  // changes nothing.
  void SetStart(const CKpVector3D& point);
  void SetEnd(const CKpVector3D& point);

  double DeltaX() const { return end.x - start.x; }
  double DeltaY() const { return end.y - start.y; }
  double DeltaZ() const { return end.z - start.z; }

  // Computed on first use and cached.
  double Length() const;
  // The unit vector from start to end, computed on first use and cached; zero (and computed again
  // next time) for a segment of no length.
  const CKpVector3D& Direction() const;

  CKpSegment3D Translated(const CKpVector3D& by) const;
  // Dot product of the two directions.
  double Dot(const CKpSegment3D& other) const;
  // From the origin to the direction, length 1 and direction cached.
  CKpSegment3D UnitSegment() const;

  // Segments from this start to the start plus a vector made of the direction(s).
  CKpSegment3D ScaledBy(double s) const;
  CKpSegment3D DividedBy(double s) const;
  CKpSegment3D DirectionDifference(const CKpSegment3D& other) const;
  CKpSegment3D CrossDirections(const CKpSegment3D& other) const;

  // Start unchanged, end = end + other's end - start.
  CKpSegment3D Sum(const CKpSegment3D& other) const;
  // Start unchanged, end negated.
  CKpSegment3D Negated() const;

  CKpVector3D start;
  CKpVector3D end;
  mutable double length = -1.0;  // -1 while not computed
  mutable CKpVector3D direction;  // kNoDirection3D while not computed
};

// 1.0 in 16.16 fixed point.
constexpr int32_t FixedOne() { return 0x10000; }
