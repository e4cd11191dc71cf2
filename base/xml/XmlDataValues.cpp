#include "base/xml/XmlDataValues.h"

#include <limits>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "base/KpValueHooks.h"
#include "base/ObjectFromXMLData.h"
#include "libs/widetext/widetext.h"
#include "base/xml/CXMLData.h"

namespace {

void CheckKind(const CXMLData& record, const char16_t* kind) {
  if (record.GetName() != kind) throw EBadParamType();
}

const WideString& ValueOf(const CXMLData& record) { return record.GetAttribute(u"value"); }

bool IsSpace(WideChar unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\f' ||
         unit == u'\v';
}

bool IsDigit(WideChar unit) { return unit >= u'0' && unit <= u'9'; }

size_t SkipSpace(WideStringView text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// An optional sign and decimal digits after leading white space, clamped to 32 bits; 0 when no
// digit follows.
int32_t ReadInteger(WideStringView text) {
  size_t at = SkipSpace(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  int64_t magnitude = 0;
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                 : int64_t{std::numeric_limits<int32_t>::max()};
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    magnitude = magnitude * 10 + (text[at] - u'0');
    if (magnitude > limit) magnitude = limit;  // stays bounded: further digits only clamp
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// The longest prefix (after white space) of the form: sign, digits, fraction, exponent, with a
// digit in the mantissa; empty when there is none.
WideString DecimalPrefix(WideStringView text) {
  size_t at = SkipSpace(text, 0);
  const size_t start = at;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
  size_t digits = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) ++digits;
  if (at < text.size() && text[at] == u'.') {
    ++at;
    for (; at < text.size() && IsDigit(text[at]); ++at) ++digits;
  }
  if (digits == 0) return WideString();
  size_t end = at;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      while (exponent < text.size() && IsDigit(text[exponent])) ++exponent;
      end = exponent;
    }
  }
  return WideString(text.substr(start, end - start));
}

}  // namespace

bool XmlDataToBool(const CXMLData& record) {
  CheckKind(record, u"bool");
  const WideString& value = ValueOf(record);
  if (value == u"true") return true;
  if (value == u"false") return false;
  throw EBadParam();
}

int32_t XmlDataToInt(const CXMLData& record) {
  CheckKind(record, u"int");
  return ReadInteger(ValueOf(record));
}

double XmlDataToDouble(const CXMLData& record) {
  CheckKind(record, u"double");
  const WideString& value = ValueOf(record);
  const WideString number = DecimalPrefix(value);
  double result = number.empty() ? 0.0 : widetext::wcstod(number.c_str(), nullptr);
  if (result == 0.0) result = static_cast<double>(ReadInteger(value));
  return result;
}

P<CKpString> XmlDataToString(const CXMLData& record) {
  CheckKind(record, u"string");
  return MakeStringFromStdString(WideStringView(ValueOf(record)));
}

P<IVector> XmlDataToArray(const CXMLData& record) {
  CheckKind(record, u"array");
  // Records from peers nest as deep as they like: the walk refuses what is too deep.
  StCollectionWalkLevel level(CollectionWalk::kXmlRecord, &record);
  const int32_t count = record.GetChildCount();
  P<IVector> vector = CVector::Create(count, 0);
  for (int32_t i = 0; i < count; ++i) vector->Append(ObjectFromXMLData(record.GetChild(i), true));
  return vector;
}

P<CKpDict> XmlDataToDict(const CXMLData& record) {
  CheckKind(record, u"dict");
  StCollectionWalkLevel level(CollectionWalk::kXmlRecord, &record);
  P<CKpDict> dict = NewDict();
  const int32_t count = record.GetChildCount();
  for (int32_t i = 0; i < count; ++i) {
    const CXMLData child = record.GetChild(i);
    P<CKpString> key = MakeStringFromStdString(WideStringView(child.GetAttribute(u"key")));
    dict->SetValue(key, ObjectFromXMLData(child, true));
  }
  return dict;
}

P<CKpObject> XmlDataToObject(const CXMLData& record) {
  CheckKind(record, u"obj");
  // The id is the first word; its digits end at the white space that ends the word.
  return LookupScriptObject(ReadInteger(ValueOf(record)));
}

void PinXmlObjectReferences(const CXMLData& tree) {
  if (!HasScriptObjectRegistry()) return;
  // Walked with a list of its own, so that no depth of tree can exhaust the stack.
  std::vector<const CXMLData*> pending{&tree};
  while (!pending.empty()) {
    const CXMLData& node = *pending.back();
    pending.pop_back();
    if (node.GetName() == u"obj" && node.HasAttribute(u"value")) {
      const WideString& value = node.GetAttribute(u"value");
      if (P<CKpObject> object = LookupScriptObject(ReadInteger(value)))
        CKpObject::Retain(object.get());  // the peer's reference, released by its release request
    }
    const std::vector<CXMLData>& children = node.GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      pending.push_back(&*child);
  }
}
