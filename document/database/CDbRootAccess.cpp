#include "document/database/CDbRootAccess.h"

#include <algorithm>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"

namespace {

P<CDbLayer> LayerAt(const IVector& layers, int32_t index) {
  return DynamicPointerCast<CDbLayer>(layers.At(index));
}

// Appends the layer and then the sub-layers of its cel for the state, depth first; a walk of its
// own, so a tree of sub-layers cannot exhaust the call stack.
void AppendWithSubLayers(CDbLayer* top, int32_t state, std::vector<P<CDbLayer>>& out) {
  std::vector<P<CDbLayer>> pending{P<CDbLayer>(top)};
  while (!pending.empty()) {
    P<CDbLayer> layer = std::move(pending.back());
    pending.pop_back();
    out.push_back(layer);
    P<CDbCel> cel = layer->GetCelIfAny(state);
    P<IVector> children = cel ? cel->GetChildren() : nullptr;
    if (!children) continue;
    for (int32_t i = children->Count() - 1; i >= 0; --i)
      if (P<CDbLayer> sub = LayerAt(*children, i)) pending.push_back(std::move(sub));
  }
}

}  // namespace

CDbRootAccess::CDbRootAccess(CDbRootElem* root) : mRoot(root) {
  if (P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr)
    for (int32_t i = 0; i < layers->Count(); ++i)
      if (P<CDbLayer> layer = LayerAt(*layers, i))
        mStateCount = std::max(mStateCount, layer->GetStateCount());
}

int32_t CDbRootAccess::GetStateCount() { return mStateCount; }

void CDbRootAccess::SetStateCountOnly(int32_t count) {
  if (count < 0 || count > kMaxPageStateCount) throw EBadParam();
  mStateCount = count;
}

void CDbRootAccess::SetStateCount(int32_t count) {
  if (count < 0 || count > kMaxPageStateCount) throw EBadParam();
  if (P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr)
    for (int32_t i = 0; i < layers->Count(); ++i)
      if (P<CDbLayer> layer = LayerAt(*layers, i)) layer->SetStateCount(count);
  mStateCount = count;
  if (mCurrentState >= count) mCurrentState = std::max(0, count - 1);
  mFlatState = -1;
}

int32_t CDbRootAccess::GetCurrentState() { return mCurrentState; }

void CDbRootAccess::SetCurrentState(int32_t state) {
  if (state < 0 || state > mStateCount) throw EBadParam();
  if (state != mCurrentState) mFlatState = -1;
  mCurrentState = state;
}

void CDbRootAccess::RefreshLayers(bool) { mFlatState = -1; }

void CDbRootAccess::RebuildLayerList() { mFlatState = -1; }

const std::vector<P<CDbLayer>>& CDbRootAccess::FlatLayers() {
  P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr;
  const int32_t topCount = layers ? layers->Count() : 0;
  if (mFlatState == mCurrentState && mFlatTopCount == topCount) return mFlat;
  mFlat.clear();
  for (int32_t i = 0; i < topCount; ++i)
    if (P<CDbLayer> layer = LayerAt(*layers, i))
      AppendWithSubLayers(layer.get(), mCurrentState, mFlat);
  mFlatState = mCurrentState;
  mFlatTopCount = topCount;
  return mFlat;
}

int32_t CDbRootAccess::GetLayerCount() { return static_cast<int32_t>(FlatLayers().size()); }

P<CDbLayer> CDbRootAccess::GetLayer(int32_t index) {
  const std::vector<P<CDbLayer>>& flat = FlatLayers();
  if (index < 0 || index >= static_cast<int32_t>(flat.size())) return nullptr;
  return flat[index];
}

int32_t CDbRootAccess::GetFlatLayerIndex(const CDbLayer* layer) {
  const std::vector<P<CDbLayer>>& flat = FlatLayers();
  for (size_t i = 0; i < flat.size(); ++i)
    if (flat[i].get() == layer) return static_cast<int32_t>(i);
  return -1;
}

void CDbRootAccess::InsertLayer(CDbLayer* layer, int32_t index) {
  if (!mRoot || !layer) throw EBadParam();
  P<IVector> layers = mRoot->GetLayers();
  const int32_t count = layers ? layers->Count() : 0;
  if (index < 0 || index > count) throw EBadParam();
  mRoot->AddLayer(layer, index);
  mFlatState = -1;
}

P<CDbMasterPageLayer> CDbRootAccess::GetMasterPageLayer() {
  P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr;
  if (!layers) return nullptr;
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (P<CDbMasterPageLayer> layer = DynamicPointerCast<CDbMasterPageLayer>(layers->At(i)))
      return layer;
  return nullptr;
}

P<CDbElement> CDbRootAccess::FindParent(const CDbElement* element) {
  P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr;
  if (!element || !layers) return nullptr;
  // Breadth over the whole tree, every state's cels included.
  std::vector<P<CDbElement>> pending;
  for (int32_t i = 0; i < layers->Count(); ++i)
    if (P<CDbElement> layer = DynamicPointerCast<CDbElement>(layers->At(i)))
      pending.push_back(std::move(layer));
  while (!pending.empty()) {
    P<CDbElement> container = std::move(pending.back());
    pending.pop_back();
    P<IVector> children = container->GetChildren();
    if (!children) continue;
    for (int32_t i = 0; i < children->Count(); ++i) {
      P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
      if (!child) continue;
      if (child.get() == element) return container;
      pending.push_back(std::move(child));
    }
  }
  return nullptr;
}

bool CDbRootAccess::IsStateEmpty(int32_t state) {
  P<IVector> layers = mRoot ? mRoot->GetLayers() : nullptr;
  if (!layers) return true;
  for (int32_t i = 0; i < layers->Count(); ++i) {
    P<CDbLayer> layer = LayerAt(*layers, i);
    P<CDbCel> cel = layer ? layer->GetCelIfAny(state) : nullptr;
    if (cel && !cel->IsEmpty()) return false;
  }
  return true;
}

std::vector<double> CDbRootAccess::GetGuides(int32_t orientation) {
  if (orientation != kHorizontalGuides && orientation != kVerticalGuides) throw EBadParam();
  return mGuides[orientation];
}

void CDbRootAccess::SetGuides(int32_t orientation, std::vector<double> positions) {
  if (orientation != kHorizontalGuides && orientation != kVerticalGuides) throw EBadParam();
  mGuides[orientation] = std::move(positions);
}

void CDbRootAccess::SetOnionSkin(int32_t before, int32_t after) {
  mOnionBefore = before;
  mOnionAfter = after;
}

void CDbRootAccess::GetOnionSkin(int32_t& before, int32_t& after) {
  before = mOnionBefore;
  after = mOnionAfter;
}
