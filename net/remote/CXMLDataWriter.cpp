#include "net/remote/CXMLDataWriter.h"

#include <new>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/text/MacTextEncoding.h"

namespace {

// Attribute values are escaped unit by unit; every other unit is written as it is.
void AppendEscaped(WideString& out, const WideString& value) {
  for (WideChar unit : value) {
    switch (unit) {
      case u'"': out += u"&#34;"; break;
      case u'<': out += u"&#60;"; break;
      case u'>': out += u"&#62;"; break;
      case u'&': out += u"&#38;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\r': out += u"&#13;"; break;
      default: out += unit;
    }
  }
}

void AppendNode(WideString& out, const CXMLData& node) {
  out += u'<';
  out += node.GetName();
  // A name given twice is written once, with the value a lookup by that name finds (the
  // first): an element with a repeated attribute would not be XML that a peer could read.
  const int32_t count = node.GetAttributeCount();
  std::vector<const WideString*> written;
  for (int32_t i = 0; i < count; ++i) {
    const WideString& name = node.GetAttributeName(i);
    bool repeated = false;
    for (const WideString* earlier : written) repeated = repeated || *earlier == name;
    if (repeated) continue;
    written.push_back(&name);
    out += u' ';
    out += name;
    out += u"=\"";
    AppendEscaped(out, node.GetAttribute(name));
    out += u'"';
  }
  out += u'>';
  out += node.GetText();
  for (const CXMLData& child : node.GetChildren()) AppendNode(out, child);
  out += u"</";
  out += node.GetName();
  out += u'>';
}

// Unpaired surrogates have no UTF-8 form: they become U+FFFD, so that a reply always encodes.
void ReplaceUnpairedSurrogates(WideString& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const WideChar unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      text[i] = 0xFFFD;
    }
  }
}

}  // namespace

CXMLDataWriter::~CXMLDataWriter() = default;

std::string CXMLDataWriter::ToUtf8(const CXMLData& node) {
  WideString text;
  AppendNode(text, node);
  ReplaceUnpairedSurrogates(text);
  if (text.size() > 0x7FFFFFFF / 3) ThrowOutOfMemory();
  // At most three bytes per UTF-16 unit.
  std::string bytes;
  WithOutOfMem([&] { bytes.resize(text.size() * 3); });
  const ByteCount written = ConvertUtf16ToUtf8(reinterpret_cast<UInt8*>(bytes.data()),
                                               static_cast<ByteCount>(bytes.size()), text.data(),
                                               static_cast<ByteCount>(text.size()));
  if (written == 0 && !text.empty()) throw EInternalError();
  bytes.resize(written);
  return bytes;
}

void CXMLDataWriter::Write(IKpOutputStream* stream, const CXMLData& node) {
  if (!stream) throw EBadParam();
  const std::string bytes = ToUtf8(node);
  if (stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
    throw EVekErr(kStreamWriteFailed);
}
