#include "document/services/LiveEffectMenu.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>

#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/resources/ResourceStrings.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"

namespace {

IEffectMenuServices gDefaultServices;
IEffectMenuServices* gServices = &gDefaultServices;

constexpr int32_t kEmptyListTextId = 12518;
constexpr int32_t kShowHideSubmenuTitleId = 13579;
constexpr int32_t kShowAllTextId = 13583;
constexpr int32_t kHideAllTextId = 13584;
constexpr int32_t kThirdCommandTextId = 13585;
// The style flag words of the styles the menu offers.
constexpr int32_t kMenuStyleFlags[2] = {0, 8};
constexpr char16_t kSpecialFillCategory[] = u"SpecialFill";
constexpr char16_t kEffectIsVisible[] = u"EffectIsVisible";

// Effects by category, then by name, both in code-unit order (the order of CKpString's
// case-sensitive comparison). A later look of the same category and name replaces the earlier.
using EffectsByName = std::map<std::u16string, P<IDbEffectLook>>;
using EffectsByCategory = std::map<std::u16string, EffectsByName>;

std::u16string TextOf(const CKpString* text) {
  return text ? std::u16string(text->GetText(), static_cast<size_t>(text->GetLength()))
              : std::u16string();
}

// Appends the item when the text exists; the command number and the dictionary entry are used
// either way.
void AppendNumbered(CKpMenu& menu, CKpDict& dictionary, const CKpString* text, int32_t command,
                    CEffectMenuInfo* info) {
  if (text) menu.AppendItem(text->GetText(), nullptr, command);
  dictionary.SetValue(MakeStringFromLong(command), info);
}

void AppendEffects(CKpMenu& menu, CKpDict& dictionary, const EffectsByName& effects,
                   int32_t& nextCommand) {
  for (const auto& [name, look] : effects) {
    AppendNumbered(menu, dictionary, MakeStringFromStdString(name).get(), nextCommand,
                   CEffectMenuInfo::Create(look.get(), 0).get());
    ++nextCommand;
  }
}

void AppendSubmenu(CKpMenu& menu, const std::u16string& title, CKpMenu* submenu) {
  const int32_t index = menu.AppendItem(title.c_str(), nullptr, 0);
  if (index >= 0) menu.SetSubmenu(index, submenu);
}

CKpDict& Require(CKpDict* dictionary) {
  if (!dictionary) throw EBadParam();
  return *dictionary;
}

CKpMenu& Require(CKpMenu* menu) {
  if (!menu) throw EBadParam();
  return *menu;
}

// Sets the effect's visibility parameter when it is not set already.
void SetEffectVisible(IDbEffectLook& effect) {
  P<CKpDict> parameters = effect.GetParameters();
  if (parameters->GetBool(kEffectIsVisible)) return;
  parameters->SetBool(kEffectIsVisible, true);
  effect.SetParameters(parameters.get());
}

}  // namespace

// --- CEffectMenuInfo -------------------------------------------------------------------------------

CEffectMenuInfo::~CEffectMenuInfo() = default;

P<CEffectMenuInfo> CEffectMenuInfo::Create(IDbEffectLook* look, int32_t kind) {
  P<CEffectMenuInfo> info =
      P<CEffectMenuInfo>::Adopt(ThrowIfNull(new (std::nothrow) CEffectMenuInfo()));
  info->look = look;
  info->kind = kind;
  return info;
}

P<CEffectMenuInfo> CEffectMenuInfo::CreateForEffects(CDbEffectVector* effects, int32_t kind) {
  P<CEffectMenuInfo> info =
      P<CEffectMenuInfo>::Adopt(ThrowIfNull(new (std::nothrow) CEffectMenuInfo()));
  info->effects = effects;
  info->kind = kind;
  return info;
}

IEffectMenuServices& GetEffectMenuServices() { return *gServices; }

void SetEffectMenuServices(IEffectMenuServices* services) {
  gServices = services ? services : &gDefaultServices;
}

// --- The menu --------------------------------------------------------------------------------------

P<CKpMenu> BuildEffectMenu(CKpDict* dictionary, bool withSubmenu) {
  CKpDict& entries = Require(dictionary);
  entries.Clear();
  P<CKpMenu> menu = CKpMenu::Create();
  int32_t nextCommand = kFirstEffectMenuCommand;
  AppendNumbered(*menu, entries, FindResourceString(0, kEmptyListTextId).get(), nextCommand,
                 CEffectMenuInfo::Create(nullptr, 1).get());
  ++nextCommand;
  menu->AppendSeparator();

  if (withSubmenu) {
    P<CKpMenu> submenu = CKpMenu::Create();
    auto item = [&](int32_t textId, int32_t command) {
      if (P<CKpString> text = FindResourceString(0, textId))
        submenu->AppendItem(text->GetText(), nullptr, command);
    };
    item(kShowAllTextId, kShowAllEffectsCommand);
    item(kHideAllTextId, kHideAllEffectsCommand);
    submenu->AppendSeparator();
    item(kThirdCommandTextId, kThirdEffectsListCommand);
    AppendSubmenu(*menu, TextOf(FindResourceString(0, kShowHideSubmenuTitleId).get()),
                  submenu.get());
    menu->AppendSeparator();
  }

  AddStyleMenuItems(menu.get(), &entries, nextCommand);
  AddEffectMenuItems(menu.get(), &entries, nextCommand);
  return menu;
}

