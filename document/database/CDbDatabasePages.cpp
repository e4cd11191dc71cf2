// The page list of a main database, the master page and the pages' links to it.

#include "document/database/CDbDatabase.h"

#include <algorithm>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbMasterPageLayer.h"
#include "document/root/CDbRootElem.h"

namespace {

// Every master-page layer of the pages that shows the page stops showing it.
void DetachLayersShowing(CDbDatabase& main, const CDbDatabase* shown) {
  if (!shown) return;
  P<IVector> pages = main.GetPageList();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
    P<CDbMasterPageLayer> layer = page ? page->GetMasterPageLayer() : nullptr;
    if (layer && layer->GetPage().get() == shown) layer->SetPage(nullptr);
  }
}

}  // namespace

int32_t CDbDatabase::GetPageIndex(const CDbDatabase* page) const {
  return mPages->IndexOf(page, 0);
}

P<CDbDatabase> CDbDatabase::GetFirstPage() {
  if (IsSymbolDatabase()) return P<CDbDatabase>(this);
  P<CDbDatabase> main = GetMainDatabase();
  const int32_t count = main->GetPageCount();
  if (count == 0) return P<CDbDatabase>(this);
  if (count == 1) return main->GetPage(0);
  P<CDbDatabase> first = main->GetPage(0);
  if (first && first->IsMasterPage()) return main->GetPage(1);
  return first;
}

void CDbDatabase::InsertPageAt(CDbDatabase* page, int32_t index) {
  if (!page || index < 0 || index > GetPageCount() || mPages->Contains(page)) throw EBadParam();
  // Linked first: a page that would loop back is refused before the list changes.
  page->SetMainDatabase(this);
  page->AdmitPageName();
  mPages->InsertAt(page, index);
  if (index <= mCurrentPage && GetPageCount() > 1) ++mCurrentPage;
  SetPageSwitchPending(true);
}

P<CDbDatabase> CDbDatabase::RemovePageAt(int32_t index) {
  if (index < 0 || index >= GetPageCount()) throw EBadParam();
  P<CDbDatabase> removed = DynamicPointerCast<CDbDatabase>(mPages->At(index));
  mPages->RemoveAt(index);
  if (index == mCurrentPage) {
    mCurrentPage = std::max(0, index - 1);
    if (P<CDbDatabase> page = GetPage(mCurrentPage))
      if (P<CDbRootElem> root = page->GetRootElem()) root->RefreshLayers(page->IsMasterPage());
  } else if (mCurrentPage > 0 && index < mCurrentPage) {
    --mCurrentPage;
  }
  if (removed) {
    // A removed master page is no longer shown anywhere: the document has none until one is
    // chosen (undoing the removal chooses it again).
    if (removed == mMasterPage) SetMasterPage(nullptr);
    if (removed->mOwner == this) removed->SetMainDatabase(nullptr);
  }
  SetPageSwitchPending(true);
  return removed;
}

bool CDbDatabase::IsCurrentPageMasterPage() {
  P<CDbDatabase> main = GetMainDatabase();
  P<CDbDatabase> page = main->GetCurrentPage();
  return page && page == main->GetMasterPage();
}

P<CDbDatabase> CDbDatabase::GetMasterPage() {
  if (mOwner) return mOwner->GetMasterPage();
  return mMasterPage;
}

bool CDbDatabase::HasMasterPage() {
  if (mOwner) return mOwner->HasMasterPage();
  return static_cast<bool>(mMasterPage);
}

void CDbDatabase::SetMasterPage(CDbDatabase* page) {
  if (mOwner) return mOwner->SetMasterPage(page);
  if (page == mMasterPage.get()) return;
  if (P<CDbDatabase> old = mMasterPage) {
    old->mIsMasterPage = 0;
    DetachLayersShowing(*this, old.get());
  }
  mMasterPage = page;
  if (page) page->mIsMasterPage = 1;
  SetPageSwitchPending(true);
}

P<CDbMasterPageLayer> CDbDatabase::GetMasterPageLayer() const {
  return mRoot ? DynamicPointerCast<CDbMasterPageLayer>(mRoot->GetMasterPageLayer()) : nullptr;
}

P<CKpString> CDbDatabase::GetPageName() const { return mPageName; }

void LinkMasterPageLayer(CDbDatabase* masterPage, CDbDatabase* page) {
  if (!page) return;
  P<CDbRootElem> root = page->GetRootElem();
  if (!root) throw EBadParam();
  if (P<CDbMasterPageLayer> layer = page->GetMasterPageLayer()) {
    layer->SetPage(masterPage);
    return;
  }
  if (masterPage == page) throw EBadParam();
  P<CDbMasterPageLayer> layer = NewMasterPageLayer();
  layer->SetDatabase(page);
  layer->SetPage(masterPage);
  root->InsertLayer(layer.get(), 0);
  root->RebuildLayerList(root->GetCurrentState());
}

void CDbDatabase::SetDocumentName(CKpString* name) {
  if (!mRoot) return;
  mRoot->SetDocumentName(name);
  mGridRecord = nullptr;
}

P<CKpString> CDbDatabase::GetDocumentName() const {
  return mRoot ? mRoot->GetDocumentName() : nullptr;
}
