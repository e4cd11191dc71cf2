#include "document/undo/CUndoBuffer.h"

#include <algorithm>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/ErrorMessages.h"
#include "document/undo/CUndoBufferSession.h"
#include "document/undo/IUndoable.h"
#include "document/undo/UndoServices.h"
#include "platform/MacMemory.h"
#include "platform/Resources.h"
#include "base/resources/ResourceStrings.h"

namespace {

// The command-icon table: application resource 'FCtI' 1001.
constexpr ResType kCommandIconResType = 0x46437449;  // 'FCtI'
constexpr ResID kCommandIconResId = 1001;
// Bytes of the count and of one entry (string id, icon id, image id).
constexpr int64_t kIconTableHeaderSize = 4;
constexpr int64_t kIconTableEntrySize = 12;

constexpr int32_t kDefaultUndoLimit = 20;

// From the decimal text of a string id to an icon id, and to an image id. Process-wide, filled
// by the first buffer made; main thread only.
P<CKpDict> gIconTable;
P<CKpDict> gImageTable;

int32_t gWidgetRebuildDepth = 0;

int32_t ReadBigEndian32(const uint8_t* bytes) {
  return static_cast<int32_t>((static_cast<uint32_t>(bytes[0]) << 24) |
                              (static_cast<uint32_t>(bytes[1]) << 16) |
                              (static_cast<uint32_t>(bytes[2]) << 8) |
                              static_cast<uint32_t>(bytes[3]));
}

void LoadCommandIconResource() {
  gIconTable = NewDict();
  gImageTable = NewDict();
  try {
    Handle resource = GetResource(kCommandIconResType, kCommandIconResId);
    if (!resource) return;
    struct StRelease {
      Handle handle;
      ~StRelease() { ReleaseResource(handle); }
    } release{resource};
    if (ResError() != noErr) return;
    HLock(resource);
    CUndoBuffer::LoadCommandIconTable(*resource, GetHandleSize(resource));
  } catch (...) {
    // An unreadable table leaves what was read; lookups fall back to the default icon.
  }
}

// Raises a count for the life of the scope, also when the scope is left by an exception.
class StRaise {
 public:
  explicit StRaise(int32_t& count) : count(count) { ++count; }
  ~StRaise() { --count; }
  StRaise(const StRaise&) = delete;
  StRaise& operator=(const StRaise&) = delete;

 private:
  int32_t& count;
};

P<CUndoBufferSession> SessionAt(const IVector& list, int32_t index) {
  return DynamicPointerCast<CUndoBufferSession>(list.At(index));
}

int32_t CountNonMarkers(const IVector& list) {
  int32_t steps = 0;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (P<CUndoBufferSession> record = SessionAt(list, i); record && !record->IsMarker()) ++steps;
  return steps;
}

}  // namespace

// --- Construction and structure ------------------------------------------------------------------

CUndoBuffer::CUndoBuffer() {
  if (!gIconTable || !gImageTable) LoadCommandIconResource();
  P<CKpDict> preferences = GetDocumentPreferences();
  mLimit = std::max(0, ReadIntegerPreference(preferences.get(), u"MaxUndos", kDefaultUndoLimit));
  mUndoList = NewVector();
  mRedoList = NewVector();
}

CUndoBuffer::~CUndoBuffer() = default;

CUndoBuffer* CUndoBuffer::Outermost() {
  CUndoBuffer* buffer = this;
  while (buffer->mParent) buffer = buffer->mParent;
  return buffer;
}

void CUndoBuffer::SetParent(CUndoBuffer* parent) {
  mParent = parent;
  if (!parent) mDisabled = true;
}

void CUndoBuffer::CheckValid() const {
  if (mDisabled) throw EInternalError();
}

bool CUndoBuffer::IsBusy() const {
  return mPerformingCount > 0 || mRevertingCount > 0 || mRedoingCount > 0;
}

P<CDbDatabase> CUndoBuffer::GetDatabase() {
  auto* database = dynamic_cast<CDbDatabase*>(Outermost());
  if (!database) throw EInternalError();
  P<CDbDatabase> page = database->GetMainDatabase()->GetCurrentPage();
  if (!page) throw EInternalError();
  return page;
}

