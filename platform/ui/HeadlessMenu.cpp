#include "platform/ui/HeadlessMenu.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace headless {

namespace {

std::atomic<int16_t> gNextMenuId{1000};

struct Registry {
  std::mutex mutex;
  std::map<int16_t, std::vector<MenuItem>> resources;
  PopUpChooser chooser;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Menu::Menu() : id(gNextMenuId.fetch_add(1)) {}

Menu::Menu(int16_t resourceId) : id(resourceId) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.resources.find(resourceId);
  if (found != registry.resources.end()) items = found->second;
}

int32_t Menu::Insert(int32_t index, MenuItem item) {
  int32_t at = std::clamp(index, 0, CountItems());
  items.insert(items.begin() + at, std::move(item));
  return at;
}

void Menu::Delete(int32_t index) {
  if (index < 0 || index >= CountItems()) return;
  items.erase(items.begin() + index);
}

void Menu::SetSubmenu(int32_t index, Menu* submenu) {
  if (index < 0 || index >= CountItems()) return;
  items[static_cast<size_t>(index)].submenu = submenu;
}

int32_t Menu::IndexOfCommand(int32_t commandId) const {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].separator && items[i].commandId == commandId) return static_cast<int32_t>(i);
  }
  return -1;
}

void RegisterMenuResource(int16_t id, std::vector<MenuItem> items) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.resources[id] = std::move(items);
}

void ForgetMenuResources() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.resources.clear();
}

void SetPopUpChooser(PopUpChooser chooser) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.chooser = std::move(chooser);
}

int32_t ChoosePopUpItem(const Menu& menu, float x, float y, int32_t initialIndex) {
  PopUpChooser chooser;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    chooser = registry.chooser;
  }
  if (!chooser) return -1;
  int32_t index = chooser(menu, x, y, initialIndex);
  return index >= 0 && index < menu.CountItems() ? index : -1;
}

}  // namespace headless
