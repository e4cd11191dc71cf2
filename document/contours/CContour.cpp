#include "document/contours/CContour.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/BezierSegment.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/contours/NodeEnumerations.h"
#include "base/geometry/PlaneGeometry.h"

namespace {

// Control points are allowed to run away (a handle dragged far off); beyond this they are not
// trusted for bounds.
constexpr float kRunawayCoordinate = 9999.0f;

float Guarded(float value, float fallback) {
  if (std::fabs(value) < kRunawayCoordinate) return value;
  if (std::fabs(fallback) < kRunawayCoordinate) return fallback;
  return 0.0f;
}

FloatPoint Guarded(const FloatPoint& p, const FloatPoint& fallback) {
  return {Guarded(p.x, fallback.x), Guarded(p.y, fallback.y)};
}

}  // namespace

IContourDirtyRectCalculator* GetContourDirtyRectIgnorer() {
  static CContourDirtyRectIgnorer ignorer;
  return &ignorer;
}

void AddPointToDirtyRect(FloatRect& rect, const FloatPoint& point) {
  ExtendRectAroundPoint(rect, point, 0.0);
}

P<CContour> NewContour(int32_t capacity, int32_t count) {
  P<CContour> contour = MakeObject<CContour>();
  WithOutOfMem([&] {
    contour->GetNodes().reserve(static_cast<size_t>(std::max({capacity, count, 0})));
  });
  if (count > 0) contour->InsertPoints(0, count, nullptr, nullptr, GetContourDirtyRectIgnorer(),
                                       nullptr, 0, nullptr);
  return contour;
}

CContour::~CContour() = default;

CBazInfoList& CContour::NodeAt(int32_t index) const {
  const P<CBazInfoList>& node = points.at(static_cast<size_t>(index < 0 ? points.size() : index));
  if (!node) throw EInternalError();
  return *node;
}

void CContour::Report(IContourDirtyRectCalculator* calculator, int32_t first, int32_t count,
                      FloatRect* rect) {
  (calculator ? calculator : this)->AddDirtyRect(this, first, count, rect);
}

void CContour::AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) {
  if (rect == nullptr || contour == nullptr || count <= 0) return;
  const int64_t size = contour->GetPointCount();
  const int64_t end = std::min(static_cast<int64_t>(first) + count, size);
  for (int64_t i = std::max<int64_t>(first, 0); i < end; ++i) {
    const TBezierPoint& point = contour->points[static_cast<size_t>(i)]->GetPoint();
    AddPointToDirtyRect(*rect, point.pred);
    AddPointToDirtyRect(*rect, point.anchor);
    AddPointToDirtyRect(*rect, point.succ);
  }
}

int32_t CContour::GetSegmentCount() const {
  const int32_t count = GetPointCount();
  if (count < 2) return 0;
  return closed ? count : count - 1;
}

namespace {

int32_t Normalize(int32_t index, int32_t delta, int32_t count, bool closed, bool wrap,
                  bool clamp) {
  const int64_t result = static_cast<int64_t>(index) + delta;
  if (result >= 0 && result < count) return static_cast<int32_t>(result);
  if (closed && wrap) {
    if (count == 0) return 0;
    const int64_t r = result % count;
    return static_cast<int32_t>(r < 0 ? r + count : r);
  }
  if (!clamp) return -1;
  if (count == 0 || result < 0) return 0;
  return count - 1;
}

}  // namespace

int32_t CContour::NormalizeIndex(int32_t index, int32_t delta, bool wrap, bool clamp) const {
  return Normalize(index, delta, GetPointCount(), closed, wrap, clamp);
}

int32_t CContour::NormalizeSegmentIndex(int32_t index, int32_t delta, bool wrap, bool clamp) const {
  return Normalize(index, delta, GetSegmentCount(), closed, wrap, clamp);
}

P<CBazInfoList> CContour::GetNode(int32_t index) const { return P<CBazInfoList>(&NodeAt(index)); }

TBezierPoint* CContour::GetPointPtr(int32_t index) {
  if (index < 0 || index >= GetPointCount()) return nullptr;
  return &points[static_cast<size_t>(index)]->GetPoint();
}

void CContour::GetPoints(int32_t first, int32_t count, TBezierPoint* out) const {
  for (int32_t i = 0; i < count; ++i) out[i] = NodeAt(first + i).GetPoint();
}

