#include "document/undo/CUndoBufferSession.h"

#include <new>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/undo/IUndoable.h"
#include "base/resources/ResourceStrings.h"

namespace {

// Serial numbers of records, process-wide, from 0; main thread only.
int32_t gNextSerial = 0;

}  // namespace

P<CUndoBufferSession> CUndoBufferSession::Create(bool preview, bool marker) {
  P<CUndoBufferSession> session =
      P<CUndoBufferSession>::Adopt(ThrowIfNull(new (std::nothrow) CUndoBufferSession()));
  session->mUndoables = NewVector();
  session->mPages = NewVector();
  session->mPreview = preview;
  session->mMarker = marker;
  session->mSerial = gNextSerial++;
  return session;
}

CUndoBufferSession::~CUndoBufferSession() = default;

int32_t CUndoBufferSession::CountUndoables() const { return mUndoables->Count(); }

void CUndoBufferSession::DoAndAppend(const P<CDbDatabase>& database, IUndoable* undoable) {
  if (!undoable) throw EBadParam();
  if (mUndoables->Contains(undoable)) throw EInternalError();
  P<IUndoable> held(undoable);
  P<CDbDatabase> page = database;
  // Room first, so that keeping the undoable once it is performed cannot fail.
  mUndoables->Reserve(mUndoables->Count() + 1);
  mPages->Reserve(mPages->Count() + 1);
  try {
    held->Do(page);
    if (!mMarker && !mPreview && held->MakesDirty() && page) page->SetModified();
    if (held->ChangesImage() && page) page->InvalidateExportPreviews();
    if (held->AffectsWebObjects() && page) page->CountWebObjectChange();
  } catch (...) {
    // A change that stopped part way is taken back at once, so that the document never keeps
    // half of it; the failure that matters to the caller is the first one.
    try {
      held->Undo(page);
    } catch (...) {
    }
    throw;
  }
  mUndoables->Append(held.get());
  mPages->Append(page.get());
}

namespace {

struct Entry {
  P<IUndoable> undoable;
  P<CDbDatabase> page;
};

Entry EntryAt(const IVector& undoables, const IVector& pages, int32_t index,
              const P<CDbDatabase>& fallback) {
  Entry entry{DynamicPointerCast<IUndoable>(undoables.At(index)),
              DynamicPointerCast<CDbDatabase>(pages.At(index))};
  if (!entry.page) entry.page = fallback;
  return entry;
}

// One undoable taken back or applied again, with the bookkeeping of its answers. Answers whether
// it makes the document dirty.
bool TakeBack(const Entry& entry) {
  entry.undoable->Undo(entry.page);
  if (entry.undoable->ChangesImage() && entry.page) entry.page->InvalidateExportPreviews();
  if (entry.undoable->AffectsWebObjects() && entry.page) entry.page->UncountWebObjectChange();
  return entry.undoable->MakesDirty();
}

bool Reapply(const Entry& entry) {
  entry.undoable->Redo(entry.page);
  if (entry.undoable->ChangesImage() && entry.page) entry.page->InvalidateExportPreviews();
  if (entry.undoable->AffectsWebObjects() && entry.page) entry.page->CountWebObjectChange();
  return entry.undoable->MakesDirty();
}

}  // namespace

bool CUndoBufferSession::Undo(const P<CDbDatabase>& database) {
  P<CUndoBufferSession> self(this);
  const int32_t count = mUndoables->Count();
  bool dirty = false;
  P<CDbDatabase> marked = database;
  for (int32_t i = count - 1; i >= 0; --i) {
    Entry entry = EntryAt(*mUndoables, *mPages, i, database);
    try {
      dirty = TakeBack(entry) || dirty;
    } catch (...) {
      // Back to the state before this pass. A failure of that is not the one to report.
      for (int32_t j = i + 1; j < count; ++j) {
        try {
          Reapply(EntryAt(*mUndoables, *mPages, j, database));
        } catch (...) {
        }
      }
      throw;
    }
    if (!marked) marked = entry.page;
  }
  // The modified flag lives on the main database, which every page forwards to.
  if (dirty && !mMarker && !mPreview && marked) marked->SetModified();
  return true;
}

bool CUndoBufferSession::Redo(const P<CDbDatabase>& database) {
  P<CUndoBufferSession> self(this);
  const int32_t count = mUndoables->Count();
  bool dirty = false;
  P<CDbDatabase> marked = database;
  for (int32_t i = 0; i < count; ++i) {
    Entry entry = EntryAt(*mUndoables, *mPages, i, database);
    try {
      dirty = Reapply(entry) || dirty;
    } catch (...) {
      for (int32_t j = i - 1; j >= 0; --j) {
        try {
          TakeBack(EntryAt(*mUndoables, *mPages, j, database));
        } catch (...) {
        }
      }
      throw;
    }
    if (!marked) marked = entry.page;
  }
  if (dirty && !mMarker && !mPreview && marked) marked->SetModified();
  return true;
}

P<CKpString> CUndoBufferSession::GetName() const {
  if (mName) return mName;
  return GetResourceString(0, kUntitledStepNameId);
}

void CUndoBufferSession::SetName(CKpString* name) { mName = name; }

P<CKpString> CUndoBufferSession::GetErrorContext() const { return mErrorContext; }

void CUndoBufferSession::SetErrorContext(CKpString* context) { mErrorContext = context; }

P<CKpObject> CUndoBufferSession::GetScript() const { return mScript; }

void CUndoBufferSession::SetScript(CKpObject* script) { mScript = script; }

int32_t CUndoBufferSession::GetIcon(bool* isImage) const {
  if (isImage) *isImage = mIconIsImage;
  return mIcon;
}

void CUndoBufferSession::SetIcon(int32_t icon, bool isImage) {
  mIcon = icon;
  mIconIsImage = isImage;
}

P<IUndoable> CUndoBufferSession::GetLastUndoable() const {
  if (!mUndoables || mUndoables->Count() == 0) return nullptr;
  return DynamicPointerCast<IUndoable>(mUndoables->At(mUndoables->Count() - 1));
}
