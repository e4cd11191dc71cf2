#pragma once
// CUndoBufferSession: the command record of one user step, holding the undoables the step
// performed (in order), its display name, its error-context text, its history icon and the script
// text that repeats it.
//
// Each undoable is kept with the page database it was performed on, and is taken back and
// redone on that page, whichever page is current by then: a step that edited page 2 is undone on
// page 2 even when the user has switched to page 1 since.
//
// A marker record changes nothing and is not a user step; a preview record is always taken back
// when its command ends. Neither marks the document modified.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CKpString;
class IUndoable;
class IVector;

// String id of the name of a step that has none.
inline constexpr int32_t kUntitledStepNameId = 11283;

class CUndoBufferSession final : public virtual CKpObject {
 public:
  // A new empty record with the next serial number of the process.
  static P<CUndoBufferSession> Create(bool preview, bool marker);
  ~CUndoBufferSession() override;

  // Performs the undoable on the database and keeps it. Then, from its answers, marks the
  // document modified (not in a marker or preview record), invalidates the export previews and
  // counts a web-object change. When the undoable or one of its answers fails, the undoable's
  // Undo takes back what was done, nothing is kept and the failure passes to the caller.
  // EInternalError when the record already holds the undoable.
  void DoAndAppend(const P<CDbDatabase>& database, IUndoable* undoable);
  // Takes the undoables back, last first, each on its own page (on `database` for one that was
  // kept without a page), then marks the document modified once when any of them makes it dirty.
  // When one fails, those already taken back in this pass are redone and the failure passes on.
  bool Undo(const P<CDbDatabase>& database);
  // The mirror image: first to last, and those already redone are taken back on failure.
  bool Redo(const P<CDbDatabase>& database);

  // The name, or the text of string 11283 for a record without one.
  P<CKpString> GetName() const;
  bool HasName() const { return static_cast<bool>(mName); }
  void SetName(CKpString* name);
  P<CKpString> GetErrorContext() const;
  void SetErrorContext(CKpString* context);
  P<CKpObject> GetScript() const;
  void SetScript(CKpObject* script);
  int32_t GetIcon(bool* isImage) const;
  void SetIcon(int32_t icon, bool isImage);

  int32_t GetSerial() const { return mSerial; }
  bool IsMarker() const { return mMarker; }
  bool IsPreview() const { return mPreview; }
  bool GetSelectionMark() const { return mSelectionMark; }
  void SetSelectionMark(bool mark) { mSelectionMark = mark; }

  int32_t CountUndoables() const;
  // The undoable performed last, retained; null for an empty record.
  P<IUndoable> GetLastUndoable() const;
  bool HasUndoables() const { return CountUndoables() > 0; }

 private:
  CUndoBufferSession() = default;

  P<CKpObject> mScript;
  P<IVector> mUndoables;  // in order of performing
  P<IVector> mPages;      // the page database of each undoable, same index
  P<CKpString> mErrorContext;
  P<CKpString> mName;
  int32_t mIcon = 0;
  bool mIconIsImage = false;
  int32_t mSerial = 0;
  bool mMarker = false;
  bool mPreview = false;
  bool mSelectionMark = false;
};
