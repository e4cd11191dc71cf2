#include "document/contours/CContourEnumeration.h"

#include <new>

#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContourList.h"

namespace {

CContour::NodeVector CopyNodes(const CContour& contour) {
  return WithOutOfMem([&] { return contour.GetNodes(); });
}

}  // namespace

// --- CContourEnumeration ---

CContourEnumeration::CContourEnumeration(const CContour& contour, int32_t start, uint32_t flags)
    : nodes(CopyNodes(contour)) {
  const int32_t n = static_cast<int32_t>(nodes.size());
  const bool isClosed = contour.IsClosed();
  current = start;
  lastIndex = n - 1;
  closingStart = n - 1;
  if (flags & kEnumerateBackwards) {
    pointEnd = n <= 0 ? start : -1;
    segEnd = -1;
    pointWrap = n - 1;
    segWrap = n - 2;
    step = -1;
  } else {
    pointEnd = n;
    segEnd = n - 1;
    pointWrap = 0;
    segWrap = 0;
    step = 1;
  }
  closingPending = isClosed;
  cyclic = isClosed && (flags & kEnumerateCyclic);
  // Backwards from the last point, the first segment delivered is already the closing one.
  if ((flags & kEnumerateBackwards) && !cyclic && start == lastIndex) closingPending = false;
  if (n <= 1) {
    segEnd = start;
    closingPending = false;
    cyclic = false;
    if (n == 0) pointEnd = start;
  }
}

CContourEnumeration::~CContourEnumeration() = default;

const TBezierPoint& CContourEnumeration::Record(int32_t index) const {
  return nodes.at(static_cast<size_t>(index))->GetPoint();
}

bool CContourEnumeration::HasMoreBezPoints() { return cyclic || current != pointEnd; }

void CContourEnumeration::NextBezPoint(bool* isFirst, TBezierPoint* point) {
  if (current != pointEnd) {
    *point = Record(current);
    if (isFirst) *isFirst = current == 0;
    current += step;
    return;
  }
  if (!cyclic) throw ENoSuchElement();
  *point = Record(pointWrap);
  if (isFirst) *isFirst = false;
  // The wrap point has been delivered: go on with the one after it.
  current = pointWrap + step;
}

bool CContourEnumeration::HasMoreBezSegments() {
  return cyclic || current != segEnd || closingPending;
}

void CContourEnumeration::NextBezSegment(bool* isFirst, TBezierPoint segment[2]) {
  if (current != segEnd) {
    segment[0] = Record(current);
    segment[1] = Record(current == lastIndex ? 0 : current + 1);
    if (isFirst) *isFirst = current == 0;
    current += step;
    return;
  }
  if (!closingPending) throw ENoSuchElement();
  segment[0] = Record(closingStart);
  segment[1] = Record(0);
  if (isFirst) *isFirst = false;
  if (cyclic)
    current = segWrap;
  else
    closingPending = false;
}

// --- CContourDbEnumeration ---

CContourDbEnumeration::CContourDbEnumeration(const CContour& contour) : nodes(CopyNodes(contour)) {
  const int32_t n = static_cast<int32_t>(nodes.size());
  lastIndex = pointBound = segBound = n - 1;
  closingPending = closed = contour.IsClosed();
  if (n <= 1) {
    pointBound = segBound = 0;
    closingPending = closed = false;
    singleNodePending = n == 1;
    finalPointPending = false;
  }
}

CContourDbEnumeration::~CContourDbEnumeration() = default;

const CBazInfoList* CContourDbEnumeration::Node(int32_t index) const {
  return nodes.at(static_cast<size_t>(index)).get();
}

bool CContourDbEnumeration::OpenSegments() {
  while (!segSub || !segSub->HasMore()) {
    segSub = nullptr;
    if (segIndex != segBound) {
      segSub = NewNodeSegmentEnumeration(Node(segIndex), Node(segIndex + 1));
      ++segIndex;
    } else if (closingPending) {
      segSub = NewNodeSegmentEnumeration(Node(lastIndex), Node(0));
      closingPending = false;
    } else {
      return false;
    }
  }
  return true;
}

bool CContourDbEnumeration::OpenPoints() {
  while (!pointSub || !pointSub->HasMore()) {
    pointSub = nullptr;
    if (singleNodePending) {
      // A contour of one point: its samples, or its anchor.
      pointSub = NewNodeRealPointEnumeration(Node(pointIndex));
      singleNodePending = false;
    } else if (pointIndex < pointBound) {
      pointSub = NewNodePointEnumeration(Node(pointIndex), Node(pointIndex + 1));
      ++pointIndex;
    } else if (closingPending) {
      pointSub = NewNodePointEnumeration(Node(pointIndex), Node(0));
      closingPending = false;
    } else if (finalPointPending) {
      // The end point of the last segment: the first point again on a closed contour.
      pointSub = NewNodePointEnumeration(Node(closed ? 0 : pointBound), nullptr);
      finalPointPending = false;
    } else {
      return false;
    }
  }
  return true;
}

bool CContourDbEnumeration::HasMoreSegments() { return OpenSegments(); }

