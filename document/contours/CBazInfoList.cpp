#include "document/contours/CBazInfoList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/contours/DynamicInfo.h"
#include "base/geometry/PlaneGeometry.h"

namespace {

bool IsValidDynamicInfoCount(int32_t count) {
  return count == 0 || (count > 0 && count <= kMaxDynamicInfoCount && (count & (count - 1)) == 0);
}

// The node's entries followed by the first entry of the node after it: the run over the node's
// segment, both ends included.
int32_t ClosedRun(const CBazInfoList& node, const CBazInfoList& next,
                  TPointDynamicInfo run[kMaxDynamicInfoCount + 1]) {
  const int32_t count = node.GetDynamicInfo(run);
  run[count] = next.GetFirstDynamicInfo();
  return count + 1;
}

// Fits the closed run over [a, b] and stores all but the closing entry into the node.
void StoreFittedRun(CBazInfoList& node, const TPointDynamicInfo* run, int32_t count, double a,
                    double b) {
  TPointDynamicInfo fitted[kMaxFittedDynamicInfo];
  int32_t fittedCount = 0;
  ResampleDynamicInfo(run, nullptr, count, a, b, fitted, fittedCount);
  node.SetDynamicInfo(fittedCount - 1, fitted);
}

// The node's samples run from its anchor along its segment; the segment is cut at `at`. The cut
// goes through the polyline piece nearest to it (the last piece ends on the next node's first
// sample, or its anchor). The samples before the cut stay with `start`; `middle` begins with a
// sample on the cut, its stroke values read between the piece's ends, and takes the rest.
void SplitSamples(const CBazInfoList& node, const CBazInfoList& next, const FloatPoint& at,
                  CBazInfoList& start, CBazInfoList& middle) {
  const std::vector<TPointAttributes>& samples = node.GetRealPoints();
  const size_t count = samples.size();
  if (count == 0) return;
  TPointAttributes end;
  next.GetRealPoint(0, end);
  const auto sampleAt = [&](size_t i) -> const TPointAttributes& {
    return i < count ? samples[i] : end;
  };

  size_t piece = 0;
  double best = -1.0;
  FloatPoint foot{};
  for (size_t i = 0; i < count; ++i) {
    const TPointAttributes& a = sampleAt(i);
    const TPointAttributes& b = sampleAt(i + 1);
    FloatPoint nearest;
    const double d = DistancePointToSegment({a.x, a.y}, {b.x, b.y}, at, &nearest);
    if (best < 0.0 || d < best) {
      best = d;
      piece = i;
      foot = nearest;
    }
  }
  const TPointAttributes& a = sampleAt(piece);
  const TPointAttributes& b = sampleAt(piece + 1);
  const double length = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
  double f = length > 0.0 ? std::hypot(static_cast<double>(foot.x) - a.x,
                                       static_cast<double>(foot.y) - a.y) / length
                          : 0.0;
  // A cut on a sample takes that sample, which then goes to the middle alone.
  TPointAttributes cut;
  if (f >= 1.0) {
    ++piece;
    f = 0.0;
  }
  if (f > 0.0)
    InterpolatePointAttributes(a, b, f, cut);
  else
    cut = sampleAt(piece);
  cut.x = at.x;
  cut.y = at.y;

  // The start keeps at least its own first sample.
  const size_t kept = std::min(count, std::max<size_t>(1, f > 0.0 ? piece + 1 : piece));
  std::vector<TPointAttributes> tail;
  WithOutOfMem([&] {
    tail.reserve(count - std::min(count, piece + 1) + 1);
    tail.push_back(cut);
    tail.insert(tail.end(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(count, piece + 1)),
                samples.end());
  });
  start.SetRealPoints(static_cast<int32_t>(kept), samples.data());
  middle.SetRealPoints(static_cast<int32_t>(tail.size()), tail.data());
}

}  // namespace