void CContour::SetPoints(int32_t first, int32_t count, const TBezierPoint* records,
                         IContourDirtyRectCalculator* calculator, FloatRect* rect) {
  if (first < 0) throw EBadParam();
  Report(calculator, first, count, rect);
  if (static_cast<int64_t>(first) + count > GetPointCount()) throw EBadParam();
  DiscardNodeSamples(NormalizeIndex(first, -1, true, false));
  for (int32_t i = 0; i < count; ++i)
    points[static_cast<size_t>(first + i)]->SetPointAndClearRealPoints(records[i]);
  Report(calculator, first, count, rect);
}

void CContour::SetPoint(int32_t index, const TBezierPoint& record, int32_t dynamicsCount,
                        const TPointDynamicInfo* dynamics, uint16_t seed,
                        const CContour* sampleContour) {
  CBazInfoList& node = NodeAt(index);
  node.SetDynamicInfo(dynamicsCount, dynamics);  // checks the count before anything changes
  node.SetPointAndClearRealPoints(record);
  node.SetRandomSeed(seed);
  if (sampleContour) SetNodeSamplesFrom(index, sampleContour);
}

void CContour::InsertPoints(int32_t index, int32_t count, const TBezierPoint* records,
                            const TPointDynamicInfo* dynamicInfo,
                            IContourDirtyRectCalculator* calculator, FloatRect* rect,
                            uint16_t seed, const int32_t* seedSource) {
  if (count < 0) throw EBadParam();
  InsertNodes(index, count, records, dynamicInfo, calculator, rect, seed, seedSource, true);
}

void CContour::InsertNodes(int32_t index, int32_t count, const TBezierPoint* records,
                           const TPointDynamicInfo* dynamicInfo,
                           IContourDirtyRectCalculator* calculator, FloatRect* rect,
                           uint16_t seed, const int32_t* seedSource, bool dropSamples) {
  const int32_t before = GetPointCount();
  const int32_t position = std::clamp(index, 0, before);
  if (dropSamples) DiscardNodeSamples(NormalizeIndex(position, -1, true, false));

  // Made from the last record to the first, each going in at the position, so that they end in
  // the caller's order; i counts them in the order they are made. The seed arithmetic is 16-bit:
  // unsigned 32-bit wrapping keeps the low 16 bits exact.
  NodeVector made;
  WithOutOfMem([&] { made.resize(static_cast<size_t>(count)); });
  for (int32_t i = 0; i < count; ++i) {
    const int32_t k = count - 1 - i;
    uint16_t nodeSeed = seed;
    if (seedSource) {
      const uint32_t value = (static_cast<uint32_t>(count) + static_cast<uint32_t>(before)) * 256u +
                             static_cast<uint32_t>(*seedSource) * 16u +
                             static_cast<uint32_t>(position) + static_cast<uint32_t>(i);
      nodeSeed = static_cast<uint16_t>(value);
    }
    made[static_cast<size_t>(k)] = NewBazInfoList(records ? &records[k] : nullptr, dynamicInfo, nodeSeed);
  }
  WithOutOfMem([&] { points.insert(points.begin() + position, made.begin(), made.end()); });
  Report(calculator, position, count, rect);
}

void CContour::RemovePoints(int32_t index, int32_t count, bool merge,
                            IContourDirtyRectCalculator* calculator, FloatRect* rect) {
  int32_t start = NormalizeIndex(index, 0, true, false);
  if (start < 0) throw EBadParam();
  Report(calculator, start, count, rect);

  const int32_t previous = NormalizeIndex(start, -1, true, false);
  if (merge && previous >= 0) {
    // Fold the dynamics of the removed stretch into the point before it, each segment weighted
    // by its length.
    CBazInfoList& keeper = NodeAt(previous);
    double length = keeper.GetSegmentLength(NodeAt(start));
    int32_t current = start;
    for (int32_t k = 0; k < count && current != previous; ++k) {
      const int32_t next = NormalizeIndex(current, 1, true, false);
      if (next < 0) break;
      const CBazInfoList& removed = NodeAt(current);
      const CBazInfoList& after = NodeAt(next);
      const double h = removed.GetSegmentLength(after);
      const double total = length + h;
      keeper.MergeDynamicInfo(removed, after, total > 0.0 ? length / total : 1.0);
      length = total;
      current = next;
    }
  }

  DiscardNodeSamples(previous);
  for (int32_t k = 0; k < count; ++k) {
    if (start < 0 || points.empty()) throw EBadParam();
    points.erase(points.begin() + start);
    start = NormalizeIndex(start, 0, true, false);
  }
}