void CUndoBuffer::Reset(bool disable) {
  if (mDisabled) return;
  P<CUndoBuffer> top(Outermost());
  if (top->mDisabled) return;
  top->mUndoList = NewVector();
  top->mRedoList = NewVector();
  if (top->mDepth == 0) {
    top->mOpenRecord = nullptr;
  } else {
    // The command's changes are taken back when it ends, also those of a command whose record
    // is put aside under a nested preview.
    top->mRevertAtEnd = true;
    if (top->mSavedRecord) top->mSavedRevertAtEnd = true;
  }
  if (disable) top->mDisabled = true;
}

void CUndoBuffer::Clear() { Outermost()->Reset(false); }

void CUndoBuffer::DiscardHistory() {
  mDisabled = true;
  // Moved out first, so that the records' destructors find the buffer already empty.
  P<IVector> undoList = std::exchange(mUndoList, NewVector());
  P<IVector> redoList = std::exchange(mRedoList, NewVector());
  P<CUndoBufferSession> open = std::move(mOpenRecord);
  P<CUndoBufferSession> saved = std::move(mSavedRecord);
  mDepth = 0;
  mSavedDepth = 0;
  mRevertAtEnd = false;
  mSavedRevertAtEnd = false;
}

// --- Commands ------------------------------------------------------------------------------------

void CUndoBuffer::BeginCommand(int32_t flags, CKpObject* script, int32_t errorContextId,
                               int32_t nameId) {
  CheckValid();
  P<CUndoBuffer> top(Outermost());
  top->CheckValid();
  // No command may begin inside a perform, undo, abort or redo; a widget being rebuilt may.
  if (gWidgetRebuildDepth == 0 && top->IsBusy()) throw EInternalError();
  IUndoServices& services = GetUndoServices();

  if (top->mDepth == 0) {
    if ((top->mEditFinishing & 1) && services.IsToolEditPending()) {
      P<CDbDatabase> current = GetDocMgr()->GetCurrentDatabase();
      P<CDbDatabase> mine = top->DatabaseOrNull();
      if (current && mine && !services.IsRunningWidgetScript() &&
          current->GetMainDatabase() == mine->GetMainDatabase())
        services.FinishPendingToolEdit();
    }
    // Everything that can fail comes before the first change of state.
    P<CKpString> context = errorContextId ? GetErrorContextString(errorContextId) : nullptr;
    P<CKpString> name = nameId ? GetResourceString(0, nameId) : nullptr;
    bool iconIsImage = false;
    const int32_t icon = nameId ? LookUpCommandIcon(nameId, &iconIsImage) : 0;
    P<CUndoBufferSession> record =
        CUndoBufferSession::Create((flags & kCommandPreview) != 0, (flags & kCommandMarker) != 0);
    record->SetScript(script);
    record->SetErrorContext(context.get());
    record->SetName(name.get());
    record->SetIcon(icon, iconIsImage);
    if (flags & kCommandMarker) {
      record->DoAndAppend(top->GetDatabase(), CPseudoUndoable::Create().get());
      top->mLastAction = 1;
    }
    top->mOpenRecord = record;
    top->mRevertAtEnd = false;
    top->mDepth = 1;
    return;
  }

  if (flags & kCommandMarker) throw EInternalError();
  const bool nestedPreview = (flags & kCommandPreview) != 0;
  if (nestedPreview ? static_cast<bool>(top->mSavedRecord) : !top->mOpenRecord)
    throw EInternalError();
  P<CUndoBufferSession> record =
      nestedPreview ? CUndoBufferSession::Create(true, false) : top->mOpenRecord;
  P<CKpString> context = (!record->GetErrorContext() && errorContextId)
                             ? GetErrorContextString(errorContextId)
                             : nullptr;
  P<CKpString> name = (!record->HasName() && nameId) ? GetResourceString(0, nameId) : nullptr;

  if (nestedPreview) {
    top->mSavedRecord = std::move(top->mOpenRecord);
    top->mSavedDepth = top->mDepth;
    top->mSavedRevertAtEnd = top->mRevertAtEnd;
    top->mOpenRecord = record;
    top->mDepth = 0;
    top->mRevertAtEnd = false;
  }
  top->mDepth += 1;
  if ((flags & kCommandAppendScript) && script) {
    if (P<CKpObject> existing = record->GetScript()) {
      P<CKpString> joined = ::ToString(existing.get())->Concat(GetCarriageReturnString().get());
      record->SetScript(joined->Concat(::ToString(script).get()).get());
    } else {
      record->SetScript(script);
    }
  }
  if (context) record->SetErrorContext(context.get());
  if (name) record->SetName(name.get());
  bool iconIsImage = false;
  if (nameId && record->GetIcon(&iconIsImage) == 0) {
    const int32_t icon = LookUpCommandIcon(nameId, &iconIsImage);
    record->SetIcon(icon, iconIsImage);
  }
}

