// Picking and collection in the element base: hit tests that respect visibility, locks, sharing
// and masks; the walk that turns the selection flags of a tree into pick records; collections of
// elements relative to rectangles; and the pick path of one element.
//
// Pick records are values: extending one for a child or a mask makes a new record, so a record
// handed down is never changed by the walk below it.

#include <array>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "base/geometry/PlaneGeometry.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementServices.h"
#include "document/root/CPickInfo.h"

namespace {

bool IsPointArea(const FloatRect& area) {
  return area.left == area.right && area.top == area.bottom;
}

// The four edges and two diagonals of a base leaf's bounds: its outline as far as the base knows.
std::array<std::array<FloatPoint, 2>, 6> BoxSegments(const FloatRect& g) {
  const FloatPoint tl{g.left, g.top}, tr{g.right, g.top}, br{g.right, g.bottom},
      bl{g.left, g.bottom};
  return {{{tl, tr}, {tr, br}, {br, bl}, {bl, tl}, {tl, br}, {tr, bl}}};
}

bool BoxOutlineHits(const FloatRect& g, const FloatRect& area, double tolerance) {
  if (IsPointArea(area)) {
    const FloatRect grown{static_cast<float>(g.left - tolerance),
                          static_cast<float>(g.top - tolerance),
                          static_cast<float>(g.right + tolerance),
                          static_cast<float>(g.bottom + tolerance)};
    if (area.left < grown.left || area.left > grown.right || area.top < grown.top ||
        area.top > grown.bottom)
      return false;
    const FloatPoint point{area.left, area.top};
    for (const auto& s : BoxSegments(g))
      if (DistancePointToSegment(s[0], s[1], point) <= tolerance) return true;
    return false;
  }
  if (!RectsIntersect(g, area)) return false;
  for (const auto& s : BoxSegments(g))
    if (SegmentIntersectsRect(s[0], s[1], area)) return true;
  return false;
}

P<CPickInfo> ExtendAsChild(CPickInfo* path, CDbElement* child) {
  return path ? path->PushChild(child) : nullptr;
}

template <typename Visit>
void ForEachChild(const P<IVector>& children, Visit visit) {
  if (!children) return;
  for (int32_t i = 0; i < children->Count(); ++i)
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i))) visit(child);
}

bool IsLayer(const CDbElement* element) { return GetElementServices().IsLayer(element); }

}  // namespace

bool CDbElement::Pick(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                      double tolerance, int32_t flags, int32_t state) {
  // Master-page content seen from a page is read-only and never picked.
  if (!IsDrawable() || mShareMode == kShareMasterPage || mLocked || mInheritedLock) return false;

  bool maskHit = false;
  if (IsMaskEnabled() && !(flags & kPickSkipMasks)) {
    FloatRect testArea = area;
    // A mask that does not show its own look is only seen where the element paints.
    if (!(mMaskFlags & kMaskShowsAttributes)) {
      FloatRect painted;
      GetBounds(kBoundsPainted, painted, P<CKpObject>());
      testArea = IntersectFloatRects(area, painted);
    }
    if (!testArea.IsEmpty()) {
      P<CPickInfo> maskPath = collector && path ? path->PushMaskLevel(mMask.get()) : nullptr;
      maskHit = mMask->Pick(testArea, maskPath ? collector : nullptr, maskPath.get(), exact,
                            tolerance, flags, state);
    }
  }
  P<CPickInfo> ownPath = path ? path->Clone() : nullptr;
  const bool ownHit = HitTest(area, collector, ownPath.get(), exact, tolerance, flags, state);
  return maskHit || ownHit;
}

bool CDbElement::HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                         double tolerance, int32_t flags, int32_t state) {
  if (!IsDrawable()) return false;

  if (P<IVector> children = GetChildren()) {
    if (collector && path) {
      // Every hit is collected; hits inside a layer's cel are collected but do not make this
      // container a hit.
      bool hit = false;
      ForEachChild(children, [&](const P<CDbElement>& child) {
        if (IsLayer(child.get())) {
          if (P<CDbElement> cel = GetElementServices().GetCelForState(child.get(), state))
            cel->Pick(area, collector, path, exact, tolerance, flags, state);
          return;
        }
        P<CPickInfo> childPath = path->PushChild(child.get());
        if (child->Pick(area, collector, childPath.get(), exact, tolerance, flags, state))
          hit = true;
      });
      return hit;
    }
    for (int32_t i = 0; i < children->Count(); ++i) {
      P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
      if (child && child->Pick(area, nullptr, nullptr, exact, tolerance, flags, state))
        return true;
    }
    return false;
  }

  FloatRect g;
  GetGeometricBounds(g);
  const bool hit = exact ? BoxOutlineHits(g, area, tolerance) : RectsIntersect(g, area);
  if (hit && collector && path) collector->Append(path);
  return hit;
}

