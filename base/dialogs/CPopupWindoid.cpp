#include "base/dialogs/CPopupWindoid.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

std::map<uint32_t, PopupCreator>& PopupClasses() {
  static std::map<uint32_t, PopupCreator> classes;
  return classes;
}

}  // namespace

void RegisterPopupClass(uint32_t classId, PopupCreator creator) {
  if (!creator) throw EBadParam();
  PopupClasses()[classId] = creator;
}

bool IsPopupClassRegistered(uint32_t classId) { return PopupClasses().count(classId) != 0; }

P<CPopupWindoid> CreatePopupOfClass(uint32_t classId) {
  const auto at = PopupClasses().find(classId);
  if (at == PopupClasses().end()) throw EBadParam();
  return at->second();
}

CPopupWindoid::CPopupWindoid(int32_t layoutId, int32_t layoutWidth, int32_t layoutHeight)
    : mLayoutId(layoutId),
      mLayoutWidth(layoutWidth),
      mLayoutHeight(layoutHeight),
      mFrame{0, 0, layoutWidth, layoutHeight} {}

CPopupWindoid::~CPopupWindoid() = default;

void CPopupWindoid::FinishCreateSelf() {}
void CPopupWindoid::ListenToMessage(int32_t, void*) {}
void CPopupWindoid::Apply() {}
void CPopupWindoid::Revert() {}

void CPopupWindoid::AddTextPane(int32_t pane) { mPanes[pane] = MakeString(u""); }

bool CPopupWindoid::HasPane(int32_t pane) const { return mPanes.count(pane) != 0; }

void CPopupWindoid::FinishCreate() {
  if (mFinished) return;
  mFinished = true;
  FinishCreateSelf();
}

void CPopupWindoid::Close() {
  if (mResult == kRunning) mResult = kCancelled;
  mVisible = false;
  mClosed = true;
}

void CPopupWindoid::SwitchTarget(int32_t pane) {
  if (!HasPane(pane)) throw EBadParam();
  mTarget = pane;
  mAllTextSelected = false;
}

void CPopupWindoid::Deactivate() {
  if (ClosesOnDeactivate() && mResult == kRunning) Cancel();
}

bool CPopupWindoid::RunModal() {
  mResult = kRunning;
  headless::RunModal(*this);
  if (mResult == kRunning) mResult = kCancelled;
  return mResult == kAccepted;
}

void CPopupWindoid::Accept() {
  Apply();
  mResult = kAccepted;
}

void CPopupWindoid::Cancel() {
  Revert();
  mResult = kCancelled;
}

void CPopupWindoid::HitItem(int32_t item) {
  if (IsModalDone()) return;
  ListenToMessage(item, nullptr);
}

P<CKpString> CPopupWindoid::GetText(int32_t pane) const {
  auto found = mPanes.find(pane);
  return found != mPanes.end() && found->second ? found->second : MakeString(u"");
}

void CPopupWindoid::SetText(int32_t pane, CKpString* text) {
  auto found = mPanes.find(pane);
  if (found == mPanes.end()) return;
  found->second = text ? P<CKpString>(text) : MakeString(u"");
}

P<CKpString> GetPaneText(const CPopupWindoid* window, int32_t pane) {
  return window ? window->GetText(pane) : MakeString(u"");
}

void SetPaneText(CPopupWindoid* window, int32_t pane, CKpString* text) {
  if (window) window->SetText(pane, text);
}
