#include "document/contours/BezierPoint.h"

#include <algorithm>
#include <cmath>

#include "document/contours/BezierHelpers.h"
#include "base/geometry/PlaneGeometry.h"

namespace {

FloatPoint Offset(const FloatPoint& p, double dx, double dy) {
  return {static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
}

FloatPoint Lerp(const FloatPoint& a, const FloatPoint& b, double t) {
  return {static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x)),
          static_cast<float>(a.y + t * (static_cast<double>(b.y) - a.y))};
}

double Distance(const FloatPoint& a, const FloatPoint& b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The handle opposite to `moved` becomes the point at `length` from the anchor, directly away
// from the moved handle.
void AimOpposite(const FloatPoint& anchor, const FloatPoint& moved, double length,
                 FloatPoint& opposite) {
  const double vx = static_cast<double>(moved.x) - anchor.x;
  const double vy = static_cast<double>(moved.y) - anchor.y;
  PointAtDistance(-vx, -vy, length, anchor.x, anchor.y, opposite);
}

// A stroke value at t between a and b, truncated, kept inside its type.
template <typename T>
T LerpInteger(T a, T b, double t) {
  const double v = std::trunc(static_cast<double>(a) + t * (static_cast<double>(b) - a));
  const double top = static_cast<double>(static_cast<T>(~T{0}));
  if (!(v >= 0.0)) return 0;
  return static_cast<T>(std::min(v, top));
}

}  // namespace

void InitBezierPoint(TBezierPoint& point) { point = TBezierPoint{}; }

void InitBezierPointXY(TBezierPoint& point, double x, double y) {
  InitBezierPoint(point);
  SetBezierPointXY(point, x, y);
}

void InitBezierPointAt(TBezierPoint& point, const FloatPoint& position) {
  InitBezierPoint(point);
  SetBezierPointPosition(point, position);
}

void SetBezierPointPosition(TBezierPoint& point, const FloatPoint& position) {
  point.pred = point.anchor = point.succ = position;
}

void SetBezierPointXY(TBezierPoint& point, double x, double y) {
  SetBezierPointPosition(point, FloatPoint{static_cast<float>(x), static_cast<float>(y)});
}

void MoveBezierPoint(TBezierPoint& point, double dx, double dy, uint32_t parts) {
  if (parts & kPointPartWhole) {
    point.pred = Offset(point.pred, dx, dy);
    point.anchor = Offset(point.anchor, dx, dy);
    point.succ = Offset(point.succ, dx, dy);
    return;
  }
  FloatPoint* moved;
  FloatPoint* opposite;
  if (parts & kPointPartPred) {
    moved = &point.pred;
    opposite = &point.succ;
  } else if (parts & kPointPartSucc) {
    moved = &point.succ;
    opposite = &point.pred;
  } else {
    return;
  }
  *moved = Offset(*moved, dx, dy);
  if (!(point.flags & kPointSmooth)) return;
  const bool mirror = (parts & kPointPartMirror) != 0;
  if (*moved == point.anchor && !mirror) return;
  const double length = mirror ? Distance(*moved, point.anchor) : Distance(*opposite, point.anchor);
  AimOpposite(point.anchor, *moved, length, *opposite);
}

void DragSuccHandle(TBezierPoint& point, double dx, double dy, double length, uint32_t parts) {
  point.succ = Offset(point.succ, dx, dy);
  if (!(point.flags & kPointSmooth)) return;
  if (point.succ == point.anchor && !(parts & kPointPartMirror)) return;
  AimOpposite(point.anchor, point.succ, length, point.pred);
}

void DragPredHandleMirrored(TBezierPoint& point, double dx, double dy, double length,
                            uint32_t parts) {
  point.pred = Offset(point.pred, -dx, -dy);
  if (!(point.flags & kPointSmooth)) return;
  if (point.pred == point.anchor && !(parts & kPointPartMirror)) return;
  AimOpposite(point.anchor, point.pred, length, point.succ);
}

void UpdateSmoothFlag(TBezierPoint& point) {
  const bool smooth = point.pred != point.anchor && point.succ != point.anchor &&
                      IsPointNearSegment(point.pred, point.succ, point.anchor, 0.1);
  if (smooth)
    point.flags |= kPointSmooth;
  else
    point.flags &= ~kPointSmooth;
}

void InterpolateBezierPoint(const TBezierPoint& a, const TBezierPoint& b, double t,
                            TBezierPoint& out) {
  out.pred = Lerp(a.pred, b.pred, t);
  out.anchor = Lerp(a.anchor, b.anchor, t);
  out.succ = Lerp(a.succ, b.succ, t);
}

void InitPointRecordPair(TBezierPoint pair[2]) {
  InitBezierPoint(pair[0]);
  InitBezierPoint(pair[1]);
}

void ReleasePointRecordPair(TBezierPoint pair[2]) {
  pair[0].name = nullptr;
  pair[1].name = nullptr;
}

void InitPointAttributes(TPointAttributes& point) { point = TPointAttributes{}; }

void InitPointAttributesXY(TPointAttributes& point, float x, float y) {
  point = TPointAttributes{};
  point.x = x;
  point.y = y;
}

void SetPointAttributes(TPointAttributes& point, const FloatPoint& position, uint16_t velocity,
                        uint16_t duration, uint16_t seed, uint8_t pressure) {
  point.x = position.x;
  point.y = position.y;
  point.velocity = velocity;
  point.duration = duration;
  point.randSeed = seed;
  point.pressure = pressure;
}

void SetPointAttributesFromDynamicInfo(TPointAttributes& point, const FloatPoint& position,
                                       const TPointDynamicInfo& info, uint16_t seed) {
  SetPointAttributes(point, position, info.velocity, info.duration, seed, info.pressure);
}

void InterpolatePointAttributes(const TPointAttributes& a, const TPointAttributes& b, double t,
                                TPointAttributes& out) {
  const FloatPoint p = Lerp(FloatPoint{a.x, a.y}, FloatPoint{b.x, b.y}, t);
  SetPointAttributes(out, p, LerpInteger(a.velocity, b.velocity, t),
                     LerpInteger(a.duration, b.duration, t), LerpInteger(a.randSeed, b.randSeed, t),
                     LerpInteger(a.pressure, b.pressure, t));
}
