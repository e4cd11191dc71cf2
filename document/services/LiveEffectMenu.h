#pragma once
// The pop-up menu with which the effects list of the inspector adds live effects, and the live
// preview it runs while an effect's settings are edited.
//
// The menu starts with the entry for an empty effect list (command 38000), then, when asked, the
// fixed submenu that shows or hides every effect (33309 to 33311, handled by the effects list
// itself), then the effect styles, then the effects grouped by category. The command dictionary
// maps the decimal text of every numbered command to a CEffectMenuInfo that says what choosing it
// means; a dictionary entry is valid for the menu built with it.

#include <cstdint>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/menus/CKpMenu.h"
#include "document/looks/CDbEffectVector.h"
#include "document/looks/IDbEffectLook.h"

class CDbDatabase;

inline constexpr int32_t kFirstEffectMenuCommand = 38000;
inline constexpr int32_t kShowAllEffectsCommand = 33309;
inline constexpr int32_t kHideAllEffectsCommand = 33310;
inline constexpr int32_t kThirdEffectsListCommand = 33311;

// What a numbered menu command stands for: one effect (kind 0) or a whole effect list (kind 1:
// the empty-list entry and the styles).
class CEffectMenuInfo : public virtual CKpObject {
 public:
  static P<CEffectMenuInfo> Create(IDbEffectLook* look, int32_t kind);
  static P<CEffectMenuInfo> CreateForEffects(CDbEffectVector* effects, int32_t kind);
  ~CEffectMenuInfo() override;

  P<IDbEffectLook> GetLook() const { return look; }
  P<CDbEffectVector> GetEffects() const { return effects; }
  int32_t GetKind() const { return kind; }

 private:
  CEffectMenuInfo() = default;

  P<IDbEffectLook> look;
  P<CDbEffectVector> effects;
  int32_t kind = 0;
};

// An effect style of the look manager.
struct EffectMenuStyle {
  P<CKpString> name;
  int32_t flags[2] = {0, 0};
  P<CDbEffectVector> effects;
};

// The default look one effect creator makes, with its category and effect display names.
struct EffectMenuLook {
  P<IDbEffectLook> look;
  P<CKpString> category;
  P<CKpString> name;
  bool builtIn = true;  // false for filters of raster-filter plug-ins
};

// What the menu and the preview ask of the look manager, the commands and the selection. The
// application installs the implementation; until then there are no styles and no effect
// creators, applying effects to the selection does nothing and nothing is redrawn.
class IEffectMenuServices {
 public:
  virtual ~IEffectMenuServices() = default;
  // The look manager's styles, in list order.
  virtual std::vector<EffectMenuStyle> GetStyles() { return {}; }
  // One default look per effect creator that makes one, in creator order.
  virtual std::vector<EffectMenuLook> GetEffectLooks() { return {}; }
  // Applies the effect list to the selection of the document inside its open command.
  virtual void ApplyEffects(CDbDatabase*, CDbEffectVector*) {}
  // Redraws the selected elements; at the end of a preview the selected compound shapes first
  // discard their cached results.
  virtual void RefreshSelection(CDbDatabase*, bool /*discardCompoundCaches*/) {}
};

IEffectMenuServices& GetEffectMenuServices();
// Null restores the defaults.
void SetEffectMenuServices(IEffectMenuServices* services);

// Clears the dictionary and builds the menu, with the fixed submenu when asked.
P<CKpMenu> BuildEffectMenu(CKpDict* dictionary, bool withSubmenu);
// The styles whose two flag words are 0 and 8, in list order, then a separator when any was added.
void AddStyleMenuItems(CKpMenu* menu, CKpDict* dictionary, int32_t& nextCommand);
// Built-in effects by category (sorted), plug-in filters of a built-in category below a separator
// in that category's submenu, the "SpecialFill" category as one item after the submenus, and the
// categories only plug-ins have after everything else.
void AddEffectMenuItems(CKpMenu* menu, CKpDict* dictionary, int32_t& nextCommand);
// Re-inserts every entry in ascending order of the keys' text (code units, case-sensitive).
void SortDictByKey(CKpDict* dictionary);

// Runs the effect's settings editor with a live preview on the document: the effect list is
// applied to the selection inside an interactive command that is always cancelled, so the
// document is left as it was. When the editor fails, the effect's parameters are put back as they
// were before and the error passes on, so the element's effect list is unchanged.
void EditEffectWithPreview(CDbDatabase* document, IDbEffectLook* effect, CDbEffectVector* effects,
                           const FloatPoint* editArgument);
