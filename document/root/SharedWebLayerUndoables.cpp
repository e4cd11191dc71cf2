#include "document/root/SharedWebLayerUndoables.h"

#include <algorithm>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/OutOfMem.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CDbSharedLayer.h"

namespace {

P<CDbRootElem> MainRootOf(CDbDatabase* database) {
  P<CDbDatabase> main = database ? database->GetMainDatabase() : nullptr;
  return main ? main->GetRootElem() : nullptr;
}

void RefreshPage(CDbDatabase* page) {
  if (P<CDbRootElem> root = page ? page->GetRootElem() : nullptr)
    root->RebuildLayerList(page->GetCurrentState());
}

bool IsCurrentPage(CDbDatabase* page) {
  P<CDbDatabase> main = page->GetMainDatabase();
  return main && main->GetCurrentPage().get() == page;
}

// A page whose web cel changed while it is shown drops a selection that may hold the elements
// that came or went, and is redrawn whole.
void ClearAndRedrawIfCurrent(CDbDatabase* page) {
  if (!IsCurrentPage(page)) return;
  page->SelectNone(0);
  page->InvalidateAll();
}

}  // namespace

// --- CMakeWebLayerSharedUndoable -----------------------------------------------------------------

P<CMakeWebLayerSharedUndoable> CMakeWebLayerSharedUndoable::Create(CDbLayer* content,
                                                                   const std::string& uid,
                                                                   CDbDatabase* page,
                                                                   bool toAllPages) {
  P<CMakeWebLayerSharedUndoable> record = WithOutOfMem(
      [] { return P<CMakeWebLayerSharedUndoable>::Adopt(new CMakeWebLayerSharedUndoable()); });
  record->mContent = content;
  record->mUid = uid;
  record->mPage = page;
  record->mToAllPages = toAllPages;
  record->mSharedLayer = NewSharedLayer(content, uid);
  record->mSharedLayer->SetSharedToAllPages(toAllPages);
  return record;
}

void CMakeWebLayerSharedUndoable::Do(const P<CDbDatabase>& database) {
  P<CDbRootElem> mainRoot = MainRootOf(database ? database.get() : mPage.get());
  if (mainRoot && mContent) {
    mainRoot->AddSharedContent(mUid, mContent.get());
    if (mToAllPages) mainRoot->AddSharedWebLayer(mSharedLayer.get());
  }
  P<CDbCel> cel = FindWebCel(mPage.get());
  if (!cel) return;
  const int32_t at = cel->IndexOfChild(mContent.get());
  if (at >= 0) {
    mContent = DynamicPointerCast<CDbLayer>(cel->GetChild(at));
    cel->RemoveChildAt(at);
    cel->InsertChild(mSharedLayer.get(), at);
    mSharedLayer->SetShareMode(kShareSharedLayer);
    mPage->SetModified();
  }
  RefreshPage(mPage.get());
}

void CMakeWebLayerSharedUndoable::Undo(const P<CDbDatabase>& database) {
  if (P<CDbRootElem> mainRoot = MainRootOf(database ? database.get() : mPage.get())) {
    mainRoot->RemoveSharedContent(mUid);
    mainRoot->RemoveSharedWebLayer(mSharedLayer.get());
  }
  P<CDbCel> cel = FindWebCel(mPage.get());
  if (!cel) return;
  const int32_t at = cel->IndexOfChild(mSharedLayer.get());
  if (at >= 0) {
    mSharedLayer = DynamicPointerCast<CDbSharedLayer>(cel->GetChild(at));
    cel->RemoveChildAt(at);
    cel->InsertChild(mContent.get(), at);
    // Through the shared layer the content's cels and elements lose the mark; the content
    // layer's own mark goes too, as the sub-layer is ordinary again.
    mSharedLayer->SetShareMode(kShareOwn);
    if (mContent) mContent->SetShareMode(kShareOwn);
    mPage->SetModified();
  }
  RefreshPage(mPage.get());
}

// --- CAddSharedWebLayerToPageUndoable ------------------------------------------------------------

P<CAddSharedWebLayerToPageUndoable> CAddSharedWebLayerToPageUndoable::Create(
    CDbLayer* content, const std::string& uid, CDbDatabase* page, bool toAllPages) {
  P<CAddSharedWebLayerToPageUndoable> record = WithOutOfMem([] {
    return P<CAddSharedWebLayerToPageUndoable>::Adopt(new CAddSharedWebLayerToPageUndoable());
  });
  record->mPage = page;
  record->mUid = uid;
  record->mToAllPages = toAllPages;
  record->mSharedLayer = NewSharedLayer(content, uid);
  record->mSharedLayer->SetSharedToAllPages(toAllPages);
  return record;
}

