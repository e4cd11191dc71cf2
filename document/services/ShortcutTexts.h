#pragma once
// Texts of keyboard shortcuts for tooltips and controls, and two fixed choice lists.
//
// A shortcut is a string of two decimal numbers, "<modifiers> <key>": modifier bits 1 Option,
// 2 Shift, 4 Command, 8 Control; the key is a character code, or 16 plus 256 times the virtual
// key code for a function key. Texts come from string resources (separators, brackets, modifier
// names), so their wording is the localised resources'.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class IVector;

inline constexpr int32_t kShortcutOption = 1;
inline constexpr int32_t kShortcutShift = 2;
inline constexpr int32_t kShortcutCommand = 4;
inline constexpr int32_t kShortcutControl = 8;
// The character code of function keys; their virtual key code is in bits 8-15 of the key.
inline constexpr int32_t kFunctionKeyCode = 16;

// What the shortcut texts need of a tool; the tools implement it.
class IShortcutTool : public virtual CKpObject {
 public:
  virtual P<CKpString> GetToolName() = 0;
  // The tool class's 16-byte identifier, by which the shortcut set keys tools.
  virtual void GetClassId(uint8_t id[16]) = 0;
  // A smart-shape tool answers the command name of its shape, which keys its shortcuts; other
  // tools answer null.
  virtual P<CKpString> GetSmartShapeCommandName() { return nullptr; }
};

// The current keyboard-shortcut set, as the lookups here use it: each answer lists the shortcuts
// (strings) in the set's order, or is null.
class IShortcutSet {
 public:
  virtual ~IShortcutSet() = default;
  virtual P<IVector> FindByCommandName(const CKpString* commandName) = 0;
  virtual P<IVector> FindByClassId(const uint8_t id[16]) = 0;
};

// The current set, or null before one is loaded. Not owned; null removes it.
IShortcutSet* GetShortcutSet();
void SetShortcutSet(IShortcutSet* set);

// "Control+Shift+Option+Command+" for the modifiers present, in that order, each name followed by
// the separator (string 13155); empty for none. EOutOfMem for a null shortcut.
P<CKpString> GetShortcutModifierText(const CKpString* shortcut);
// The key's name: "F1" to "F15" for function keys, a glyph for the arrows, return, tab, escape,
// space, backspace and forward delete, otherwise the character itself (nothing for other control
// characters).
P<CKpString> GetShortcutKeyText(const CKpString* shortcut);
// The modifier text followed by the key text.
P<CKpString> GetShortcutDisplayText(const CKpString* shortcut);

// The shortcuts of a command name (a CKpString) or a tool, joined by strings 14418 and 14403,
// between strings 14434 and 14435 with `brackets`; empty when there are none, no set, or the
// object is neither.
P<CKpString> GetShortcutText(CKpObject* object, bool brackets);
// The tool's name, followed by string 14403 and its bracketed shortcuts when it has any; null on
// any failure (a null tool included).
P<CKpString> GetToolTipText(IShortcutTool* tool);

// New vectors of strings 10509 to 10512, and of 10508 to 10512.
P<IVector> MakeFourChoiceList();
P<IVector> MakeFiveChoiceList();
