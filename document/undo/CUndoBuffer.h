#pragma once
// CUndoBuffer: the command history of one document: the record of the command in progress, the
// finished records that can be undone (oldest first) and the undone records that can be redone
// (the next to redo last).
//
// Every CDbDatabase is an undo buffer. The databases of one document (its pages and the symbol
// databases opened for editing) link their buffers to the buffer of the document's main
// database, and every operation follows the links to the outermost buffer before it acts, so a
// document has one history however many page databases its commands touch. The parent link is
// not counted: the main database outlives its pages and cuts their links when it goes.
//
// Commands open nested levels (BeginCommand ... EndCommand or AbortCommand); the level that
// brings the depth back to 0 decides the record's fate: ending keeps it (an empty record is
// dropped, a preview record or one marked revert-at-end is taken back), aborting takes it back.
// A kept record joins the undo list, empties the redo list and may push the oldest record out
// under the "MaxUndos" limit; the database is refreshed and the document manager hears kind 35.
//
// Undoables are performed at once into the open record. A failing undoable is taken back and its
// failure passes to the command, which aborts the level (the command scope does that), so a
// step never keeps half of its change.
//
// Main thread only. The performing, reverting and redoing counts guard against re-entry from the
// same thread (an undoable or observer that tries to begin a command or perform while the buffer
// is busy); the serial counter and the icon tables are process-wide and unguarded.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CKpString;
class CUndoBufferSession;
class IUndoable;
class IVector;

// Flag bits of BeginCommand.
enum : int32_t {
  kCommandMarker = 8,         // a marker record: changes nothing, not a user step
  kCommandPreview = 16,       // a preview record; with a command open, a nested preview record
  kCommandAppendScript = 32,  // append the given script to the record's script
};

// Icon of a step whose name has no entry in the command-icon table.
inline constexpr int32_t kDefaultCommandIcon = 11101;

class CUndoBuffer : public virtual CKpObject {
 public:
  // Fills the command-icon table when it is missing and reads the limit ("MaxUndos"; below 1
  // gives 0).
  CUndoBuffer();
  ~CUndoBuffer() override;
  CUndoBuffer(const CUndoBuffer&) = delete;
  CUndoBuffer& operator=(const CUndoBuffer&) = delete;

  // --- Structure ---------------------------------------------------------------------------------

  // Links this buffer to the buffer it forwards to; null also disables this buffer.
  void SetParent(CUndoBuffer* parent);
  // The link alone, leaving the disabled flag as it is (the database's main-database link).
  void LinkParent(CUndoBuffer* parent) { mParent = parent; }
  CUndoBuffer* GetParent() const { return mParent; }
  // EInternalError when this buffer is disabled.
  void CheckValid() const;
  bool IsDisabled() const { return mDisabled; }
  // The page the outermost buffer works on, retained: the current page of the outermost buffer's
  // main database. EInternalError when the outermost buffer is not a database.
  P<CDbDatabase> GetDatabase();
  // Empties both lists; an open command's record is taken back when the command ends. With
  // `disable` the buffer refuses further work. Nothing on a disabled buffer.
  void Reset(bool disable);
  void Clear();
  // Lets go of this buffer's own history and open record at once, without forwarding and without
  // taking anything back, and disables the buffer: the database is closing. Records keep
  // elements and elements keep their database, so a closed document is freed only when its
  // history has gone.
  void DiscardHistory();

  // --- Commands ----------------------------------------------------------------------------------