void AddStyleMenuItems(CKpMenu* menu, CKpDict* dictionary, int32_t& nextCommand) {
  CKpMenu& target = Require(menu);
  CKpDict& entries = Require(dictionary);
  bool added = false;
  for (const EffectMenuStyle& style : gServices->GetStyles()) {
    if (style.flags[0] != kMenuStyleFlags[0] || style.flags[1] != kMenuStyleFlags[1]) continue;
    AppendNumbered(target, entries, style.name.get(), nextCommand,
                   CEffectMenuInfo::CreateForEffects(style.effects.get(), 1).get());
    ++nextCommand;
    added = true;
  }
  if (added) target.AppendSeparator();
}

void AddEffectMenuItems(CKpMenu* menu, CKpDict* dictionary, int32_t& nextCommand) {
  CKpMenu& target = Require(menu);
  CKpDict& entries = Require(dictionary);
  EffectsByCategory builtIn, pluginsOfBuiltIn, pluginsOnly;
  const std::vector<EffectMenuLook> looks = gServices->GetEffectLooks();
  for (const EffectMenuLook& look : looks)
    if (look.look && look.builtIn)
      builtIn[TextOf(look.category.get())][TextOf(look.name.get())] = look.look;
  for (const EffectMenuLook& look : looks) {
    if (!look.look || look.builtIn) continue;
    const std::u16string category = TextOf(look.category.get());
    EffectsByCategory& into = builtIn.count(category) ? pluginsOfBuiltIn : pluginsOnly;
    into[category][TextOf(look.name.get())] = look.look;
  }

  const EffectsByName* specialFill = nullptr;
  int32_t specialFillCommand = 0;
  for (const auto& [category, effects] : builtIn) {
    if (category == kSpecialFillCategory) {
      specialFill = &effects;
      specialFillCommand = nextCommand++;
      continue;
    }
    P<CKpMenu> submenu = CKpMenu::Create();
    AppendEffects(*submenu, entries, effects, nextCommand);
    auto plugins = pluginsOfBuiltIn.find(category);
    if (plugins != pluginsOfBuiltIn.end() && !plugins->second.empty()) {
      submenu->AppendSeparator();
      AppendEffects(*submenu, entries, plugins->second, nextCommand);
    }
    AppendSubmenu(target, category, submenu.get());
  }
  if (specialFill) {
    target.AppendSeparator();
    if (!specialFill->empty()) {
      const auto& [name, look] = *specialFill->begin();
      AppendNumbered(target, entries, MakeStringFromStdString(name).get(), specialFillCommand,
                     CEffectMenuInfo::Create(look.get(), 0).get());
    }
  }
  if (!pluginsOnly.empty()) {
    target.AppendSeparator();
    for (const auto& [category, effects] : pluginsOnly) {
      P<CKpMenu> submenu = CKpMenu::Create();
      AppendEffects(*submenu, entries, effects, nextCommand);
      AppendSubmenu(target, category, submenu.get());
    }
  }
}

void SortDictByKey(CKpDict* dictionary) {
  CKpDict& entries = Require(dictionary);
  P<CKpDict> copy = entries.Copy();
  std::vector<P<CKpObject>> keys;
  keys.reserve(static_cast<size_t>(copy->Count()));
  for (int32_t i = 0; i < copy->Count(); ++i) keys.push_back(copy->KeyAt(i));
  std::stable_sort(keys.begin(), keys.end(), [](const P<CKpObject>& a, const P<CKpObject>& b) {
    return TextOf(dynamic_cast<const CKpString*>(a.get())) <
           TextOf(dynamic_cast<const CKpString*>(b.get()));
  });
  entries.Clear();
  for (const P<CKpObject>& key : keys) entries.SetValue(key.get(), copy->GetValue(key.get()).get());
}

// --- The preview -----------------------------------------------------------------------------------

void EditEffectWithPreview(CDbDatabase* document, IDbEffectLook* effect, CDbEffectVector* effects,
                           const FloatPoint* editArgument) {
  if (!document || !effect) throw EBadParam();
  const P<CKpDict> before = effect->GetParameters();
  SetEffectVisible(*effect);

  // The preview is always taken back, whatever happens below; a failing cancel changes nothing
  // more.
  document->BeginUntitledCommand();
  struct StCancelPreview {
    CDbDatabase* document;
    ~StCancelPreview() {
      try {
        document->CancelCommand();
      } catch (...) {
      }
    }
  } cancel{document};

  try {
    gServices->ApplyEffects(document, effects);
    gServices->RefreshSelection(document, false);
    P<CDbImage> edited;
    effect->EditSettings(editArgument, edited);
    SetEffectVisible(*effect);
  } catch (...) {
    // An editor that failed may have changed the effect on its way: the element's effect list
    // holds this very object, so it is put back as it was.
    effect->SetParameters(before.get());
    throw;
  }
  gServices->RefreshSelection(document, true);
}
