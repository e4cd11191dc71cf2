// The plain reader against the parser wrapper over arbitrary bytes: whatever the reader accepts,
// the wrapper accepts too and hands the callback the same events (the text between two events
// joined, as the two cut it differently); so a document the wrapper rejects, the reader rejects.
// The first byte says how the callback treats character data, the rest is the document.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml/PlainXmlScanner.h"
#include "fuzz/FuzzSupport.h"
#include "tests/base/xml/XmlEventRecorder.h"

namespace {

// The first byte's bits: how the recorder treats character data.
xmltest::Habits HabitsOf(uint8_t bits) {
  return xmltest::Habits{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const xmltest::Habits habits = HabitsOf(in.Byte());
  // The document in a buffer of exactly its size, so that a read past its end is one a sanitizer
  // sees.
  const std::string rest = in.Rest();
  const std::vector<char> document(rest.begin(), rest.end());

  xmltest::Recorder scanned(habits);
  if (!ScanPlainXml(document.data(), document.size(), scanned)) return 0;

  const xmltest::Outcome parsed =
      xmltest::ParseWithWrapper(std::string_view(document.data(), document.size()), habits);
  const bool accepted = parsed.accepted;
  const std::vector<std::string> scannedLog = scanned.Log();
  const std::vector<std::string>& parsedLog = parsed.log;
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