void CContour::SetClosed(bool close, bool merge) {
  if (close && merge && GetPointCount() >= 2) {
    const TBezierPoint& first = points.front()->GetPoint();
    const TBezierPoint& last = points.back()->GetPoint();
    if (last.anchor == first.anchor) {
      if (last.pred == first.pred) {
        points.pop_back();
      } else if (first.pred == first.anchor) {
        TBezierPoint record = first;
        record.pred = last.pred;
        SetPoints(0, 1, &record, GetContourDirtyRectIgnorer(), nullptr);
        points.pop_back();
      }
    }
  }
  closed = close;
}

void CContour::GiveLastPointDynamics(const TPointDynamicInfo* dynamics, int32_t dynamicsCount) {
  if (dynamics && dynamicsCount > 1) points.back()->SetDynamicInfo(dynamicsCount - 1, dynamics);
}

void CContour::MoveTo(const FloatPoint& point) {
  MoveTo(point, nullptr, 0, GetContourDirtyRectIgnorer(), nullptr, 0, nullptr);
}
void CContour::LineTo(const FloatPoint& point) {
  LineTo(point, nullptr, 0, GetContourDirtyRectIgnorer(), nullptr, 0, nullptr);
}
void CContour::CurveTo(const FloatPoint& control1, const FloatPoint& control2,
                       const FloatPoint& end) {
  CurveTo(control1, control2, end, nullptr, 0, GetContourDirtyRectIgnorer(), nullptr, 0, nullptr);
}
void CContour::ClosePath() {
  ClosePath(nullptr, 0, GetContourDirtyRectIgnorer(), nullptr, 0, nullptr);
}

void CContour::MoveTo(const FloatPoint& point, const TPointDynamicInfo* dynamics,
                      int32_t dynamicsCount, IContourDirtyRectCalculator* calculator,
                      FloatRect* rect, uint16_t seed, const int32_t* seedSource) {
  TBezierPoint record;
  SetBezierPointPosition(record, point);
  const TPointDynamicInfo* entry = dynamics && dynamicsCount > 0 ? &dynamics[0] : nullptr;
  InsertNodes(kContourEnd, 1, &record, entry, calculator, rect, seed, seedSource, false);
}

void CContour::LineTo(const FloatPoint& point, const TPointDynamicInfo* dynamics,
                      int32_t dynamicsCount, IContourDirtyRectCalculator* calculator,
                      FloatRect* rect, uint16_t seed, const int32_t* seedSource) {
  if (!points.empty()) {
    TBezierPoint& last = points.back()->GetPoint();
    if (last.anchor == point && last.succ == point) return;
    last.succ = last.anchor;
    UpdateSmoothFlag(last);
    GiveLastPointDynamics(dynamics, dynamicsCount);
  }
  TBezierPoint record;
  SetBezierPointPosition(record, point);
  const TPointDynamicInfo* entry =
      dynamics && dynamicsCount > 0 ? &dynamics[dynamicsCount - 1] : nullptr;
  InsertNodes(kContourEnd, 1, &record, entry, calculator, rect, seed, seedSource, false);
}

void CContour::CurveTo(const FloatPoint& control1, const FloatPoint& control2,
                       const FloatPoint& end, const TPointDynamicInfo* dynamics,
                       int32_t dynamicsCount, IContourDirtyRectCalculator* calculator,
                       FloatRect* rect, uint16_t seed, const int32_t* seedSource) {
  if (!points.empty()) {
    TBezierPoint& last = points.back()->GetPoint();
    // Controls on the chord (within 0.1 percent of its length) draw a line.
    if (IsPointNearLine(last.anchor, end, control1, 0.1) &&
        IsPointNearLine(last.anchor, end, control2, 0.1)) {
      LineTo(end, dynamics, dynamicsCount, calculator, rect, seed, seedSource);
      return;
    }
    last.succ = control1;
    UpdateSmoothFlag(last);
    GiveLastPointDynamics(dynamics, dynamicsCount);
  }
  TBezierPoint record;
  record.pred = control2;
  record.anchor = end;
  record.succ = end;
  UpdateSmoothFlag(record);
  const TPointDynamicInfo* entry =
      dynamics && dynamicsCount > 0 ? &dynamics[dynamicsCount - 1] : nullptr;
  InsertNodes(kContourEnd, 1, &record, entry, calculator, rect, seed, seedSource, false);
}

