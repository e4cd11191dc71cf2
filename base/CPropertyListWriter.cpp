#include "base/CPropertyListWriter.h"

#include <algorithm>
#include <exception>

#include "base/text/NumberTexts.h"
#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/PropertyListTags.h"
#include "base/text/MacTextEncoding.h"

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr WideChar kReplacement = 0xFFFD;

bool IsHighSurrogate(WideChar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(WideChar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether XML 1.0 allows the unit in a document (surrogates are judged in pairs by the caller).
bool IsXmlChar(WideChar unit) {
  if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
  return unit != 0xFFFE && unit != 0xFFFF;
}

// The text as it goes into the file: markup characters escaped, characters XML does not allow
// replaced by U+FFFD.
WideString EscapedText(WideStringView text) {
  WideString out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const WideChar unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += unit;
      out += text[++i];
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || !IsXmlChar(unit)) {
      out += kReplacement;
    } else if (unit == u'&') {
      out += u"&amp;";
    } else if (unit == u'<') {
      out += u"&lt;";
    } else if (unit == u'>') {
      out += u"&gt;";
    } else if (unit == u'\r') {
      // A reader turns every raw CR and CR LF into LF; as a reference the CR survives.
      out += u"&#13;";
    } else {
      out += unit;
    }
  }
  return out;
}

// Appends the UTF-8 form of well-formed UTF-16 text.
void AppendUtf8(std::string& line, WideStringView text) {
  if (text.empty()) return;
  const size_t start = line.size();
  line.resize(start + 3 * text.size());  // at most three bytes per unit
  const ByteCount written =
      ConvertUtf16ToUtf8(reinterpret_cast<UInt8*>(line.data() + start), static_cast<ByteCount>(3 * text.size()),
                         text.data(), static_cast<ByteCount>(text.size()));
  line.resize(start + written);
  if (written == 0) throw ECharConversionFailed();
}

}  // namespace

CPropertyListWriter::CPropertyListWriter(P<IKpOutputStream> stream) : stream(std::move(stream)) {}

CPropertyListWriter::~CPropertyListWriter() = default;

P<CPropertyListWriter> NewPropertyListWriter(P<IKpOutputStream> stream) {
  if (!stream) throw EBadParam();
  auto* writer = new (std::nothrow) CPropertyListWriter(std::move(stream));
  if (!writer) throw EOutOfMem();
  return P<CPropertyListWriter>::Adopt(writer);
}

void CPropertyListWriter::Write(CKpDict* dict) {
  const PropertyListTags& tags = GetPropertyListTags();
  line.assign(reinterpret_cast<const char*>(kUtf8Mark), sizeof kUtf8Mark);
  WriteLine(tags.xmlDeclaration);
  WriteLine(tags.doctype);
  WriteLine(tags.plistOpen);
  if (dict) {
    WriteDict(dict);
  } else {
    // No dictionary is written as an empty one, so the file still holds a top-level dictionary.
    WriteIndent();
    WriteLine(tags.dictOpen);
    WriteIndent();
    WriteLine(tags.dictClose);
  }
  WriteLine(tags.plistClose);
  FlushLine();
}

void CPropertyListWriter::WriteIndent() { line.append(static_cast<size_t>(std::max(depth, 0)), '\t'); }

void CPropertyListWriter::WriteText(const CKpString* text, bool escape) {
  if (!text) return;
  if (escape) {
    AppendUtf8(line, EscapedText(text->View()));
  } else {
    AppendUtf8(line, text->View());
  }
}

void CPropertyListWriter::WriteLine(const CKpString* text) {
  WriteText(text, false);
  line += '\r';
  FlushLine();
}

void CPropertyListWriter::FlushLine() {
  if (line.empty()) return;
  stream->Write(line.data(), static_cast<uint32_t>(line.size()));
  line.clear();
}

void CPropertyListWriter::WriteKey(const CKpString* key) {
  const PropertyListTags& tags = GetPropertyListTags();
  WriteIndent();
  WriteText(tags.keyOpen, false);
  WriteText(key, true);
  WriteLine(tags.keyClose);
}

