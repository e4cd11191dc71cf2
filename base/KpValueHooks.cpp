#include "base/KpValueHooks.h"

#include <atomic>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "libs/widetext/widetext.h"
#include "net/remote/CXMLData.h"

namespace {

std::atomic<PinXmlObjectReferencesHook> gPinHook{nullptr};
std::atomic<ObjectFromXmlDataHook> gObjectFromXmlHook{nullptr};
std::atomic<ObjectScriptSourceHook> gScriptSourceHook{nullptr};

P<CKpString> StringOf(const WideString& text) { return MakeStringFromStdString(WideStringView(text)); }

// The "value" attribute; a record without one is malformed (EAttributeDoesntExist).
const WideString& ValueOf(const CXMLData& record) { return record.GetAttribute(u"value"); }

P<CKpObject> ReadRecord(const CXMLData& record) {
  const WideString& kind = record.GetName();
  if (kind == u"void" || kind == u"null") return nullptr;
  if (kind == u"bool") return BoolToString(ValueOf(record) == u"true");
  if (kind == u"int") {
    int32_t value = 0;
    if (widetext::swscanf(ValueOf(record).c_str(), u"%ld", &value) != 1) throw EBadParamType();
    return MakeStringFromLong(value);
  }
  if (kind == u"double") {
    double value = 0.0;
    if (widetext::swscanf(ValueOf(record).c_str(), u"%lg", &value) != 1) throw EBadParamType();
    return MakeStringFromDouble(value);
  }
  if (kind == u"string")
    return StringOf(record.HasAttribute(u"value") ? ValueOf(record) : record.GetText());
  if (kind == u"dict" || kind == u"array") {
    // Records from peers nest as deep as they like: the walk refuses what is too deep.
    StCollectionWalkLevel level(CollectionWalk::kXmlRecord, &record);
    const int32_t count = record.GetChildCount();
    if (kind == u"array") {
      P<CVector> vector = CVector::Create(count, 0);
      for (int32_t i = 0; i < count; ++i) vector->Append(ReadRecord(record.GetChild(i)));
      return vector;
    }
    P<CKpDict> dict = NewDict();
    for (int32_t i = 0; i < count; ++i) {
      const CXMLData child = record.GetChild(i);
      dict->SetValue(StringOf(child.GetAttribute(u"key")), ReadRecord(child));
    }
    return dict;
  }
  // Object references need the live-object registry of the script host.
  if (kind == u"obj") throw EInvalidObjectID();
  return StringOf(ValueOf(record));
}

}  // namespace

void SetPinXmlObjectReferencesHook(PinXmlObjectReferencesHook hook) { gPinHook = hook; }
void SetObjectFromXmlDataHook(ObjectFromXmlDataHook hook) { gObjectFromXmlHook = hook; }
void SetObjectScriptSourceHook(ObjectScriptSourceHook hook) { gScriptSourceHook = hook; }

void PinXmlReferences(const CXMLData& tree) {
  if (PinXmlObjectReferencesHook hook = gPinHook.load()) hook(tree);
}

P<CKpObject> ObjectFromXmlRecord(const CXMLData& record, bool resolve) {
  if (ObjectFromXmlDataHook hook = gObjectFromXmlHook.load()) return hook(record, resolve);
  // Without the script host no dictionary converters are registered: nothing to resolve.
  return ReadRecord(record);
}

P<CKpString> OtherObjectScriptSource(const CKpObject* object, int32_t depth) {
  if (ObjectScriptSourceHook hook = gScriptSourceHook.load()) return hook(object, depth);
  throw EBadParam();
}
