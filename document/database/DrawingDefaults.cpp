#include "document/database/DrawingDefaults.h"

#include <algorithm>
#include <limits>

#include "base/CKpDict.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/services/DocumentPreferences.h"

namespace {

P<IDbPathLook>& LastBrushLook() {
  static P<IDbPathLook> look;
  return look;
}

}  // namespace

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
