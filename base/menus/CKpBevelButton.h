#pragma once
// CKpBevelButton: the platform-independent side of a bevel button with a pop-up menu. It listens
// for its control's "ButtonPressed" notification, pops its menu up below the button and hands the
// chosen command to OnMenuCommand, which derived classes override.

#include <cstdint>

#include "base/CKpNotificationCenter.h"
#include "base/CKpObject.h"
#include "base/menus/CKpMenu.h"

namespace headless {
class BevelButton;
}

class CKpBevelButton : public IKpNotificationObserver, public virtual CKpObject {
 public:
  using Control = headless::BevelButton;

  static P<CKpBevelButton> New();
  // Removes the button's registrations from the notification centre, so a press posted after the
  // button is gone reaches nothing.
  ~CKpBevelButton() override;

  // Stores the control (not owned) and, when it is set, listens for its "ButtonPressed". A later
  // control adds a registration; earlier ones stay.
  void SetControl(Control* control);
  Control* GetControl() const { return control; }
  P<CKpMenu> GetMenu() const { return menu; }
  void SetMenu(CKpMenu* newMenu) { menu = newMenu; }

  // Pops the menu up at the control's bottom-left corner and passes a chosen command on. Nothing
  // without both a control and a menu.
  virtual void OnButtonPressed();
  // The hook for a chosen command; nothing here.
  virtual void OnMenuCommand(int32_t /*commandId*/) {}

 protected:
  CKpBevelButton() = default;

 private:
  void HandleButtonPressed(CKpNotification* notification);

  Control* control = nullptr;
  P<CKpMenu> menu;
  bool registered = false;
};

// The notification a control posts (sender: the control) when a click is tracked to its end.
inline constexpr WideChar kButtonPressedNotification[] = u"ButtonPressed";
