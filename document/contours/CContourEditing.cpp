// The structural edits of a contour: cutting segments and contours, replacing runs of points and
// turning a contour into the polygon of its flattened points. Each keeps the per-node stroke data
// (entries, samples, seeds) consistent with the new geometry.

#include <algorithm>
#include <cmath>

#include "base/EVekErr.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/contours/NodeEnumerations.h"

namespace {

double ClampParameter(double t) {
  if (std::isnan(t)) return 0.0;
  return std::clamp(t, 0.0, 1.0);
}

}  // namespace

int32_t CContour::SplitSegment(int32_t segment, double t) {
  const int32_t next = NormalizeIndex(segment, 1, true, false);
  // Checked access: a segment index without a segment is out of range here.
  CBazInfoList& start = NodeAt(segment);
  CBazInfoList& end = NodeAt(next);
  P<CBazInfoList> first;
  P<CBazInfoList> middle;
  P<CBazInfoList> last;
  SplitBazInfoSegment(&start, &end, ClampParameter(t), first, middle, last);
  points[static_cast<size_t>(segment)] = first;
  points[static_cast<size_t>(next)] = last;
  WithOutOfMem([&] { points.insert(points.begin() + segment + 1, middle); });
  return segment + 1;
}

void CContour::SplitContour(int32_t segment, double t, P<CContour>& first,
                            P<CContour>& second) const {
  P<CContour> clone = Clone();
  t = ClampParameter(t);
  // Checked access: a segment index without a segment is out of range.
  const int32_t next = clone->NormalizeIndex(segment, 1, true, false);
  clone->NodeAt(segment);
  clone->NodeAt(next);
  int32_t cut = segment;
  if (t == 1.0) cut = next;
  else if (t > 0.0) cut = clone->SplitSegment(segment, t);
  const int32_t size = clone->GetPointCount();
  first = nullptr;
  second = nullptr;
  if (closed) {
    P<CContour> ring = NewContour(size + 1, 0);
    for (int32_t i = cut; i < size; ++i) ring->points.push_back(CopyBazInfoList(&clone->NodeAt(i), nullptr));
    for (int32_t i = 0; i <= cut; ++i) ring->points.push_back(CopyBazInfoList(&clone->NodeAt(i), nullptr));
    second = ring;
    return;
  }
  P<CContour> head = NewContour(cut + 1, 0);
  for (int32_t i = 0; i <= cut; ++i) head->points.push_back(CopyBazInfoList(&clone->NodeAt(i), nullptr));
  P<CContour> tail = NewContour(size - cut, 0);
  for (int32_t i = cut; i < size; ++i) tail->points.push_back(CopyBazInfoList(&clone->NodeAt(i), nullptr));
  first = head;
  second = tail;
}

void CContour::ReplacePoints(int32_t index, int32_t count, const CContour* other,
                             int32_t otherIndex, int32_t otherCount,
                             IContourDirtyRectCalculator* calculator, FloatRect* rect) {
  if (other == nullptr) throw EBadParam();
  const int32_t start = NormalizeIndex(index, 0, true, false);
  int32_t source = other->NormalizeIndex(otherIndex, 0, true, false);
  if (start < 0 || source < 0) throw EBadParam();
  const int32_t size = GetPointCount();
  count = std::clamp(count, 0, size);
  // An open contour has nothing past its end to replace.
  if (!closed) count = std::min(count, size - start);
  otherCount = std::clamp(otherCount, 0, other->GetPointCount());

  // The neighbours of the replaced run keep their segments' shape: the run's outer handles (and
  // the stroke data of the segment leaving it) pass to the new end points. A whole-contour
  // replacement has no neighbours.
  const bool keepEnds = count > 0 && count < size;
  P<CBazInfoList> firstReplaced;
  P<CBazInfoList> lastReplaced;
  if (keepEnds) {
    firstReplaced = points[static_cast<size_t>(start)];
    lastReplaced = points[static_cast<size_t>(NormalizeIndex(start, count - 1, true, false))];
  }

  // Copies are made first, so that replacing points of this contour by its own points reads
  // every source before anything moves.
  NodeVector copies;
  WithOutOfMem([&] { copies.reserve(static_cast<size_t>(otherCount)); });
  for (int32_t k = 0; k < otherCount; ++k) {
    copies.push_back(CopyBazInfoList(&other->NodeAt(source), nullptr));
    source = other->NormalizeIndex(source, 1, true, false);
    if (source < 0) source = 0;
  }
  for (int32_t k = 0; k < otherCount; ++k) {
    CBazInfoList& copy = *copies[static_cast<size_t>(k)];
    if (keepEnds && k == 0) copy.TakePredControlFrom(*firstReplaced);
    if (keepEnds && k == otherCount - 1) copy.TakeOutgoingFrom(*lastReplaced);
  }
  WithOutOfMem([&] {
    points.insert(points.begin() + start, copies.begin(), copies.end());
  });

  Report(calculator, start, otherCount + count, rect);
  DiscardNodeSamples(NormalizeIndex(start, -1, true, false));

  if (count == 0) return;
  int32_t erase = NormalizeIndex(start, otherCount, true, false);
  if (erase < 0) throw EInternalError();
  for (int32_t k = 0; k < count; ++k) {
    if (erase >= GetPointCount()) erase = 0;
    points.erase(points.begin() + erase);
  }
}

bool CContour::IsDegenerate() const {
  const int32_t size = GetPointCount();
  if (size < 2) return true;
  if (size > 2) return false;
  const TBezierPoint& a = points[0]->GetPoint();
  const TBezierPoint& b = points[1]->GetPoint();
  auto retracted = [](const TBezierPoint& p) { return p.pred == p.anchor && p.succ == p.anchor; };
  return retracted(a) && retracted(b) && a.anchor == b.anchor;
}

bool CContour::AreAllPointsPlain() const {
  return std::all_of(points.begin(), points.end(),
                     [](const P<CBazInfoList>& node) { return IsBazInfoPlain(node.get()); });
}

void CContour::ConvertToPolygon(bool mark, int32_t* a, int32_t* b) {
  if (AreAllPointsPlain()) return;
  NodeVector polygon;
  bool aDone = a == nullptr;
  bool bDone = b == nullptr;
  int32_t onNodeSeen = 0;
  P<IDbPointEnumeration> walk = NewDbPointEnumeration();
  while (walk->HasMore()) {
    TPointAttributes flat;
    walk->Next(nullptr, &flat);
    TBezierPoint record;
    InitBezierPointXY(record, flat.x, flat.y);
    const TPointDynamicInfo entry{flat.velocity, flat.duration, flat.pressure};
    P<CBazInfoList> node = NewBazInfoList(&record, &entry, flat.randSeed);
    const int32_t newIndex = static_cast<int32_t>(polygon.size());
    const bool onNode = (flat.flags & kPointAttributesOnNode) != 0;
    if (onNode) {
      if (!aDone && *a == onNodeSeen) {
        *a = newIndex;
        aDone = true;
      }
      if (!bDone && *b == onNodeSeen) {
        *b = newIndex;
        bDone = true;
      }
      ++onNodeSeen;
    }
    if (mark) {
      if (onNode) node->MarkNode();
      else node->UnmarkNode();
    }
    WithOutOfMem([&] { polygon.push_back(node); });
  }
  points.swap(polygon);
}
