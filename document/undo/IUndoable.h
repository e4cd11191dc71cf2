#pragma once
// Undoables: every change a command makes to a document is one of these small objects, which
// knows how to apply its change to a page database, take it back and apply it again. Commands
// never change the document model directly; they build undoables and hand them to the open
// command record of the document's undo buffer, which performs each one at once and keeps it for
// undo and redo.
//
// What a record guarantees an undoable:
// - Do is called exactly once, when the undoable is handed to a record, before it is kept there.
//   An undoable is never added twice to one record.
// - Undo is called in reverse order of addition when the record is undone, aborted or reverted;
//   Redo in order of addition when it is redone. After the first Do, Undo and Redo alternate
//   strictly; Redo never comes without an Undo before it.
// - The database passed is the page the undoable was performed on (the page whose own buffer it
//   was handed to, else the document's current page at the time of its Do), also when another
//   page is current when it is undone or redone.
// - When Do fails, the record calls Undo once at once to take back what the Do did before it
//   stopped, keeps nothing and lets the failure pass; an undoable's Undo therefore copes with a Do
//   that stopped part way.
// - After each call the record asks the four questions below and marks the document modified,
//   invalidates export previews and counts web-object changes from the answers.
//
// An undoable keeps counted references to whatever it changes, so an element taken out of the
// document lives as long as a record refers to it.

#include "base/CKpObject.h"

class CDbDatabase;

class IUndoable : public virtual CKpObject {
 public:
  // Applies the change for the first time.
  virtual void Do(const P<CDbDatabase>& database) = 0;
  // Takes the change back.
  virtual void Undo(const P<CDbDatabase>& database) = 0;
  // Applies the change again after an undo.
  virtual void Redo(const P<CDbDatabase>& database) = 0;
  // The change alters what the document looks like.
  virtual bool ChangesImage() = 0;
  // The change touches web objects (slices, hotspots, buttons).
  virtual bool AffectsWebObjects() = 0;
  // The change marks the document modified (selection changes and page switches do not).
  virtual bool MakesDirty();
  // The change stays within one page (page-list changes do not). Neither the record nor the
  // command scope consult it.
  virtual bool IsPageLocal();
  ~IUndoable() override = default;
};

// The standard base: Redo performs Do again on the database it is given, and the change is taken
// to alter the image and to leave web objects alone. Derived undoables override the answers that
// are wrong for them.
class CStdUndoable : public IUndoable {
 public:
  void Redo(const P<CDbDatabase>& database) override;
  bool ChangesImage() override;
  bool AffectsWebObjects() override;
  ~CStdUndoable() override = default;
};

// The undoable that changes nothing: the content of a marker record, which receives one at once
// so that it is never empty and stays in the history although it changes nothing.
class CPseudoUndoable final : public IUndoable {
 public:
  static P<CPseudoUndoable> Create();

  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;
  void Redo(const P<CDbDatabase>& database) override;
  bool ChangesImage() override;
  bool AffectsWebObjects() override;

 private:
  CPseudoUndoable() = default;
};