void CUndoBuffer::BeginSimpleCommand(int32_t errorContextId, int32_t nameId) {
  GetUndoServices().EndTextEditing(false);
  BeginCommand(0, nullptr, errorContextId, nameId);
}

void CUndoBuffer::BeginUntitledCommand() {
  GetUndoServices().CommitTextEditAndRemember();
  BeginCommand(kCommandPreview, nullptr, 0, 0);
}

void CUndoBuffer::RestoreSavedRecord() {
  if (mSavedRecord) {
    mOpenRecord = std::move(mSavedRecord);
    mDepth = mSavedDepth;
    mRevertAtEnd = mSavedRevertAtEnd;
    mSavedDepth = 0;
    mSavedRevertAtEnd = false;
  }
}

void CUndoBuffer::RevertOpenRecord() {
  P<CUndoBufferSession> record = std::move(mOpenRecord);
  mRevertAtEnd = false;
  // The record put aside for a nested preview goes on where it was, whatever happens here.
  struct StRestore {
    CUndoBuffer* buffer;
    ~StRestore() { buffer->RestoreSavedRecord(); }
  } restore{this};
  {
    StRaise reverting(mRevertingCount);
    record->Undo(DatabaseOrNull());
  }
  mLastAction = 2;
}

void CUndoBuffer::EndCommand() {
  if (mDisabled) return;
  P<CUndoBuffer> top(Outermost());
  if (top->mDisabled) return;
  top->mDepth -= 1;
  if (top->mDepth < 0) {
    top->mDepth = 0;
    return;
  }
  if (top->mDepth > 0) return;
  if (!top->mOpenRecord) throw EInternalError();

  if (top->mRevertAtEnd) {
    top->RevertOpenRecord();
    top->RefreshDatabase();
    top->NotifyHistoryChanged();
    return;
  }
  if (!top->mOpenRecord->HasUndoables()) {
    top->mOpenRecord = nullptr;
    top->RestoreSavedRecord();
    return;
  }
  if (top->mOpenRecord->IsPreview()) {
    top->RevertOpenRecord();
    return;
  }
  P<CUndoBufferSession> record = std::move(top->mOpenRecord);
  top->mRedoList->Clear();
  top->mUndoList->Append(record.get());
  while (top->mUndoList->Count() > top->mLimit) {
    top->mUndoList->RemoveAt(0);
    top->mDroppedCount += 1;
  }
  top->RestoreSavedRecord();
  top->RefreshDatabase();
  top->NotifyHistoryChanged();
}

void CUndoBuffer::EndCommandChecked() {
  CheckValid();
  EndCommand();
}

void CUndoBuffer::AbortCommand() {
  if (mDisabled) return;
  P<CUndoBuffer> top(Outermost());
  if (top->mDisabled || top->mDepth <= 0) return;
  top->mDepth -= 1;
  if (top->mDepth > 0) return;
  if (!top->mOpenRecord) throw EInternalError();
  top->RevertOpenRecord();
}

void CUndoBuffer::CancelCommand() {
  CheckValid();
  AbortCommand();
}

