// Relative references and file URLs from pages and templates: arbitrary reference and base texts
// resolve, relate and turn into files or fail with the system's error. A parent is always a
// strict prefix of its path, and a reference resolved against a base never climbs above it
// (the result starts with the base's root).
#include <cstdint>
#include <string>

#include "base/CKpFile.h"
#include "base/EVekErr.h"
#include "document/services/RelativePaths.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Two bytes a unit; an odd last byte is dropped.
WideString Units(const std::string& bytes) {
  WideString out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += static_cast<WideChar>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  return out;
}

// Bytes as units one each, so that ASCII paths are easy for the fuzzer to write.
WideString Latin(const std::string& bytes) { return WideString(bytes.begin(), bytes.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t mode = in.Byte();
  const size_t split = in.U16();
  const std::string rest = in.Rest();
  const std::string first = rest.substr(0, split < rest.size() ? split : rest.size());
  const std::string second = rest.substr(first.size());
  const WideString reference = (mode & 1) ? Units(first) : Latin(first);
  const WideString base = (mode & 2) ? Units(second) : Latin(second);

  StartsWithFileScheme(reference);
  for (WideChar separator : {u'/', u':'}) {
    const WideString parent = ParentPath(reference, separator);
    FUZZ_CHECK(parent.size() < reference.size() || reference.empty());
    FUZZ_CHECK(reference.compare(0, parent.size(), parent) == 0);
  }
  try {
    const WideString resolved = ResolveRelativePath(reference, base);
    if (!base.empty() && base[0] == u'/') FUZZ_CHECK(!resolved.empty() && resolved[0] == u'/');
  } catch (const EVekErr&) {
  }
  try {
    FileFromHref(reference, base);
  } catch (const EVekErr&) {
  }
  MakeRelativePath(reference, base);
  return 0;
}