void CAddSharedWebLayerToPageUndoable::Do(const P<CDbDatabase>&) {
  if (!mSharedLayer || mSharedLayer->GetLayerType() != kWebLayer) return;
  if (P<CDbCel> cel = FindWebCel(mPage.get())) {
    cel->InsertChild(mSharedLayer.get(), 0);
    mPage->SetModified();
  }
  RefreshPage(mPage.get());
}

void CAddSharedWebLayerToPageUndoable::Undo(const P<CDbDatabase>&) {
  if (!mSharedLayer || mSharedLayer->GetLayerType() != kWebLayer) return;
  P<CDbCel> cel = FindWebCel(mPage.get());
  if (!cel) return;
  const int32_t at = FindSharedLayerInCel(cel.get(), mSharedLayer->GetUid());
  if (at >= 0) cel->RemoveChildAt(at);
  RefreshPage(mPage.get());
}

// --- CRemoveSharedWebLayerFromPageUndoable -------------------------------------------------------

P<CRemoveSharedWebLayerFromPageUndoable> CRemoveSharedWebLayerFromPageUndoable::Create(
    const std::string& uid, CDbDatabase* page) {
  P<CRemoveSharedWebLayerFromPageUndoable> record = WithOutOfMem([] {
    return P<CRemoveSharedWebLayerFromPageUndoable>::Adopt(
        new CRemoveSharedWebLayerFromPageUndoable());
  });
  record->mUid = uid;
  record->mPage = page;
  record->mPosition = -1;
  return record;
}

void CRemoveSharedWebLayerFromPageUndoable::Do(const P<CDbDatabase>&) {
  mPosition = -1;
  P<CDbCel> cel = FindWebCel(mPage.get());
  if (!cel) return;
  P<CDbSharedLayer> found;
  const int32_t at = FindSharedLayerInCel(cel.get(), mUid, &found);
  if (at >= 0) {
    mRemoved = found;
    cel->RemoveChildAt(at);
    mPosition = at;
    ClearAndRedrawIfCurrent(mPage.get());
    mPage->SetModified();
  }
  RefreshPage(mPage.get());
}

void CRemoveSharedWebLayerFromPageUndoable::Undo(const P<CDbDatabase>&) {
  if (!mRemoved || mPosition < 0) return;
  P<CDbCel> cel = FindWebCel(mPage.get());
  if (!cel) return;
  cel->InsertChild(mRemoved.get(), std::min(mPosition, cel->GetChildCount()));
  ClearAndRedrawIfCurrent(mPage.get());
  mPage->SetModified();
  RefreshPage(mPage.get());
}

// --- CollectPageLayerNames -----------------------------------------------------------------------

namespace {

void CollectLayerNames(CDbLayer* layer, int32_t states, IVector& names) {
  if (!layer) return;
  names.Append(layer->GetLayerName().get());
  const int32_t celsToWalk = layer->GetLevel() >= 1 ? 1 : states;
  for (int32_t s = 0; s < celsToWalk; ++s) {
    P<CDbCel> cel = layer->GetCelIfAny(s);
    P<IVector> children = cel ? cel->GetChildren() : nullptr;
    for (int32_t i = 0; children && i < children->Count(); ++i)
      if (P<CDbLayer> sub = DynamicPointerCast<CDbLayer>(children->At(i)))
        CollectLayerNames(sub.get(), states, names);
    // A layer with one cel for all states shows the same children in every state.
    if (layer->GetSharing() != kLayerNotShared) break;
  }
}

}  // namespace

P<IVector> CollectPageLayerNames(CDbDatabase* database) {
  P<IVector> names = NewVector();
  if (!database) return names;
  P<CDbDatabase> page(database);
  if (database->IsMainDatabase() && !database->IsSymbolDatabase())
    page = database->GetCurrentPage();
  P<CDbRootElem> root = page ? page->GetRootElem() : nullptr;
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  const int32_t states = root ? root->GetStateCount() : 0;
  for (int32_t i = 0; layers && i < layers->Count(); ++i)
    CollectLayerNames(DynamicPointerCast<CDbLayer>(layers->At(i)).get(), states, *names);
  return names;
}
