#pragma once
// What symbol instances ask of parts that live above the document model or are not built yet:
// the native document reader (which format version is being read), the widget manager (widget
// instances, their data, scripts and current instance), the text element and the smart shapes (a
// button's own label), the tools (the handle hit test), the web objects' own handles and pop-up
// menu, and the script document (the recorded steps that finish a motion-path drag and the
// current frame).
//
// The application installs one implementation (app/Wiring.cpp). Until it does, and in a run
// without those parts (a test, a batch tool), the defaults answer as follows:
// - no native document is being read (version -1), so frames are always rendered;
// - an instance is a widget when the definition it was bound to carries non-empty widget data;
//   no widget data is made, no widget script runs and nobody hears of widget changes;
// - a button symbol gives its instances no button-state behaviours (only its own list);
// - no text element can change its text, so a button's own label is not drawn into its private
//   copy of the symbol; smart shapes and button slices are left as they are;
// - a handle is hit when the mouse lies within the pick tolerance at the zoom on both axes;
// - a web object's handle test is its own edit-area test, it has no pop-up menu (marker 0) and
//   no menu is added;
// - a finished motion-path drag replaces the instance in its container by a moved copy with the
//   new animation offset, as one undoable step of the buffer; the current frame is set on the
//   buffer's database.
// Main thread only.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IVector.h"
#include "base/FloatRect.h"

class CDbAlias;
class CDbElement;
class CDbMaster;
class CKpString;
class CUndoBuffer;
struct CToolMouseRecord;
struct OpaqueMenuRef;

// Run modes of a widget script.
inline constexpr int32_t kWidgetScriptBind = 1;
inline constexpr int32_t kWidgetScriptRebuild = 2;

// The smart-shape event that tells a group its content changed.
inline constexpr int32_t kSmartShapeContentChanged = 1;

class ISymbolInstanceServices {
 public:
  virtual ~ISymbolInstanceServices() = default;

  // --- Native document reader ---
  // The major format version of the native document being read; -1 while none is.
  virtual int32_t GetReadingDocumentVersion() { return -1; }

  // --- Widget manager ---
  virtual bool IsWidgetInstance(const CDbAlias& instance);
  // Gives a definition without widget data new data. Default: nothing.
  virtual void NewWidgetData(CDbMaster& /*symbol*/) {}
  // Sets the script run mode (1 while binding, 2 while rebuilding) and runs the definition's
  // widget script for the current instance; the manager catches what the script throws.
  virtual void RunWidgetScript(CDbMaster& /*symbol*/, int32_t /*mode*/) {}
  virtual void SetCurrentWidgetInstance(CDbAlias* /*instance*/) {}
  virtual void NotifyWidgetInstanceChanged(CDbAlias& /*instance*/) {}

  // --- Text element and smart shapes ---
  // Replaces the whole text of a text element; false when it cannot.
  virtual bool SetTextString(CDbElement& /*text*/, CKpString* /*text*/) { return false; }
  // Event 1: the content of the group's smart shape changed.
  virtual void DispatchSmartShapeEvent(CDbElement& /*group*/, int32_t /*event*/) {}
  // Fits the button slice of a symbol whose automatic slice mark is set to its content.
  virtual void FitButtonSlice(CDbMaster& /*symbol*/) {}

  // --- Symbol definitions ---
  // The behaviours a button symbol gives each of its instances for its button states (rollover,
  // with the down state shown on load as the instance's override says when `useShowDown` is set,
  // else as the symbol says; a status message). The behaviour classes are not part of the model
  // yet, so the default gives none.
  virtual P<IVector> GetButtonStateBehaviors(CDbMaster& /*symbol*/, bool /*useShowDown*/,
                                             bool /*showDown*/) {
    return nullptr;
  }

  // --- Tools ---
  virtual bool HitsHandle(double zoom, const FloatPoint& handle, const FloatPoint& mouse);

  // --- Web objects ---
  // `flag` is true exactly when the mouse record's flag 0x08 is clear.
  virtual bool IsOverWebObjectHandle(CDbElement& web, double zoom, const CToolMouseRecord& mouse,
                                     bool flag);
  // -2 marks a web object whose behaviours pop up a menu.
  virtual int32_t GetPopupMenuMarker(CDbElement& /*web*/) { return 0; }
  // Loads pop-up menu resource 11016 into the menu at the position and has the document command
  // handler serve it for the web object.
  virtual void AddWebObjectPopupMenu(OpaqueMenuRef* /*menu*/, int32_t /*position*/,
                                     CDbElement& /*web*/) {}

  // --- Script document ---
  // One recorded step under undo name 11360: the selection moved by `moveBy` (when given), then
  // the instance's animation offset set to `offset` (when given).
  virtual void RecordMotionPathEdit(CUndoBuffer* buffer, CDbAlias& instance,
                                    const FloatPoint* moveBy, const FloatPoint* offset);
  virtual void SetCurrentFrame(CUndoBuffer* buffer, int32_t state);
};

// The installed services, or the defaults.
ISymbolInstanceServices& GetSymbolInstanceServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetSymbolInstanceServices(ISymbolInstanceServices* services);

// The native-document gate: frames may be (re)rendered unless a document of format version 10
// or later is being read and the instance, not an animation, already holds its final frames.
bool ShouldRenderInstanceFrames(const CDbAlias* instance);

// The widget-rebuild scope: raised while widget instances rebuild their private definitions.
// Beginning a command keeps its re-entry check whatever this depth: a rebuild that begins a
// command while one is open is refused like any other re-entry.
int32_t GetWidgetRebuildDepth();
