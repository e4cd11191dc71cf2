// The plain reader against the parser wrapper over arbitrary bytes: whatever the reader accepts,
// the wrapper accepts too and hands the callback the same events (the text between two events
// joined, as the two cut it differently); so a document the wrapper rejects, the reader rejects.
// The first byte says how the callback treats character data, the rest is the document.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/xml/CXmlParser.h"
#include "base/xml/PlainXmlScanner.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Bits of the first byte.
constexpr uint8_t kQuietInB = 1;       // no text wanted inside elements named b..., again after ends
constexpr uint8_t kFlipOnComment = 2;  // each comment turns wanting text off or on
constexpr uint8_t kThrowing = 4;       // throws after recording starts of c... and every other event

// Writes every event as one string; text between two other events is joined into one.
class Recorder final : public IXmlParserCallback {
 public:
  explicit Recorder(uint8_t habits) : habits(habits) {}

  void StartElementUtf8(const char* name, const char** attributes) override {
    Flush();
    FUZZ_CHECK(name != nullptr);
    std::string event = std::string("<") + name;
    for (const char** at = attributes; at && at[0]; at += 2) {
      FUZZ_CHECK(at[1] != nullptr);
      // Lengths first, so that no value can pass for another.
      event += ' ' + std::to_string(std::strlen(at[0])) + ':' + at[0] + '=' +
               std::to_string(std::strlen(at[1])) + ':' + at[1];
    }
    events.push_back(event);
    if ((habits & kQuietInB) && name[0] == 'b') WantCharacterData(false);
    if ((habits & kThrowing) && name[0] == 'c') throw EBadParam();
  }
  void EndElementUtf8(const char* name) override {
    Flush();
    events.push_back(std::string("</") + (name ? name : "(none)"));
    if (habits & kQuietInB) WantCharacterData(true);
  }
  void CharacterDataUtf8(const char* text, int length) override {
    FUZZ_CHECK(length >= 0);
    pending.append(text, static_cast<size_t>(length));
    if (habits & kThrowing) throw EBadParam();
  }
  void Comment(P<CKpString> text) override {
    Flush();
    FUZZ_CHECK(text != nullptr);
    std::string utf8(static_cast<size_t>(text->Utf8Length()) + 1, '\0');
    text->GetUtf8(utf8.data(), static_cast<int32_t>(utf8.size()));
    utf8.resize(utf8.size() - 1);
    events.push_back("<!--" + utf8);
    if (habits & kFlipOnComment) WantCharacterData(!WantsCharacterData());
    if (habits & kThrowing) throw EBadParam();
  }

  // Both readers hand over the UTF-8 forms only.
  void StartElement(P<CKpString>, P<IVector>) override { FUZZ_CHECK(!"shared StartElement"); }
  void EndElement(P<CKpString>) override { FUZZ_CHECK(!"shared EndElement"); }
  void CharacterData(P<CKpString>) override { FUZZ_CHECK(!"shared CharacterData"); }

  std::vector<std::string> Log() {
    Flush();
    return events;
  }

 private:
  void Flush() {
    if (!pending.empty()) events.push_back('"' + pending);
    pending.clear();
  }

  uint8_t habits;
  std::vector<std::string> events;
  std::string pending;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t habits = in.Byte();
  // The document in a buffer of exactly its size, so that a read past its end is one a sanitizer
  // sees.
  const std::string rest = in.Rest();
  const std::vector<char> document(rest.begin(), rest.end());

  Recorder scanned(habits);
  if (!ScanPlainXml(document.data(), document.size(), scanned)) return 0;

  Recorder parsed(habits);
  CXmlParser parser(&parsed, true);
  parser.Create();
  bool accepted = true;
  try {
    parser.ParseBytes(document.data(), static_cast<uint32_t>(document.size()));
  } catch (const EVekErr&) {
    accepted = false;
  }
  const std::vector<std::string> scannedLog = scanned.Log(), parsedLog = parsed.Log();
  if (!accepted || scannedLog != parsedLog) {
    std::fprintf(stderr, "scanner accepted:\n");
    for (const std::string& event : scannedLog) std::fprintf(stderr, "  %s\n", event.c_str());
    std::fprintf(stderr, "wrapper %s:\n", accepted ? "accepted" : "rejected");
    for (const std::string& event : parsedLog) std::fprintf(stderr, "  %s\n", event.c_str());
  }
  FUZZ_CHECK(accepted);
  FUZZ_CHECK(scannedLog == parsedLog);
  return 0;
}
