#pragma once
// What the document manager's switches set off in the subsystems above the document model: the
// save-on-crash manager, the automatic save, the tool manager and its tools, the URL manager,
// bitmap edit mode, the property inspector and in-place text editing.
//
// The application installs one implementation that forwards to those owners. Until it does (and
// in a run without them, such as a test or a batch tool) the defaults below do nothing: there is
// no crash trapper to arm, no tool, inspector or text edit to update. Main thread only.

class CDbDatabase;
class CKpGView;

class IDocMgrServices {
 public:
  virtual ~IDocMgrServices() = default;

  // The save-on-crash manager: arming registers it with the crash trapper when it is enabled and
  // not armed yet; disarming unregisters it and lets go of what it keeps.
  virtual void ArmSaveOnCrash() {}
  virtual void DisarmSaveOnCrash() {}
  // Starts the timer-driven automatic save of open documents.
  virtual void StartAutoSave() {}

  // Before the current database changes: when the tool manager counts a pending tool edit, the
  // transform tool ends its transform edit, or else the crop tool resets its crop rectangle to
  // empty; the pending-edit count goes back to 0.
  virtual void DropPendingToolEdit() {}
  // After the current database changed and kinds 8 and 10 went out: the tool manager posts its
  // kind 6 with the active tool, and the URL manager rebuilds its list of the current document's
  // URLs.
  virtual void CurrentDatabaseChanged(CDbDatabase* /*database*/) {}
  // A symbol-editing database became current: the selection tool becomes the current tool.
  virtual void SelectSelectionTool() {}
  // Whether the active tool edits pixels.
  virtual bool ActiveToolEditsPixels() { return false; }
  // A single selected bitmap of the database enters bitmap edit mode.
  virtual void EnterBitmapEditOfSelection(CDbDatabase* /*database*/) {}
  // The database leaves bitmap edit mode when it is in it.
  virtual void ExitPaintModeIfActive(CDbDatabase* /*database*/) {}

  // The property inspector's document panel (1339) after the current database went from
  // `previous` to `current` (either may be null): the symbol-editing panel factory when current
  // is a symbol-editing database whose symbol is edited in its own window; the normal factory
  // for any other database, for a symbol edited in place, and for none after a symbol-editing
  // database. Each change of factory clears the record of the panels shown and applies the swap
  // rules again, so that the inspector rebuilds its panels.
  virtual void UpdateInspectorDocumentPanel(CDbDatabase* /*previous*/, CDbDatabase* /*current*/) {}

  // A view is becoming current: when text is being edited in place in a database other than the
  // one of the document that the view shows, the edit ends, an empty text being dropped.
  virtual void EndTextEditingOutside(CKpGView* /*view*/) {}
};

// The installed services, or the defaults.
IDocMgrServices& GetDocMgrServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetDocMgrServices(IDocMgrServices* services);