void CDbElement::CollectPicks(IVector* collector, CPickInfo* pick, bool all, bool insideSelected,
                              IVector* filter) {
  P<CPickInfo> own(pick);
  auto ownRecord = [&]() -> CPickInfo* {
    if (!own) own = CPickInfo::Create(this, nullptr, -1, nullptr);
    return own.get();
  };
  P<IVector> children = GetChildren();

  if (filter) {
    if (filter->IndexOf(this, 0) >= 0 && collector) collector->Append(ownRecord());
  } else if (!children) {
    if (IsSelected() || (all && insideSelected))
      if (collector) collector->Append(ownRecord());
  } else if (IsSelected() && !all) {
    // A selected container stands for everything inside it.
    if (collector) collector->Append(ownRecord());
    ForEachChild(children, [](const P<CDbElement>& child) { DeselectTree(child.get()); });
    if (mMask) DeselectTree(mMask.get());
    return;
  }

  const bool inside = insideSelected || IsSelected();
  ForEachChild(children, [&](const P<CDbElement>& child) {
    if (IsLayer(child.get())) return;
    P<CPickInfo> childPick = ownRecord()->PushChild(child.get());
    child->CollectPicks(collector, childPick.get(), all, inside, filter);
  });
  if (mMask) {
    const bool enabled = (mMaskFlags & kMaskEnabled) != 0;
    if (enabled || filter) {
      P<CPickInfo> maskPick = ownRecord()->PushMaskLevel(mMask.get());
      mMask->CollectPicks(collector, maskPick.get(), all, inside, filter);
    }
    // A disabled mask cannot stay selected: nothing shows it.
    if (!enabled) DeselectTree(mMask.get());
  }
}

bool CDbElement::CollectInRects(const FloatRect& areaA, const FloatRect& areaB,
                                IVector* collectorA, IVector* collectorB, int32_t n,
                                int32_t state, int32_t m, bool intoGroups) {
  if (!IsDrawable()) return false;
  if (!collectorA && !collectorB) return false;
  bool appended = false;
  ForEachChild(GetChildren(), [&](const P<CDbElement>& child) {
    if (IsLayer(child.get())) {
      if (P<CDbElement> cel = GetElementServices().GetCelForState(child.get(), state))
        cel->CollectInRects(areaA, areaB, collectorA, collectorB, n, state, m, intoGroups);
      return;
    }
    if (intoGroups && child->IsGroupElement()) {
      child->CollectInRects(areaA, areaB, collectorA, collectorB, n, state, m, true);
      return;
    }
    FloatRect g;
    child->GetGeometricBounds(g);
    if (collectorA && RectsIntersect(g, areaA)) {
      collectorA->Append(child.get());
      appended = true;
    }
    if (collectorB && RectsIntersect(g, areaB)) {
      collectorB->Append(child.get());
      appended = true;
    }
  });
  return appended;
}

void CDbElement::CollectChildrenOutside(const FloatRect& area, IVector* collector,
                                        CPickInfo* path) {
  if (!collector) return;
  ForEachChild(GetChildren(), [&](const P<CDbElement>& child) {
    if (IsLayer(child.get())) return;
    FloatRect painted;
    child->GetBounds(kBoundsPainted, painted, P<CKpObject>());
    if (RectsIntersect(painted, area)) return;
    if (P<CPickInfo> childPath = ExtendAsChild(path, child.get())) collector->Append(childPath);
  });
}

void CDbElement::CollectPartlyInside(const FloatRect& area, IVector* collector,
                                     CPickInfo* path) {
  if (P<IVector> children = GetChildren()) {
    ForEachChild(children, [&](const P<CDbElement>& child) {
      if (IsLayer(child.get())) return;
      P<CPickInfo> childPath = ExtendAsChild(path, child.get());
      child->CollectPartlyInside(area, collector, childPath.get());
    });
    return;
  }
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  const bool wholly = painted.left >= area.left && painted.top >= area.top &&
                      painted.right <= area.right && painted.bottom <= area.bottom;
  if (RectsIntersect(painted, area) && !wholly && collector && path) collector->Append(path);
}

void CDbElement::CollectUndrawable(IVector* collector) {
  ForEachChild(GetChildren(),
               [&](const P<CDbElement>& child) { child->CollectUndrawable(collector); });
  if (mMask) mMask->CollectUndrawable(collector);
  if (!IsDrawable() && collector) collector->Append(this);
}

P<CPickInfo> CDbElement::GetPickPath(CDbDatabase* database) {
  P<CDbDatabase> owner(database);
  if (!owner) owner = FindOwningDatabase();
  if (!owner) throw EBadParamType();
  P<IVector> elements = NewVectorOf(this);
  P<IVector> picks = GetElementServices().GetPickRecords(owner.get(), elements.get());
  P<CPickInfo> first = picks ? DynamicPointerCast<CPickInfo>(picks->First()) : nullptr;
  if (!first) throw EBadParamType();
  return first;
}

P<CDbDatabase> CDbElement::FindOwningDatabase() {
  return GetElementServices().FindDatabaseHolding(this);
}
