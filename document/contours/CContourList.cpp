#include "document/contours/CContourList.h"

#include <algorithm>
#include <new>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/contours/CContour.h"
#include "document/contours/NineSliceContourScaling.h"
#include "document/images/CDbMask.h"
#include "platform/AppTick.h"

namespace {

bool HasNoLinearPart(const CKpMatrix& m) {
  return m.m00 == 0.0 && m.m01 == 0.0 && m.m10 == 0.0 && m.m11 == 0.0;
}

}  // namespace

P<CContourList> NewContourList(const int32_t* seed) {
  P<CContourList> list = MakeObject<CContourList>();
  if (seed) list->SetRandSeed(*seed);
  return list;
}

CContourList::CContourList() : randSeed(static_cast<int32_t>(static_cast<UInt32>(gMillisecondCount))) {}

CContourList::~CContourList() = default;

void CContourList::MoveTo(const FloatPoint& point) {
  P<CContour> contour = NewContour(0, 0);
  WithOutOfMem([&] { contours.push_back(contour); });
  // A copy: building never changes the list's own seed.
  const int32_t seedSource = randSeed;
  contour->MoveTo(point, nullptr, 0, this, nullptr, 0, &seedSource);
}

void CContourList::LineTo(const FloatPoint& point) {
  if (contours.empty()) return;
  const int32_t seedSource = randSeed;
  contours.back()->LineTo(point, nullptr, 0, this, nullptr, 0, &seedSource);
}

void CContourList::CurveTo(const FloatPoint& control1, const FloatPoint& control2,
                           const FloatPoint& end) {
  if (contours.empty()) return;
  const int32_t seedSource = randSeed;
  contours.back()->CurveTo(control1, control2, end, nullptr, 0, this, nullptr, 0, &seedSource);
}

void CContourList::ClosePath() {
  if (contours.empty()) return;
  const int32_t seedSource = randSeed;
  contours.back()->ClosePath(nullptr, 0, this, nullptr, 0, &seedSource);
}

int32_t CContourList::GetPointCount() const {
  int32_t count = 0;
  for (const P<CContour>& contour : contours) count += contour->GetPointCount();
  return count;
}

void CContourList::AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) {
  if (contour) contour->CContour::AddDirtyRect(contour, first, count, rect);
}

P<CContourList> CContourList::NewEmpty() const { return NewContourList(nullptr); }

P<CContourList> CContourList::Clone(bool withoutContours) const {
  P<CContourList> copy = NewEmpty();
  copy->CopyFrom(this, withoutContours);
  return copy;
}

CContourList::ContourVector CContourList::PlainCopies(const CContourList& source,
                                                      const CKpMatrix* matrix) {
  ContourVector copies;
  WithOutOfMem([&] { copies.reserve(source.contours.size()); });
  for (const P<CContour>& contour : source.contours)
    copies.push_back(contour->CopyRange(matrix, 0, contour->GetPointCount(), nullptr));
  return copies;
}

void CContourList::CopyFrom(const CContourList* other, bool withoutContours) {
  // Copies are made before the old contours go, so a list can copy itself.
  ContourVector copies;
  if (other && !withoutContours) copies = PlainCopies(*other, nullptr);
  contours.swap(copies);
  if (other) {
    randSeed = other->randSeed;
    evenOddFill = other->evenOddFill;
    plwFlag = other->plwFlag;
  }
}

void CContourList::TransformFrom(const CContourList* source, const CKpMatrix* matrix,
                                 int32_t /*word*/, CNineSliceGuideHandle* nineSlice) {
  if (source == nullptr) throw EBadParam();
  // The 9-slice attempt fills this list while it reads the source: from itself it reads a copy.
  P<CContourList> snapshot;
  if (source == this) {
    snapshot = NewContourList(&randSeed);
    snapshot->CopyFrom(this, false);
    snapshot->maskCache = maskCache;
    snapshot->maskCacheKey = maskCacheKey;
    source = snapshot.get();
  }

  contours.clear();
  if (matrix == nullptr || nineSlice == nullptr || matrix->HasRotation()) {
    contours = PlainCopies(*source, matrix);
    // The source's coverage mask is only right for the copy when the geometry did not move.
    maskCache = matrix == nullptr || matrix->IsIdentity() ? source->maskCache : nullptr;
    maskCacheKey = source->maskCacheKey;
    plwFlag = source->plwFlag;
    return;
  }

  try {
    WithOutOfMem([&] { contours.reserve(source->contours.size()); });
    if (HasNoLinearPart(*matrix)) throw ENineSliceFallback("resort to normal scaling");
    ScaleContoursThroughNineSlice(*this, *source, *matrix, nineSlice);
  } catch (...) {
    // Whatever the failed attempt appended goes; the contours are scaled plainly.
    contours.clear();
    contours = PlainCopies(*source, matrix);
  }
  // A mask made for the list's former geometry would be drawn for the new one.
  maskCache = nullptr;
}

