// Symbol instances: the slices and hotspots a symbol contributes, cloned and placed for each
// instance, with a button's values on them.

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbAliasServices.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CRenderRequest.h"
#include "document/root/CUniqueName.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"

namespace {

// Clone flags every web-object copy of an instance adds.
constexpr int32_t kWebCloneFlagsGraphic = 0x1C;
constexpr int32_t kWebCloneFlagsButton = 0x18;

// A slice is cut off after this many removals of one placed object from the page's list.
constexpr int32_t kMaxRemovals = 100002;

// Base names compare without regard to letter case for characters below 256.
char16_t FoldCase(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

bool SameBaseName(const CKpString* a, const CKpString* b) {
  if (!a || !b) return a == b;
  if (a->GetLength() != b->GetLength()) return false;
  const WideChar* x = a->GetText();
  const WideChar* y = b->GetText();
  for (int32_t i = 0; i < a->GetLength(); ++i)
    if (x[i] != y[i] && FoldCase(x[i]) != FoldCase(y[i])) return false;
  return true;
}

}  // namespace

void CDbAlias::UpdateSliceNames(CDbDatabase* database) {
  if (!mWebObjects || !database || database->IsSymbolDatabase() || !database->ContainsElement(this))
    return;
  // Two slices of the instance under one name would export over each other's files.
  for (int32_t i = 0; i < mWebObjects->Count(); ++i) {
    auto* slice = dynamic_cast<CDbSliceURL*>(mWebObjects->At(i).get());
    if (!slice) continue;
    P<CKpString> name = slice->GetBaseName();
    for (int32_t j = i + 1; j < mWebObjects->Count(); ++j)
      if (auto* later = dynamic_cast<CDbSliceURL*>(mWebObjects->At(j).get()))
        if (later->GetBaseName().get() == name.get()) later->SetBaseName(nullptr);
  }
  P<CDbRootElem> root = database->GetRootElem();
  if (!root) return;
  P<IVector> others = root->GetUrlObjects(nullptr, true, true, false);
  if (mPlacedWebObjects)
    for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i) {
      P<CKpObject> own = mPlacedWebObjects->At(i);
      for (int32_t n = 0; n < kMaxRemovals && others->Remove(own.get()); ++n) {
      }
    }
  for (int32_t i = 0; i < mWebObjects->Count(); ++i) {
    auto* slice = dynamic_cast<CDbSliceURL*>(mWebObjects->At(i).get());
    if (!slice || !slice->GetBaseName()) continue;
    P<CKpString> name = slice->GetBaseName();
    for (int32_t j = 0; j < others->Count(); ++j) {
      auto* other = dynamic_cast<CDbSliceURL*>(others->At(j).get());
      if (other && other != slice && SameBaseName(other->GetBaseName().get(), name.get())) {
        // The export names the slice itself.
        slice->SetBaseName(nullptr);
        break;
      }
    }
  }
}

P<IVector> CDbAlias::CloneWebObjects(const IVector* source, const CKpMatrix* matrix,
                                     bool applyButtonValues, int32_t flags,
                                     CNineSliceGuideHandle* guide) {
  if (!source) return nullptr;
  P<IVector> result = NewVector();
  int32_t cloned = 0;
  P<CDbSliceURL> firstSlice;
  bool hasNonSlice = false;
  const bool button = mKind == kSymbolButton;
  for (int32_t i = 0; i < source->Count(); ++i) {
    auto* item = dynamic_cast<CDbURL*>(source->At(i).get());
    if (!item) continue;
    P<CNineSliceGuideHandle> handle(guide);
    P<CDbElement> clone =
        item->Clone(matrix, flags | (button ? kWebCloneFlagsButton : kWebCloneFlagsGraphic), handle);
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
      if (slice) {
        // Each rollover state of the button exports with its own record.
        slice->SetBaseName(GetButtonString(4).get());
        slice->ClearExportOptions(0);
        slice->SetPerStateExportOptions(true);
        for (int32_t state = 0; state < CDbSliceURL::kExportOptionSets; ++state)
          if (auto* holder =
                  dynamic_cast<CDbExportOptionsHolder*>(mButtonOptions.stateOptions[state].get()))
            slice->SetExportOptions(holder->Options().options, state);
      }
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
                                     const CKpMatrix* change, int32_t flags,
                                     CNineSliceGuideHandle* guide) {
  if (change && change->IsIntegralTranslation())
    return placed ? CloneWebObjects(placed, change, false, flags, guide) : nullptr;
  if (!untransformed) return nullptr;
  CKpMatrix frameZero;
  GetFrameMatrix(&frameZero, 0);
  return CloneWebObjects(untransformed, &frameZero, false, flags, guide);
}

void CDbAlias::CollectWebObjects(IVector* into) {
  if (!into || !mPlacedWebObjects) return;
  for (int32_t i = 0; i < mPlacedWebObjects->Count(); ++i)
    if (auto* web = dynamic_cast<CDbURL*>(mPlacedWebObjects->At(i).get())) {
      web->SetInstanceWebObject(true);
      if (mKind == kSymbolButton) web->SetButtonWebObject(true);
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

bool CDbAlias::IsOverWebObjectHandle(double zoom, const CToolMouseRecord& mouse, bool flag) {
  P<CDbElement> web = GetRepresentativeWebObject();
  return web && GetSymbolInstanceServices().IsOverWebObjectHandle(*web, zoom, mouse, flag);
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
