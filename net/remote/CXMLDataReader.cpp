#include "net/remote/CXMLDataReader.h"

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

namespace {

WideString TextOf(const CKpObject* object) {
  P<CKpString> text = ToString(object);
  return text->ToStdString();
}

}  // namespace

CXMLDataReader::~CXMLDataReader() = default;

CXMLData CXMLDataReader::Parse(IKpInputStream* stream, bool utf8) {
  stack.clear();
  skippedDepth = 0;
  tooDeep = false;
  failed = false;
  CXmlParser parser(this, utf8);
  parser.Create();
  parser.Parse(stream);
  if (tooDeep) throw EVekErr(kEBadNesting);
  if (failed) ThrowOutOfMemory();
  if (stack.empty()) throw EInternalError();
  return stack.back();
}

void CXMLDataReader::StartElement(P<CKpString> name, P<IVector> attributes) {
  if (skippedDepth > 0 || static_cast<int32_t>(stack.size()) >= kMaxXmlDataNesting) {
    ++skippedDepth;
    tooDeep = true;
    return;
  }
  try {
    CXMLData node(TextOf(name));
    const int32_t count = attributes ? attributes->Count() : 0;
    for (int32_t i = 0; i + 1 < count; i += 2)
      node.AddAttribute(TextOf(attributes->At(i)), TextOf(attributes->At(i + 1)));
    stack.push_back(std::move(node));
  } catch (...) {
    // Nothing may leave a parser callback; the parse fails afterwards. The element counts as
    // passed over so that its end is not taken for its parent's.
    failed = true;
    ++skippedDepth;
  }
}

void CXMLDataReader::EndElement(P<CKpString>) {
  if (skippedDepth > 0) {
    --skippedDepth;
    return;
  }
  if (stack.size() < 2) return;  // the root stays
  try {
    CXMLData node = std::move(stack.back());
    stack.pop_back();
    stack.back().AddChild(node);
  } catch (...) {
    failed = true;
  }
}

void CXMLDataReader::CharacterData(P<CKpString> text) {
  if (skippedDepth > 0 || stack.empty()) return;
  try {
    stack.back().SetText(TextOf(text));
  } catch (...) {
    failed = true;
  }
}
