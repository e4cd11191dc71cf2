// Remote-scripting messages read into an XML value tree: every input gives a tree or the
// system's error, no tree nests deeper than the reader allows, and one reader parsing the same
// bytes twice gives the same tree (nothing of a failed or finished parse carries over).
#include <cstdint>
#include <string>

#include "base/CKpStreams.h"
#include "base/EVekErr.h"
#include "fuzz/FuzzSupport.h"
#include "net/remote/CXMLDataReader.h"

namespace {

// Elements in the tree; checks the depth on the way down.
int64_t CountNodes(const CXMLData& node, int32_t depth) {
  FUZZ_CHECK(depth <= kMaxXmlDataNesting);
  int64_t count = 1;
  for (const CXMLData& child : node.GetChildren()) count += CountNodes(child, depth + 1);
  return count;
}

// The tree's shape and texts, one line per element, for comparing two reads.
void Describe(const CXMLData& node, std::u16string& out) {
  out += node.GetName();
  out += u'\x1';
  out += node.GetText();
  for (int32_t i = 0; i < node.GetAttributeCount(); ++i) out += node.GetAttributeName(i);
  out += u'\n';
  for (const CXMLData& child : node.GetChildren()) Describe(child, out);
  out += u'\x2';
}

// The description of the tree read from the bytes, or empty when the read failed.
std::u16string Read(CXMLDataReader& reader, const std::string& bytes, bool utf8) {
  P<IKpInputStream> stream =
      NewMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  try {
    const CXMLData root = reader.Parse(stream.get(), utf8);
    CountNodes(root, 1);
    std::u16string out;
    Describe(root, out);
    return out;
  } catch (const EVekErr&) {
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const bool utf8 = in.Byte() & 1;
  const std::string bytes = in.Rest();
  CXMLDataReader reader;
  const std::u16string first = Read(reader, bytes, utf8);
  FUZZ_CHECK(Read(reader, bytes, utf8) == first);
  return 0;
}