  // Opens a command level. `script` is the step's script text (a CKpString) or null; the ids are
  // string resource ids, 0 for none. Texts are looked up before anything changes: a missing name
  // string (EResourceNotFound) leaves no level open.
  void BeginCommand(int32_t flags, CKpObject* script, int32_t errorContextId, int32_t nameId);
  // Ends in-place text editing, then a plain command.
  void BeginSimpleCommand(int32_t errorContextId, int32_t nameId);
  // Commits an in-place text edit, then opens a preview record for an interactive edit of a tool
  // or dialog: shown while the edit runs, taken back when it ends or is cancelled.
  void BeginUntitledCommand();
  // Closes one level; at the last, keeps, takes back or drops the record. Nothing when disabled.
  void EndCommand();
  void EndCommandChecked();
  // Closes one level; at the last, takes the record back and drops it. Nothing when disabled or
  // when no command is open.
  void AbortCommand();
  void CancelCommand();
  // Ends in-place text editing; cancels the open command when its record is a preview record.
  void CancelPreview();
  // Readies the history for an undo or redo: EInternalError when this buffer or one it forwards
  // to is disabled; otherwise ends in-place text editing, keeping the edit, and cancels an open
  // command that is marked to be taken back at its end.
  void FinishPendingEdits();
  // Performs the undoable into the open record, on PerformingDatabase. The failure of the
  // undoable passes on.
  void Do(IUndoable* undoable);
  // The page an undoable handed to this buffer is performed on: this page when this is the buffer
  // of a page linked to its main database, else the current page (GetDatabase).
  P<CDbDatabase> PerformingDatabase();
  // Do, while a preview record is open only (EInternalError otherwise).
  void AddToCurrentCommand(IUndoable* undoable);

  // --- Queries (of the outermost buffer) ---------------------------------------------------------

  virtual bool IsPreviewOpen();
  bool HasUncommittedChanges();
  bool IsIdle();
  // The open record exists and holds an undoable (no disabled or depth test).
  bool OpenRecordHasChanges();
  int32_t GetDepth();
  bool IsPerforming();
  bool IsUndoing();
  bool IsRedoing();
  P<CKpString> GetOpenRecordErrorContext();
  int32_t GetLimit();
  // Records taken off the front of the undo list by the limit.
  int32_t GetDroppedCount();
  // 1 after a perform, 2 after a revert, 3 after a redo; 0 before any.
  int32_t GetLastAction();
  // The icon of the string id, with the image flag: the icon table's entry, else the image
  // table's, else icon 11101.
  static int32_t LookUpCommandIcon(int32_t nameId, bool* isImage);
  // Loads the icon tables from the 'FCtI' table bytes (big-endian: a count, then per entry a
  // string id, an icon id and an image id, 4 bytes each). Reading stops at the end of the bytes
  // whatever the count promises; what was read stays.
  static void LoadCommandIconTable(const void* bytes, int64_t size);
  static void ReleaseCommandIconTables();

  // Bit 0 set: opening a command at depth 0 first finishes a pending tool edit.
  void SetEditFinishing(int32_t value);
  int32_t GetEditFinishing();

  // --- History -----------------------------------------------------------------------------------

  // One user step back or forward (markers at the end go with it), then the database refresh.
  // EBadParam when there is nothing to undo or redo.
  void Undo();
  void Redo();
  // The passes behind them: from the newest record of the list, moving records one at a time;
  // with `skipMarkers` a marker record passes on to the next one.
  void UndoRecords(bool skipMarkers);
  void RedoRecords(bool skipMarkers);
  // Records of the undo (redo) list that are not markers.
  int32_t CountUndoSteps();
  int32_t CountRedoSteps();
  // Undo and redo list together; 0 when anything fails.
  int32_t GetRecordCount();
  // Index of the newest record of the undo list; -1 when nothing can be undone.
  int32_t GetLastRecordIndex();
  // Dropped records plus the undo list's length: it moves with every kept, undone or redone step.
  int32_t GetChangeStamp();
  // The undo list's newest record, retained, or null.
  P<CUndoBufferSession> GetLastRecord();
  // Empties the redo list and announces kind 35.
  void ClearRedoList();

  // Rewinds or winds the history forward, record by record (markers count), until the newest
  // record of the undo list has index `index` (-1 undoes everything), then refreshes the database.
  // EBadParam below -1 or above the record count. Answers the last record index.
  int32_t GoToRecord(int32_t index);
  int32_t GoToChangeStamp(int32_t stamp);

