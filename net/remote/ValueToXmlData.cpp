#include "net/remote/ValueToXmlData.h"

#include "script/CKpJsObject.h"

CXMLData ValueToXmlData(const CKpObject* value, P<CKpJsObject>& scriptObject) {
  if (!value) {
    scriptObject = nullptr;
    return CXMLData(u"null");
  }
  return value->ToXMLData(scriptObject);
}