void CPropertyListWriter::WriteScalar(const CKpString* open, const CKpString* value, const CKpString* close) {
  WriteIndent();
  WriteText(open, false);
  WriteText(value, true);
  WriteLine(close);
}

void CPropertyListWriter::WriteString(const CKpString* value) {
  const PropertyListTags& tags = GetPropertyListTags();
  WriteScalar(tags.stringOpen, value, tags.stringClose);
}

void CPropertyListWriter::WriteInteger(const CKpString* value) {
  const PropertyListTags& tags = GetPropertyListTags();
  WriteScalar(tags.integerOpen, value, tags.integerClose);
}

void CPropertyListWriter::WriteReal(const CKpString* value) {
  const PropertyListTags& tags = GetPropertyListTags();
  WriteScalar(tags.realOpen, value, tags.realClose);
}

void CPropertyListWriter::WriteBool(const CKpString* value) {
  const PropertyListTags& tags = GetPropertyListTags();
  WriteScalar(tags.boolOpen, value, tags.boolClose);
}

bool CPropertyListWriter::CanEnter(const CKpObject* container) const {
  // The top-level dictionary is level 0; containers below it count from 1.
  if (static_cast<int32_t>(open.size()) > kMaxPropertyListNesting) return false;
  return std::find(open.begin(), open.end(), container) == open.end();
}

void CPropertyListWriter::WriteValue(CKpObject* value) {
  if (!value) return;
  if (auto* array = dynamic_cast<IVector*>(value)) {
    WriteArray(array);
  } else if (auto* dict = dynamic_cast<CKpDict*>(value)) {
    WriteDict(dict);
  } else if (auto* text = dynamic_cast<CKpString*>(value)) {
    if (IsBooleanString(text)) {
      WriteBool(text);
    } else if (IsRealNumberText(text)) {
      WriteReal(text);
    } else if (IsIntegerText(text)) {
      WriteInteger(text);
    } else {
      WriteString(text);
    }
  }
}

namespace {

// Keeps `depth` and the list of open containers right also when an exception passes.
class StNesting {
 public:
  StNesting(int32_t& depth, std::vector<const CKpObject*>& open, const CKpObject* container)
      : depth(depth), open(open) {
    open.push_back(container);
    ++depth;
  }
  StNesting(const StNesting&) = delete;
  StNesting& operator=(const StNesting&) = delete;
  ~StNesting() {
    --depth;
    open.pop_back();
  }

 private:
  int32_t& depth;
  std::vector<const CKpObject*>& open;
};

bool IsWritable(const CKpObject* value) {
  return value && (dynamic_cast<const IVector*>(value) || dynamic_cast<const CKpDict*>(value) ||
                   dynamic_cast<const CKpString*>(value));
}

}  // namespace

void CPropertyListWriter::WriteDict(CKpDict* dict) {
  if (!dict || !CanEnter(dict)) return;
  const PropertyListTags& tags = GetPropertyListTags();
  WriteIndent();
  WriteLine(tags.dictOpen);
  {
    StNesting nesting(depth, open, dict);
    for (int32_t i = 0; i < dict->Count(); ++i) {
      P<CKpString> key = DynamicPointerCast<CKpString>(dict->KeyAt(i));
      P<CKpObject> value = dict->ValueAt(i);
      if (!key || !IsWritable(value)) continue;
      // A container that cannot be entered here is left out with its key.
      if ((dynamic_cast<IVector*>(value.get()) || dynamic_cast<CKpDict*>(value.get())) && !CanEnter(value)) continue;
      WriteKey(key);
      WriteValue(value);
    }
  }
  WriteIndent();
  WriteLine(tags.dictClose);
}

void CPropertyListWriter::WriteArray(IVector* array) {
  if (!array || !CanEnter(array)) return;
  const PropertyListTags& tags = GetPropertyListTags();
  WriteIndent();
  WriteLine(tags.arrayOpen);
  {
    StNesting nesting(depth, open, array);
    P<IEnumeration> items = array->NewEnumeration();
    while (items->HasMore()) {
      P<CKpObject> item = items->Next();
      WriteValue(item);
    }
  }
  WriteIndent();
  WriteLine(tags.arrayClose);
}
