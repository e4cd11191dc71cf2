#include "document/undo/CSetChildrenUndoable.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"

P<IVector> SnapshotChildren(CDbElement* container) {
  if (!container) throw EBadParam();
  P<IVector> children = container->GetChildren();
  if (!children) throw EInternalError();
  return children->Copy();
}

void InstallChildren(CDbElement* container, const IVector* snapshot, CDbDatabase* database) {
  if (!container || !snapshot) throw EBadParam();
  P<IVector> installed = snapshot->Copy();
  container->SetChildren(installed.get());
  if (!database) return;
  for (int32_t i = 0; i < installed->Count(); ++i)
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(installed->At(i)))
      database->AdoptTree(child.get());
}

P<CSetChildrenUndoable> CSetChildrenUndoable::Create(CDbElement* container, IVector* newChildren) {
  if (!container || !newChildren) throw EBadParam();
  P<CSetChildrenUndoable> undoable =
      P<CSetChildrenUndoable>::Adopt(ThrowIfNull(new (std::nothrow) CSetChildrenUndoable()));
  undoable->mContainer = container;
  undoable->mAfter = newChildren->Copy();
  return undoable;
}

void CSetChildrenUndoable::Do(const P<CDbDatabase>& database) {
  // Redo comes here too: the state before the change is the one the first Do found.
  if (!mBefore) mBefore = SnapshotChildren(mContainer.get());
  InstallChildren(mContainer.get(), mAfter.get(), database.get());
}

void CSetChildrenUndoable::Undo(const P<CDbDatabase>& database) {
  // A Do that failed before it took its snapshot changed nothing.
  if (!mBefore) return;
  InstallChildren(mContainer.get(), mBefore.get(), database.get());
}