P<CBazInfoList> CBazInfoList::Clone(const CKpMatrix* matrix) const {
  P<CBazInfoList> copy = MakeObject<CBazInfoList>(*this);
  if (matrix) {
    TBezierPoint& record = copy->point;
    matrix->TransformPoint(record.pred, record.pred);
    matrix->TransformPoint(record.anchor, record.anchor);
    matrix->TransformPoint(record.succ, record.succ);
    if (matrix->IsTranslationOnly()) {
      for (TPointAttributes& sample : copy->realPoints) {
        FloatPoint p{sample.x, sample.y};
        matrix->TransformPoint(p, p);
        sample.x = p.x;
        sample.y = p.y;
      }
    } else {
      copy->realPoints.clear();
    }
  }
  return copy;
}

P<CBazInfoList> CBazInfoList::DuplicateReversed() const {
  P<CBazInfoList> copy = Duplicate();
  copy->Reverse();
  return copy;
}

void CBazInfoList::Reverse() {
  std::swap(point.pred, point.succ);
  std::reverse(dynamicInfo.begin(), dynamicInfo.end());
  std::reverse(realPoints.begin(), realPoints.end());
}

void CBazInfoList::SetPointAndClearRealPoints(const TBezierPoint& record) {
  point = record;
  realPoints.clear();
}

void CBazInfoList::TakeOutgoingFrom(const CBazInfoList& other) {
  point.succ = other.point.succ;
  if (&other != this) dynamicInfo = other.dynamicInfo;
  realPoints.clear();
}

void CBazInfoList::TakePredControlFrom(const CBazInfoList& other) {
  point.pred = other.point.pred;
  realPoints.clear();
}

void CBazInfoList::Offset(double dx, double dy, uint32_t parts) {
  MoveBezierPoint(point, dx, dy, parts);
  for (TPointAttributes& sample : realPoints) {
    sample.x = static_cast<float>(sample.x + dx);
    sample.y = static_cast<float>(sample.y + dy);
  }
}

bool CBazInfoList::IsPlainCorner() const {
  return point.pred == point.anchor && point.succ == point.anchor && dynamicInfo.size() <= 1 &&
         realPoints.empty();
}

BezierSegment CBazInfoList::SegmentTo(const CBazInfoList& next) const {
  return {point.anchor, point.succ, next.point.pred, next.point.anchor};
}

double CBazInfoList::GetSegmentLength(const CBazInfoList& next) const {
  return BezierSegmentLength(SegmentTo(next));
}

int32_t CBazInfoList::GetDynamicInfoCount() const {
  return dynamicInfo.empty() ? 1 : static_cast<int32_t>(dynamicInfo.size());
}

TPointDynamicInfo CBazInfoList::GetFirstDynamicInfo() const {
  return dynamicInfo.empty() ? kDefaultDynamicInfo : dynamicInfo.front();
}

int32_t CBazInfoList::GetDynamicInfo(TPointDynamicInfo out[kMaxDynamicInfoCount]) const {
  if (dynamicInfo.empty()) {
    out[0] = kDefaultDynamicInfo;
    return 1;
  }
  std::copy(dynamicInfo.begin(), dynamicInfo.end(), out);
  return static_cast<int32_t>(dynamicInfo.size());
}

bool CBazInfoList::GetUniformDynamicInfo(TPointDynamicInfo& out) const {
  if (!realPoints.empty()) return false;
  const TPointDynamicInfo first = GetFirstDynamicInfo();
  for (const TPointDynamicInfo& entry : dynamicInfo)
    if (!(entry == first)) return false;
  out = first;
  return true;
}

void CBazInfoList::SetDynamicInfo(int32_t count, const TPointDynamicInfo* entries) {
  if (!IsValidDynamicInfoCount(count) || (count > 0 && entries == nullptr)) throw EBadParam();
  if (count == 1 && entries[0] == kDefaultDynamicInfo) count = 0;
  WithOutOfMem([&] { dynamicInfo.assign(entries, entries + count); });
  realPoints.clear();
}

