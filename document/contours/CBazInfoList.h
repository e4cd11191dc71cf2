#pragma once
// The point node of a contour: one point record with the stroke data of the segment that starts at
// the point. The dynamic-info entries (none, or a power of two up to 64) are spread evenly over
// that segment from the point towards the next one, whose first entry closes the run; the samples
// ("real points") are the raw input points of that segment, kept while the segment is unchanged.
// The seed feeds the brush randomisation; bit 0 of the mark byte tells, after a contour was
// flattened into a polygon, which nodes stand where nodes of the curved contour stood.
//
// Callers outside the contour code reach nodes through the free functions at the end of this
// header (CopyBazInfoList, SetBazInfoDynamicInfo, SplitBazInfoSegment ...), which answer through
// the members.

#include <cstdint>
#include <vector>

#include "base/BezierSegment.h"
#include "base/CKpObject.h"
#include "document/contours/BezierPoint.h"

class CKpMatrix;

// Samples of one node stay below this many: the count is stored in 16 bits.
inline constexpr int32_t kMaxRealPointCount = 65535;

class CBazInfoList : public virtual CKpObject {
 public:
  CBazInfoList() = default;

  // A new node with this record (name shared), seed, mark byte, entries and samples. With a
  // matrix the three positions are mapped through it; the samples move along under a pure
  // translation and are dropped under any other matrix.
  P<CBazInfoList> Clone(const CKpMatrix* matrix) const;
  P<CBazInfoList> Duplicate() const { return Clone(nullptr); }
  // Duplicate, then Reverse.
  P<CBazInfoList> DuplicateReversed() const;
  // Swaps the handles and reverses the order of the entries and of the samples, in place.
  void Reverse();

  const TBezierPoint& GetPoint() const { return point; }
  TBezierPoint& GetPoint() { return point; }
  // Copies the record in; the samples stay.
  void SetPoint(const TBezierPoint& record) { point = record; }
  void SetPointAndClearRealPoints(const TBezierPoint& record);
  // Takes the other node's outgoing handle and its entries; the samples are dropped.
  void TakeOutgoingFrom(const CBazInfoList& other);
  // Takes the other node's incoming handle; the samples are dropped.
  void TakePredControlFrom(const CBazInfoList& other);
  // MoveBezierPoint on the record with the part flags, and every sample moved by (dx, dy).
  void Offset(double dx, double dy, uint32_t parts);
  void Select() { point.flags |= kPointSelected; }
  void Deselect() { point.flags &= ~kPointSelected; }
  // Both handles retracted, at most one entry and no samples.
  bool IsPlainCorner() const;
  // Length of the segment from this node to the next.
  double GetSegmentLength(const CBazInfoList& next) const;
  // The segment from this node to the next: anchor, succ, next pred, next anchor.
  BezierSegment SegmentTo(const CBazInfoList& next) const;

  uint16_t GetRandomSeed() const { return randomSeed; }
  void SetRandomSeed(uint16_t seed) { randomSeed = seed; }
  bool IsNodeMarked() const { return (mark & 1) != 0; }
  void MarkNode() { mark |= 1; }
  void UnmarkNode() { mark &= static_cast<uint8_t>(~1u); }

  // 1 when the node has no entries (the default entry applies).
  int32_t GetDynamicInfoCount() const;
  TPointDynamicInfo GetFirstDynamicInfo() const;
  // Copies the entries out and returns their count; the default entry and 1 when there are none.
  int32_t GetDynamicInfo(TPointDynamicInfo out[kMaxDynamicInfoCount]) const;
  // False when the node has samples or its entries differ; else true with the common entry.
  bool GetUniformDynamicInfo(TPointDynamicInfo& out) const;
  // Replaces the entries and drops the samples. EBadParam for a count other than 0 or a power of
  // two up to 64, the node unchanged. One default entry is stored as none.
  void SetDynamicInfo(int32_t count, const TPointDynamicInfo* entries);
  void SetUniformDynamicInfo(const TPointDynamicInfo& entry) { SetDynamicInfo(1, &entry); }
  // Used when `removed`, the node between this one and `after`, leaves the contour: this node's
  // entries become one resampled run over both segments, this node's own segment taking the share
  // t of the combined length.
  void MergeDynamicInfo(const CBazInfoList& removed, const CBazInfoList& after, double t);

