#include "base/CKpPointHolder.h"

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/HolderDictForms.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"  // the remote record type the root operation returns

P<CKpDict> CKpPointHolder::ToDict() const {
  return MakeHolderDict({{u"x", HolderNumber(point.x)}, {u"y", HolderNumber(point.y)}});
}

P<CKpString> CKpPointHolder::ToString() const { return ValueToScriptSource(ToDict().get()); }

JsValueWord CKpPointHolder::ToJsValue() const { return ToDict()->ToJsValue(); }

CXMLData CKpPointHolder::ToXMLData(P<CKpJsObject>& scriptObject) const {
  return ToDict()->ToXMLData(scriptObject);
}

P<CKpPointHolder> NewPointHolder(const FloatPoint& point) { return MakeObject<CKpPointHolder>(point); }

P<CKpObject> PointHolderFromDict(CKpDict* dict) {
  if (!dict || dict->Count() != 2) return nullptr;
  try {
    FloatPoint point{};
    if (!ReadHolderNumber(dict, u"x", point.x) || !ReadHolderNumber(dict, u"y", point.y)) return nullptr;
    return NewPointHolder(point);
  } catch (const EVekErr&) {
    return nullptr;
  }
}
