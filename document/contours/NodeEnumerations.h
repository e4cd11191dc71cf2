#pragma once
// Point streams of one node's segment: the points from a node towards the next one, each with its
// stroke dynamics, seed and node mark. A node that holds samples is streamed from them; any other
// node by flattening its Bezier segment while its dynamic-info entries are interpolated along it.
//
// Every enumeration answers HasMore, then Next, which throws ENoSuchElement past the end and
// leaves the enumeration as it was. Factories return new enumerations retained.
//
// Callers outside the contour code use the names at the end of this header
// (NewNodeDbPointEnumeration, NewNodeDbSegEnumeration, NewBazInfoSampleEnumeration,
// FlattenSegmentWithDynamics).

#include <cstdint>

#include "base/BezierSegment.h"
#include "base/CKpObject.h"
#include "document/contours/BezierPoint.h"

class CBazInfoList;

// Single points. The isFirst out flag, when asked for, tells whether the point begins its
// contour; a node-level stream always answers false.
class IDbPointEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  virtual void Next(bool* isFirst, TPointAttributes* point) = 0;
};

// Consecutive point pairs, start then end.
class IDbSegEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  virtual void Next(bool* isFirst, TPointAttributes segment[2]) = 0;
};

// The equal-parameter pieces of a node's segment with the dynamics at their ends.
class IBezBazEnumeration : public virtual CKpObject {
 public:
  virtual bool HasMore() = 0;
  virtual void Next(BezierSegment* piece, TPointDynamicInfo* start, TPointDynamicInfo* end) = 0;
};

// Most points one flattened piece gives: six levels of halving and the start point.
inline constexpr int32_t kMaxDynamicFlattenedPoints = 65;

// Flattens one piece adaptively (within 3/64 of the chord's rough length, or coarser while
// coarse flattening is on; at most six levels), writing its start point, the end point of every
// accepted sub-piece, and returns the count (2 to 65). Each halving point takes the integer mean
// of its sub-piece's end dynamics; every written point takes the running seed, which advances.
int32_t FlattenDynamicBezier(const BezierSegment& piece, const TPointDynamicInfo& start,
                             const TPointDynamicInfo& end, uint16_t& seed,
                             TPointAttributes out[kMaxDynamicFlattenedPoints]);

// While one is alive, flattening uses the coarse tolerance (the chord estimate itself instead of
// 3/64 of it): for polygons that need few points, such as hotspot outlines.
class StCoarseFlattening {
 public:
  StCoarseFlattening();
  ~StCoarseFlattening();
  StCoarseFlattening(const StCoarseFlattening&) = delete;
  StCoarseFlattening& operator=(const StCoarseFlattening&) = delete;
};

// The points of the node's segment without its end point: the samples when the node has them and
// a next node is given, else the flattened segment (without a next node: the node's anchor alone).
P<IDbPointEnumeration> NewNodePointEnumeration(const CBazInfoList* node, const CBazInfoList* next);
// The point pairs of the segment: between consecutive samples (and from the last sample to the
// next node) when the node has samples, else of the flattened segment.
P<IDbSegEnumeration> NewNodeSegmentEnumeration(const CBazInfoList* node, const CBazInfoList* next);
// The node's samples, or its anchor when it has none.
P<IDbPointEnumeration> NewNodeRealPointEnumeration(const CBazInfoList* node);
P<IBezBazEnumeration> NewBezBazEnumeration(const CBazInfoList* node, const CBazInfoList* next);

inline P<IDbPointEnumeration> NewNodeDbPointEnumeration(const CBazInfoList* node,
                                                        const CBazInfoList* next) {
  return NewNodePointEnumeration(node, next);
}
inline P<IDbSegEnumeration> NewNodeDbSegEnumeration(const CBazInfoList* node,
                                                    const CBazInfoList* next) {
  return NewNodeSegmentEnumeration(node, next);
}
inline P<IDbPointEnumeration> NewBazInfoSampleEnumeration(const CBazInfoList* node) {
  return NewNodeRealPointEnumeration(node);
}
inline int32_t FlattenSegmentWithDynamics(const BezierSegment& segment,
                                          const TPointDynamicInfo& start,
                                          const TPointDynamicInfo& end, uint16_t& seed,
                                          TPointAttributes out[kMaxDynamicFlattenedPoints]) {
  return FlattenDynamicBezier(segment, start, end, seed, out);
}
