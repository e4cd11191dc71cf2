#include "document/database/CDbDatabase.h"

#include <new>
#include <vector>

#include "app/services/ThumbnailNotices.h"
#include "base/EVekErr.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/elements/CDbElement.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"

namespace {

// Every element of the tree under `top`: itself, its children and its mask, depth first. Kept
// off the call stack, so deep trees cannot exhaust it.
template <typename Visit>
void ForEachInTree(CDbElement* top, Visit visit) {
  std::vector<P<CDbElement>> pending;
  if (top) pending.emplace_back(top);
  while (!pending.empty()) {
    P<CDbElement> element = std::move(pending.back());
    pending.pop_back();
    visit(*element);
    if (P<CDbElement> mask = element->GetMask()) pending.push_back(std::move(mask));
    if (P<IVector> children = element->GetChildren()) {
      for (int32_t i = children->Count() - 1; i >= 0; --i)
        if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
          pending.push_back(std::move(child));
    }
  }
}

template <typename Visit>
void ForEachLayerTree(CDbRootElem* root, Visit visit) {
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return;
  for (int32_t i = 0; i < layers->Count(); ++i)
    ForEachInTree(DynamicPointerCast<CDbElement>(layers->At(i)).get(), visit);
}

}  // namespace

P<CDbDatabase> NewDbDatabase(CDbRootElem* root) {
  P<CDbDatabase> database = P<CDbDatabase>::Adopt(ThrowIfNull(new (std::nothrow) CDbDatabase()));
  database->mRoot = root;
  if (root) {
    root->SetDatabase(database.get());
    ForEachLayerTree(root, [&](CDbElement& e) { e.SetDatabase(database.get()); });
  }
  return database;
}

CDbDatabase::~CDbDatabase() {
  if (mRoot && mRoot->GetDatabase() == this) mRoot->SetDatabase(nullptr);
  // A page that outlives its document must not keep a link to it.
  if (mPages) {
    for (int32_t i = 0; i < mPages->Count(); ++i)
      if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(mPages->At(i)))
        if (page->mOwner == this) {
          page->mOwner = nullptr;
          page->SetParent(nullptr);
        }
  }
  NoteDatabaseGone(this);
}

P<CDbRootElem> CDbDatabase::GetRootElem() const { return mRoot; }

void CDbDatabase::AdoptTree(CDbElement* element) {
  ForEachInTree(element, [&](CDbElement& e) { e.SetDatabase(this); });
}

void CDbDatabase::Close() {
  if (mClosed) return;
  mClosed = true;
  // The last links may be the tree's: stay alive until the walk is done.
  P<CDbDatabase> self(this);
  ForEachLayerTree(mRoot.get(), [&](CDbElement& e) {
    if (e.GetDatabase().get() == this) e.SetDatabase(nullptr);
  });
  if (mRoot) {
    if (mRoot->GetDatabase() == this) mRoot->SetDatabase(nullptr);
    mRoot = nullptr;
  }
  DiscardHistory();
  if (mPages) {
    for (int32_t i = 0; i < mPages->Count(); ++i)
      if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(mPages->At(i))) page->Close();
  }
}

bool CDbDatabase::IsModified() {
  if (mOwner) return mOwner->IsModified();
  return mModified;
}

void CDbDatabase::SetModified() {
  if (mOwner) return mOwner->SetModified();
  if (mModified) return;
  mModified = true;
  GetDocMgr()->Notify(kDocMgrDocumentModified, nullptr);
}

void CDbDatabase::ClearModified() {
  if (mOwner) return mOwner->ClearModified();
  mModified = false;
}

void CDbDatabase::CountWebObjectChange() {
  mWebChangeCount += 1;
  mWebObjectsDirty = true;
}

void CDbDatabase::UncountWebObjectChange() {
  mWebChangeCount -= 1;
  mWebObjectsDirty = true;
}

void CDbDatabase::InvalidateExportPreviews() { mExportPreviewsStale = true; }

void CDbDatabase::Refresh() {
  mWebObjectsDirty = false;
  ApplyPendingPageSwitch();
}

bool CDbDatabase::IsSymbolDatabase() const { return false; }

P<CDbDatabase> CDbDatabase::GetMainDatabase() {
  if (IsSymbolDatabase() || !mOwner) return P<CDbDatabase>(this);
  return P<CDbDatabase>(mOwner);
}

void CDbDatabase::SetMainDatabase(CDbDatabase* owner) {
  mOwner = owner;
  LinkParent(owner);
}

P<IVector> CDbDatabase::GetPageList() const { return mPages ? mPages->Copy() : NewVector(); }

int32_t CDbDatabase::GetPageCount() const { return mPages ? mPages->Count() : 0; }

P<CDbDatabase> CDbDatabase::GetPage(int32_t index) {
  if (IsSymbolDatabase()) return P<CDbDatabase>(this);
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return DynamicPointerCast<CDbDatabase>(mPages->At(index));
}

P<CDbDatabase> CDbDatabase::GetCurrentPage() {
  if (IsSymbolDatabase() || GetPageCount() == 0) return P<CDbDatabase>(this);
  return GetPage(mCurrentPage);
}

void CDbDatabase::SetCurrentPage(int32_t index) {
  if (IsSymbolDatabase()) return;
  if (index < 0 || index >= GetPageCount()) index = GetPageCount() - 1;
  mCurrentPage = index;
  mPageSwitchPending = true;
}

void CDbDatabase::AppendPage(CDbDatabase* page) {
  if (!page) return;
  if (!mPages) mPages = NewVector();
  mPages->Append(page);
  page->SetMainDatabase(this);
  SetPageSwitchPending(true);
}

void CDbDatabase::SetPageSwitchPending(bool pending) {
  if (!IsSymbolDatabase()) mPageSwitchPending = pending;
}

void CDbDatabase::ApplyPendingPageSwitch() {
  if (IsSymbolDatabase()) return;
  P<CDbDatabase> self(this);
  P<CDbDatabase> main = GetMainDatabase();
  CDocMgr* manager = GetDocMgr();
  P<CDbDatabase> current = manager->GetCurrentDatabase();
  if (current && current->GetMainDatabase() != main) {
    // Another document is in front: its pages are not this document's to switch.
    mPageSwitchPending = false;
  } else if (mPageSwitchPending) {
    mPageSwitchPending = false;
    P<CDbDatabase> page = main->GetCurrentPage();
    manager->SetCurrentDatabase(page.get(), nullptr);
    manager->Notify(kDocMgrCurrentPageChanged, page.get());
    manager->Notify(kDocMgrCurrentDatabaseChanged, page.get());
  }
  if (mOwner) mOwner->ApplyPendingPageSwitch();
}