void CBazInfoList::MergeDynamicInfo(const CBazInfoList& removed, const CBazInfoList& after,
                                    double t) {
  if (!(t >= 0.0)) t = 1.0;  // NaN: no length to share by
  t = std::min(t, 1.0);
  TPointDynamicInfo own[kMaxDynamicInfoCount + 1];
  TPointDynamicInfo theirs[kMaxDynamicInfoCount + 1];
  const int32_t ownCount = ClosedRun(*this, removed, own);
  const int32_t theirCount = ClosedRun(removed, after, theirs);

  TPointDynamicInfo merged[kMaxFittedDynamicInfo];
  for (int32_t j = 0; j < kMaxFittedDynamicInfo; ++j) {
    const double u = static_cast<double>(j) / (kMaxFittedDynamicInfo - 1);
    merged[j] = u <= t ? InterpolateDynamicInfo(own, ownCount, t > 0.0 ? u / t : 0.0)
                       : InterpolateDynamicInfo(theirs, theirCount, (u - t) / (1.0 - t));
  }
  StoreFittedRun(*this, merged, kMaxFittedDynamicInfo, 0.0, 1.0);
}

void CBazInfoList::GetRealPoint(int32_t index, TPointAttributes& out) const {
  if (realPoints.empty()) {
    if (index != 0) throw EBadParam();
    SetPointAttributesFromDynamicInfo(out, point.anchor, GetFirstDynamicInfo(), randomSeed);
    out.flags = kPointAttributesOnNode;
    return;
  }
  if (index < 0 || index >= GetRealPointCount()) throw EBadParam();
  out = realPoints[static_cast<size_t>(index)];
  if (index == 0)
    out.flags |= kPointAttributesOnNode;
  else
    out.flags &= static_cast<uint8_t>(~kPointAttributesOnNode);
}

void CBazInfoList::SetRealPoints(int32_t count, const TPointAttributes* points) {
  if (count > kMaxRealPointCount) throw EBadParam();
  if (count <= 0) {
    realPoints.clear();
    return;
  }
  if (points == nullptr) throw EBadParam();
  WithOutOfMem([&] { realPoints.assign(points, points + count); });
}

void CBazInfoList::AppendRealPoints(int32_t count, const TPointAttributes* points) {
  if (count <= 0) return;
  if (count > kMaxRealPointCount - GetRealPointCount() || points == nullptr) throw EBadParam();
  WithOutOfMem([&] { realPoints.insert(realPoints.end(), points, points + count); });
}

P<CBazInfoList> NewBazInfoList(const TBezierPoint* record, const TPointDynamicInfo* entry,
                               uint16_t seed) {
  P<CBazInfoList> node = MakeObject<CBazInfoList>();
  if (record) node->SetPoint(*record);
  if (entry) node->SetDynamicInfo(1, entry);
  node->SetRandomSeed(seed);
  return node;
}

void SplitContourSegment(const CBazInfoList* node, const CBazInfoList* next, double t,
                         P<CBazInfoList>& first, P<CBazInfoList>& middle, P<CBazInfoList>& last) {
  if (node == nullptr || next == nullptr) throw EBadParam();
  if (!(t > 0.0)) t = 0.0;  // NaN too
  t = std::min(t, 1.0);

  BezierSegment head, tail;
  SplitBezierSegment(node->SegmentTo(*next), t, head, tail);

  TPointDynamicInfo run[kMaxDynamicInfoCount + 1];
  const int32_t runCount = ClosedRun(*node, *next, run);

  // The end points keep their own records (flags and name included); only the handle that faces
  // the split changes.
  P<CBazInfoList> start = NewBazInfoList(&node->GetPoint(), nullptr, node->GetRandomSeed());
  start->GetPoint().succ = head.p1;
  if (node->IsNodeMarked()) start->MarkNode();
  StoreFittedRun(*start, run, runCount, 0.0, t);

  TBezierPoint split;
  split.pred = head.p2;
  split.anchor = head.p3;
  split.succ = tail.p1;
  UpdateSmoothFlag(split);
  const uint16_t seed =
      static_cast<uint16_t>((static_cast<uint32_t>(node->GetRandomSeed()) + next->GetRandomSeed()) >> 1);
  P<CBazInfoList> inner = NewBazInfoList(&split, nullptr, seed);
  StoreFittedRun(*inner, run, runCount, t, 1.0);
  // After the entries: storing them drops samples.
  SplitSamples(*node, *next, head.p3, *start, *inner);

  P<CBazInfoList> end = next->Duplicate();
  end->GetPoint().pred = tail.p2;

  first = std::move(start);
  middle = std::move(inner);
  last = std::move(end);
}

