#pragma once
// CArrangeUndoable: the base of the undoables that restructure the element tree (add, delete,
// group, reorder, mask, replace). For every container it touches it keeps a swap record: the
// container's children and mask as they were, and the children and mask to install. Applying
// the change installs the after state of every record, taking it back the before state, so the
// same object serves Do, Undo and Redo. Two element lists say which elements leave and which
// arrive (for redrawing and the selection).
//
// A record's vectors are never handed to a container to keep: every Do, Undo and Redo installs a
// fresh copy, and the builders edit the record's own after vector only while the undoable is
// being built. So a later edit of a container's live children, by another record or wrongly in
// place, can never reach back into a record and change what it restores. Once performed, the
// undoable refuses further building (EInternalError).

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/undo/IUndoable.h"

class CDbDatabase;
class CDbElement;
class CPickInfo;
class IVector;

// The per-container record of an arrange undoable.
class CArrangeSwapInfo final : public virtual CKpObject {
 public:
  // Every field null or 0.
  static P<CArrangeSwapInfo> Create();

  P<CDbElement> container;
  P<IVector> childrenBefore;  // a snapshot of the container's children; null for a leaf
  P<IVector> childrenAfter;   // the before snapshot until the first change, then the edited copy
  P<CDbElement> maskBefore;
  P<CDbElement> maskAfter;
  int32_t maskFlagsBefore = 0;
  int32_t maskFlagsAfter = 0;
  bool childrenCopied = false;  // only then are children installed
  bool maskChanged = false;     // only then is the mask installed

 private:
  CArrangeSwapInfo() = default;
};

class CArrangeUndoable : public CStdUndoable {
 public:
  // Installs the after state, with the first list leaving and the second arriving, then Apply.
  void Do(const P<CDbDatabase>& database) override;
  // Installs the before state, with the lists exchanged, then Revert.
  void Undo(const P<CDbDatabase>& database) override;
  // False when every element of both lists is a web object (also when both are empty).
  bool ChangesImage() override;
  // True when an element of either list is a web object or a symbol instance with its own slice.
  bool AffectsWebObjects() override;

  // --- Building --------------------------------------------------------------------------------

  // The container's record, made on first use with before and after set to its current state.
  P<CArrangeSwapInfo> GetSwapInfo(CDbElement* container);
  // The container's after vector; on the first call a shallow copy of the before vector.
  // EInternalError for a container without a child vector.
  P<IVector> GetNewChildren(CDbElement* container);
  // Inserts into the container's after vector (an index past the end appends).
  void InsertElement(CDbElement* element, CDbElement* container, int32_t index);
  // Inserts into the after vector of the pick's element (its flagged levels skipped first unless
  // `keepLevels`), which must be a container (EInternalError otherwise).
  void InsertIntoPick(CDbElement* element, CPickInfo* pick, int32_t index, bool keepLevels);
  // Inserts into the nearest container above the picked element, at the picked element's place.
  // EOutOfMem when the path has no container, EBadSelection when the picked element is not where
  // the pick says.
  void InsertAtPick(CDbElement* element, CPickInfo* pick, bool keepLevels);
  // Puts the replacements where the picked element is: as the mask (one element, or a new group
  // of them) for a mask pick, else in its place among its parent's children (EBadSelection when
  // it is not there).
  void ReplaceAtPick(CPickInfo* pick, IVector* replacements);
  void ReplaceAtPickWithOne(CPickInfo* pick, CDbElement* element);
  // Takes the picked elements out; a group emptied by that goes too, and so on outwards, but
  // never a cel. Picks without a parent are skipped.
  void RemovePicks(IVector* picks);
  void RemovePick(CPickInfo* pick);
  // Moves the picked element to the index among its parent's children (nothing for a mask pick).
  void MoveToIndex(CPickInfo* pick, int32_t index);
  // Exchanges the picked element with the one `offset` places away among its parent's children;
  // nothing when that lies outside, or for a mask pick. EBadSelection when it is not there.
  void SwapWithNeighbour(CPickInfo* pick, int32_t offset);
  // Makes the element the mask of the picked element, taking it out of its current place first.
  // EBadParam for a mask held by another document database.
  void SetMask(CPickInfo* pick, CDbElement* mask, int32_t maskFlags);
  // Appends the element to the list unless the list holds it.
  void AddFirstElement(CDbElement* element);
  void AddSecondElement(CDbElement* element);
  // The picks whose areas are redrawn before (first) and after (late) the change.
  void AddInvalidation(CPickInfo* pick);
  void AddLateInvalidation(CPickInfo* pick);
  // An area to redraw instead of the elements' own; null makes it empty again.
  void SetInvalidRect(const FloatRect* rect);
  static P<CPickInfo> SkipFlaggedLevels(CPickInfo* pick);

  // Selects the list's elements, or deselects them with `deselect`, unannounced.
  void SelectFirstElements(const P<CDbDatabase>& database, bool deselect);
  void SelectSecondElements(const P<CDbDatabase>& database, bool deselect);

  P<IVector> GetSwapRecords() const { return mSwapRecords; }
  P<IVector> GetFirstElements() const { return mFirstElements; }
  P<IVector> GetSecondElements() const { return mSecondElements; }
  FloatRect GetInvalidRect() const { return mInvalidRect; }

  ~CArrangeUndoable() override;

 protected:
  CArrangeUndoable();
  // The derived kinds' follow-up work after the change is applied and after it is taken back.
  virtual void Apply(const P<CDbDatabase>& database) = 0;
  virtual void Revert(const P<CDbDatabase>& database) = 0;

 private:
  void SwapPass(const P<CDbDatabase>& database, bool after, IVector* leaving, IVector* arriving);
  void RedrawLeavingOrArriving(const P<CDbDatabase>& database, IVector* elements);
  void CheckBuilding() const;

  P<IVector> mSwapRecords;
  P<IVector> mFirstElements;
  P<IVector> mSecondElements;
  P<IVector> mFirstPicks;  // the redraw collector's two pick lists
  P<IVector> mLatePicks;
  FloatRect mInvalidRect = FloatRect::EmptyBounds();
  bool mPerformed = false;
};

// The first pick of the element in the database, or null.
P<CPickInfo> GetPickInfoInDatabase(CDbDatabase* database, CDbElement* element);
