#include "document/root/CWindoidRenamePage.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "base/dialogs/CKpDlgHandler.h"

CWindoidRenamePage::CWindoidRenamePage()
    : CPopupWindoid(kRenamePageLayoutId, kRenamePageWidth, kRenamePageHeight) {
  AddTextPane(kRenamePageNamePane);
}

CWindoidRenamePage::~CWindoidRenamePage() = default;

void CWindoidRenamePage::FinishCreateSelf() {
  CPopupWindoid::FinishCreateSelf();
  SetPaneText(this, kRenamePageNamePane, mOldName.get());
  SwitchTarget(kRenamePageNamePane);
  SelectAllText();
}

bool CWindoidRenamePage::Check(const P<CKpString>& name) {
  if (!mCheck) return true;
  const bool closes = ClosesOnDeactivate();
  SetClosesOnDeactivate(false);
  bool accepted = false;
  try {
    accepted = mCheck(name, mUserData);
  } catch (...) {
    SetClosesOnDeactivate(closes);
    throw;
  }
  SetClosesOnDeactivate(closes);
  return accepted;
}

void CWindoidRenamePage::ListenToMessage(int32_t message, void*) {
  if (message == kDlgItemOk) {
    P<CKpString> typed = GetPaneText(this, kRenamePageNamePane);
    if (!Check(typed)) mNewName = mOldName;
    Accept();
  } else if (message == kDlgItemCancel) {
    Cancel();
  }
}

void CWindoidRenamePage::Apply() {
  mNewName = GetPaneText(this, kRenamePageNamePane);
  if (!Check(mNewName)) mNewName = mOldName;
}

void CWindoidRenamePage::Revert() {}

void CWindoidRenamePage::PlaceOver(const FloatRect& row) {
  IntRect frame;
  frame.left = static_cast<int32_t>(row.left);
  frame.right = static_cast<int32_t>(row.right);
  if (row.right - row.left < static_cast<float>(GetLayoutWidth()))
    frame.right = frame.left + GetLayoutWidth();
  const float rowHeight = row.bottom - row.top;
  frame.top = static_cast<int32_t>(row.top + (rowHeight - static_cast<float>(GetLayoutHeight())) / 2);
  frame.bottom = frame.top + GetLayoutHeight();
  SetFrame(frame);
}

void RegisterRenamePageWindowClass() {
  static const bool registered = [] {
    RegisterPopupClass(kRenamePageClassId,
                       []() -> P<CPopupWindoid> { return MakeObject<CWindoidRenamePage>(); });
    return true;
  }();
  (void)registered;
}

P<CWindoidRenamePage> NewRenamePageWindow(CKpString* oldName, const FloatRect* row) {
  RegisterRenamePageWindowClass();
  P<CWindoidRenamePage> window =
      DynamicPointerCast<CWindoidRenamePage>(CreatePopupOfClass(kRenamePageClassId));
  if (!window) throw EInternalError();
  window->SetOldName(oldName);
  window->FinishCreate();
  if (row) window->PlaceOver(*row);
  window->Show();
  return window;
}

P<CKpString> RunRenamePageWindow(CKpString* oldName, RenamePageCheck check, intptr_t userData,
                                 const FloatRect* row) {
  P<CWindoidRenamePage> window = NewRenamePageWindow(oldName, row);
  window->SetOldName(oldName);
  window->SetCheck(check, userData);
  window->RunModal();
  P<CKpString> accepted = window->GetNewName();
  window->Close();
  return accepted;
}
