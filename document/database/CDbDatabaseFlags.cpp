// The database's kind, its change flags and reasons, and its small accessors.

#include "document/database/CDbDatabase.h"

#include "base/IVector.h"
#include "document/database/DrawingDefaults.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CopyPathAttrs.h"

namespace {

// The change reason of an export-options change.
constexpr uint16_t kExportOptionsReason = 0x10;

// Reasons merge until the idle update takes them.
void MergeReasons(uint8_t& valid, uint16_t& reasons, uint16_t bits) {
  if (valid) {
    reasons |= bits;
  } else {
    valid = 1;
    reasons = bits;
  }
}

}  // namespace

P<CDbRootElem> CDbDatabase::GetDocumentRootElem() { return mRoot; }

P<CDbRootElem> CDbDatabase::GetRoot() const { return mRoot; }

bool CDbDatabase::IsStylesChanged() {
  if (mOwner) return mOwner->IsStylesChanged();
  return mStylesChanged != 0;
}

void CDbDatabase::SetStylesChanged() {
  if (mOwner) return mOwner->SetStylesChanged();
  mStylesChanged = 1;
}

void CDbDatabase::ClearStylesChanged() {
  if (mOwner) return mOwner->ClearStylesChanged();
  mStylesChanged = 0;
}

bool CDbDatabase::CheckEditable(int32_t) const { return true; }

uint16_t CDbDatabase::SelectionChanged(uint16_t bits) {
  for (int kind = 0; kind < 3; ++kind) {
    mPickLists[kind] = nullptr;
    mElementLists[kind] = nullptr;
  }
  mSelectionExportCache = nullptr;
  MergeReasons(mChangeReasonsValid, mChangeReasons, bits);
  mPixelsChanged = 0;
  return bits;
}

void CDbDatabase::ExportOptionsChanged() {
  mSelectionExportCache = nullptr;
  MergeReasons(mChangeReasonsValid, mChangeReasons, kExportOptionsReason);
}

void CDbDatabase::SetExportOptionsIndex(int32_t index) {
  if (static_cast<uint32_t>(index) > 3) return;
  mCurrentExportSet = index;
  MergeReasons(mChangeReasonsValid, mChangeReasons, kExportOptionsReason);
}

uint16_t CDbDatabase::TakeChangeReasons() {
  const uint16_t reasons = mChangeReasonsValid ? mChangeReasons : 0;
  mChangeReasonsValid = 0;
  mChangeReasons = 0;
  return reasons;
}

void CDbDatabase::RebuildLayerList() {
  mLayerListChanged = 1;
  if (mRoot) mRoot->RebuildLayerList(mRoot->GetCurrentState());
}

void CDbDatabase::SetNudging(bool on) {
  mNudging = on ? 1 : 0;
  if (on) return;
  mRefreshPending = 0;
  Refresh();
}

void CDbDatabase::RedrawAll() {
  // The renderer draws guides, grid and content again; views that keep pixels of their own hear
  // of it too.
  if (mRenderer) mRenderer->RedrawAll();
  Broadcast(kDatabaseRedrawKind, this);
}

void CDbDatabase::SetLibrarySelection(IVector* selection) { mLibrarySelection = selection; }

P<IVector> CDbDatabase::GetLibrarySelection() const { return mLibrarySelection; }

bool CDbDatabase::ApplyToBothPathAttrs(const CPathAttrs& attrs, int32_t mask) {
  CopyPathAttrsByMask(mPathAttrs[0], &attrs, mask);
  return CopyPathAttrsByMask(mPathAttrs[1], &attrs, mask);
}

P<IObservable> CDbDatabase::GetObservable(uint32_t aspect) {
  if (aspect == 1 && mRenderer) return mRenderer->GetObservable(1);
  return CObservableThing::GetObservable(aspect);
}

void CDbDatabase::DetachAllObservers() {
  if (mRenderer) mRenderer->DetachAllObservers();
  CObservableThing::DetachAllObservers();
}

P<IDbPathLook> CDbDatabase::GetCurrentBrushLook() const {
  return mPathAttrs[GetPathAttrsSetIndex()].brushLook;
}

P<IDbPathLook> CDbDatabase::GetCurrentFillLook() const {
  return mPathAttrs[GetPathAttrsSetIndex()].fillLook;
}

P<CDbTexture> CDbDatabase::GetCurrentBrushTexture() const {
  return mPathAttrs[GetPathAttrsSetIndex()].brushTexture;
}

P<CDbTexture> CDbDatabase::GetCurrentFillTexture() const {
  return mPathAttrs[GetPathAttrsSetIndex()].fillTexture;
}