  int32_t GetRealPointCount() const { return static_cast<int32_t>(realPoints.size()); }
  const std::vector<TPointAttributes>& GetRealPoints() const { return realPoints; }
  // Sample `index` with flag bit 0 set exactly on sample 0. A node without samples answers index 0
  // with its anchor, first entry and seed. EBadParam for any other index.
  void GetRealPoint(int32_t index, TPointAttributes& out) const;
  // Replaces the samples; EBadParam for more than kMaxRealPointCount, the node unchanged.
  void SetRealPoints(int32_t count, const TPointAttributes* points);
  // Appends; EBadParam when the total would exceed kMaxRealPointCount; a count of 0 or less
  // appends nothing.
  void AppendRealPoints(int32_t count, const TPointAttributes* points);
  void ClearRealPoints() { realPoints.clear(); }

 private:
  TBezierPoint point;
  // Empty: the default entry applies.
  std::vector<TPointDynamicInfo> dynamicInfo;
  std::vector<TPointAttributes> realPoints;
  uint16_t randomSeed = 0;
  uint8_t mark = 0;
};

// A new node with a copy of the record (cleared when null), the one entry when given, and the
// seed.
P<CBazInfoList> NewBazInfoList(const TBezierPoint* record, const TPointDynamicInfo* entry,
                               uint16_t seed);

// Copies a point record field by field, the name retained.
inline void CopyBazInfoHeader(TBezierPoint& destination, const TBezierPoint& source) {
  destination = source;
}

// Splits the segment from `node` to `next` at t (clamped to 0..1) into three new nodes:
// `node`'s replacement with its outgoing handle shortened, the new middle node on the curve, and
// `next`'s replacement with its incoming handle shortened. Each takes the dynamics of its part of
// the segment: the entries are resampled over its share of the parameter range, and `node`'s
// samples are cut where their polyline passes nearest the new point (the middle node's run starts
// with a sample on it). The middle node's seed is the mean of the two seeds, its mark cleared and
// its smooth flag recomputed; the replacement of `next` keeps its samples (its own segment is
// unchanged). EBadParam when either node is missing.
void SplitContourSegment(const CBazInfoList* node, const CBazInfoList* next, double t,
                         P<CBazInfoList>& first, P<CBazInfoList>& middle, P<CBazInfoList>& last);

// The two halves at t = 0.5; a straight segment (controls on their anchors) keeps its controls on
// the anchors of each half.
void SplitBezierSegmentInHalf(const BezierSegment& segment, BezierSegment& first,
                              BezierSegment& second);

// The node operations as free functions. A null node is EBadParam.
P<CBazInfoList> CopyBazInfoList(const CBazInfoList* node, const CKpMatrix* matrix);
P<CBazInfoList> ReverseBazInfoList(const CBazInfoList* node);
// Copies the record in and drops the samples.
void SetBazInfoRecord(CBazInfoList* node, const TBezierPoint& record);
void SetBazInfoDynamicInfo(CBazInfoList* node, int32_t count, const TPointDynamicInfo* entries);
int32_t GetBazInfoDynamicInfo(const CBazInfoList* node, TPointDynamicInfo out[kMaxDynamicInfoCount]);
void GetBazInfoFirstDynamicInfo(const CBazInfoList* node, TPointDynamicInfo& out);
bool GetBazInfoCommonDynamicInfo(const CBazInfoList* node, TPointDynamicInfo& out);
void SetBazInfoSamples(CBazInfoList* node, int32_t count, const TPointAttributes* samples);
void ClearBazInfoSamples(CBazInfoList* node);
int32_t GetBazInfoSampleCount(const CBazInfoList* node);
uint16_t GetBazInfoSeed(const CBazInfoList* node);
void SetBazInfoSeed(CBazInfoList* node, uint16_t seed);
void SetBazInfoSelected(CBazInfoList* node, bool selected);
bool IsBazInfoPlain(const CBazInfoList* node);
void OffsetBazInfo(CBazInfoList* node, double dx, double dy, uint32_t parts);
double BazInfoSegmentLength(const CBazInfoList* node, const CBazInfoList* next);
void MergeBazInfoSegment(CBazInfoList* node, const CBazInfoList* removed, const CBazInfoList* after,
                         double share);
void TakeBazInfoPred(CBazInfoList* node, const CBazInfoList* other);
void TakeBazInfoSucc(CBazInfoList* node, const CBazInfoList* other);
inline void SplitBazInfoSegment(const CBazInfoList* node, const CBazInfoList* next, double t,
                                P<CBazInfoList>& first, P<CBazInfoList>& middle,
                                P<CBazInfoList>& second) {
  SplitContourSegment(node, next, t, first, middle, second);
}
