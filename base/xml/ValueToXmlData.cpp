#include "base/xml/ValueToXmlData.h"

#include "base/script/CKpJsObject.h"

CXMLData ValueToXmlData(const CKpObject* value, P<CKpJsObject>& scriptObject) {
  if (!value) {
    scriptObject = nullptr;
    return CXMLData(u"null");
  }
  return value->ToXMLData(scriptObject);
}
