#include "document/database/CDbDatabase.h"

#include <new>
#include <vector>

#include "app/services/ThumbnailNotices.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbElement.h"
#include "document/root/CDbRootElem.h"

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
}
