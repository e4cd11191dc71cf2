#pragma once
// CPopupWindoid: the base of the application's small popup windows (an in-place editor over a
// list row, a value field over a slider). A popup is built from its layout, finished, placed and
// run modally; its default button accepts (Accept: Apply, then the run ends) and its cancel
// button cancels (Cancel: Revert, then the run ends). The controls of the layout broadcast their
// messages to the window's ListenToMessage; a button's message is its item id.
//
// The popup holds the text of its text panes by pane id, the pane that has the keyboard focus and
// whether that pane's text is wholly selected; the platform layer (platform/ui/HeadlessDialog.h)
// runs it and delivers a user's button presses as hits. Main thread.

#include <cstdint>
#include <map>

#include "base/CKpObject.h"
#include "base/IntRect.h"
#include "platform/ui/HeadlessDialog.h"

class CKpString;

class CPopupWindoid : public virtual CKpObject, public headless::ModalDialog {
 public:
  ~CPopupWindoid() override;

  // --- Operations a popup overrides -------------------------------------------------------------

  // Called once the layout is built; links the window to its controls. Nothing by default.
  virtual void FinishCreateSelf();
  // A message broadcast by a control; ignored by default.
  virtual void ListenToMessage(int32_t message, void* parameter);
  // What accepting and cancelling do to the value the popup edits; nothing by default.
  virtual void Apply();
  virtual void Revert();

  // --- Building ---------------------------------------------------------------------------------

  // Registers a text pane with empty text; registering it again empties it.
  void AddTextPane(int32_t pane);
  bool HasPane(int32_t pane) const;
  // Finishes the creation (FinishCreateSelf), once.
  void FinishCreate();

  // --- Frame and visibility ---------------------------------------------------------------------

  // The layout's own size.
  int32_t GetLayoutWidth() const { return mLayoutWidth; }
  int32_t GetLayoutHeight() const { return mLayoutHeight; }
  IntRect GetFrame() const { return mFrame; }
  void SetFrame(const IntRect& frame) { mFrame = frame; }
  bool IsVisible() const { return mVisible; }
  void Show() { mVisible = true; }
  bool IsClosed() const { return mClosed; }
  // Hides the window for good; a run in progress ends as cancelled.
  void Close();

  // --- Focus ------------------------------------------------------------------------------------

  // Gives the pane the keyboard focus; EBadParam for a pane the layout does not hold.
  void SwitchTarget(int32_t pane);
  int32_t GetTarget() const { return mTarget; }
  // Selects the whole text of the target pane.
  void SelectAllText() { mAllTextSelected = true; }
  bool IsAllTextSelected() const { return mAllTextSelected; }

  // While set (the default), the popup cancels itself when it loses the focus, as a click beside
  // it does; cleared around work that may take the focus away on purpose (an alert raised by a
  // name check).
  bool ClosesOnDeactivate() const { return mClosesOnDeactivate != 0; }
  void SetClosesOnDeactivate(bool on) { mClosesOnDeactivate = on ? 1 : 0; }
  // The popup lost the focus.
  void Deactivate();

  // --- The modal run ----------------------------------------------------------------------------

  // Runs the popup until it is accepted or cancelled; answers true when it was accepted.
  bool RunModal();
  // Apply, then the run ends accepted.
  void Accept();
  // Revert, then the run ends cancelled.
  void Cancel();
  bool WasAccepted() const { return mResult == kAccepted; }

  // --- headless::ModalDialog --------------------------------------------------------------------
  int32_t GetLayoutId() const override { return mLayoutId; }
  // A press of the button with that id: its message reaches ListenToMessage.
  void HitItem(int32_t item) override;
  bool IsModalDone() const override { return mResult != kRunning; }

  // The text of a pane; the empty string when there is no such pane.
  P<CKpString> GetText(int32_t pane) const;
  // Null sets the empty text; a pane the layout does not hold is left alone.
  void SetText(int32_t pane, CKpString* text);

 protected:
  CPopupWindoid(int32_t layoutId, int32_t layoutWidth, int32_t layoutHeight);

 private:
  enum : int32_t { kRunning = 0, kAccepted = 1, kCancelled = 2 };

  int32_t mLayoutId;
  int32_t mLayoutWidth;
  int32_t mLayoutHeight;
  IntRect mFrame;
  std::map<int32_t, P<CKpString>> mPanes;
  int32_t mTarget = 0;
  int32_t mResult = kRunning;
  bool mAllTextSelected = false;
  bool mVisible = false;
  bool mClosed = false;
  bool mFinished = false;
  uint8_t mClosesOnDeactivate = 1;
};

// Popups are built from their layouts by class: a layout names the class id of its window, and
// the class library makes the window with the creator registered under that id. A class is
// registered before any layout names it. Main thread.
using PopupCreator = P<CPopupWindoid> (*)();
// Registers the creator under the class id, replacing one registered before; EBadParam for a null
// creator.
void RegisterPopupClass(uint32_t classId, PopupCreator creator);
bool IsPopupClassRegistered(uint32_t classId);
// A new window of the class, not yet finished; EBadParam for a class id nobody registered.
P<CPopupWindoid> CreatePopupOfClass(uint32_t classId);

// The text of the window's pane; the empty string when there is no such pane (or no window).
P<CKpString> GetPaneText(const CPopupWindoid* window, int32_t pane);
// Sets the text of the window's pane; null gives the empty text.
void SetPaneText(CPopupWindoid* window, int32_t pane, CKpString* text);
