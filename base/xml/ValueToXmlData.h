#pragma once
// The remote-protocol record of any value: the value's own ToXMLData, or a "null" element for
// no value. The caller's slot receives the script object the record stands for, or null.

#include "base/CKpObject.h"
#include "base/xml/CXMLData.h"

class CKpJsObject;

CXMLData ValueToXmlData(const CKpObject* value, P<CKpJsObject>& scriptObject);
