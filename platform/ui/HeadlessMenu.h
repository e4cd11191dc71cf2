#pragma once
// A menu without a screen: the platform menu the menus of the base library drive when no window
// system is present (tests, batch runs). It keeps its items in order and answers pop-ups through
// a chooser that the embedding code (a test, a scripted session) installs; without a chooser a
// pop-up chooses nothing.
//
// Menu resources are registered by id (RegisterMenuResource) and copied into each menu made from
// them, with the command ids of the resource in item order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace headless {

struct MenuItem {
  std::u16string text;
  int32_t commandId = 0;
  bool separator = false;
  // The icon the item shows, as the caller described it (0 none); the headless menu draws nothing.
  int32_t iconKind = 0;
  // An object item's payload and whether it shows a preview; not owned.
  const void* object = nullptr;
  bool preview = false;
  // The submenu attached to the item; not owned.
  class Menu* submenu = nullptr;
};

class Menu {
 public:
  // A new empty menu with the next id of a process-wide counter.
  Menu();
  // A menu filled from the registered resource of that id (empty when none is registered).
  explicit Menu(int16_t resourceId);

  int16_t GetId() const { return id; }
  int32_t CountItems() const { return static_cast<int32_t>(items.size()); }
  const MenuItem& ItemAt(int32_t index) const { return items.at(static_cast<size_t>(index)); }
  // Inserts at the index, clamped to 0..count; returns the index used.
  int32_t Insert(int32_t index, MenuItem item);
  // Removes the item; an index outside the menu does nothing.
  void Delete(int32_t index);
  void SetSubmenu(int32_t index, Menu* submenu);
  // The first item with the command id, -1 when none.
  int32_t IndexOfCommand(int32_t commandId) const;

 private:
  int16_t id;
  std::vector<MenuItem> items;
};

// A menu resource: item texts and their command ids, in order.
void RegisterMenuResource(int16_t id, std::vector<MenuItem> items);
void ForgetMenuResources();

// Chooses the item index of a pop-up at a point with an item under the mouse; -1 chooses nothing.
using PopUpChooser = std::function<int32_t(const Menu& menu, float x, float y, int32_t initialIndex)>;
// Null removes the chooser.
void SetPopUpChooser(PopUpChooser chooser);
// The chooser's index for the menu, -1 without a chooser or for an index outside the menu.
int32_t ChoosePopUpItem(const Menu& menu, float x, float y, int32_t initialIndex);

// A bevel button control without a screen: its frame only. Press notifications are posted by
// the layer above it, which knows the notification centre.
class BevelButton {
 public:
  BevelButton(float left, float top, float right, float bottom) : frame{left, top, right, bottom} {}
  virtual ~BevelButton() = default;
  // Writes the frame (left, top, right, bottom).
  virtual void GetFrame(float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = frame[i];
  }
  void SetFrame(float left, float top, float right, float bottom) {
    frame[0] = left;
    frame[1] = top;
    frame[2] = right;
    frame[3] = bottom;
  }

 private:
  float frame[4];
};

}  // namespace headless
