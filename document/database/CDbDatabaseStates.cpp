// The current state, the current layer and the current cel of a page, and the queries on the
// page's tree that the editing commands and path tools ask.

#include "document/database/CDbDatabase.h"

#include <algorithm>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"

int32_t CDbDatabase::GetCurrentState() {
  return mRoot ? mRoot->GetCurrentState() : 0;
}

void CDbDatabase::SetCurrentState(int32_t state) {
  if (!mRoot) return;
  const int32_t before = mRoot->GetCurrentState();
  const int32_t count = mRoot->GetStateCount();
  // Every value lands on a state that exists; a state that is about to be added is made current
  // once the count has grown.
  mRoot->SetCurrentState(std::clamp(state, 0, std::max(0, count - 1)));
  mPreviewUpdatePending = 1;
  if (mRoot->GetCurrentState() != before) GetDocMgr()->MarkPending(kDocMgrCurrentStateChanged);
  mRoot->RefreshLayers(mIsMasterPage != 0);
  ShowAllButtonStates(false);
}

namespace {

// The layer's cel for the state, not locked, and (unless web layers are allowed) not a web layer.
bool IsUsable(CDbLayer& layer, int32_t state, bool allowWeb) {
  P<CDbCel> cel = layer.GetCelIfAny(state);
  if (!cel || cel->IsLocked()) return false;
  return allowWeb || layer.GetLayerType() != kWebLayer;
}

// Master-page content cannot take the page's drawing: a layer marked so, or one of another page's
// layers that the page's master-page layer shows (marked only once the page refreshes its layers).
bool IsMasterPageContent(const CDbLayer& layer, const CDbDatabase* page) {
  if (layer.GetShareMode() == kShareMasterPage) return true;
  P<CDbDatabase> owner = layer.GetDatabase();
  return owner && owner.get() != page;
}

}  // namespace

int32_t CDbDatabase::FindDrawableLayerIndex(int32_t start, bool allowWeb) {
  if (!mRoot) return -1;
  CDbRootElem& root = *mRoot;
  const int32_t last = root.GetLayerCount() - 1;
  if (last < 0) return -1;
  const int32_t state = root.GetCurrentState();
  start = std::min(std::max(start, 0), last);

  for (int32_t i = start; i <= last; ++i) {
    P<CDbLayer> layer = root.GetLayer(i);
    if (layer && IsMasterPageContent(*layer, this)) continue;
    if (!layer || !layer->GetCelIfAny(state)) return last;
    if (IsUsable(*layer, state, allowWeb)) return i;
  }
  for (int32_t i = 0; i < start; ++i) {
    P<CDbLayer> layer = root.GetLayer(i);
    if (!layer) {
      P<CDbLayer> top = root.GetLayer(last);
      return !top || IsMasterPageContent(*top, this) ? -1 : last;
    }
    if (!IsMasterPageContent(*layer, this) && IsUsable(*layer, state, allowWeb)) return i;
  }

  P<CDbLayer> stored = root.GetLayer(start);
  if (!stored) return last;
  if (!allowWeb && stored->GetLayerType() == kWebLayer)
    for (int32_t i = 0; i <= last; ++i)
      if (P<CDbLayer> layer = root.GetLayer(i); layer && layer->GetLayerType() != kWebLayer)
        return i;
  P<CDbCel> cel = stored->GetCelIfAny(state);
  if (cel && !cel->IsLocked()) return start;
  if (IsMasterPageContent(*stored, this))
    for (int32_t i = 0; i < last; ++i)
      if (P<CDbLayer> layer = root.GetLayer(i); layer && !IsMasterPageContent(*layer, this))
        return i;
  return -1;
}

int32_t CDbDatabase::ResolveLayerIndex(int32_t index, bool allowWeb) {
  if (!mRoot) return -1;
  const int32_t found = FindDrawableLayerIndex(index, allowWeb);
  if (P<CDbLayer> layer = mRoot->GetLayer(found); layer && !IsMasterPageContent(*layer, this))
    return found;
  const int32_t count = mRoot->GetLayerCount();
  for (int32_t i = 0; i < count; ++i)
    if (P<CDbLayer> layer = mRoot->GetLayer(i); layer && !IsMasterPageContent(*layer, this))
      return i;
  return -1;
}

int32_t CDbDatabase::GetCurrentLayerIndex(bool allowWeb) {
  return ResolveLayerIndex(mCurrentLayerIndex, allowWeb);
}

int32_t CDbDatabase::SetCurrentLayerIndex(int32_t index) {
  const int32_t resolved = ResolveLayerIndex(index, true);
  if (resolved != mCurrentLayerIndex) {
    mCurrentLayerIndex = resolved;
    mCurrentLayerChanged = 1;
  }
  return resolved;
}

P<CDbCel> CDbDatabase::GetCurrentCel(bool allowWeb) {
  if (!mRoot) return nullptr;
  P<CDbLayer> layer = mRoot->GetLayer(GetCurrentLayerIndex(allowWeb));
  return layer ? layer->GetCelIfAny(mRoot->GetCurrentState()) : nullptr;
}

P<CDbElement> CDbDatabase::GetRecentPathElement(bool mostRecent) {
  if (!mSelectionHistory || mSelectionHistory->Count() == 0) return nullptr;
  const int32_t at = mostRecent ? 0 : 1;
  if (at >= mSelectionHistory->Count()) return nullptr;
  P<CDbElement> candidate = DynamicPointerCast<CDbElement>(mSelectionHistory->At(at));
  if (!candidate || !ContainsElement(candidate.get()) || candidate->IsLocked()) return nullptr;
  if (!DynamicPointerCast<CDbPath>(candidate) && !DynamicPointerCast<CDbPrimitiveRect>(candidate))
    return nullptr;
  P<CDbElement> parent = FindParent(candidate.get());
  // Continued only where it lies directly in a cel: inside a group it is part of something else.
  if (!parent || (DynamicPointerCast<CDbCel>(parent) && !DynamicPointerCast<CDbLayer>(parent)))
    return candidate;
  return nullptr;
}

P<IVector> CDbDatabase::GetAllElements() {
  P<IVector> elements = NewVector();
  P<IVector> cels = mRoot ? mRoot->GetAllCels() : nullptr;
  for (int32_t i = 0; cels && i < cels->Count(); ++i)
    if (P<CDbCel> cel = DynamicPointerCast<CDbCel>(cels->At(i)))
      if (P<IVector> children = cel->GetChildren()) elements->AppendAll(children.get(), true);
  return elements;
}

bool CDbDatabase::ContainsElement(const CDbElement* element) {
  return static_cast<bool>(FindParent(element));
}

P<CDbElement> CDbDatabase::FindParent(const CDbElement* element) {
  return mRoot ? mRoot->GetParentOf(element) : nullptr;
}

bool CDbDatabase::IsLockedInTree(const CDbElement* element) {
  // Upward one parent at a time; the tree is finite, so the walk ends at a top-level layer.
  for (P<CDbElement> at(const_cast<CDbElement*>(element)); at; at = FindParent(at.get()))
    if (at->IsLocked()) return true;
  return false;
}
