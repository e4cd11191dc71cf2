#include "document/database/CDbRootAccess.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CGuidesHandle.h"

CDbRootAccess::CDbRootAccess(CDbRootElem* root) : mRoot(root) {
  if (!root) throw EBadParam();
}

int32_t CDbRootAccess::GetStateCount() { return mRoot->GetStateCount(); }

void CDbRootAccess::SetStateCountOnly(int32_t count) {
  if (count > kMaxPageStateCount) throw EBadParam();
  mRoot->StoreStateCount(count);
}

void CDbRootAccess::SetStateCount(int32_t count) {
  mRoot->SetStateCount(count);
  // The current state stays one the page has.
  if (mRoot->GetCurrentState() >= count) mRoot->SetCurrentState(count > 0 ? count - 1 : 0);
}

int32_t CDbRootAccess::GetCurrentState() { return mRoot->GetCurrentState(); }

void CDbRootAccess::SetCurrentState(int32_t state) { mRoot->SetCurrentState(state); }

void CDbRootAccess::RefreshLayers(bool includeShared) { mRoot->RefreshLayers(includeShared); }

void CDbRootAccess::RebuildLayerList() { mRoot->RebuildLayerList(mRoot->GetCurrentState()); }

int32_t CDbRootAccess::GetLayerCount() { return mRoot->GetLayerCount(); }

P<CDbLayer> CDbRootAccess::GetLayer(int32_t index) {
  if (index < 0 || index >= mRoot->GetLayerCount()) return nullptr;
  return mRoot->GetLayer(index);
}

int32_t CDbRootAccess::GetFlatLayerIndex(const CDbLayer* layer) {
  return mRoot->IndexOfLayer(layer);
}

void CDbRootAccess::InsertLayer(CDbLayer* layer, int32_t index) {
  if (!layer) throw EBadParam();
  mRoot->InsertLayer(layer, index);
  mRoot->RebuildLayerList(mRoot->GetCurrentState());
}

P<CDbMasterPageLayer> CDbRootAccess::GetMasterPageLayer() {
  P<IVector> layers = mRoot->GetLayers();
  if (!layers) return nullptr;
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (P<CDbMasterPageLayer> layer = DynamicPointerCast<CDbMasterPageLayer>(layers->At(i)))
      return layer;
  return nullptr;
}

P<CDbElement> CDbRootAccess::FindParent(const CDbElement* element) {
  return mRoot->GetParentOf(element);
}

bool CDbRootAccess::IsStateEmpty(int32_t state) { return mRoot->IsStateEmpty(state); }

std::vector<double> CDbRootAccess::GetGuides(int32_t orientation) {
  if (orientation != kHorizontalGuides && orientation != kVerticalGuides) throw EBadParam();
  std::vector<double> positions;
  if (P<CGuidesHandle> guides = mRoot->GetGuides(orientation))
    for (int32_t i = 0; i < guides->GetCount(); ++i) positions.push_back(guides->GetGuide(i));
  return positions;
}

void CDbRootAccess::SetGuides(int32_t orientation, std::vector<double> positions) {
  if (orientation != kHorizontalGuides && orientation != kVerticalGuides) throw EBadParam();
  P<CGuidesHandle> guides = CGuidesHandle::Create();
  for (double position : positions) guides->AddGuide(position);
  mRoot->SetGuides(orientation, guides.get());
}

void CDbRootAccess::SetOnionSkin(int32_t before, int32_t after) {
  mRoot->SetOnionSkin(before, after);
}

void CDbRootAccess::GetOnionSkin(int32_t& before, int32_t& after) {
  before = mRoot->GetOnionSkinBefore();
  after = mRoot->GetOnionSkinAfter();
}
