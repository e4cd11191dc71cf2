#pragma once
// The contour point record and its two companions: the stroke dynamics of a point and one sampled
// stroke point. Every path, tool, script wrapper, reader and writer exchanges points as these
// plain values. The companions are also known as TNodeDynamicInfo and TRealPoint.

#include <cstddef>
#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "base/FloatRect.h"

// Bits of TBezierPoint::flags; the other bits stay 0.
inline constexpr uint32_t kPointSmooth = 1;    // handles stay collinear through the anchor
inline constexpr uint32_t kPointSelected = 2;  // selected for editing

// Part codes of a point, shared by moving, hit testing and feedback: which positions move.
inline constexpr uint32_t kPointPartPred = 1;    // the incoming handle
inline constexpr uint32_t kPointPartWhole = 2;   // anchor and both handles
inline constexpr uint32_t kPointPartSucc = 4;    // the outgoing handle
inline constexpr uint32_t kPointPartMirror = 8;  // with a handle: keep a smooth point symmetric

// One point of a contour. A handle is retracted when it equals the anchor. Copying retains the
// name; clearing (InitBezierPoint) releases it. Coordinates are document pixels.
struct TBezierPoint {
  // Working data of the path element's pixel snapping: the nudges it applied and the two bytes
  // that keep y and x from being nudged. Cleared by every initialiser, copied with the record,
  // never read by the contour code.
  float snapOffsetX = 0.0f;
  float snapOffsetY = 0.0f;
  uint8_t snapLockY = 0;
  uint8_t snapLockX = 0;
  uint8_t reserved[2] = {0, 0};

  FloatPoint pred;    // incoming control point
  FloatPoint anchor;  // the on-curve point
  FloatPoint succ;    // outgoing control point
  uint32_t flags = 0;
  P<CKpString> name;  // a name scripts can give the point; may be null
};
// The positions keep the offsets of the 44-byte record the native format and the snapping were
// written against; only the name reference is wider on 64-bit systems.
static_assert(offsetof(TBezierPoint, snapLockY) == 8, "scratch bytes follow the two nudges");
static_assert(offsetof(TBezierPoint, pred) == 12, "record layout");
static_assert(offsetof(TBezierPoint, anchor) == 20, "record layout");
static_assert(offsetof(TBezierPoint, succ) == 28, "record layout");
static_assert(offsetof(TBezierPoint, flags) == 36, "record layout");
static_assert(offsetof(TBezierPoint, name) == 40, "record layout");

// How a stroke was drawn along the segment that starts at a point: speed, time and tablet
// pressure. A point carries none or a power of two of them up to 64, spread evenly over its
// outgoing segment; one entry equal to the default is stored as none.
struct TPointDynamicInfo {
  uint16_t velocity = 32;  // in 1/256 units
  uint16_t duration = 0;
  uint8_t pressure = 255;  // in 1/255 units
  uint8_t reserved = 0;

  // The three values; the reserved byte is no part of the value.
  friend bool operator==(const TPointDynamicInfo& a, const TPointDynamicInfo& b) {
    return a.velocity == b.velocity && a.duration == b.duration && a.pressure == b.pressure;
  }
};
static_assert(sizeof(TPointDynamicInfo) == 6, "velocity, duration, pressure and a spare byte");

inline constexpr TPointDynamicInfo kDefaultDynamicInfo{};

// Most dynamic-info entries one point carries.
inline constexpr int32_t kMaxDynamicInfoCount = 64;

// One sample point of a segment with its stroke dynamics. In the points that flattening delivers,
// flag bit 0 marks a point standing on one of the contour's own points.
struct TPointAttributes {
  float x = 0.0f;
  float y = 0.0f;
  uint16_t velocity = 32;
  uint16_t duration = 0;
  uint16_t randSeed = 0;
  uint8_t pressure = 255;
  uint8_t flags = 0;

  friend bool operator==(const TPointAttributes&, const TPointAttributes&) = default;
};
static_assert(sizeof(TPointAttributes) == 16, "two floats, three 16-bit values, two bytes");

inline constexpr uint8_t kPointAttributesOnNode = 1;

using TNodeDynamicInfo = TPointDynamicInfo;
using TRealPoint = TPointAttributes;

// Clears everything: scratch, the three positions, flags and name.
void InitBezierPoint(TBezierPoint& point);
// Cleared, then anchor and both handles at (x, y).
void InitBezierPointXY(TBezierPoint& point, double x, double y);
void InitBezierPointAt(TBezierPoint& point, const FloatPoint& position);
// Anchor and both handles to one position; nothing else touched.
void SetBezierPointPosition(TBezierPoint& point, const FloatPoint& position);
void SetBezierPointXY(TBezierPoint& point, double x, double y);

// Moves parts of the point by (dx, dy). kPointPartWhole moves anchor and handles. Otherwise
// kPointPartPred (or else kPointPartSucc) moves that handle, and on a smooth point the opposite
// handle is turned to point directly away from it, keeping its own length, or taking the moved
// handle's length with kPointPartMirror. A handle moved onto the anchor turns nothing unless
// kPointPartMirror is set (which then retracts the opposite handle too).
void MoveBezierPoint(TBezierPoint& point, double dx, double dy, uint32_t parts);

// The pen tool's drags of a new point's handles; length is what the opposite handle becomes.
// DragSuccHandle moves succ with the mouse; DragPredHandleMirrored moves pred against it.
void DragSuccHandle(TBezierPoint& point, double dx, double dy, double length, uint32_t parts);
void DragPredHandleMirrored(TBezierPoint& point, double dx, double dy, double length,
                            uint32_t parts);

// Smooth when both handles are out and the anchor lies on the segment between them (within 0.1
// percent of its length).
void UpdateSmoothFlag(TBezierPoint& point);

// Anchor, pred and succ of out each at t between a and b (0 gives a); out's other fields stay.
void InterpolateBezierPoint(const TBezierPoint& a, const TBezierPoint& b, double t,
                            TBezierPoint& out);

// A segment record pair: two point records, start first.
void InitPointRecordPair(TBezierPoint pair[2]);
void ReleasePointRecordPair(TBezierPoint pair[2]);

void InitPointAttributes(TPointAttributes& point);
void InitPointAttributesXY(TPointAttributes& point, float x, float y);
void SetPointAttributes(TPointAttributes& point, const FloatPoint& position, uint16_t velocity,
                        uint16_t duration, uint16_t seed, uint8_t pressure);
void SetPointAttributesFromDynamicInfo(TPointAttributes& point, const FloatPoint& position,
                                       const TPointDynamicInfo& info, uint16_t seed);
// Position, velocity, duration, seed and pressure of out each at t between a and b, the integers
// truncated; out's flags stay.
void InterpolatePointAttributes(const TPointAttributes& a, const TPointAttributes& b, double t,
                                TPointAttributes& out);
