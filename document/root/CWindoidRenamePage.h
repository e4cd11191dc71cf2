#pragma once
// The rename-page window: a small popup over a page's row in the pages panel, holding one text
// field with the page's name selected. Its default button accepts the typed name after the
// caller's check, its cancel button cancels; the caller renames the page itself.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/dialogs/CPopupWindoid.h"

class CKpString;

// Layout of the window: its text pane and its own size.
inline constexpr int32_t kRenamePageLayoutId = 1601;
inline constexpr int32_t kRenamePageNamePane = 129;
inline constexpr int32_t kRenamePageWidth = 160;
inline constexpr int32_t kRenamePageHeight = 22;
// The class id layout 1601 names for its window ('wrnp').
inline constexpr uint32_t kRenamePageClassId = 0x77726E70;

// Decides whether a typed name is accepted; the user data is the caller's, passed unchanged.
using RenamePageCheck = bool (*)(const P<CKpString>& name, intptr_t userData);

class CWindoidRenamePage : public CPopupWindoid {
 public:
  CWindoidRenamePage();
  ~CWindoidRenamePage() override;

  // Puts the old name into the text pane, gives the pane the focus with its text selected.
  void FinishCreateSelf() override;
  // 900 accepts, 901 cancels; other messages are ignored.
  void ListenToMessage(int32_t message, void* parameter) override;
  // The new name becomes the pane's text, or the old name when the check refuses it.
  void Apply() override;
  // Cancelling changes nothing: the new name stays null.
  void Revert() override;

  P<CKpString> GetOldName() const { return mOldName; }
  void SetOldName(CKpString* name) { mOldName = P<CKpString>(name); }
  // Null until the window is accepted.
  P<CKpString> GetNewName() const { return mNewName; }
  // A null check accepts every name.
  void SetCheck(RenamePageCheck check, intptr_t userData) {
    mCheck = check;
    mUserData = userData;
  }
  // Centres the window vertically on the row (left, top, right, bottom in global coordinates),
  // starting at its left edge and at least as wide as the window's own layout.
  void PlaceOver(const FloatRect& row);

 private:
  // Runs the check with the popup's deactivation switch off: an alert the check raises must not
  // cancel the window.
  bool Check(const P<CKpString>& name);

  P<CKpString> mOldName;
  P<CKpString> mNewName;
  RenamePageCheck mCheck = nullptr;
  intptr_t mUserData = 0;
};

// Registers the window class with the popup classes, once; the first window made registers it.
void RegisterRenamePageWindowClass();
// A window over the row (none: where the layout puts it) showing the old name, built, finished
// and shown, not yet run.
P<CWindoidRenamePage> NewRenamePageWindow(CKpString* oldName, const FloatRect* row);
// Runs the window over the row; the accepted name (possibly empty) or null when cancelled.
P<CKpString> RunRenamePageWindow(CKpString* oldName, RenamePageCheck check, intptr_t userData,
                                 const FloatRect* row);