void CUndoBuffer::CancelPreview() {
  GetUndoServices().EndTextEditing(false);
  if (IsPreviewOpen()) CancelCommand();
}

void CUndoBuffer::FinishPendingEdits() {
  CheckValidChain();
  GetUndoServices().EndTextEditing(false);
  CUndoBuffer* top = Outermost();
  if (top->mDepth > 0 && top->mRevertAtEnd) CancelCommand();
}

void CUndoBuffer::Do(IUndoable* undoable) {
  P<CUndoBuffer> top(Outermost());
  if (top->IsBusy()) throw EInternalError();
  StRaise performing(top->mPerformingCount);
  CheckValid();
  top->CheckValid();
  if (!top->mOpenRecord || top->mOpenRecord->IsMarker()) throw EInternalError();
  P<CUndoBufferSession> record = top->mOpenRecord;
  record->DoAndAppend(PerformingDatabase(), undoable);
  top->mLastAction = 1;
}

P<CDbDatabase> CUndoBuffer::PerformingDatabase() {
  // A command that hands its change to a page's own buffer means that page, which need not be
  // the current one; the buffer of the main database means the page the user is on.
  if (mParent)
    if (auto* page = dynamic_cast<CDbDatabase*>(this)) return P<CDbDatabase>(page);
  return Outermost()->GetDatabase();
}

void CUndoBuffer::AddToCurrentCommand(IUndoable* undoable) {
  if (!IsPreviewOpen()) throw EInternalError();
  Do(undoable);
}

// --- Queries -------------------------------------------------------------------------------------

bool CUndoBuffer::IsPreviewOpen() {
  CUndoBuffer* top = Outermost();
  if (mDisabled || top->mDisabled || top->mDepth == 0 || !top->mOpenRecord) return false;
  return top->mOpenRecord->IsPreview();
}

bool CUndoBuffer::HasUncommittedChanges() {
  CUndoBuffer* top = Outermost();
  if (mDisabled || top->mDisabled || top->mDepth == 0 || !top->mOpenRecord) return false;
  return top->mOpenRecord->HasUndoables();
}

bool CUndoBuffer::IsIdle() { return !HasUncommittedChanges() && !IsPreviewOpen(); }

bool CUndoBuffer::OpenRecordHasChanges() {
  CUndoBuffer* top = Outermost();
  return top->mOpenRecord && top->mOpenRecord->HasUndoables();
}

int32_t CUndoBuffer::GetDepth() { return Outermost()->mDepth; }

bool CUndoBuffer::IsPerforming() { return Outermost()->mPerformingCount > 0; }

bool CUndoBuffer::IsUndoing() { return Outermost()->mRevertingCount > 0; }

bool CUndoBuffer::IsRedoing() { return Outermost()->mRedoingCount > 0; }

P<CKpString> CUndoBuffer::GetOpenRecordErrorContext() {
  CUndoBuffer* top = Outermost();
  return top->mOpenRecord ? top->mOpenRecord->GetErrorContext() : nullptr;
}

int32_t CUndoBuffer::GetLimit() { return Outermost()->mLimit; }

int32_t CUndoBuffer::GetDroppedCount() { return Outermost()->mDroppedCount; }

int32_t CUndoBuffer::GetLastAction() { return Outermost()->mLastAction; }

void CUndoBuffer::SetEditFinishing(int32_t value) { Outermost()->mEditFinishing = value; }

int32_t CUndoBuffer::GetEditFinishing() { return Outermost()->mEditFinishing; }

// --- Command icons -------------------------------------------------------------------------------

int32_t CUndoBuffer::LookUpCommandIcon(int32_t nameId, bool* isImage) {
  P<CKpString> key = MakeStringFromLong(nameId);
  if (isImage) *isImage = false;
  if (gIconTable && gIconTable->GetValue(key.get())) return gIconTable->GetLong(key.get());
  if (gImageTable && gImageTable->GetValue(key.get())) {
    if (isImage) *isImage = true;
    return gImageTable->GetLong(key.get());
  }
  return kDefaultCommandIcon;
}

