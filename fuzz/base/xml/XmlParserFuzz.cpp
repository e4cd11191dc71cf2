// The XML parser adapter over arbitrary bytes, in both default encodings, from a stream and from
// memory: every input parses or fails with the system's error, the callbacks see element starts
// and ends properly nested with matching names, attributes come in name/value pairs, a failure
// says where it stopped, and the two entry points report the same events.
#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpStreams.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/xml/CXmlParser.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Recorder : public IXmlParserCallback {
 public:
  void StartElement(P<CKpString> name, P<IVector> attributes) override {
    FUZZ_CHECK(name != nullptr);
    const int32_t count = attributes ? attributes->Count() : 0;
    FUZZ_CHECK(count % 2 == 0);
    for (int32_t i = 0; i < count; i += 2) {
      // Every name is found, and with a value.
      FUZZ_CHECK(GetXmlAttribute(attributes.get(), ToString(attributes->At(i)).get()) != nullptr);
    }
    open.push_back(name->ToStdString());
    log += u'<' + open.back() + u'>';
  }
  void EndElement(P<CKpString> name) override {
    FUZZ_CHECK(!open.empty());
    if (name) FUZZ_CHECK(name->ToStdString() == open.back());
    open.pop_back();
    log += u"</>";
  }
  void CharacterData(P<CKpString> text) override {
    FUZZ_CHECK(!open.empty());
    log += text->ToStdString();
  }
  void Comment(P<CKpString> text) override { log += text ? text->ToStdString() : u"?"; }

  std::vector<std::u16string> open;
  std::u16string log;
};

// The event log of one parse, with whether it succeeded.
std::u16string Parse(const std::string& bytes, bool utf8, bool fromStream, bool& ok) {
  Recorder recorder;
  CXmlParser parser(&recorder, utf8);
  ok = true;
  try {
    parser.Create();
    if (fromStream) {
      P<IKpInputStream> stream =
          NewMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
      parser.Parse(stream.get());
    } else {
      parser.ParseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    FUZZ_CHECK(recorder.open.empty());
  } catch (const EVekErr&) {
    ok = false;
    FUZZ_CHECK(parser.GetErrorLine() >= 1 || bytes.empty() || !parser.GetErrorText().empty());
  }
  return recorder.log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const bool utf8 = in.Byte() & 1;
  const std::string bytes = in.Rest();
  bool streamOk = false, bytesOk = false;
  const std::u16string fromStream = Parse(bytes, utf8, true, streamOk);
  const std::u16string fromBytes = Parse(bytes, utf8, false, bytesOk);
  FUZZ_CHECK(streamOk == bytesOk);
  FUZZ_CHECK(fromStream == fromBytes);
  return 0;
}