void CContourList::CopyReversedFrom(const CContourList* other) {
  ContourVector reversed;
  if (other) {
    WithOutOfMem([&] { reversed.reserve(other->contours.size()); });
    for (const P<CContour>& contour : other->contours) reversed.push_back(contour->NewReversed());
  }
  contours.swap(reversed);
  if (other) {
    randSeed = other->randSeed;
    evenOddFill = other->evenOddFill;
    plwFlag = other->plwFlag;
  }
}

void CContourList::RemoveContourAt(int32_t index) {
  if (index < 0 || index >= GetContourCount()) throw EBadParam();
  contours.erase(contours.begin() + index);
}

bool CContourList::Offset(double dx, double dy, bool selectedOnly) {
  bool moved = false;
  for (const P<CContour>& contour : contours)
    moved |= contour->OffsetPoints(0, contour->GetPointCount(), 7, selectedOnly, dx, dy);
  return moved;
}

P<CContour> CContourList::GetContour(int32_t index) const {
  return contours.at(static_cast<size_t>(index < 0 ? contours.size() : index));
}

void CContourList::AddContour(P<CContour> contour) {
  if (!contour) contour = NewContour(0, 0);
  WithOutOfMem([&] { contours.push_back(std::move(contour)); });
}

void CContourList::InsertContourAt(int32_t index, P<CContour> contour) {
  if (index < 0 || index > GetContourCount()) throw EBadParam();
  if (!contour) contour = NewContour(0, 0);
  WithOutOfMem([&] { contours.insert(contours.begin() + index, std::move(contour)); });
}

bool CContourList::ContainsContour(const CContour* contour) const {
  for (const P<CContour>& held : contours)
    if (held.get() == contour) return true;
  return false;
}

P<CContour> CContourList::MakeContourUnique(int32_t index) {
  P<CContour>& slot = contours.at(static_cast<size_t>(index < 0 ? contours.size() : index));
  slot = slot->Clone();
  return slot;
}

P<CContourList> CContourList::NewReversed() const {
  P<CContourList> reversed = NewEmpty();
  reversed->CopyReversedFrom(this);
  return reversed;
}

P<CContourList> CContourList::NewTransformed(const CKpMatrix* matrix, int32_t word) const {
  P<CContourList> transformed = NewEmpty();
  transformed->TransformFrom(this, matrix, word, nullptr);
  return transformed;
}

int32_t CContourList::GetTotalSegmentCount() const {
  int32_t count = 0;
  for (const P<CContour>& contour : contours) count += contour->GetSegmentCount();
  return count;
}

void CContourList::SetAllPointsSelected(bool selected) {
  for (const P<CContour>& contour : contours)
    contour->SetPointsSelected(0, contour->GetPointCount(), selected);
}

bool CContourList::GetCommonDynamicInfo(TPointDynamicInfo& out) const {
  if (contours.size() == 1) return contours.front()->GetCommonDynamicInfo(out);
  bool found = false;
  TPointDynamicInfo common;
  for (const P<CContour>& contour : contours) {
    // A contour without points carries no entry to compare.
    if (contour->GetPointCount() == 0) continue;
    TPointDynamicInfo entry;
    if (!contour->GetCommonDynamicInfo(entry)) return false;
    if (!found) {
      common = entry;
      found = true;
    } else if (!(entry == common)) {
      return false;
    }
  }
  if (found) out = common;
  return true;
}

void CContourList::SetAllDynamicInfo(const TPointDynamicInfo& entry) {
  for (const P<CContour>& contour : contours) contour->SetAllDynamicInfo(entry);
}

void CContourList::JoinAtSelectedEnd(const CContour* contour) {
  if (contour == nullptr) throw EBadParam();
  int32_t selectedEnd = 0;
  int32_t otherEnd = 0;
  if (!contour->GetSelectedEnd(selectedEnd, otherEnd)) throw EBadParam();
  const int32_t lastIndex = contour->GetPointCount() - 1;
  if (contours.empty()) {
    AddContour(selectedEnd == 0 ? contour->NewReversed() : contour->Clone());
    return;
  }
  P<CContour> copy = selectedEnd == lastIndex ? contour->NewReversed() : contour->Clone();
  const P<CContour>& first = contours.front();
  first->JoinContours(copy);
  first->AppendPointsFrom(copy);
}

void CContourList::ResetCache() { maskCache = nullptr; }

P<CDbMask> CContourList::GetMaskCache() const { return maskCache; }

void CContourList::SetMaskCache(P<CDbMask> mask) {
  maskCache = std::move(mask);
  maskCacheKey = MaskCacheKey{};
}

void CContourList::GetBounds(const CKpMatrix* matrix, FloatRect& rect) const {
  rect = FloatRect::EmptyBounds();
  for (const P<CContour>& contour : contours) {
    FloatRect bounds;
    contour->GetBounds(matrix, bounds);
    // An empty contour box leaves the running bounds as they are, even while still empty.
    rect = UnionFloatRects(bounds, rect);
  }
}
