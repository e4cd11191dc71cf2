#include "document/undo/StCmdScope.h"

#include <exception>
#include <vector>

#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/CErrorReport.h"
#include "document/services/ErrorMessages.h"
#include "document/undo/CUndoBuffer.h"
#include "document/undo/CUndoBufferSession.h"
#include "document/undo/UndoServices.h"
#include "base/resources/ResourceStrings.h"

namespace {

// The innermost open scope; scopes are stack objects and strictly nested.
StCmdScope* gInnermost = nullptr;
// The smart-shape groups of the document of the outermost scope, as they were when it opened.
P<CKpDict> gSnapshot;

P<CKpString> DatabaseKey() {
  static const P<CKpString> key = InternString(u"gKey_Database");
  return key;
}

// Throws the error again: the exception being handled when it is that very error, so that its
// class survives; otherwise a copy.
[[noreturn]] void ThrowAgain(const EVekErr& error) {
  if (std::current_exception()) {
    try {
      throw;
    } catch (const EVekErr& current) {
      if (&current == &error) throw;
    } catch (...) {
    }
  }
  throw error;
}

}  // namespace

// --- Opening and closing -------------------------------------------------------------------------

StCmdScope::StCmdScope(CUndoBuffer* buffer, int32_t errorContextId, int32_t nameId,
                       int32_t flags, CKpObject* script)
    : mScript(script), mErrorContextId(errorContextId), mNameId(nameId), mFlags(flags) {
  IUndoServices& services = GetUndoServices();
  services.CommitTextEditAndRemember();
  if (!gInnermost) ClearTransactionSnapshot();
  if (buffer && !gSnapshot && dynamic_cast<CDbDatabase*>(buffer)) {
    // The page the step's changes are made on, which for the buffer of a page that is not
    // current is that page.
    P<CDbDatabase> page = buffer->PerformingDatabase();
    gSnapshot = CreateSnapshot(page.get(), true, !services.IsSmartShapeActive());
  }
  mEnclosing = gInnermost;
  gInnermost = this;

  int32_t opened = 0;
  try {
    mBuffers = NewVector();
    if (buffer) {
      mBuffers->Append(buffer);
    } else {
      mAllDocuments = true;
      for (int32_t i = 0; i < CountOpenDocs(); ++i) {
        P<IKpDoc> document = GetNthOpenDoc(i);
        if (P<CDbDatabase> database = document ? document->GetCurrentDatabase() : nullptr)
          mBuffers->Append(database.get());
      }
    }
    for (; opened < mBuffers->Count(); ++opened)
      DynamicPointerCast<CUndoBuffer>(mBuffers->At(opened))
          ->BeginCommand(flags, script, errorContextId, nameId);
    mOpen = true;
  } catch (...) {
    for (int32_t i = 0; i < opened; ++i) {
      try {
        DynamicPointerCast<CUndoBuffer>(mBuffers->At(i))->AbortCommand();
      } catch (...) {
        // The failure to report is the one that stopped the opening.
      }
    }
    gInnermost = mEnclosing;
    if (!mEnclosing) ClearTransactionSnapshot();
    throw;
  }
}

StCmdScope::~StCmdScope() {
  if (!mEnclosing) ClearTransactionSnapshot();
  try {
    Abandon();
  } catch (...) {
    // A scope left open by an exception takes its changes back silently.
  }
  if (gInnermost == this) gInnermost = mEnclosing;
}

StCmdScope* StCmdScope::GetInnermost() { return gInnermost; }

P<IVector> StCmdScope::GetBuffers() const { return mBuffers; }

// --- Performing ----------------------------------------------------------------------------------

void StCmdScope::Do(IUndoable* undoable) {
  if (!mOpen || !mBuffers || mBuffers->IsEmpty()) throw EInternalError();
  P<CUndoBuffer> target = DynamicPointerCast<CUndoBuffer>(mBuffers->At(0));
  if (mAllDocuments) {
    // One undoable changes one document: performed in each buffer, it would be applied once per
    // open document.
    if (P<CDbDatabase> current = GetDocMgr()->GetCurrentDatabase()) {
      P<CDbDatabase> front = current->GetMainDatabase();
      for (int32_t i = 0; i < mBuffers->Count(); ++i) {
        P<CUndoBuffer> buffer = DynamicPointerCast<CUndoBuffer>(mBuffers->At(i));
        if (buffer && buffer->GetDatabase()->GetMainDatabase() == front) {
          target = buffer;
          break;
        }
      }
    }
  }
  target->Do(undoable);
}

void StCmdScope::Do(IUndoable* undoable, CUndoBuffer* target) {
  if (!mOpen || !mBuffers || mBuffers->IsEmpty()) throw EInternalError();
  if (!target || !mBuffers->Contains(target)) throw EBadParam();
  target->Do(undoable);
}

// --- Ending --------------------------------------------------------------------------------------

void StCmdScope::Commit() {
  if (mOpen && mBuffers) {
    // Each buffer leaves the scope before its level ends, so that a failure at the end of one
    // level never lets the destructor abort a level that has ended already.
    P<IVector> buffers = mBuffers;
    while (!buffers->IsEmpty()) {
      P<CUndoBuffer> buffer = DynamicPointerCast<CUndoBuffer>(buffers->At(0));
      buffers->RemoveAt(0);
      if (buffer) buffer->EndCommand();
    }
    mOpen = false;
    mBuffers = nullptr;
  }
  LogCommand();
}

