#include "ui/services/CXmlParser.h"

#include <expat.h>

#include <climits>
#include <cstring>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"
#include "base/IVector.h"
#include "base/StTempBuffer.h"

namespace {

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

void IXmlParserCallback::Comment(P<CKpString>) {}

CXmlParser::CXmlParser(IXmlParserCallback* callback, bool utf8) : callback(callback), utf8(utf8) {}

CXmlParser::~CXmlParser() {
  if (parser) XML_ParserFree(parser);
}

void CXmlParser::Create() {
  if (parser) XML_ParserFree(parser);
  parser = XML_ParserCreate(nullptr);
  if (!parser) throw EOutOfMem();
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, &CXmlParser::OnStartElement, &CXmlParser::OnEndElement);
  XML_SetCharacterDataHandler(parser, &CXmlParser::OnCharacterData);
  XML_SetCommentHandler(parser, &CXmlParser::OnComment);
}

void CXmlParser::Parse(IKpInputStream* stream) {
  if (!stream) throw EBadParam();
  const uint32_t length = stream->GetLength();
  const uint32_t position = stream->GetPosition();
  const uint32_t wanted = length > position ? length - position : 0;
  // The buffer's size is a signed 32-bit count, and expat takes an int.
  if (wanted > static_cast<uint32_t>(INT_MAX)) throw EOutOfMem();
  StTempBuffer buffer(static_cast<int32_t>(wanted));
  uint32_t got = 0;
  while (got < wanted) {
    const uint32_t read = stream->Read(buffer.As<char>() + got, wanted - got);
    if (read == 0) break;
    got += read;
  }
  ParseBytes(buffer.Get(), got);
}

void CXmlParser::ParseBytes(const void* bytes, uint32_t count) {
  if (!parser) throw EInternalError();
  if (count > static_cast<uint32_t>(INT_MAX)) throw EOutOfMem();
  const char* data = static_cast<const char*>(bytes);
  uint32_t skipped = 0;
  if (count > 4 && std::memcmp(data, kUtf8Mark, sizeof kUtf8Mark) == 0) {
    skipped = sizeof kUtf8Mark;
    utf8 = true;
  }
  errorLine = errorColumn = 0;
  errorOffset = 0;
  errorText.clear();
  if (XML_Parse(parser, data + skipped, static_cast<int>(count - skipped), 1) == XML_STATUS_OK) return;
  errorLine = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
  errorColumn = static_cast<int32_t>(XML_GetCurrentColumnNumber(parser));
  const XML_Index at = XML_GetCurrentByteIndex(parser);
  errorOffset = at < 0 ? skipped : static_cast<uint32_t>(at) + skipped;
  const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(parser));
  errorText = text ? text : "not well-formed";
  throw EInternalError();
}

P<CKpString> CXmlParser::MakeText(const char* text) const {
  if (!text) return nullptr;
  return utf8 ? MakeStringFromUtf8(text) : MakeStringFromCString(text);
}

void CXmlParser::OnStartElement(void* user, const char* name, const char** attributes) {
  auto* self = static_cast<CXmlParser*>(user);
  try {
    P<CKpString> element = self->MakeText(name);
    P<IVector> list = NewVector();
    for (const char** at = attributes; at && *at; ++at) list->Append(self->MakeText(*at));
    self->callback->StartElement(element, list);
  } catch (...) {
    // Nothing crosses expat: the element's value is lost, the parse goes on.
  }
}

void CXmlParser::OnEndElement(void* user, const char* name) {
  auto* self = static_cast<CXmlParser*>(user);
  try {
    self->callback->EndElement(self->MakeText(name));
  } catch (...) {
  }
}

void CXmlParser::OnCharacterData(void* user, const char* text, int length) {
  auto* self = static_cast<CXmlParser*>(user);
  try {
    if (length < 0) return;
    // expat's pieces are not terminated.
    StTempBuffer copy(length + 1);
    std::memcpy(copy.Get(), text, static_cast<size_t>(length));
    copy.As<char>()[length] = 0;
    self->callback->CharacterData(self->MakeText(copy.As<char>()));
  } catch (...) {
  }
}

void CXmlParser::OnComment(void* user, const char* text) {
  auto* self = static_cast<CXmlParser*>(user);
  try {
    self->callback->Comment(self->MakeText(text));
  } catch (...) {
  }
}

P<CKpString> GetXmlAttribute(const IVector* attributes, const CKpString* name) {
  if (!attributes) return nullptr;
  const int32_t at = attributes->IndexOf(name, 0);
  if (at < 0 || at + 1 >= attributes->Count()) return nullptr;
  return DynamicPointerCast<CKpString>(attributes->At(at + 1));
}
