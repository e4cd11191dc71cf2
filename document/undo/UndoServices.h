#pragma once
// What the undo buffer and the command scope ask of the subsystems above the document model:
// in-place text editing, the tools, widgets, smart shapes, the script context, confirmation
// dialogs and the usage log.
//
// The application installs one implementation that forwards to those owners. Until it does (and
// in a run without them, such as a test or a batch tool) the defaults below answer as a session
// without any of them would: no tool edit is pending, no widget script runs, no smart shape is
// driven, a confirmation is answered yes, nothing is logged. Ending or committing a text edit
// only clears the in-place editing flag. There is no style list. Main thread only.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CKpString;
class IVector;

class IUndoServices {
 public:
  virtual ~IUndoServices() = default;

  // Ends in-place text editing; the edit is kept when `keep` is set or the text holds a
  // character, an empty text is dropped otherwise.
  virtual void EndTextEditing(bool keep);
  // When text is edited in place and no widget script runs: remembers the edited text and its
  // selection, then ends the edit keeping it.
  virtual void CommitTextEditAndRemember();

  // Whether the crop or transform tool has an edit pending, and committing that edit.
  virtual bool IsToolEditPending() { return false; }
  virtual void FinishPendingToolEdit() {}
  // Whether the widget manager is running a widget's script on this thread.
  virtual bool IsRunningWidgetScript() { return false; }
  // While a widget's script runs, the script context reports a failure itself (and answers
  // true); otherwise false and nothing is reported.
  virtual bool HandleWidgetScriptError() { return false; }

  // Whether the smart-shape manager is driving a smart shape now, and its handling of a group
  // whose structure a step changed (it runs in a command scope of its own).
  virtual bool IsSmartShapeActive() { return false; }
  virtual void HandleSmartShapeGroupChange(CDbDatabase* /*database*/, CDbElement* /*group*/,
                                           int32_t /*flags*/) {}
  // The confirmation of the string id with a don't-ask-again box; true for yes.
  virtual bool ConfirmWithDontAskAgain(int32_t /*stringId*/) { return true; }

  // Whether usage logging is on, and the report of a command (its name's string id).
  virtual bool IsUsageLoggingEnabled() { return false; }
  virtual void LogCommandEvent(int32_t /*stringId*/) {}

  // Applying a style of the style list (ApplyStyle.h). Whether the database is editing the
  // pixels of a bitmap; the look manager's style list, retained (null without a look manager);
  // the name of a style of that list (interned); the styles of the list that carry the name, in
  // list order; and the script document's recorded "applyStyle" on the database with the style's
  // name and its position among the styles of that name, recorded like any other step.
  virtual bool IsBitmapEditMode(CDbDatabase* /*database*/) { return false; }
  virtual P<IVector> GetStyles() { return nullptr; }
  virtual P<CKpString> GetStyleName(CKpObject* /*style*/) { return nullptr; }
  virtual P<IVector> GetStylesNamed(CKpString* name);
  virtual void RecordApplyStyle(CDbDatabase* /*database*/, CKpString* /*name*/,
                                int32_t /*position*/) {}

  // Posts the kind with the database on the URL manager's observable; nothing without one.
  virtual void NotifyUrlManager(int32_t /*kind*/, CDbDatabase* /*database*/) {}
};

// The URL manager's kind for "the newest step changed the selection".
inline constexpr int32_t kUrlMgrSelectionNoted = 33;

// The installed services, or the defaults.
IUndoServices& GetUndoServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetUndoServices(IUndoServices* services);