void StCmdScope::Abandon() {
  if (!mOpen) return;
  P<IVector> buffers = std::move(mBuffers);
  mOpen = false;
  std::exception_ptr firstFailure;
  for (int32_t i = 0; buffers && i < buffers->Count(); ++i) {
    try {
      if (P<CUndoBuffer> buffer = DynamicPointerCast<CUndoBuffer>(buffers->At(i)))
        buffer->AbortCommand();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

void StCmdScope::Rollback(const EVekErr& error) {
  if (mOpen && mBuffers) {
    P<IVector> buffers = mBuffers;
    IUndoServices& services = GetUndoServices();
    for (int32_t i = 0; i < buffers->Count(); ++i) {
      try {
        P<CUndoBuffer> buffer = DynamicPointerCast<CUndoBuffer>(buffers->At(i));
        if (!buffer) continue;
        if (buffer->OpenRecordHasChanges() && !services.HandleWidgetScriptError()) {
          P<CKpString> context = buffer->GetOpenRecordErrorContext();
          if (!context) context = GetErrorContextString(kGenericContextStringId);
          ReportError(error, context);
        }
        buffer->AbortCommand();
      } catch (...) {
        // The error being rolled back is the one that reaches the caller.
      }
    }
    mOpen = false;
    mBuffers = nullptr;
  }
  ThrowAgain(error);
}

void StCmdScope::LogCommand() {
  try {
    IUndoServices& services = GetUndoServices();
    if (!services.IsUsageLoggingEnabled() || mNameId == kUntitledStepNameId) return;
    if (FindResourceString(0, mNameId)) services.LogCommandEvent(mNameId);
  } catch (...) {
    // The usage log never fails a command.
  }
}

// --- The transaction snapshot --------------------------------------------------------------------

P<CKpDict> StCmdScope::CreateSnapshot(CDbDatabase* database, bool withDatabase, bool withGroups) {
  P<CKpDict> snapshot = NewDict();
  // In the order the groups were met, so that questions come in the document's order.
  snapshot->SetSorted(false);
  if (withDatabase) snapshot->SetValue(DatabaseKey().get(), database);
  if (withGroups && database) {
    // Every state's elements, then the content of the document's symbols.
    if (P<CDbRootElem> root = database->GetRootElem())
      root->ForEachElement(&StCmdScope::SnapshotGroupEntry, snapshot.get(), true);
  }
  return snapshot;
}

P<CDbElement> StCmdScope::SnapshotGroupEntry(P<CDbElement> element, bool*, void* context) {
  if (element && element->IsSmartShape() && element->IsContainer()) {
    auto* snapshot = static_cast<CKpDict*>(context);
    P<CKpString> count = MakeStringFromDouble(element->GetStructureSignature());
    snapshot->SetValue(element.get(), count.get());
  }
  return element;
}

void ClearTransactionSnapshot() { gSnapshot = nullptr; }

void StCmdScope::CheckTransaction() {
  if (mEnclosing) return;
  P<CKpDict> before = gSnapshot;
  if (before && before->Count() > 1) {
    P<CDbDatabase> database =
        DynamicPointerCast<CDbDatabase>(before->GetValue(DatabaseKey().get()));
    if (database && !database->IsPreviewOpen()) {
      P<CKpDict> now = CreateSnapshot(database.get(), false, true);
      IUndoServices& services = GetUndoServices();
      P<CKpString> databaseKey = DatabaseKey();
      for (int32_t i = 0; i < before->Count(); ++i) {
        P<CKpObject> key = before->KeyAt(i);
        if (key == databaseKey || !now->Contains(key.get())) continue;
        // Counts are interned texts: equal counts are the same object.
        P<CKpObject> was = before->ValueAt(i);
        P<CKpObject> is = now->GetValue(key.get());
        if (!was || !is || was == is) continue;
        if (!services.ConfirmWithDontAskAgain(kSmartShapeChangeQuestionId))
          throw CUndoAbortSignal();
        services.HandleSmartShapeGroupChange(database.get(),
                                             DynamicPointerCast<CDbElement>(key).get(), 0);
      }
    }
  }
  ClearTransactionSnapshot();
}

// --- Joining the open scope ----------------------------------------------------------------------

void JoinCurrentCmdScope(CUndoBuffer* buffer) {
  if (!gInnermost) return;
  StCmdScope* outermost = gInnermost;
  int32_t errorContextId = 0;
  int32_t nameId = 0;
  for (StCmdScope* scope = gInnermost; scope; scope = scope->mEnclosing) {
    if (scope->mErrorContextId) errorContextId = scope->mErrorContextId;
    if (scope->mNameId) nameId = scope->mNameId;
    outermost = scope;
  }
  if (!outermost->mAllDocuments || !outermost->mOpen || !outermost->mBuffers) return;
  if (!buffer) throw EBadParam();
  if (outermost->mBuffers->Contains(buffer)) return;
  buffer->BeginCommand(outermost->mFlags, outermost->mScript.get(), errorContextId, nameId);
  outermost->mBuffers->Append(buffer);
}

// --- Leaving the open scopes ---------------------------------------------------------------------

void WithdrawFromCmdScope(CUndoBuffer* buffer) {
  if (!buffer) return;
  P<CUndoBuffer> held(buffer);
  bool spanned = false;
  std::exception_ptr firstFailure;
  // Innermost first: the level of the outermost scope is the last to close, and closing it takes
  // the document's part of the step back.
  for (StCmdScope* scope = gInnermost; scope; scope = scope->mEnclosing) {
    if (!scope->mOpen || !scope->mBuffers || !scope->mBuffers->Remove(buffer)) continue;
    spanned = true;
    try {
      buffer->AbortCommand();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (!spanned) return;
  buffer->Reset(false);
  if (firstFailure) std::rethrow_exception(firstFailure);
}
