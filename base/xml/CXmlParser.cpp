#include "base/xml/CXmlParser.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <new>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/StTempBuffer.h"
#include "base/TextToUnicode.h"

namespace {

// The name under which a document read in the system encoding is handed to expat; expat asks
// the unknown-encoding handler for its byte map.
constexpr XML_Char kSystemEncodingName[] = "x-emberlane-system";

XML_Parser ParserOf(void* parser) { return static_cast<XML_Parser>(parser); }

// Expat reports every text as UTF-8, whatever the document's encoding.
P<CKpString> StringOf(const XML_Char* text) { return MakeStringFromUtf8(text); }

CXmlParser& Self(void* userData) { return *static_cast<CXmlParser*>(userData); }

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
  try {
    Self(userData).GetCallback()->StartElementUtf8(name, attributes);
  } catch (...) {
    // Nothing crosses the parser; the reader sees the document without this element's start.
  }
  Self(userData).FollowCharacterDataWanted();
}

void XMLCALL OnEndElement(void* userData, const XML_Char* name) {
  try {
    Self(userData).GetCallback()->EndElementUtf8(name);
  } catch (...) {
  }
  Self(userData).FollowCharacterDataWanted();
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* text, int length) {
  try {
    if (length < 0) return;
    Self(userData).GetCallback()->CharacterDataUtf8(text, length);
  } catch (...) {
  }
}

void XMLCALL OnComment(void* userData, const XML_Char* text) {
  try {
    Self(userData).GetCallback()->Comment(StringOf(text));
  } catch (...) {
  }
}

// The byte map of the system encoding: each byte as MakeStringFromCString would read it.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (std::strcmp(name, kSystemEncodingName) != 0) return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t in = static_cast<uint8_t>(byte);
    UniChar unit = 0;
    uint32_t written = 0;
    bool ok = false;
    try {
      ok = TextToUnicode(&in, 1, nullptr, &unit, 1, &written, -1);
    } catch (...) {
      ok = false;
    }
    // A byte without a character, or one that maps to a surrogate, is malformed input.
    info->map[byte] = ok && written == 1 && (unit < 0xD800 || unit > 0xDFFF) ? unit : -1;
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// A longer one is read and parsed in pieces of this size, so the parser's buffer never grows
// far ahead of what has arrived.
constexpr uint32_t kXmlReadPiece = 64 * 1024;

bool StartsWithUtf8Mark(const uint8_t* bytes, uint32_t count) {
  return count > 4 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// Whether the document opens with an XML declaration that names its encoding: expat then reads
// it by that name, while an encoding given to expat would override the declaration.
bool DeclaresEncoding(const uint8_t* bytes, uint32_t count) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), count);
  if (text.substr(0, 5) != "<?xml") return false;
  const size_t end = text.find("?>");
  return end != std::string_view::npos && text.substr(0, end).find("encoding") != std::string_view::npos;
}

}  // namespace

void IXmlParserCallback::Comment(P<CKpString>) {}

void IXmlParserCallback::StartElementUtf8(const char* name, const char** attributes) {
  P<IVector> list = NewVector();
  for (const char** attribute = attributes; attribute && *attribute; ++attribute)
    list->Append(StringOf(*attribute));
  StartElement(StringOf(name), list);
}

void IXmlParserCallback::EndElementUtf8(const char* name) {
  EndElement(name ? StringOf(name) : nullptr);
}

void IXmlParserCallback::CharacterDataUtf8(const char* text, int length) {
  // The chunk is not terminated: copied and terminated first.
  StTempBuffer copy(length + 1);
  std::memcpy(copy.Get(), text, static_cast<size_t>(length));
  copy.As<char>()[length] = 0;
  CharacterData(StringOf(copy.As<char>()));
}

CXmlParser::CXmlParser(IXmlParserCallback* callback, bool utf8) : callback(callback), utf8(utf8) {}

CXmlParser::~CXmlParser() {
  if (parser) XML_ParserFree(ParserOf(parser));
}

void CXmlParser::Create() {
  if (parser) XML_ParserFree(ParserOf(parser));
  parser = ThrowIfNull(XML_ParserCreate(nullptr));
  XML_Parser p = ParserOf(parser);
  XML_SetUserData(p, this);
  XML_SetElementHandler(p, OnStartElement, OnEndElement);
  characterDataHandled = false;
  FollowCharacterDataWanted();
  XML_SetCommentHandler(p, OnComment);
  XML_SetUnknownEncodingHandler(p, OnUnknownEncoding, nullptr);
}

