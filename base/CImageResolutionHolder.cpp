#include "base/CImageResolutionHolder.h"

#include <iterator>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/HolderDictForms.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"  // the remote record type the root operation returns

namespace {

constexpr const WideChar* kUnitNames[] = {u"inch", u"cm", u"pixels"};

}  // namespace

const WideChar* ResolutionUnitsName(int32_t units) {
  if (units < 0 || units >= static_cast<int32_t>(std::size(kUnitNames))) throw EBadParam();
  return kUnitNames[units];
}

P<CKpDict> CImageResolutionHolder::ToDict() const {
  return MakeHolderDict({{u"pixelsPerUnit", HolderNumber(pixelsPerUnit)},
                         {u"units", MakeString(ResolutionUnitsName(units))}});
}

P<CKpString> CImageResolutionHolder::ToString() const { return ValueToScriptSource(ToDict().get()); }

JsValueWord CImageResolutionHolder::ToJsValue() const { return ToDict()->ToJsValue(); }

CXMLData CImageResolutionHolder::ToXMLData(P<CKpJsObject>& scriptObject) const {
  return ToDict()->ToXMLData(scriptObject);
}

P<CImageResolutionHolder> NewImageResolutionHolder(float pixelsPerUnit, int32_t units) {
  return MakeObject<CImageResolutionHolder>(pixelsPerUnit, units);
}

P<CKpObject> ImageResolutionHolderFromDict(CKpDict* dict) {
  if (!dict) return nullptr;
  try {
    float pixelsPerUnit = 0;
    if (!ReadHolderNumber(dict, u"pixelsPerUnit", pixelsPerUnit)) return nullptr;
    P<CKpString> name = ReadHolderName(dict, u"units");
    if (!name) return nullptr;
    for (int32_t units = 0; units < static_cast<int32_t>(std::size(kUnitNames)); ++units)
      if (name->View() == kUnitNames[units]) return NewImageResolutionHolder(pixelsPerUnit, units);
    return nullptr;
  } catch (const EVekErr&) {
    return nullptr;
  }
}