void CUndoBuffer::LoadCommandIconTable(const void* bytes, int64_t size) {
  if (!gIconTable) gIconTable = NewDict();
  if (!gImageTable) gImageTable = NewDict();
  if (!bytes || size < kIconTableHeaderSize) return;
  const auto* data = static_cast<const uint8_t*>(bytes);
  const int32_t count = ReadBigEndian32(data);
  // The count is the resource's word: entries are read only as far as the bytes go.
  const int64_t available = (size - kIconTableHeaderSize) / kIconTableEntrySize;
  const int64_t entries = std::min<int64_t>(std::max(count, 0), available);
  for (int64_t i = 0; i < entries; ++i) {
    const uint8_t* entry = data + kIconTableHeaderSize + i * kIconTableEntrySize;
    P<CKpString> key = MakeStringFromLong(ReadBigEndian32(entry));
    if (const int32_t icon = ReadBigEndian32(entry + 4)) gIconTable->SetLong(key.get(), icon);
    if (const int32_t image = ReadBigEndian32(entry + 8)) gImageTable->SetLong(key.get(), image);
  }
}

void CUndoBuffer::ReleaseCommandIconTables() {
  gIconTable = nullptr;
  gImageTable = nullptr;
}

void CUndoBuffer::EnterWidgetRebuild() { ++gWidgetRebuildDepth; }

void CUndoBuffer::LeaveWidgetRebuild() {
  if (gWidgetRebuildDepth > 0) --gWidgetRebuildDepth;
}

// --- Database and notifications ------------------------------------------------------------------

void CUndoBuffer::RefreshDatabase() {
  if (P<CDbDatabase> database = DatabaseOrNull()) database->Refresh();
}

void CUndoBuffer::NotifyHistoryChanged() {
  if (P<CDbDatabase> database = DatabaseOrNull())
    GetDocMgr()->Notify(kDocMgrHistoryChanged, database.get());
}

P<CDbDatabase> CUndoBuffer::DatabaseOrNull() {
  auto* database = dynamic_cast<CDbDatabase*>(Outermost());
  return database ? database->GetMainDatabase()->GetCurrentPage() : nullptr;
}

// --- History -------------------------------------------------------------------------------------

void CUndoBuffer::Undo() {
  P<CUndoBuffer> top(Outermost());
  {
    StRaise reverting(top->mRevertingCount);
    UndoRecords(true);
  }
  top->RefreshDatabase();
}

void CUndoBuffer::Redo() {
  P<CUndoBuffer> top(Outermost());
  {
    StRaise redoing(top->mRedoingCount);
    RedoRecords(true);
  }
  top->RefreshDatabase();
}

void CUndoBuffer::UndoRecords(bool skipMarkers) {
  CheckValid();
  P<CUndoBuffer> top(Outermost());
  StRaise reverting(top->mRevertingCount);
  if (top->mUndoList->IsEmpty()) throw EBadParam();
  P<CDbDatabase> database = top->DatabaseOrNull();
  while (!top->mUndoList->IsEmpty()) {
    const int32_t newest = top->mUndoList->Count() - 1;
    P<CUndoBufferSession> record = SessionAt(*top->mUndoList, newest);
    record->Undo(database);
    top->mLastAction = 2;
    top->mRedoList->Append(record.get());
    top->mUndoList->RemoveAt(newest);
    if (!skipMarkers || !record->IsMarker()) break;
  }
}

void CUndoBuffer::RedoRecords(bool skipMarkers) {
  CheckValid();
  P<CUndoBuffer> top(Outermost());
  StRaise redoing(top->mRedoingCount);
  if (top->mRedoList->IsEmpty()) throw EBadParam();
  P<CDbDatabase> database = top->DatabaseOrNull();
  while (!top->mRedoList->IsEmpty()) {
    const int32_t next = top->mRedoList->Count() - 1;
    P<CUndoBufferSession> record = SessionAt(*top->mRedoList, next);
    record->Redo(database);
    top->mLastAction = 3;
    top->mUndoList->Append(record.get());
    top->mRedoList->RemoveAt(next);
    if (!skipMarkers || !record->IsMarker()) break;
  }
}

