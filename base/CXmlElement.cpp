#include "base/CXmlElement.h"

#include <cstdio>
#include <new>

#include "base/CKpDict.h"
#include "base/CKpFileRef.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"

namespace {

// The markup punctuation.
constexpr WideChar kOpenMark[] = u"<";         // before a tag name
constexpr WideChar kSeparator[] = u" ";        // after the tag name and each attribute
constexpr WideChar kNameValueMark[] = u"=";    // between an attribute's name and value
constexpr WideChar kQuote[] = u"\"";           // around a value
constexpr WideChar kEndMark[] = u"/";          // an element without children; the closing tag
constexpr WideChar kCloseMark[] = u">";        // ends a tag

bool IsHighSurrogate(WideChar u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(WideChar u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Whether the text holds only characters XML 1.0 can carry.
bool IsXmlText(const CKpString* text) {
  const WideChar* units = text->GetText();
  int32_t n = text->GetLength();
  for (int32_t i = 0; i < n; ++i) {
    WideChar u = units[i];
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
    if (IsHighSurrogate(u)) {
      if (i + 1 >= n || !IsLowSurrogate(units[i + 1])) return false;
      ++i;
    } else if (IsLowSurrogate(u)) {
      return false;
    }
  }
  return true;
}

bool IsNameStart(WideChar u) {
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' || u == u':' || u >= 0xC0;
}

// A conservative XML name: a letter, '_' or ':' first, then also digits, '-' and '.'.
bool IsXmlName(const CKpString* name) {
  int32_t n = name->GetLength();
  if (n == 0 || !IsNameStart(name->GetText()[0]) || !IsXmlText(name)) return false;
  for (int32_t i = 1; i < n; ++i) {
    WideChar u = name->GetText()[i];
    if (!IsNameStart(u) && !(u >= u'0' && u <= u'9') && u != u'-' && u != u'.') return false;
  }
  return true;
}

void AppendReference(WideString& out, uint32_t code) {
  char digits[16];
  int count = std::snprintf(digits, sizeof digits, "&#%u;", code);
  for (int i = 0; i < count; ++i) out += static_cast<WideChar>(digits[i]);
}

P<CKpString> EscapeValue(const CKpString* value, bool asciiOnly) {
  WideString out;
  const WideChar* units = value->GetText();
  int32_t n = value->GetLength();
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    WideChar u = units[i];
    switch (u) {
      case u'&': out += u"&amp;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'>': out += u"&gt;"; continue;
      case u'"': out += u"&quot;"; continue;
      case u'\t':
      case u'\n':
      case u'\r': AppendReference(out, u); continue;
      default: break;
    }
    if (asciiOnly && u >= 0x80) {
      uint32_t code = u;
      if (IsHighSurrogate(u) && i + 1 < n) {
        code = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        ++i;
      }
      AppendReference(out, code);
      continue;
    }
    out += u;
  }
  return MakeStringFromStdString(out);
}

void Put(CKpFileRef* file, const WideChar* text, int32_t encoding) {
  file->WriteStringVerbatimEncoded(MakeString(text).get(), encoding);
}

void PutTabs(CKpFileRef* file, int32_t count, int32_t encoding) {
  for (int32_t i = 0; i < count; ++i) Put(file, u"\t", encoding);
}

}  // namespace

CXmlElement::CXmlElement(P<CKpString> tag, P<CKpDict> attributes, P<IVector> children)
    : tag(std::move(tag)), attributes(std::move(attributes)), children(std::move(children)) {}

P<CXmlElement> NewXmlElement(CKpString* tag) {
  ThrowIfNull(tag);
  CXmlElement* element = new (std::nothrow) CXmlElement(P<CKpString>(tag), NewDict(), NewVector());
  if (!element) ThrowOutOfMemory();
  return P<CXmlElement>::Adopt(element);
}

void CXmlElement::SetAttribute(CKpString* name, CKpString* value) { attributes->SetValue(name, value); }

void CXmlElement::AddChild(CXmlElement* child) { children->Append(child); }

void CXmlElement::CheckWritable() const {
  if (!IsXmlName(tag)) throw EBadParam();
  for (int32_t i = 0, n = attributes->Count(); i < n; ++i) {
    P<CKpString> name = DynamicPointerCast<CKpString, CKpObject>(attributes->KeyAt(i));
    P<CKpString> value = DynamicPointerCast<CKpString, CKpObject>(attributes->ValueAt(i));
    if (!name || !value) continue;
    if (!IsXmlName(name) || !IsXmlText(value)) throw EBadParam();
  }
  for (int32_t i = 0, n = children->Count(); i < n; ++i) {
    if (auto* child = dynamic_cast<CXmlElement*>(children->At(i).get())) child->CheckWritable();
  }
}

void CXmlElement::Write(CKpFileRef* file, bool restart, int32_t encoding) {
  if (restart) indent = 0;
  CheckWritable();
  WriteTree(file, encoding);
}

void CXmlElement::WriteTree(CKpFileRef* file, int32_t encoding) {
  bool asciiOnly = encoding != 1;
  P<CKpString> lineEnd = GetCarriageReturnString();
  PutTabs(file, indent, encoding);
  Put(file, kOpenMark, encoding);
  file->WriteStringVerbatimEncoded(tag.get(), encoding);
  Put(file, kSeparator, encoding);
  for (int32_t i = 0, n = attributes->Count(); i < n; ++i) {
    P<CKpString> name = DynamicPointerCast<CKpString, CKpObject>(attributes->KeyAt(i));
    P<CKpString> value = DynamicPointerCast<CKpString, CKpObject>(attributes->ValueAt(i));
    if (!name || !value) continue;
    file->WriteStringVerbatimEncoded(name.get(), encoding);
    Put(file, kNameValueMark, encoding);
    Put(file, kQuote, encoding);
    file->WriteStringVerbatimEncoded(EscapeValue(value.get(), asciiOnly).get(), encoding);
    Put(file, kQuote, encoding);
    Put(file, kSeparator, encoding);
  }
  if (children->Count() == 0) {
    Put(file, kEndMark, encoding);
    Put(file, kCloseMark, encoding);
    file->WriteStringEncoded(lineEnd.get(), encoding);
    return;
  }
  Put(file, kCloseMark, encoding);
  file->WriteStringEncoded(lineEnd.get(), encoding);
  for (int32_t i = 0, n = children->Count(); i < n; ++i) {
    auto* child = dynamic_cast<CXmlElement*>(children->At(i).get());
    if (!child) continue;
    child->indent = indent + 1;
    child->WriteTree(file, encoding);
  }
  PutTabs(file, indent, encoding);
  Put(file, kOpenMark, encoding);
  Put(file, kEndMark, encoding);
  file->WriteStringVerbatimEncoded(tag.get(), encoding);
  Put(file, kCloseMark, encoding);
  file->WriteStringEncoded(lineEnd.get(), encoding);
}