  // The name of the record an undo (redo) would take back (bring back) first: the first record
  // from the list's end that is not a marker, or the far end's record when all are markers. The
  // shared empty string for an empty list.
  P<CKpString> GetUndoName();
  P<CKpString> GetRedoName();
  // Right after a perform, the newest record's name and script when it has a script (true);
  // otherwise both null and false. The repeat command reads it.
  bool GetLastPerformed(P<CKpString>* name, P<CKpObject>* script);

  // The history by index (0 the oldest record of the undo list, the undo list's length the next
  // record to redo). EBadParam for an index outside the history.
  P<CUndoBufferSession> GetSession(int32_t index);
  P<CKpString> GetRecordName(int32_t index);
  P<CKpObject> GetRecordScript(int32_t index);
  // 0 with the image flag false for a marker record.
  int32_t GetRecordIcon(int32_t index, bool* isImage);
  int32_t GetRecordSerial(int32_t index);
  // Index of the record with the serial number, or -1.
  int32_t FindRecordBySerial(int32_t serial);
  bool GetRecordSelectionMark(int32_t index);

  // Takes a marker record off the end of the history without undoing it (markers change
  // nothing), when no command is open, nothing is undone and the marker's script is `script`
  // (any script when null). Refreshes the database and announces kind 35.
  void RemoveTrailingMarker(CKpObject* script);
  // The script of the marker record at the end of the history, or null.
  P<CKpObject> GetTrailingMarkerScript();
  // Marks the newest record as having changed the selection and tells the URL manager (kind 33),
  // once per record; nothing while a command is open or with an empty history.
  void NoteSelectionChanged();

  // While a widget is rebuilt, its commands may begin although the buffer is busy.
  static void EnterWidgetRebuild();
  static void LeaveWidgetRebuild();

 private:
  CUndoBuffer* Outermost();
  // Kind 35 with the database, when there is an observable.
  void NotifyHistoryChanged();
  // GetDatabase, or null when the outermost buffer is not a database or its page is missing.
  P<CDbDatabase> DatabaseOrNull();
  // Refreshes the buffer's database; nothing for a buffer that is not one.
  void RefreshDatabase();
  // Takes the open record back under the reverting count and drops it, restoring a record put
  // aside for a nested preview.
  void RevertOpenRecord();
  void RestoreSavedRecord();
  bool IsBusy() const;
  // CheckValid on this buffer and every buffer on the way to the outermost.
  void CheckValidChain() const;

  P<IVector> mUndoList;
  P<IVector> mRedoList;
  P<CUndoBufferSession> mOpenRecord;
  P<CUndoBufferSession> mSavedRecord;
  int32_t mSavedDepth = 0;
  bool mSavedRevertAtEnd = false;
  int32_t mDepth = 0;
  int32_t mLimit = 0;
  int32_t mPerformingCount = 0;
  int32_t mRevertingCount = 0;
  int32_t mRedoingCount = 0;
  int32_t mEditFinishing = 1;
  bool mDisabled = false;
  bool mRevertAtEnd = false;
  int32_t mDroppedCount = 0;
  int32_t mLastAction = 0;
  CUndoBuffer* mParent = nullptr;  // not counted
};

// Sets the edit-finish switch of the buffer (of the document manager's current database when
// none is given) for the life of the scope, when no command is open; puts it back at the end.
// Menu handlers and the crop tools run with 0, so that commands inside do not finish a pending
// tool edit.
class StEditFinishSwitch {
 public:
  StEditFinishSwitch(CUndoBuffer* buffer, int32_t value);
  ~StEditFinishSwitch();
  StEditFinishSwitch(const StEditFinishSwitch&) = delete;
  StEditFinishSwitch& operator=(const StEditFinishSwitch&) = delete;

 private:
  P<CUndoBuffer> mBuffer;
  int32_t mSaved = 0;
};
