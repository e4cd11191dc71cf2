#include "base/menus/CKpBevelButton.h"

#include <new>

#include "base/CKpNotification.h"
#include "platform/ui/HeadlessMenu.h"

P<CKpBevelButton> CKpBevelButton::New() {
  struct Made : CKpBevelButton {};
  Made* button = new (std::nothrow) Made();
  if (!button) ThrowOutOfMemory();
  return P<CKpBevelButton>::Adopt(button);
}

CKpBevelButton::~CKpBevelButton() {
  // Registrations outlive a control that was cleared or replaced, so they are removed whenever
  // any was made, not only while a control is set.
  if (registered) CKpNotificationCenter::Get()->RemoveObserver(this);
}

void CKpBevelButton::SetControl(Control* newControl) {
  control = newControl;
  if (!control) return;
  AddNotificationObserver(CKpNotificationCenter::Get().get(), this, &CKpBevelButton::HandleButtonPressed,
                          kButtonPressedNotification, SenderOf(control));
  registered = true;
}

void CKpBevelButton::HandleButtonPressed(CKpNotification* /*notification*/) { OnButtonPressed(); }

void CKpBevelButton::OnButtonPressed() {
  if (!control || !menu) return;
  float frame[4] = {32000, 32000, -32000, -32000};
  control->GetFrame(frame);
  int32_t command = menu->PopUp(FloatPoint{frame[0], frame[3]}, 1, nullptr, nullptr);
  if (command != 0) OnMenuCommand(command);
}
