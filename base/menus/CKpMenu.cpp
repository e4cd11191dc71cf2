#include "base/menus/CKpMenu.h"

#include <new>

namespace {

template <typename Make>
P<CKpMenu> NewMenu(Make make) {
  struct Made : CKpMenu {
    explicit Made(IKpMenuImp* imp) : CKpMenu(imp) {}
  };
  IKpMenuImp* imp = make();
  Made* menu = new (std::nothrow) Made(imp);
  if (!menu) {
    delete imp;
    ThrowOutOfMemory();
  }
  return P<CKpMenu>::Adopt(menu);
}

CKpIconRef IconOf(CKpObject* iconObject) {
  return iconObject ? CKpIconRef(iconObject, 0) : CKpIconRef();
}

}  // namespace

P<CKpMenu> CKpMenu::Create() { return NewMenu([] { return NewPlatformMenu(); }); }

P<CKpMenu> CKpMenu::CreateFromResource(int16_t menuId) {
  return NewMenu([menuId] { return NewPlatformMenuFromResource(menuId); });
}

CKpMenu::~CKpMenu() {
  delete imp;
  imp = nullptr;
  submenus.clear();
}

int32_t CKpMenu::InsertItem(int32_t index, const WideChar* text, CKpObject* iconObject, int32_t commandId) {
  return imp ? imp->InsertItem(index, text, IconOf(iconObject), commandId, true) : -1;
}

int32_t CKpMenu::InsertItem(int32_t index, const WideChar* text, const CKpIconRef& icon, int32_t commandId) {
  return imp ? imp->InsertItem(index, text, icon, commandId, true) : -1;
}

int32_t CKpMenu::AppendItem(const WideChar* text, CKpObject* iconObject, int32_t commandId, bool flag) {
  return imp ? imp->InsertItem(imp->CountItems(), text, IconOf(iconObject), commandId, flag) : -1;
}

int32_t CKpMenu::AppendItem(const WideChar* text, CKpObject* iconObject, int32_t commandId) {
  return AppendItem(text, iconObject, commandId, true);
}

int32_t CKpMenu::AddSeparator() { return imp ? imp->InsertSeparator(imp->CountItems()) : -1; }

void CKpMenu::AppendSeparator() {
  if (imp) imp->AppendSeparator();
}

int32_t CKpMenu::AppendObjectItem(const WideChar* text, CKpObject* object, bool preview, int32_t commandId) {
  return imp ? imp->AppendObjectItem(text, object, preview, commandId) : -1;
}

void CKpMenu::DeleteItem(int32_t index) {
  if (imp) imp->DeleteItem(index);
}

void CKpMenu::SetSubmenu(int32_t index, CKpMenu* submenu) {
  if (submenu) submenus.emplace_back(submenu);
  if (imp) imp->SetSubmenu(index, submenu);
}

int32_t CKpMenu::IndexOfCommand(int32_t commandId) { return imp ? imp->IndexOfCommand(commandId) : -1; }
int32_t CKpMenu::CountItems() { return imp ? imp->CountItems() : -1; }
int16_t CKpMenu::GetMenuId() { return imp ? imp->GetMenuId() : 0; }
void* CKpMenu::GetPlatformMenu() { return imp ? imp->GetPlatformMenu() : nullptr; }

int32_t CKpMenu::PopUp(FloatPoint point, int32_t /*unused*/, P<CKpString>* chosenText, int32_t* index) {
  return imp ? imp->PopUp(point, chosenText, index) : -1;
}
