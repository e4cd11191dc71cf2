#include "document/database/DrawingDefaults.h"

#include <algorithm>
#include <limits>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/services/DocumentPreferences.h"

namespace {

P<IDbPathLook>& LastBrushLook() {
  static P<IDbPathLook> look;
  return look;
}

int32_t& PathAttrsSetIndex() {
  static int32_t index = 0;
  return index;
}

// The runtime preference's colour; the colour getter's own answer for a missing key.
uint32_t ReadColorPreference(const char16_t* key) {
  P<CKpDict> preferences = GetDocumentRuntimePreferences();
  return preferences ? preferences->GetColor(key) : 0xFFFFFF00;
}

}  // namespace

int32_t GetPathAttrsSetIndex() { return PathAttrsSetIndex(); }

void SetPathAttrsSetIndex(int32_t index) {
  if (index != 0 && index != 1) throw EBadParam();
  PathAttrsSetIndex() = index;
}

uint32_t GetBrushColorPreference() {
  return ReadColorPreference(PathAttrsSetIndex() == 1 ? u"BrushMaskCurrentColor"
                                                      : u"BrushCurrentColor");
}

uint32_t GetFillColorPreference() {
  return ReadColorPreference(PathAttrsSetIndex() == 1 ? u"FillMaskCurrentColor"
                                                      : u"FillCurrentColor");
}

int32_t GetBrushTipSizePreference() {
  return ReadIntegerPreference(GetDocumentPreferences().get(), u"BrushTipSize", 0);
}

void SetBrushTipSizePreference(int32_t size) {
  if (P<CKpDict> preferences = GetDocumentPreferences()) preferences->SetLong(u"BrushTipSize", size);
}

P<IDbPathLook> GetLastBrushLook() { return LastBrushLook(); }

void SetLastBrushLook(IDbPathLook* look) { LastBrushLook() = look; }

P<CDbBrushPathLook> NewCurrentBrushLook() {
  const int32_t tipSize = GetBrushTipSizePreference();
  P<IDbPathLook> look = GetLastBrushLook();
  if (!look && tipSize > 0) look = CDbBrushPathLook::CreateDefault();
  if (!look) return nullptr;
  TBrushParms parms = DefaultBrushParms();
  if (P<IDbStdBrushParms> standard = DynamicPointerCast<IDbStdBrushParms>(look))
    standard->GetStdBrushParms(parms);
  // The diameter field holds 16 bits; sizes beyond it are the largest tip.
  parms.tipDiameter = static_cast<uint16_t>(
      std::clamp<int32_t>(tipSize, 0, std::numeric_limits<uint16_t>::max()));
  P<CDbBrushPathLook> brush = CDbBrushPathLook::CreateFromParms(&parms);
  if (P<CKpString> name = look->GetName()) brush->Rename(name.get());
  return brush;
}
