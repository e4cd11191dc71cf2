#pragma once
// The undoable that gives a container new children by exchanging its whole child vector.
//
// The child vectors before and after the change are snapshots that are never put into the
// container themselves: every Do, Undo and Redo installs a fresh copy of one of them. A
// container's live child vector is therefore never a vector that a record keeps, and a later edit
// of it (through another record or, wrongly, in place) cannot reach into an earlier record and
// change what that record restores. Edits of a document's children still belong in records:
// one made in place is lost when an earlier record is undone, but it no longer corrupts it.

#include "base/CKpObject.h"
#include "document/undo/IUndoable.h"

class CDbElement;
class IVector;

// A new shallow copy of the container's children (the elements are shared); EInternalError for
// an element that holds no child vector.
P<IVector> SnapshotChildren(CDbElement* container);
// Makes a copy of the snapshot the container's child vector. When a database is given, the
// installed children and everything below them learn it.
void InstallChildren(CDbElement* container, const IVector* snapshot, CDbDatabase* database);

class CSetChildrenUndoable final : public CStdUndoable {
 public:
  // The new children are copied now; the children before the change are taken by the first Do.
  // EBadParam for a null container or vector.
  static P<CSetChildrenUndoable> Create(CDbElement* container, IVector* newChildren);

  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;

  P<CDbElement> GetContainer() const { return mContainer; }

 private:
  CSetChildrenUndoable() = default;

  P<CDbElement> mContainer;
  P<IVector> mBefore;  // null until the first Do
  P<IVector> mAfter;
};
