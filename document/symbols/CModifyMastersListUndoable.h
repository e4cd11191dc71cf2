#pragma once
// The undoable that gives a document a new symbol list (making, converting, importing or deleting
// symbols). It keeps the list it installs and the list it replaced; Do and Redo install the new
// one, Undo puts the old one back.
//
// The list it installs is the object the document then holds: a symbol editor may replace the
// document's list while the record is newest, and leaving the editor brings the record's list up
// to the document's contents (CDbSymbolDatabase::ExitSymbolEdit), so that undo and redo after
// leaving agree with what the document shows.

#include "base/CKpObject.h"
#include "document/undo/IUndoable.h"

class CDbRootElem;
class IVector;

class CModifyMastersListUndoable final : public CStdUndoable {
 public:
  // EBadParam for a null root or list.
  static P<CModifyMastersListUndoable> Create(CDbRootElem* root, IVector* newList);

  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;

  // The list the undoable installs.
  P<IVector> GetList() const { return mList; }
  P<IVector> GetPreviousList() const { return mPrevious; }

 private:
  CModifyMastersListUndoable() = default;

  P<CDbRootElem> mRoot;
  P<IVector> mList;
  P<IVector> mPrevious;  // taken by the first Do
  bool mDone = false;
};