void CContour::ClosePath(const TPointDynamicInfo* dynamics, int32_t dynamicsCount,
                         IContourDirtyRectCalculator* calculator, FloatRect* rect, uint16_t seed,
                         const int32_t* seedSource) {
  if (closed || points.empty()) return;
  const FloatPoint start = points.front()->GetPoint().anchor;
  LineTo(start, dynamics, dynamicsCount, calculator, rect, seed, seedSource);
  SetClosed(true, true);
}

void CContour::ClearPointScratch() {
  for (const P<CBazInfoList>& node : points) {
    TBezierPoint& record = node->GetPoint();
    record.snapOffsetX = record.snapOffsetY = 0.0f;
    record.snapLockX = record.snapLockY = 0;
    record.reserved[0] = record.reserved[1] = 0;
  }
}

int32_t CContour::SelectPointsInRect(const FloatRect& rect, bool toggle) {
  if (rect.IsEmpty()) return 0;
  int32_t hits = 0;
  for (const P<CBazInfoList>& node : points) {
    TBezierPoint& record = node->GetPoint();
    const FloatPoint& a = record.anchor;
    if (a.x < rect.left || a.x > rect.right || a.y < rect.top || a.y > rect.bottom) continue;
    ++hits;
    if (toggle && (record.flags & kPointSelected))
      record.flags &= ~kPointSelected;
    else
      record.flags |= kPointSelected;
  }
  return hits;
}

void CContour::SetPointsSelected(int32_t first, int32_t count, bool selected) {
  if (points.empty()) return;
  int32_t index = NormalizeIndex(first, 0, true, false);
  if (index < 0) index = 0;
  // Walking more than once round a closed contour would change nothing more.
  count = std::min(count, GetPointCount());
  for (int32_t k = 0; k < count && index >= 0; ++k) {
    if (selected)
      points[static_cast<size_t>(index)]->Select();
    else
      points[static_cast<size_t>(index)]->Deselect();
    index = NormalizeIndex(index, 1, true, false);
  }
}

bool CContour::GetSelectedEnd(int32_t& selectedEnd, int32_t& otherEnd) const {
  if (closed || points.empty()) return false;
  const int32_t last = GetPointCount() - 1;
  if (points.front()->GetPoint().flags & kPointSelected) {
    selectedEnd = 0;
    otherEnd = last;
    return true;
  }
  if (points.back()->GetPoint().flags & kPointSelected) {
    selectedEnd = last;
    otherEnd = 0;
    return true;
  }
  return false;
}

int32_t CContour::GetPointDynamicInfo(int32_t index, TPointDynamicInfo out[kMaxDynamicInfoCount],
                                      uint16_t* seed) const {
  const CBazInfoList& node = NodeAt(index);
  if (seed) *seed = node.GetRandomSeed();
  return node.GetDynamicInfo(out);
}

void CContour::SetPointDynamicInfo(int32_t index, int32_t count, const TPointDynamicInfo* entries,
                                   const uint16_t* seed, IContourDirtyRectCalculator* calculator,
                                   FloatRect* rect) {
  CBazInfoList& node = NodeAt(index);
  node.SetDynamicInfo(count, entries);
  if (seed) node.SetRandomSeed(*seed);
  DiscardNodeSamples(NormalizeIndex(index, -1, true, false));
  Report(calculator, index, 1, rect);
}

bool CContour::GetCommonDynamicInfo(TPointDynamicInfo& out) const {
  if (points.empty()) return true;
  TPointDynamicInfo common;
  if (!points.front()->GetUniformDynamicInfo(common)) return false;
  for (const P<CBazInfoList>& node : points) {
    TPointDynamicInfo entry;
    if (!node->GetUniformDynamicInfo(entry) || !(entry == common)) return false;
  }
  out = common;
  return true;
}

void CContour::SetAllDynamicInfo(const TPointDynamicInfo& entry) {
  for (const P<CBazInfoList>& node : points) node->SetUniformDynamicInfo(entry);
}

int32_t CContour::DiscardNodeSamples(int32_t index) {
  if (index < 0 || index >= GetPointCount()) return 0;
  CBazInfoList& node = *points[static_cast<size_t>(index)];
  const int32_t dropped = node.GetRealPointCount();
  node.ClearRealPoints();
  return dropped;
}

void CContour::DiscardAllNodeSamples() {
  for (const P<CBazInfoList>& node : points) node->ClearRealPoints();
}