int32_t CUndoBuffer::CountUndoSteps() {
  CheckValid();
  return CountNonMarkers(*Outermost()->mUndoList);
}

int32_t CUndoBuffer::CountRedoSteps() {
  CheckValid();
  return CountNonMarkers(*Outermost()->mRedoList);
}

int32_t CUndoBuffer::GetRecordCount() {
  CUndoBuffer* top = Outermost();
  if (mDisabled || top->mDisabled) return 0;
  return top->mUndoList->Count() + top->mRedoList->Count();
}

void CUndoBuffer::CheckValidChain() const {
  for (const CUndoBuffer* buffer = this; buffer; buffer = buffer->mParent) buffer->CheckValid();
}

int32_t CUndoBuffer::GetLastRecordIndex() {
  CheckValidChain();
  return Outermost()->mUndoList->Count() - 1;
}

int32_t CUndoBuffer::GetChangeStamp() {
  CheckValidChain();
  CUndoBuffer* top = Outermost();
  return top->mDroppedCount + top->mUndoList->Count();
}

P<CUndoBufferSession> CUndoBuffer::GetLastRecord() {
  CUndoBuffer* top = Outermost();
  if (top->mUndoList->IsEmpty()) return nullptr;
  return SessionAt(*top->mUndoList, top->mUndoList->Count() - 1);
}

void CUndoBuffer::ClearRedoList() {
  P<CUndoBuffer> top(Outermost());
  top->mRedoList = NewVector();
  top->NotifyHistoryChanged();
}

int32_t CUndoBuffer::GoToRecord(int32_t index) {
  CheckValidChain();
  GetUndoServices().EndTextEditing(false);
  P<CUndoBuffer> top(Outermost());
  const int32_t total = top->mUndoList->Count() + top->mRedoList->Count();
  if (index < -1 || index > total) throw EBadParam();
  auto last = [&top] { return top->mUndoList->Count() - 1; };
  if (index < last()) {
    {
      StRaise reverting(top->mRevertingCount);
      while (index < last() && !top->mUndoList->IsEmpty()) UndoRecords(false);
    }
    top->RefreshDatabase();
  } else if (index > last()) {
    {
      StRaise redoing(top->mRedoingCount);
      while (last() < index && !top->mRedoList->IsEmpty()) RedoRecords(false);
    }
    top->RefreshDatabase();
  }
  return last();
}

int32_t CUndoBuffer::GoToChangeStamp(int32_t stamp) {
  CheckValidChain();
  return GoToRecord(stamp - Outermost()->mDroppedCount - 1);
}

namespace {

// The name of the first record from the list's end that is not a marker, else of the record at
// the far end (index 0); the shared empty string for an empty list.
P<CKpString> NameFromEnd(const IVector& list) {
  if (list.IsEmpty()) return GetEmptyString();
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (P<CUndoBufferSession> record = SessionAt(list, i); record && !record->IsMarker())
      return record->GetName();
  return SessionAt(list, 0)->GetName();
}

}  // namespace

P<CKpString> CUndoBuffer::GetUndoName() {
  CheckValid();
  return NameFromEnd(*Outermost()->mUndoList);
}

P<CKpString> CUndoBuffer::GetRedoName() {
  CheckValid();
  return NameFromEnd(*Outermost()->mRedoList);
}

bool CUndoBuffer::GetLastPerformed(P<CKpString>* name, P<CKpObject>* script) {
  if (name) *name = nullptr;
  if (script) *script = nullptr;
  CUndoBuffer* top = Outermost();
  if (top->mLastAction != 1 || top->mUndoList->IsEmpty()) return false;
  P<CUndoBufferSession> newest = SessionAt(*top->mUndoList, top->mUndoList->Count() - 1);
  P<CKpObject> recorded = newest->GetScript();
  if (!recorded) return false;
  if (script) *script = recorded;
  if (name) *name = newest->GetName();
  return true;
}

