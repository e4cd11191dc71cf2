#include "base/CKpRectHolder.h"

#include <new>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/HolderDictForms.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"  // the remote record type the root operation returns

P<CKpRectHolder> CKpRectHolder::Create(const FloatRect& rect) {
  CKpRectHolder* holder = new (std::nothrow) CKpRectHolder(rect);
  if (holder == nullptr) ThrowOutOfMemory();
  return P<CKpRectHolder>::Adopt(holder);
}

P<CKpDict> CKpRectHolder::ToDict() const {
  return MakeHolderDict({{u"left", HolderNumber(rect.left)},
                         {u"top", HolderNumber(rect.top)},
                         {u"right", HolderNumber(rect.right)},
                         {u"bottom", HolderNumber(rect.bottom)}});
}

P<CKpString> CKpRectHolder::ToString() const { return ValueToScriptSource(ToDict().get()); }

JsValueWord CKpRectHolder::ToJsValue() const { return ToDict()->ToJsValue(); }

CXMLData CKpRectHolder::ToXMLData(P<CKpJsObject>& scriptObject) const { return ToDict()->ToXMLData(scriptObject); }

P<CKpObject> RectHolderFromDict(CKpDict* dict) {
  if (!dict) return nullptr;
  try {
    FloatRect rect{};
    if (!ReadHolderNumber(dict, u"left", rect.left) || !ReadHolderNumber(dict, u"top", rect.top) ||
        !ReadHolderNumber(dict, u"right", rect.right) || !ReadHolderNumber(dict, u"bottom", rect.bottom))
      return nullptr;
    return CKpRectHolder::Create(rect);
  } catch (const EVekErr&) {
    return nullptr;
  }
}
