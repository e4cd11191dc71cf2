// Symbol instances: the slices and hotspots a symbol contributes, cloned and placed for each
// instance, with a button's values on them.

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/root/CRenderRequest.h"
#include "document/root/CUniqueName.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"

namespace {

// Clone flags every web-object copy of an instance adds.
constexpr int32_t kWebCloneFlagsGraphic = 0x1C;
constexpr int32_t kWebCloneFlagsButton = 0x18;

}  // namespace

P<IVector> CDbAlias::CloneWebObjects(const IVector* source, const CKpMatrix* matrix,
                                     bool applyButtonValues, int32_t flags) {
  if (!source) return nullptr;
  P<IVector> result = NewVector();
  int32_t cloned = 0;
  P<CDbSliceURL> firstSlice;
  bool hasNonSlice = false;
  const bool button = mKind == kSymbolButton;
  for (int32_t i = 0; i < source->Count(); ++i) {
    auto* item = dynamic_cast<CDbURL*>(source->At(i).get());
    if (!item) continue;
    P<CNineSliceGuideHandle> none;
    P<CDbElement> clone =
        item->Clone(matrix, flags | (button ? kWebCloneFlagsButton : kWebCloneFlagsGraphic), none);
    ++cloned;
    auto* slice = dynamic_cast<CDbSliceURL*>(clone.get());
    if (slice && !firstSlice) firstSlice = slice;
    if (!slice) hasNonSlice = true;
    if (slice && !button && !(flags & kCloneOffsetDropsSource)) slice->SetBaseName(nullptr);
    if (applyButtonValues) {
      auto* web = static_cast<CDbURL*>(clone.get());
      P<IVector> behaviors = GetButtonBehaviors();
      web->SetBehaviors(behaviors ? behaviors->MakeCopy(false).get() : nullptr);
      web->SetURL(GetButtonString(1).get());
      web->SetAltText(GetButtonString(2).get());
      web->SetTarget(GetButtonString(3).get());
      if (slice) slice->SetBaseName(GetButtonString(4).get());
    }
    result->Append(clone.get());
  }
  if (hasNonSlice && applyButtonValues) {
    for (int32_t i = 0; i < result->Count(); ++i)
      if (auto* slice = dynamic_cast<CDbSliceURL*>(result->At(i).get())) {
        slice->SetBehaviors(nullptr);
        slice->SetURL(nullptr);
        slice->SetAltText(nullptr);
        slice->SetTarget(nullptr);
      }
  }
  if (result->Count() == 0) return nullptr;
  if (firstSlice && (button || cloned == 1)) {
    if (!mSliceID) mSliceID = CUniqueName::CreateRandom();
    firstSlice->SetSliceID(mSliceID.get());
  }
  return result;
}

P<IVector> CDbAlias::PlaceWebObjects(const IVector* untransformed, const IVector* placed,
                                     const CKpMatrix* change, int32_t flags) {
  if (change && change->IsIntegralTranslation())
    return placed ? CloneWebObjects(placed, change, false, flags) : nullptr;
  if (!untransformed) return nullptr;
  CKpMatrix frameZero;
  GetFrameMatrix(&frameZero, 0);
  return CloneWebObjects(untransformed, &frameZero, false, flags);
}

void CDbAlias::CollectWebObjects(IVector* into) {
  if (!into || !mPlacedWebObjects) return;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i)
    if (auto* web = dynamic_cast<CDbURL*>(mPlacedWebObjects->At(i).get())) {
      if (IsSelected())
        web->Select();
      else
        web->Deselect();
    }
  into->AppendAll(mPlacedWebObjects.get(), true);
}

bool CDbAlias::HasSlice() const {
  if (!mPlacedWebObjects) return false;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i)
    if (dynamic_cast<CDbSliceURL*>(mPlacedWebObjects->At(i).get())) return true;
  return false;
}

P<CKpObject> CDbAlias::GetSlice() const {
  if (!mPlacedWebObjects) return nullptr;
  P<CKpObject> found;
  int32_t slices = 0;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i) {
    P<CKpObject> item = mPlacedWebObjects->At(i);
    if (!dynamic_cast<CDbSliceURL*>(item.get())) continue;
    if (mKind == kSymbolButton) return item;
    if (++slices == 1) found = item;
  }
  return slices == 1 ? found : nullptr;
}

P<CDbElement> CDbAlias::GetRepresentativeWebObject() const {
  if (!mPlacedWebObjects || mPlacedWebObjects->Count() == 0) return nullptr;
  if (mKind != kSymbolButton && mPlacedWebObjects->Count() != 1) return nullptr;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i) {
    P<CKpObject> item = mPlacedWebObjects->At(i);
    if (!dynamic_cast<CDbSliceURL*>(item.get()))
      return P<CDbElement>(dynamic_cast<CDbElement*>(item.get()));
  }
  return P<CDbElement>(dynamic_cast<CDbElement*>(mPlacedWebObjects->At(0).get()));
}

void CDbAlias::DrawWebObjects(CRenderRequest& request) {
  if (!mPlacedWebObjects) return;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i) {
    auto* web = dynamic_cast<CDbElement*>(mPlacedWebObjects->At(i).get());
    if (!web) continue;
    FloatRect bounds;
    web->GetBounds(kBoundsPainted, bounds, nullptr);
    if (FloatRectOverlapsIntRect(request.area, bounds)) web->Draw(request, 0, true);
  }
}
