#pragma once
// The platform side of a CKpMenu: everything that touches the real menu. Not reference-counted;
// the menu owns its implementation. Indices are 0-based. Texts are NUL-terminated UTF-16.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "libs/widetext/WideChar.h"

class CKpIconRef;
class CKpMenu;

class IKpMenuImp {
 public:
  virtual ~IKpMenuImp() = default;
  // Inserts an item with the command id and, when the reference resolves to one, the icon; the
  // flag is part of the interface and may be ignored. Returns the index used.
  virtual int32_t InsertItem(int32_t index, const WideChar* text, const CKpIconRef& icon, int32_t commandId,
                             bool flag) = 0;
  virtual int32_t InsertSeparator(int32_t index) = 0;
  // Attaches the submenu's platform menu to the item (nothing when it has no implementation of
  // this platform).
  virtual void SetSubmenu(int32_t index, CKpMenu* submenu) = 0;
  // Appends an item that carries an object, drawing a preview of it while highlighted when asked.
  virtual int32_t AppendObjectItem(const WideChar* text, CKpObject* object, bool preview, int32_t commandId) = 0;
  virtual void AppendSeparator() = 0;
  virtual void DeleteItem(int32_t index) = 0;
  virtual int32_t IndexOfCommand(int32_t commandId) = 0;
  // Shows the menu at the point with the item `*index` under the mouse; returns the chosen item's
  // command id (0 for none), its text and its index (-1 for none) when asked.
  virtual int32_t PopUp(FloatPoint point, P<CKpString>* chosenText, int32_t* index) = 0;
  virtual int16_t GetMenuId() = 0;
  virtual void* GetPlatformMenu() = 0;
  virtual int32_t CountItems() = 0;
};

// A new implementation over a new empty platform menu with a fresh id; null when none can be made.
IKpMenuImp* NewPlatformMenu();
// A new implementation over the menu resource of that id.
IKpMenuImp* NewPlatformMenuFromResource(int16_t menuId);
