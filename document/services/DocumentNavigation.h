#pragma once
// Moving through a document's layers, states (animation frames) and pages, as the document
// command handler, the document window, the layers and states panels and the inspector share it:
// the flattened layer order the layers panel shows, stepping between states and pages, the
// onion-skin markers and click of the states panel, the tabs of the button editor, and the step
// that replaces the current state with a copy of the previous one.
//
// Changes the user can undo go through the script document's recorded calls, so each becomes a
// history step; grouped calls become one step with one undo name. Reading the states and onion
// skin of a document and making those calls is asked of INavigationServices (below), which the
// application installs; the flattened layer order is read from the root's layers and their cels.
// Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/database/CDbDatabase.h"

class CDbElement;

// The button editor's tabs: 0 to 3 the button's states, 4 the active area.
inline constexpr int32_t kActiveAreaTab = 4;
// What GoToLastState asks for: the frame setter clamps it to the last state.
inline constexpr int32_t kLastStateRequest = 999999;
// Undo names of the grouped steps (string resources).
inline constexpr int32_t kButtonTabUndoName = 12568;
inline constexpr int32_t kReplaceStateUndoName = 13121;
// The edit-permission reasons asked here.
inline constexpr int32_t kPermissionStateChange = 2;

// What the navigation asks of the root (states, onion skin), the database (current layer, its
// notifications and permission hook), the application (UI refresh) and the script document
// (recorded calls and step groups).
//
// Until the application installs its implementation the defaults answer as a document of one
// state with onion skinning off and the default frame record would, and make page changes
// directly on the database. The other recorded calls have no document object to reach and do
// nothing.
class INavigationServices {
 public:
  virtual ~INavigationServices() = default;

  // --- States of the database's root ---
  virtual int32_t GetCurrentState(CDbDatabase*) { return 0; }
  virtual int32_t GetStateCount(CDbDatabase*) { return 1; }
  virtual CDbFrameRecord GetFrameInfo(CDbDatabase* database, int32_t /*state*/) {
    return database->GetDefaultFrame();
  }
  virtual void GetOnionSkinCounts(CDbDatabase*, int32_t& before, int32_t& after) {
    before = after = 0;
  }
  // The database's current layer index, with the fall-back to a drawable layer when asked.
  virtual int32_t GetCurrentLayerIndex(CDbDatabase*, bool /*fallBack*/) { return 0; }

  // --- Direct state change (animation playback): no history step ---
  // Makes the state current at once and tells the database that everything changed.
  virtual void SetCurrentStateDirect(CDbDatabase*, int32_t /*state*/) {}
  // The database's edit-permission hook; it always permits.
  virtual bool AskEditPermission(CDbDatabase*, int32_t /*reason*/) { return true; }
  virtual void BroadcastUIRefresh(int32_t /*level*/, bool /*second*/) {}

  // --- Pages ---
  // The database whose pages are navigated: the database itself, or the document a symbol is
  // edited from.
  virtual P<CDbDatabase> GetDocumentDatabase(CDbDatabase* database) {
    return database->GetMainDatabase();
  }
  // The script document's changeCurrentPage.
  virtual void ChangeCurrentPage(CDbDatabase* main, int32_t page) { main->SetCurrentPage(page); }

  // --- The script document's recorded calls ---
  // The currentFrameNum property: values past the last state mean the last state; the current
  // state changes nothing.
  virtual void SetCurrentFrameNum(CDbDatabase*, int32_t /*state*/) {}
  virtual void SetOnionSkinning(CDbDatabase*, int32_t /*before*/, int32_t /*after*/) {}
  virtual void ExitPaintMode(CDbDatabase*) {}
  // where: "before current" is 0.
  virtual void DuplicateFrame(CDbDatabase*, int32_t /*index*/, int32_t /*howMany*/,
                              int32_t /*where*/, bool /*selectionOnly*/) {}
  virtual void DeleteFrames(CDbDatabase*, int32_t /*index*/, int32_t /*howMany*/) {}
  virtual void SelectAll(CDbDatabase*) {}
  virtual void SelectNone(CDbDatabase*) {}
  // A literal line of script collected into the open step group.
  virtual void AddScriptLine(CDbDatabase*, const char16_t* /*line*/) {}
  // The script step group: calls between Begin and Commit become one history step under the
  // undo name; Abandon closes a group whose calls failed.
  virtual void BeginStepGroup(CDbDatabase*) {}
  virtual void CommitStepGroup(CDbDatabase*, int32_t /*undoNameId*/) {}
  virtual void AbandonStepGroup(CDbDatabase*) {}

