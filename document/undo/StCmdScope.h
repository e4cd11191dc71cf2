#pragma once
// StCmdScope: the stack object through which every document command makes its changes. It opens
// one command level in the undo buffer of one document, or of every open document, performs the
// command's undoables there, and at the end commits the step into the history or takes it back.
//
// Scopes nest: a command that calls other commands opens scopes inside its own, and only the
// outermost decides when the step becomes one history entry. The open scopes form a process-wide
// chain from the innermost outwards. The outermost scope also keeps a snapshot of the document's
// smart-shape groups and asks the user before a step changes the structure of one of them.
//
// The protocol of a command (RunInCmdScope below follows it):
//   StCmdScope scope(buffer, errorContextId, nameId);
//   try {
//     scope.Do(undoable);                 // as many as the step needs
//     scope.CheckTransaction();
//     scope.Commit();
//   } catch (const CUndoAbortSignal&) {
//     scope.Abandon();                    // taken back silently, the command returns normally
//   } catch (const EVekErr& error) {
//     scope.Rollback(error);              // reported, taken back, the same error thrown again
//   } catch (...) {
//     scope.Rollback(EVekErr(kEGenericErrorOccurred));
//   }
// A scope that is destroyed still open takes its changes back silently.
//
// Main thread only: the chain and the snapshot are unguarded process-wide state.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/EVekErr.h"

class CDbDatabase;
class CDbElement;
class CKpDict;
class CUndoBuffer;
class IUndoable;
class IVector;

// Abandons a command without an error report: thrown by value, caught by type; not an EVekErr.
class CUndoAbortSignal {};

// String id of the question asked before a step changes a smart-shape group.
inline constexpr int32_t kSmartShapeChangeQuestionId = 13616;

class StCmdScope {
 public:
  // Opens the scope on the buffer, or with none on the buffer of every open document. The ids are
  // string resource ids (0 for none); flags as for CUndoBuffer::BeginCommand; the script is the
  // step's script text or null. When a level cannot be opened, those already opened are aborted
  // and the failure passes on.
  StCmdScope(CUndoBuffer* buffer, int32_t errorContextId, int32_t nameId, int32_t flags = 0,
             CKpObject* script = nullptr);
  ~StCmdScope();
  StCmdScope(const StCmdScope&) = delete;
  StCmdScope& operator=(const StCmdScope&) = delete;

  // Performs the undoable once. A scope over all documents performs it in the buffer of the
  // document manager's current document when that is among its buffers, else in its first one.
  // EInternalError when the scope is not open or has no buffer. The undoable's failure passes on.
  void Do(IUndoable* undoable);
  // Performs it in the given buffer of the scope (EBadParam for a buffer the scope does not span).
  void Do(IUndoable* undoable, CUndoBuffer* target);
  // On the outermost scope: compares the smart-shape groups of the snapshot with the document now
  // and, for each group whose structure changed, asks the user; yes lets the smart shape handle
  // the change, no throws CUndoAbortSignal. Does nothing on an inner scope.
  void CheckTransaction();
  // Ends the level in every buffer and closes the scope; then reports the step to the usage log.
  void Commit();
  // Aborts the level in every buffer (the record is taken back at the last level) and closes the
  // scope. Nothing when the scope is not open.
  void Abandon();
  // Reports the error with the record's error-context text, aborts the level in every buffer and
  // throws the error again. Given the error a handler caught (by reference), the very exception
  // is rethrown with its own class; any other is thrown as an EVekErr with its code and payload.
  [[noreturn]] void Rollback(const EVekErr& error);
  // After a commit: reports the step's name id as a command event when usage logging is on.
  // Failures are dropped.
  void LogCommand();

  // A new snapshot of the database: with the database under "gKey_Database", and with the
  // element count of every smart-shape group under the group.
  static P<CKpDict> CreateSnapshot(CDbDatabase* database, bool withDatabase, bool withGroups);
  // The element visitor that adds one group's entry to the snapshot given as context.
  static P<CDbElement> SnapshotGroupEntry(P<CDbElement> element, bool* go, void* context);

  // The chain, for the command layer: the innermost open scope (null when none), and of each scope
  // its enclosing scope, its buffers (the live vector: a document closing during an
  // all-documents step is taken out of it), and whether it spans all documents.
  static StCmdScope* GetInnermost();
  StCmdScope* GetEnclosing() const { return mEnclosing; }
  P<IVector> GetBuffers() const;
  bool SpansAllDocuments() const { return mAllDocuments; }
  bool IsOpen() const { return mOpen; }

 private:
  friend void JoinCurrentCmdScope(CUndoBuffer* buffer);
  friend void WithdrawFromCmdScope(CUndoBuffer* buffer);

  P<IVector> mBuffers;
  P<CKpObject> mScript;
  StCmdScope* mEnclosing = nullptr;
  int32_t mErrorContextId = 0;
  int32_t mNameId = 0;
  int32_t mFlags = 0;
  bool mOpen = false;
  bool mAllDocuments = false;
};

// Drops the transaction snapshot (application shut-down).
void ClearTransactionSnapshot();
// Brings a further document's buffer into the outermost open scope when that scope spans all
// documents, under the ids of the outermost scope (or, where it has none, of the nearest scope
// inside it that has one). EBadParam for a null buffer in that case.
void JoinCurrentCmdScope(CUndoBuffer* buffer);

// A document closing while a step over all open documents runs: its buffer leaves every open
// scope that spans it, the levels those scopes opened in it are aborted (its part of the step is
// taken back) and its history is emptied. Nothing for a buffer no open scope spans. The first
// failure of an abort passes on once the buffer has left every scope.
void WithdrawFromCmdScope(CUndoBuffer* buffer);

// The command protocol around a body that performs the step's undoables into the scope.
template <typename Body>
void RunInCmdScope(StCmdScope& scope, Body&& body) {
  try {
    body();
    scope.CheckTransaction();
    scope.Commit();
  } catch (const CUndoAbortSignal&) {
    scope.Abandon();
  } catch (const EVekErr& error) {
    scope.Rollback(error);
  } catch (...) {
    scope.Rollback(EVekErr(kEGenericErrorOccurred));
  }
}
