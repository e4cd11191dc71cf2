#include "base/CKpObject.h"

#include "base/CKpString.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"

CKpObject::~CKpObject() = default;

bool CKpObject::MatchesScriptObject(JsObjectRef) const { return true; }

P<CKpString> CKpObject::ToString() const { return GetEmptyString(); }

bool CKpObject::AsBool() const { return false; }

int32_t CKpObject::AsLong() const { return 0; }

double CKpObject::AsDouble() const { return 0.0; }

JsValueWord CKpObject::ToJsValue() const { return kJsVoidValue; }

CXMLData CKpObject::ToXMLData(P<CKpJsObject>& scriptObject) const {
  scriptObject = nullptr;
  return CXMLData(u"void");
}

void CKpObject::SetLink(CKpObject* newLink) { link = newLink; }

CKpObject* CKpObject::GetLink() const { return link; }

CTile* CKpObject::AsTile() { return nullptr; }

P<CKpString> ToString(const CKpObject* object) {
  return object ? object->ToString() : GetEmptyString();
}

bool AsBool(const CKpObject* object) { return object && object->AsBool(); }

int32_t AsLong(const CKpObject* object) { return object ? object->AsLong() : 0; }

double AsDouble(const CKpObject* object) { return object ? object->AsDouble() : 0.0; }

JsValueWord ToJsValue(const CKpObject* object) {
  return object ? object->ToJsValue() : kJsNullValue;
}