  // --- The button editor ---
  // Tells the database whether the active-area tab shows, rebuilds its layer list and tells it
  // that everything changed.
  virtual void ShowActiveAreaTab(CDbDatabase*, bool /*shown*/) {}
  // The active-area tab was chosen: a symbol definition refits its active area (raising the
  // change counter when that changed anything), a symbol-editing database sets its active-area
  // flag, and everything is redrawn.
  virtual void EnterActiveAreaTab(CDbDatabase*) {}
  // A state tab was chosen: a symbol-editing database clears its active-area flag.
  virtual void LeaveActiveAreaTab(CDbDatabase*) {}
};

INavigationServices& GetNavigationServices();
// Null restores the defaults.
void SetNavigationServices(INavigationServices* services);

// --- Layers ---

// The layer's index in the flattened layer list (each top-level layer followed depth-first by its
// sub-layers, last child first); -1 for a null layer, a root without layers, or a layer not found.
int32_t GetFlatLayerIndex(CDbDatabase* database, CDbElement* layer);
// The number of entries of the layer's sub-layer tree before the target; `found` is set when the
// target was met.
int32_t CountSubLayersBefore(CDbDatabase* database, CDbElement* target, CDbElement* layer,
                             bool& found);
// Walks the layer's sub-layer tree advancing the counter per entry; true when it reaches the
// target index.
bool IsFlatIndexWithinLayer(CDbDatabase* database, CDbElement* layer, int32_t& counter,
                            int32_t target);
// The element's position among the children of the layer's cel for the current state; -1 when it
// is not there.
int32_t GetIndexInLayer(CDbDatabase* database, CDbElement* layer, CDbElement* element);
int32_t GetDrawingLayerIndex(CDbDatabase* database);

// --- States ---

// The current state's delay; 0 for no database.
int32_t GetCurrentStateDelay(CDbDatabase* database);
// Moves the current state by delta, with wrap-around and skipping of hidden states as asked;
// `direct` (with skipping) makes it current at once without a history step. Answers false.
bool GoToRelativeState(CDbDatabase* database, int32_t delta, bool wrap, bool skipHidden,
                       bool direct);
// Null: the front document's current database.
void GoToLastState(CDbDatabase* database);
void GoToFirstState(CDbDatabase* database);
// Changes the page by delta, wrapping past either end; false for no database or a delta of 0.
bool GoToRelativePage(CDbDatabase* database, int32_t delta);

// --- Onion skin and the button editor ---

// 0 none, 1 first of the onion-skin range, 2 inside it, 3 last of it, 4 the current state alone.
int32_t GetOnionSkinMarker(CDbDatabase* database, int32_t state);
// Sets the onion-skin range so that it reaches the clicked state (the current state turns onion
// skinning off). Answers false.
bool SetOnionSkinToState(CDbDatabase* database, int32_t state);
// The current state, at most the active-area tab; 0 for no database.
int32_t GetButtonEditorTab(CDbDatabase* database);
// Switches the button editor to the tab as one history step; a tab outside 0 to 4 is tab 0.
void SetButtonEditorTab(CDbDatabase* database, int32_t tab);
// Replaces the current state with a copy of the one before it, as one history step; nothing for
// the first state.
void ReplaceStateWithPrevious(CDbDatabase* database);
