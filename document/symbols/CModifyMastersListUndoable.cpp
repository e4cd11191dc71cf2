#include "document/symbols/CModifyMastersListUndoable.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/root/CDbRootElem.h"

P<CModifyMastersListUndoable> CModifyMastersListUndoable::Create(CDbRootElem* root,
                                                                 IVector* newList) {
  if (!root || !newList) throw EBadParam();
  P<CModifyMastersListUndoable> undoable = P<CModifyMastersListUndoable>::Adopt(
      ThrowIfNull(new (std::nothrow) CModifyMastersListUndoable()));
  undoable->mRoot = root;
  undoable->mList = newList;
  return undoable;
}

void CModifyMastersListUndoable::Do(const P<CDbDatabase>&) {
  if (!mDone) {
    mPrevious = mRoot->GetSymbols();
    mDone = true;
  }
  mRoot->SetSymbols(mList.get());
}

void CModifyMastersListUndoable::Undo(const P<CDbDatabase>&) { mRoot->SetSymbols(mPrevious.get()); }