void CContour::SetNodeSamplesFrom(int32_t index, const CContour* sampleContour) {
  if (index < 0 || index >= GetPointCount()) throw EBadParam();
  CBazInfoList& node = *points[static_cast<size_t>(index)];
  if (sampleContour == nullptr) {
    node.ClearRealPoints();
    return;
  }
  const int32_t count = sampleContour->GetPointCount();
  if (count > kMaxRealPointCount) throw EBadParam();
  std::vector<TPointAttributes> samples;
  WithOutOfMem([&] { samples.resize(static_cast<size_t>(count)); });
  for (int32_t i = 0; i < count; ++i) {
    const CBazInfoList& source = *sampleContour->points[static_cast<size_t>(i)];
    SetPointAttributesFromDynamicInfo(samples[static_cast<size_t>(i)], source.GetPoint().anchor,
                                      source.GetFirstDynamicInfo(), source.GetRandomSeed());
  }
  node.SetRealPoints(count, samples.data());
}

P<IDbPointEnumeration> CContour::NewNodeSampleEnumeration(int32_t index) const {
  if (index < 0 || index >= GetPointCount()) throw EBadParam();
  const CBazInfoList& node = *points[static_cast<size_t>(index)];
  if (node.GetRealPointCount() == 0) return nullptr;
  return NewNodeRealPointEnumeration(&node);
}

P<CContour> CContour::CopyRange(const CKpMatrix* matrix, int32_t first, int32_t count,
                                const INineSliceNodeMapper* nineSlice) const {
  const int32_t size = GetPointCount();
  int32_t index = NormalizeIndex(first, 0, true, false);
  if (index < 0 && size > 0) throw EBadParam();
  const int32_t n = std::clamp(count, 0, size);

  P<CContour> copy = NewContour(n, 0);
  for (int32_t k = 0; k < n && index >= 0; ++k) {
    const CBazInfoList& node = *points[static_cast<size_t>(index)];
    P<CBazInfoList> mapped;
    if (nineSlice) {
      mapped = nineSlice->MapNodeThroughNineSlice(node);
      // A node that does not move may come back as itself; the copy must own its nodes.
      if (!mapped || mapped.get() == &node) mapped = node.Duplicate();
    } else {
      mapped = node.Clone(matrix);
    }
    WithOutOfMem([&] { copy->points.push_back(std::move(mapped)); });
    index = NormalizeIndex(index, 1, true, false);
  }
  copy->closed = closed && copy->GetPointCount() == size;
  return copy;
}

void CContour::AppendPointsFrom(const CContour* other) {
  if (other == nullptr) throw EInternalError();
  NodeVector copies;
  WithOutOfMem([&] { copies.reserve(other->points.size()); });
  for (const P<CBazInfoList>& node : other->points) copies.push_back(node->Duplicate());
  WithOutOfMem([&] { points.insert(points.end(), copies.begin(), copies.end()); });
}

void CContour::AssignPointsFrom(const CContour* other) {
  if (other == nullptr) throw EInternalError();
  NodeVector copies;
  WithOutOfMem([&] { copies.reserve(other->points.size()); });
  for (const P<CBazInfoList>& node : other->points) copies.push_back(node->Duplicate());
  points.swap(copies);
}

P<CContour> CContour::NewReversed() const {
  const int32_t n = GetPointCount();
  P<CContour> reversed = NewContour(n, 0);
  reversed->closed = closed;
  for (int32_t i = n - 1; i >= 0; --i)
    reversed->points.push_back(points[static_cast<size_t>(i)]->DuplicateReversed());

  // A point's stroke data describes the segment that starts at it; reversed, that segment starts
  // at the point before. Each point takes the data its successor had right after the copy.
  struct StrokeData {
    int32_t count;
    TPointDynamicInfo entries[kMaxDynamicInfoCount];
    std::vector<TPointAttributes> samples;
  };
  std::vector<StrokeData> data(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const CBazInfoList& node = *reversed->points[static_cast<size_t>(k)];
    data[static_cast<size_t>(k)].count = node.GetDynamicInfo(data[static_cast<size_t>(k)].entries);
    data[static_cast<size_t>(k)].samples = node.GetRealPoints();
  }
  for (int32_t k = 0; k < n; ++k) {
    int32_t from = k + 1;
    if (from == n) {
      if (!closed) break;  // the last point of an open contour keeps its own
      from = 0;
    }
    const StrokeData& source = data[static_cast<size_t>(from)];
    CBazInfoList& node = *reversed->points[static_cast<size_t>(k)];
    node.SetDynamicInfo(source.count, source.entries);
    node.SetRealPoints(static_cast<int32_t>(source.samples.size()), source.samples.data());
  }
  return reversed;
}

