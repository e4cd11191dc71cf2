#pragma once
// CKpMenu: the platform-independent menu that panels and inspector pages build and pop up: items
// with text, an optional icon and a command id, separators, items that carry an object (and can
// preview it), and submenus. Every operation forwards to the platform implementation; a menu
// without one answers with the neutral values documented below.

#include <cstdint>
#include <vector>

#include "base/CKpIconRef.h"
#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/menus/IKpMenuImp.h"

class CKpMenu : public virtual CKpObject {
 public:
  // A menu over a new empty platform menu; EOutOfMem when it cannot be allocated.
  static P<CKpMenu> Create();
  static P<CKpMenu> CreateFromResource(int16_t menuId);
  ~CKpMenu() override;

  // Each returns the new item's index, -1 without an implementation.
  int32_t InsertItem(int32_t index, const WideChar* text, CKpObject* iconObject, int32_t commandId);
  int32_t InsertItem(int32_t index, const WideChar* text, const CKpIconRef& icon, int32_t commandId);
  int32_t AppendItem(const WideChar* text, CKpObject* iconObject, int32_t commandId, bool flag);
  int32_t AppendItem(const WideChar* text, CKpObject* iconObject, int32_t commandId);
  int32_t AddSeparator();
  void AppendSeparator();
  int32_t AppendObjectItem(const WideChar* text, CKpObject* object, bool preview, int32_t commandId);
  void DeleteItem(int32_t index);
  // Keeps the submenu alive as long as this menu, also after it is replaced on the item.
  void SetSubmenu(int32_t index, CKpMenu* submenu);
  int32_t IndexOfCommand(int32_t commandId);
  int32_t CountItems();
  int16_t GetMenuId();
  void* GetPlatformMenu();
  // Shows the menu and returns the chosen command id (-1 without an implementation); the second
  // argument is not passed on.
  int32_t PopUp(FloatPoint point, int32_t unused, P<CKpString>* chosenText, int32_t* index);
  IKpMenuImp* GetImp() const { return imp; }
  // The preview window's rectangle for object items.
  static FloatRect GetPreviewRect() { return FloatRect{0, 0, 126, 36}; }

 protected:
  // Takes ownership of the implementation (null allowed).
  explicit CKpMenu(IKpMenuImp* imp) : imp(imp) {}

 private:
  std::vector<P<CKpMenu>> submenus;
  IKpMenuImp* imp;
};