P<CUndoBufferSession> CUndoBuffer::GetSession(int32_t index) {
  CheckValid();
  CUndoBuffer* top = Outermost();
  const int32_t undoCount = top->mUndoList->Count();
  const int32_t total = undoCount + top->mRedoList->Count();
  if (index < 0 || index >= total) throw EBadParam();
  // The redo list keeps the next record to redo last: index U is its last entry.
  if (index < undoCount) return SessionAt(*top->mUndoList, index);
  return SessionAt(*top->mRedoList, total - 1 - index);
}

P<CKpString> CUndoBuffer::GetRecordName(int32_t index) { return GetSession(index)->GetName(); }

P<CKpObject> CUndoBuffer::GetRecordScript(int32_t index) {
  return GetSession(index)->GetScript();
}

int32_t CUndoBuffer::GetRecordIcon(int32_t index, bool* isImage) {
  P<CUndoBufferSession> record = GetSession(index);
  if (record->IsMarker()) {
    if (isImage) *isImage = false;
    return 0;
  }
  bool image = false;
  const int32_t icon = record->GetIcon(&image);
  if (isImage) *isImage = image;
  return icon;
}

int32_t CUndoBuffer::GetRecordSerial(int32_t index) {
  CheckValidChain();
  return GetSession(index)->GetSerial();
}

int32_t CUndoBuffer::FindRecordBySerial(int32_t serial) {
  CheckValidChain();
  const int32_t total = GetRecordCount();
  for (int32_t i = 0; i < total; ++i)
    if (GetSession(i)->GetSerial() == serial) return i;
  return -1;
}

bool CUndoBuffer::GetRecordSelectionMark(int32_t index) {
  return GetSession(index)->GetSelectionMark();
}

void CUndoBuffer::RemoveTrailingMarker(CKpObject* script) {
  P<CUndoBuffer> top(Outermost());
  if (top->mDepth > 0 || top->mUndoList->IsEmpty() || !top->mRedoList->IsEmpty()) return;
  const int32_t newest = top->mUndoList->Count() - 1;
  P<CUndoBufferSession> record = SessionAt(*top->mUndoList, newest);
  if (!record->IsMarker()) return;
  if (script && record->GetScript().get() != script) return;
  StRaise reverting(top->mRevertingCount);
  top->mUndoList->RemoveAt(newest);
  top->RefreshDatabase();
  top->NotifyHistoryChanged();
}

P<CKpObject> CUndoBuffer::GetTrailingMarkerScript() {
  CUndoBuffer* top = Outermost();
  if (top->mDepth > 0 || top->mUndoList->IsEmpty() || !top->mRedoList->IsEmpty()) return nullptr;
  P<CUndoBufferSession> newest = SessionAt(*top->mUndoList, top->mUndoList->Count() - 1);
  return newest->IsMarker() ? newest->GetScript() : nullptr;
}

void CUndoBuffer::NoteSelectionChanged() {
  P<CUndoBuffer> top(Outermost());
  if (top->mDepth > 0 || top->mUndoList->IsEmpty()) return;
  P<CUndoBufferSession> newest = SessionAt(*top->mUndoList, top->mUndoList->Count() - 1);
  if (newest->GetSelectionMark()) return;
  newest->SetSelectionMark(true);
  GetUndoServices().NotifyUrlManager(kUrlMgrSelectionNoted, top->DatabaseOrNull().get());
}

// --- Edit-finish switch --------------------------------------------------------------------------

StEditFinishSwitch::StEditFinishSwitch(CUndoBuffer* buffer, int32_t value) {
  if (buffer) {
    mBuffer = buffer;
  } else if (P<CDbDatabase> current = GetDocMgr()->GetCurrentDatabase()) {
    mBuffer = P<CUndoBuffer>(current.get());
  }
  if (!mBuffer) return;
  mSaved = mBuffer->GetEditFinishing();
  if (mBuffer->GetDepth() == 0) mBuffer->SetEditFinishing(value);
}

StEditFinishSwitch::~StEditFinishSwitch() {
  if (mBuffer) mBuffer->SetEditFinishing(mSaved);
}