void CXmlParser::FollowCharacterDataWanted() {
  const bool wanted = callback->WantsCharacterData();
  if (wanted == characterDataHandled || !parser) return;
  XML_SetCharacterDataHandler(ParserOf(parser), wanted ? OnCharacterData : nullptr);
  characterDataHandled = wanted;
}

void CXmlParser::Parse(IKpInputStream* stream) {
  if (!stream) throw EBadParam();
  if (!parser) throw EInternalError();
  const uint32_t length = stream->GetLength();
  const uint32_t position = stream->GetPosition();
  const uint32_t wanted = length > position ? length - position : 0;
  // Expat counts the bytes of a document in an int.
  if (wanted > static_cast<uint32_t>(std::numeric_limits<int>::max())) throw EOutOfMem();
  XML_Parser p = ParserOf(parser);
  // Each piece is read straight into the parser's own buffer and parsed there: no copy of the
  // whole text, and the parser's buffer stays the size of a piece.
  auto nextBuffer = [p](uint32_t size) {
    void* buffer = XML_GetBuffer(p, static_cast<int>(size));
    if (!buffer) ThrowOutOfMemory();
    return static_cast<uint8_t*>(buffer);
  };
  auto parsePiece = [this, p](uint32_t count, bool last) {
    if (XML_ParseBuffer(p, static_cast<int>(count), last ? 1 : 0) == XML_STATUS_OK) return;
    errorLine = static_cast<int32_t>(XML_GetCurrentLineNumber(p));
    errorColumn = static_cast<int32_t>(XML_GetCurrentColumnNumber(p));
    const XML_LChar* reason = XML_ErrorString(XML_GetErrorCode(p));
    errorText = reason ? reason : "not well-formed";
    throw EInternalError();
  };
  if (wanted == 0) {
    ParseBytes(nullptr, 0);
    return;
  }
  // The first piece is filled as far as it goes (the stream may hand over less per read), as the
  // mark and the declaration are read from it.
  const uint32_t firstSize = wanted <= kXmlWholeDocument ? wanted : kXmlReadPiece;
  uint8_t* first = nextBuffer(firstSize);
  uint32_t got = 0;
  while (got < firstSize) {
    const uint32_t read = stream->Read(first + got, firstSize - got);
    if (read > firstSize - got) throw EVekErr(kStreamReadFailed);
    if (read == 0) break;
    got += read;
  }
  // Short of a full piece, this is the whole document.
  const bool whole = got < firstSize || got == wanted;
  uint32_t count = got;
  if (StartsWithUtf8Mark(first, count)) {
    utf8 = true;
    std::memmove(first, first + 3, count - 3);
    count -= 3;
  }
  if (!utf8 && !DeclaresEncoding(first, count)) XML_SetEncoding(p, kSystemEncodingName);
  errorLine = errorColumn = 0;
  errorText.clear();
  FollowCharacterDataWanted();
  parsePiece(count, whole);
  if (whole) return;
  while (got < wanted) {
    const uint32_t ask = std::min(kXmlReadPiece, wanted - got);
    uint8_t* buffer = nextBuffer(ask);
    const uint32_t read = stream->Read(buffer, ask);
    if (read > ask) throw EVekErr(kStreamReadFailed);
    if (read == 0) break;
    got += read;
    parsePiece(read, false);
  }
  parsePiece(0, true);
}

void CXmlParser::ParseBytes(const void* data, uint32_t count) {
  if (!parser) throw EInternalError();
  if (count > static_cast<uint32_t>(std::numeric_limits<int>::max())) ThrowOutOfMemory();
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (StartsWithUtf8Mark(bytes, count)) {
    utf8 = true;
    bytes += 3;
    count -= 3;
  }
  XML_Parser p = ParserOf(parser);
  if (!utf8 && !DeclaresEncoding(bytes, count)) XML_SetEncoding(p, kSystemEncodingName);
  errorLine = errorColumn = 0;
  errorText.clear();
  FollowCharacterDataWanted();
  if (XML_Parse(p, reinterpret_cast<const char*>(bytes), static_cast<int>(count), 1) !=
      XML_STATUS_OK) {
    errorLine = static_cast<int32_t>(XML_GetCurrentLineNumber(p));
    errorColumn = static_cast<int32_t>(XML_GetCurrentColumnNumber(p));
    const XML_LChar* reason = XML_ErrorString(XML_GetErrorCode(p));
    errorText = reason ? reason : "not well-formed";
    throw EInternalError();
  }
}

P<CKpString> GetXmlAttribute(const IVector* attributes, const CKpString* name) {
  if (!attributes) return nullptr;
  const int32_t at = attributes->IndexOf(name, 0);
  if (at < 0 || at + 1 >= attributes->Count()) return nullptr;
  return DynamicPointerCast<CKpString>(attributes->At(at + 1));
}
