// The menu implementation over the headless platform menu: the one this build makes for every
// CKpMenu.

#include <memory>
#include <new>

#include "base/CKpString.h"
#include "base/menus/CKpMenu.h"
#include "platform/ui/HeadlessMenu.h"

namespace {

class CKpMenuHeadlessImp final : public IKpMenuImp {
 public:
  explicit CKpMenuHeadlessImp(std::unique_ptr<headless::Menu> menu) : menu(std::move(menu)) {}

  int32_t InsertItem(int32_t index, const WideChar* text, const CKpIconRef& icon, int32_t commandId,
                     bool /*flag*/) override {
    headless::MenuItem item;
    item.text = text ? text : u"";
    item.commandId = commandId;
    item.iconKind = icon.GetKind();
    return menu->Insert(index, std::move(item));
  }
  int32_t InsertSeparator(int32_t index) override {
    headless::MenuItem item;
    item.separator = true;
    return menu->Insert(index, std::move(item));
  }
  void SetSubmenu(int32_t index, CKpMenu* submenu) override {
    auto* other = submenu ? dynamic_cast<CKpMenuHeadlessImp*>(submenu->GetImp()) : nullptr;
    if (other) menu->SetSubmenu(index, other->menu.get());
  }
  int32_t AppendObjectItem(const WideChar* text, CKpObject* object, bool preview, int32_t commandId) override {
    headless::MenuItem item;
    item.text = text ? text : u"";
    item.commandId = commandId;
    item.object = object;
    item.preview = preview;
    return menu->Insert(menu->CountItems(), std::move(item));
  }
  void AppendSeparator() override { InsertSeparator(menu->CountItems()); }
  void DeleteItem(int32_t index) override { menu->Delete(index); }
  int32_t IndexOfCommand(int32_t commandId) override { return menu->IndexOfCommand(commandId); }
  int32_t PopUp(FloatPoint point, P<CKpString>* chosenText, int32_t* index) override {
    int32_t chosen = headless::ChoosePopUpItem(*menu, point.x, point.y, index ? *index : 0);
    if (index) *index = chosen;
    if (chosen < 0) {
      if (chosenText) *chosenText = nullptr;
      return 0;
    }
    const headless::MenuItem& item = menu->ItemAt(chosen);
    if (chosenText) *chosenText = MakeStringFromStdString(WideStringView(item.text));
    return item.commandId;
  }
  int16_t GetMenuId() override { return menu->GetId(); }
  void* GetPlatformMenu() override { return menu.get(); }
  int32_t CountItems() override { return menu->CountItems(); }

 private:
  std::unique_ptr<headless::Menu> menu;
};

}  // namespace

IKpMenuImp* NewPlatformMenu() {
  auto menu = std::make_unique<headless::Menu>();
  return new CKpMenuHeadlessImp(std::move(menu));
}

IKpMenuImp* NewPlatformMenuFromResource(int16_t menuId) {
  auto menu = std::make_unique<headless::Menu>(menuId);
  return new CKpMenuHeadlessImp(std::move(menu));
}