void CContourDbEnumeration::NextSegment(bool* isFirst, TPointAttributes segment[2]) {
  if (!OpenSegments()) throw ENoSuchElement();
  if (isFirst) {
    *isFirst = firstPending;
    firstPending = false;
  }
  segSub->Next(nullptr, segment);
  if (!segSub->HasMore()) segSub = nullptr;
}

bool CContourDbEnumeration::HasMorePoints() { return OpenPoints(); }

void CContourDbEnumeration::NextPoint(bool* isFirst, TPointAttributes* point) {
  if (!OpenPoints()) throw ENoSuchElement();
  if (isFirst) {
    *isFirst = firstPending;
    firstPending = false;
  }
  pointSub->Next(nullptr, point);
  if (!pointSub->HasMore()) pointSub = nullptr;
}

// --- CContourListEnum ---

CContourListEnum::CContourListEnum(const CContourList& list) : list(&list) {}

CContourListEnum::~CContourListEnum() = default;

template <typename Sub, typename Factory>
bool CContourListEnum::Open(P<Sub>& sub, Factory factory) {
  while (!sub || !sub->HasMore()) {
    sub = nullptr;
    const CContourList::ContourVector& contours = list->GetContours();
    if (nextContour >= contours.size()) return false;
    currentContour = contours[nextContour++];
    sub = factory(*currentContour);
  }
  return true;
}

template <typename Sub, typename Item>
void CContourListEnum::Deliver(P<Sub>& sub, bool* isFirst, Item* out) {
  sub->Next(isFirst, out);
  if (!sub->HasMore()) sub = nullptr;
}

namespace {

P<IBezPointEnumeration> BezPointsOf(const CContour& c) { return c.NewPointEnumeration(0, 0); }
P<IBezSegEnumeration> BezSegmentsOf(const CContour& c) { return c.NewBezSegEnumeration(0, 0); }
P<IDbPointEnumeration> PointsOf(const CContour& c) { return c.NewDbPointEnumeration(); }
P<IDbSegEnumeration> SegmentsOf(const CContour& c) { return c.NewDbSegEnumeration(); }

}  // namespace

bool CContourListEnum::HasMoreBezPoints() { return Open(bezPointSub, BezPointsOf); }

void CContourListEnum::NextBezPoint(bool* isFirst, TBezierPoint* point) {
  if (!Open(bezPointSub, BezPointsOf)) throw ENoSuchElement();
  Deliver(bezPointSub, isFirst, point);
}

bool CContourListEnum::HasMoreBezSegments() { return Open(bezSegSub, BezSegmentsOf); }

void CContourListEnum::NextBezSegment(bool* isFirst, TBezierPoint segment[2]) {
  if (!Open(bezSegSub, BezSegmentsOf)) throw ENoSuchElement();
  Deliver(bezSegSub, isFirst, segment);
}

bool CContourListEnum::HasMorePoints() { return Open(pointSub, PointsOf); }

void CContourListEnum::NextPoint(bool* isFirst, TPointAttributes* point) {
  if (!Open(pointSub, PointsOf)) throw ENoSuchElement();
  Deliver(pointSub, isFirst, point);
}

bool CContourListEnum::HasMoreSegments() { return Open(segSub, SegmentsOf); }

void CContourListEnum::NextSegment(bool* isFirst, TPointAttributes segment[2]) {
  if (!Open(segSub, SegmentsOf)) throw ENoSuchElement();
  Deliver(segSub, isFirst, segment);
}

// --- Factories ---

P<IBezPointEnumeration> CContour::NewPointEnumeration(int32_t start, uint32_t flags) const {
  if (start < 0 || (start != 0 && start >= GetPointCount())) throw EBadParam();
  return MakeObject<CContourEnumeration>(*this, start, flags);
}

P<IBezSegEnumeration> CContour::NewBezSegEnumeration(int32_t start, uint32_t flags) const {
  if (start < 0 || (start != 0 && (GetPointCount() < 2 || start >= GetSegmentCount())))
    throw EBadParam();
  return MakeObject<CContourEnumeration>(*this, start, flags);
}

P<IDbSegEnumeration> CContour::NewDbSegEnumeration() const {
  return MakeObject<CContourDbEnumeration>(*this);
}

P<IDbPointEnumeration> CContour::NewDbPointEnumeration() const {
  return MakeObject<CContourDbEnumeration>(*this);
}

P<IBezPointEnumeration> CContourList::NewPointEnumeration() const {
  if (GetContourCount() == 1) return GetContours().front()->NewPointEnumeration(0, 0);
  return MakeObject<CContourListEnum>(*this);
}

P<IBezSegEnumeration> CContourList::NewBezSegEnumeration() const {
  if (GetContourCount() == 1) return GetContours().front()->NewBezSegEnumeration(0, 0);
  return MakeObject<CContourListEnum>(*this);
}

P<IDbSegEnumeration> CContourList::NewDbSegEnumeration() const {
  if (GetContourCount() == 1) return GetContours().front()->NewDbSegEnumeration();
  return MakeObject<CContourListEnum>(*this);
}

P<IDbPointEnumeration> CContourList::NewDbPointEnumeration() const {
  if (GetContourCount() == 1) return GetContours().front()->NewDbPointEnumeration();
  return MakeObject<CContourListEnum>(*this);
}