void CContour::JoinContours(CContour* other) {
  if (other == nullptr || points.empty() || other->points.empty()) return;
  IContourDirtyRectCalculator* ignorer = GetContourDirtyRectIgnorer();
  const int32_t lastIndex = GetPointCount() - 1;
  TBezierPoint last = points.back()->GetPoint();
  TBezierPoint first = other->points.front()->GetPoint();

  const double dx = std::fabs(static_cast<double>(first.anchor.x) - last.anchor.x);
  const double dy = std::fabs(static_cast<double>(first.anchor.y) - last.anchor.y);
  if (dx >= 2.0 || dy >= 2.0) {
    SetPoints(lastIndex, 1, &last, ignorer, nullptr);
    other->SetPoints(0, 1, &first, ignorer, nullptr);
    return;
  }
  if (other == this) {
    if (lastIndex == 0) return;  // a single point has nothing to join onto
    RemovePoints(lastIndex, 1, false, ignorer, nullptr);
    first.pred = last.pred;
    SetPoints(0, 1, &first, ignorer, nullptr);
    return;
  }
  // The joined point carries on along the other contour's first segment: it takes that
  // segment's handle and its stroke dynamics.
  const P<CBazInfoList> firstNode = other->points.front();
  other->RemovePoints(0, 1, false, ignorer, nullptr);
  last.succ = first.succ;
  SetPoints(lastIndex, 1, &last, ignorer, nullptr);
  points.back()->TakeOutgoingFrom(*firstNode);
}

bool CContour::OffsetPoints(int32_t first, int32_t count, uint32_t parts, bool selectedOnly,
                            double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) return false;
  const int32_t size = GetPointCount();
  int32_t index = NormalizeIndex(first, 0, true, false);
  bool wholeContour = false;
  if (index <= 0) {
    index = 0;
    wholeContour = count == size && parts == 7 && !selectedOnly;
  }
  // Each point moves at most once, however large the count.
  count = std::min(count, size);
  bool moved = false;
  for (int32_t k = 0; k < count && index >= 0; ++k) {
    CBazInfoList& node = *points[static_cast<size_t>(index)];
    if (!selectedOnly || (node.GetPoint().flags & kPointSelected)) {
      node.Offset(dx, dy, parts);
      moved = true;
      if (!wholeContour) {
        DiscardNodeSamples(NormalizeIndex(index, -1, true, false));
        DiscardNodeSamples(index);
      }
    }
    index = NormalizeIndex(index, 1, true, false);
  }
  return moved;
}

void CContour::GetBounds(const CKpMatrix* matrix, FloatRect& rect) const {
  rect = FloatRect::EmptyBounds();
  const int32_t size = GetPointCount();
  if (size == 0) return;
  if (size == 1) {
    FloatPoint p = points.front()->GetPoint().anchor;
    if (matrix) matrix->TransformPoint(p, p);
    rect = FloatRect{p.x, p.y, p.x, p.y};
    return;
  }
  const int32_t segments = GetSegmentCount();
  for (int32_t i = 0; i < segments; ++i) {
    const TBezierPoint& s = points[static_cast<size_t>(i)]->GetPoint();
    const TBezierPoint& e = points[static_cast<size_t>((i + 1) % size)]->GetPoint();
    BezierSegment segment{Guarded(s.anchor, e.anchor), Guarded(s.succ, e.succ),
                          Guarded(e.pred, s.pred), Guarded(e.anchor, s.anchor)};
    TransformBezierSegment(segment, matrix);
    FloatRect bounds;
    GetBezierSegmentBounds(segment, bounds);
    // An empty segment box leaves the rectangle as it is, even an empty one.
    rect = UnionFloatRects(bounds, rect);
  }
}

void CContour::GetControlBounds(FloatRect& rect) const {
  rect = FloatRect::EmptyBounds();
  for (const P<CBazInfoList>& node : points) {
    const TBezierPoint& p = node->GetPoint();
    AddPointToDirtyRect(rect, p.pred);
    AddPointToDirtyRect(rect, p.anchor);
    AddPointToDirtyRect(rect, p.succ);
  }
}
