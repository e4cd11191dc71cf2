// Names of files and items made from outside texts (names read from disk, filter patterns of
// plug-in writers, shortcut strings of shortcut set files, numbers from documents): every builder
// stays within its buffer or limit, keeps what must stay whole, and never ends a cut between the
// halves of a surrogate pair.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/io/IWriter.h"
#include "document/services/CopyNameTexts.h"
#include "document/services/DecimalRounding.h"
#include "document/services/FileHelpers.h"
#include "document/services/ShortcutTexts.h"
#include "fuzz/FuzzSupport.h"

namespace {

WideString Units(const std::string& bytes) {
  WideString out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += static_cast<WideChar>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  return out;
}

class PatternWriter : public IWriter {
 public:
  explicit PatternWriter(WideString pattern) : pattern(std::move(pattern)) {}
  int32_t GetFormatId() override { return 0; }
  uint32_t GetCreator() override { return 0; }
  uint32_t GetMacType() override { return 0; }
  int32_t WriteForExport(CDb8BitImage*, CDbDatabase*, const CExportOptions&, IKpOutputStream*, CProgressIndicator*,
                         bool) override {
    return 0;
  }
  P<CKpString> GetFilterPattern() override { return MakeStringFromStdString(pattern); }

 private:
  WideString pattern;
};

// A cut between a high surrogate and the low surrogate that follows it. A lone high surrogate
// (followed by anything else) is no pair, and a cut after it splits nothing.
bool EndsInsidePair(WideStringView text, size_t cut) {
  return cut > 0 && cut < text.size() && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF &&
         text[cut] >= 0xDC00 && text[cut] <= 0xDFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const int32_t capacity = 1 + in.Byte();
  const bool native = in.Byte() & 1;
  const int32_t decimals = static_cast<int8_t>(in.Byte());
  double number = 0;
  const std::string numberBytes = in.Bytes(sizeof number);
  std::memcpy(&number, numberBytes.data(), std::min(numberBytes.size(), sizeof number));
  const size_t split = in.U16();
  const WideString rest = Units(in.Rest());
  const WideString name = rest.substr(0, std::min(split, rest.size()));
  const WideString pattern = rest.substr(name.size());

  P<PatternWriter> writer = MakeObject<PatternWriter>(pattern);
  const WideString extension = GetWriterExtension(writer.get());
  FUZZ_CHECK(extension.empty() || extension[0] == u'.');

  // A name that fits the buffer, made to end with the extension.
  std::vector<WideChar> buffer(static_cast<size_t>(capacity), 0);
  const size_t copied = std::min(name.size(), buffer.size() - 1);
  std::copy_n(name.begin(), copied, buffer.begin());
  const WideString before(buffer.data());
  MakeFileNameFromElement(buffer.data(), writer.get(), capacity, native);
  const WideString after(buffer.data());
  FUZZ_CHECK(after.size() < static_cast<size_t>(capacity));
  if (after != before) {
    const WideString suffix = native ? WideString(kNativeExtension) : extension;
    FUZZ_CHECK(after.size() >= suffix.size() && after.compare(after.size() - suffix.size(), suffix.size(), suffix) == 0);
    const size_t kept = after.size() - suffix.size();
    FUZZ_CHECK(before.compare(0, kept, after, 0, kept) == 0);
    FUZZ_CHECK(!EndsInsidePair(before, kept));
  }
  RemoveFileExtension(buffer.data(), nullptr);
  FUZZ_CHECK(after.compare(0, WideStringView(buffer.data()).size(), buffer.data()) == 0);

  try {
    P<CKpString> copy = MakeCopyName(MakeStringFromStdString(name).get(), MakeStringFromStdString(pattern).get(),
                                     static_cast<int32_t>(split), capacity);
    FUZZ_CHECK(copy->GetLength() <= capacity);
  } catch (const EVekErr&) {
  }

  const std::string shortcut(name.begin(), name.end());  // low bytes, as a shortcut file's text
  GetShortcutDisplayText(MakeStringFromCString(shortcut.c_str()).get());

  const double rounded = RoundToDecimals(number, decimals);
  if (std::isnan(number)) FUZZ_CHECK(std::isnan(rounded));
  else FUZZ_CHECK(std::signbit(rounded) == std::signbit(number) || rounded == 0);
  return 0;
}
