#pragma once
// The front document's libraries of named looks and the application's two colour wells.
//
// A library is a two-level dictionary: category name -> look name -> look (CKpDict, in the
// library's order). The root keeps a stroke library of path looks and a gradient library; the
// lookups here read the front document's current database, and answer null or false while no
// document is open.
//
// A colour target is a colour with the well it belongs to (0 the brush well, 1000 the fill well,
// anything else the well of some other control, such as an effect's) and a flag byte; the look
// manager's current target is the well the colour controls edit.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

class CDbDatabase;
class CKpDict;
class IDbLook;
class IDbPathLook;

inline constexpr int32_t kBrushWell = 0;
inline constexpr int32_t kFillWell = 1000;

struct TargetColor {
  uint32_t color = 0;
  int32_t well = kBrushWell;
  uint8_t flags = 0;
};

// What the lookups and the colour wells need of the document root and the look manager. The
// owners install their implementation; the defaults have no libraries, no current target, and
// take colour targets without effect.
class ILookServices {
 public:
  virtual ~ILookServices() = default;
  virtual P<CKpDict> GetStrokeLibrary(CDbDatabase* database);
  virtual P<CKpDict> GetGradientLibrary(CDbDatabase* database);
  // Whether a look is a gradient fill.
  virtual bool IsGradientLook(IDbLook* look);
  // The look manager's current target; false when there is none.
  virtual bool GetTargetColor(TargetColor& /*out*/) { return false; }
  // Makes the target current and tells the look observers: notification kind 37 with `replace`
  // (the colour replaces the selection's), else kind 17.
  virtual void SetTargetColor(const TargetColor& /*target*/, bool /*replace*/) {}
};

ILookServices& GetLookServices();
// Not owned. Null puts the defaults back.
void SetLookServices(ILookServices* services);

// The display name of a look: its user name, or its internal name when it has none.
P<CKpString> GetLookDisplayName(IDbLook* look);

P<IDbPathLook> FindLibraryStroke(const CKpString* category, const CKpString* name);
// False when a name is missing or no look is found; else whether the look is read-only.
bool IsLibraryStrokeProtected(const CKpString* category, const CKpString* name);
// The first path look of the category, in the library's order, with that display name.
P<IDbPathLook> FindLibraryStrokeByDisplayName(const CKpString* category, const CKpString* displayName);
// Whether the gradient library's look of the look's category and internal name is a gradient
// equal to it.
bool IsSameAsLibraryGradient(IDbLook* look);

// The undo name of setting both wells.
inline constexpr int32_t kSetColorsUndoNameId = 10300;
// Sets the brush and the fill well as one step, then makes current again the well that was: the
// new brush target when the brush well was current, the fill target when the fill well was, and
// the remembered target itself for any other well.
void SetStrokeAndFillColors(uint32_t brushColor, uint32_t fillColor, bool replace);
