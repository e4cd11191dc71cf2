#include "document/services/ShortcutTexts.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/resources/ResourceStrings.h"

namespace {

IShortcutSet* gShortcutSet = nullptr;

constexpr int32_t kModifierSeparatorId = 13155;
constexpr int32_t kControlNameId = 13156;
constexpr int32_t kCommandNameId = 13157;
constexpr int32_t kOptionNameId = 13158;
constexpr int32_t kShiftNameId = 13159;
constexpr int32_t kSpaceId = 14403;
constexpr int32_t kListSeparatorId = 14418;
constexpr int32_t kOpenBracketId = 14434;
constexpr int32_t kCloseBracketId = 14435;
constexpr int32_t kFirstChoiceId = 10508;
constexpr int32_t kLastChoiceId = 10512;

// Modifier names in the order they are shown.
constexpr struct {
  int32_t bit;
  int32_t nameId;
} kModifierNames[] = {
    {kShortcutControl, kControlNameId},
    {kShortcutShift, kShiftNameId},
    {kShortcutOption, kOptionNameId},
    {kShortcutCommand, kCommandNameId},
};

// Virtual key codes of F1 to F15.
constexpr int32_t kFunctionKeyCodes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};

// Keys that produce no visible character are shown by their usual glyphs.
constexpr struct {
  int32_t character;
  WideChar glyph;
} kKeyGlyphs[] = {
    {8, u'\u232B'},  {9, u'\u21E5'},  {13, u'\u21A9'}, {27, u'\u238B'}, {28, u'\u2190'},
    {29, u'\u2192'}, {30, u'\u2191'}, {31, u'\u2193'}, {32, u'\u2423'}, {127, u'\u2326'},
};

WideString Text(int32_t id) { return GetResourceString(0, id)->ToStdString(); }

struct ParsedShortcut {
  int32_t modifiers = 0;
  int32_t key = 0;
};

// Numbers that are missing stay 0.
ParsedShortcut Parse(const CKpString* shortcut) {
  if (!shortcut) throw EOutOfMem();
  ParsedShortcut parsed;
  const std::string text = shortcut->ToNarrowStdString();
  std::sscanf(text.c_str(), "%d %d", &parsed.modifiers, &parsed.key);
  return parsed;
}

P<IVector> ChoiceList(int32_t first) {
  P<IVector> list = NewVector();
  for (int32_t id = first; id <= kLastChoiceId; ++id) list->Append(GetResourceString(0, id).get());
  return list;
}

}  // namespace

IShortcutSet* GetShortcutSet() { return gShortcutSet; }
void SetShortcutSet(IShortcutSet* set) { gShortcutSet = set; }

P<CKpString> GetShortcutModifierText(const CKpString* shortcut) {
  const ParsedShortcut parsed = Parse(shortcut);
  if (parsed.modifiers == 0) return GetEmptyString();
  const WideString separator = Text(kModifierSeparatorId);
  WideString text;
  for (const auto& modifier : kModifierNames) {
    if (!(parsed.modifiers & modifier.bit)) continue;
    if (!text.empty()) text += separator;
    text += Text(modifier.nameId);
  }
  text += separator;
  return MakeStringFromStdString(text);
}

P<CKpString> GetShortcutKeyText(const CKpString* shortcut) {
  const ParsedShortcut parsed = Parse(shortcut);
  const int32_t character = parsed.key & 0xFF;
  if (character == kFunctionKeyCode) {
    const int32_t virtualKey = (parsed.key >> 8) & 0xFF;
    for (size_t i = 0; i < std::size(kFunctionKeyCodes); ++i) {
      if (kFunctionKeyCodes[i] == virtualKey) {
        const std::string number = std::to_string(i + 1);
        return MakeStringFromStdString(u"F" + WideString(number.begin(), number.end()));
      }
    }
  }
  for (const auto& key : kKeyGlyphs)
    if (key.character == character) return MakeStringFromStdString(WideString(1, key.glyph));
  if (character < 32) return GetEmptyString();  // no name to show
  return MakeStringFromStdString(WideString(1, static_cast<WideChar>(character)));
}

P<CKpString> GetShortcutDisplayText(const CKpString* shortcut) {
  return GetShortcutModifierText(shortcut)->Concat(GetShortcutKeyText(shortcut).get());
}

P<CKpString> GetShortcutText(CKpObject* object, bool brackets) {
  IShortcutSet* set = GetShortcutSet();
  if (!set || !object) return GetEmptyString();
  P<IVector> shortcuts;
  if (auto* commandName = dynamic_cast<CKpString*>(object)) {
    shortcuts = set->FindByCommandName(commandName);
  } else if (auto* tool = dynamic_cast<IShortcutTool*>(object)) {
    if (P<CKpString> shapeCommand = tool->GetSmartShapeCommandName()) {
      shortcuts = set->FindByCommandName(shapeCommand.get());
    } else {
      uint8_t id[16] = {};
      tool->GetClassId(id);
      shortcuts = set->FindByClassId(id);
    }
  }
  const int32_t count = shortcuts ? shortcuts->Count() : 0;
  if (count < 1) return GetEmptyString();
  WideString text;
  if (brackets) text += Text(kOpenBracketId);
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = shortcuts->At(i);
    auto* shortcut = dynamic_cast<CKpString*>(item.get());
    if (!shortcut) continue;
    text += GetShortcutDisplayText(shortcut)->ToStdString();
    if (i + 1 < count) text += Text(kListSeparatorId) + Text(kSpaceId);
  }
  if (brackets) text += Text(kCloseBracketId);
  return MakeStringFromStdString(text);
}

P<CKpString> GetToolTipText(IShortcutTool* tool) {
  try {
    if (!tool) throw EOutOfMem();
    P<CKpString> name = tool->GetToolName();
    if (!name) throw EOutOfMem();
    P<CKpString> shortcuts = GetShortcutText(tool, true);
    if (shortcuts->GetLength() == 0) return name;
    return MakeStringFromStdString(name->ToStdString() + Text(kSpaceId) + shortcuts->ToStdString());
  } catch (...) {
    return nullptr;
  }
}

P<IVector> MakeFourChoiceList() { return ChoiceList(kFirstChoiceId + 1); }
P<IVector> MakeFiveChoiceList() { return ChoiceList(kFirstChoiceId); }