void SplitBezierSegmentInHalf(const BezierSegment& segment, BezierSegment& first,
                              BezierSegment& second) {
  SplitBezierSegment(segment, 0.5, first, second);
}

namespace {

template <typename Node>
Node& Checked(Node* node) {
  if (node == nullptr) throw EBadParam();
  return *node;
}

}  // namespace

P<CBazInfoList> CopyBazInfoList(const CBazInfoList* node, const CKpMatrix* matrix) {
  return Checked(node).Clone(matrix);
}

P<CBazInfoList> ReverseBazInfoList(const CBazInfoList* node) {
  return Checked(node).DuplicateReversed();
}

void SetBazInfoRecord(CBazInfoList* node, const TBezierPoint& record) {
  Checked(node).SetPointAndClearRealPoints(record);
}

void SetBazInfoDynamicInfo(CBazInfoList* node, int32_t count, const TPointDynamicInfo* entries) {
  Checked(node).SetDynamicInfo(count, entries);
}

int32_t GetBazInfoDynamicInfo(const CBazInfoList* node,
                              TPointDynamicInfo out[kMaxDynamicInfoCount]) {
  return Checked(node).GetDynamicInfo(out);
}

void GetBazInfoFirstDynamicInfo(const CBazInfoList* node, TPointDynamicInfo& out) {
  out = Checked(node).GetFirstDynamicInfo();
}

bool GetBazInfoCommonDynamicInfo(const CBazInfoList* node, TPointDynamicInfo& out) {
  return Checked(node).GetUniformDynamicInfo(out);
}

void SetBazInfoSamples(CBazInfoList* node, int32_t count, const TPointAttributes* samples) {
  Checked(node).SetRealPoints(count, samples);
}

void ClearBazInfoSamples(CBazInfoList* node) { Checked(node).ClearRealPoints(); }

int32_t GetBazInfoSampleCount(const CBazInfoList* node) {
  return Checked(node).GetRealPointCount();
}

uint16_t GetBazInfoSeed(const CBazInfoList* node) { return Checked(node).GetRandomSeed(); }

void SetBazInfoSeed(CBazInfoList* node, uint16_t seed) { Checked(node).SetRandomSeed(seed); }

void SetBazInfoSelected(CBazInfoList* node, bool selected) {
  if (selected)
    Checked(node).Select();
  else
    Checked(node).Deselect();
}

bool IsBazInfoPlain(const CBazInfoList* node) { return Checked(node).IsPlainCorner(); }

void OffsetBazInfo(CBazInfoList* node, double dx, double dy, uint32_t parts) {
  Checked(node).Offset(dx, dy, parts);
}

double BazInfoSegmentLength(const CBazInfoList* node, const CBazInfoList* next) {
  return Checked(node).GetSegmentLength(Checked(next));
}

void MergeBazInfoSegment(CBazInfoList* node, const CBazInfoList* removed, const CBazInfoList* after,
                         double share) {
  Checked(node).MergeDynamicInfo(Checked(removed), Checked(after), share);
}

void TakeBazInfoPred(CBazInfoList* node, const CBazInfoList* other) {
  Checked(node).TakePredControlFrom(Checked(other));
}

void TakeBazInfoSucc(CBazInfoList* node, const CBazInfoList* other) {
  Checked(node).TakeOutgoingFrom(Checked(other));
}
