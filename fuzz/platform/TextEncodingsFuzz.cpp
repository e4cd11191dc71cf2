// Text encoding conversions in both directions for every encoding the system converts: the Text
// Encoding Converter's Mac script encodings and UTF-8, the string layer's byte encodings, and the
// base library's script-text conversion. Invalid and truncated sequences, and output buffers of
// every size: no conversion reads past its input or writes past its room, and what it says it
// read or wrote lies within them.
#include <cstdint>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "base/TextToUnicode.h"
#include "fuzz/FuzzSupport.h"
#include "platform/CFString.h"
#include "platform/TextEncodingConverter.h"

namespace {

constexpr TextEncodingBase kScriptEncodings[] = {kTextEncodingMacRoman, kTextEncodingMacGreek,
                                                 kTextEncodingMacCyrillic, kTextEncodingMacCentralEurRoman,
                                                 kTextEncodingMacTurkish};
constexpr CFStringEncoding kStringEncodings[] = {
    kCFStringEncodingMacRoman, kCFStringEncodingUnicode, kCFStringEncodingISOLatin1, kCFStringEncodingASCII,
    kCFStringEncodingUTF8,     kTextEncodingMacGreek,    kTextEncodingMacCyrillic,   kTextEncodingMacCentralEurRoman,
    kTextEncodingMacTurkish};
constexpr uint16_t kCanary = 0x7F7F;

void ScriptToUnicodeAndBack(TextEncodingBase encoding, OptionBits flags, size_t room, const std::string& bytes) {
  UnicodeMapping mapping{CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant,
                                            kUnicode16BitFormat),
                         CreateTextEncoding(encoding, kTextEncodingDefaultVariant, kUnicode16BitFormat),
                         kUnicodeUseLatestMapping};
  TextToUnicodeInfo toUnicode = nullptr;
  FUZZ_CHECK(CreateTextToUnicodeInfo(&mapping, &toUnicode) == noErr);
  std::vector<UniChar> units(room + 1, kCanary);
  ByteCount read = 0, written = 0;
  ConvertFromTextToUnicode(toUnicode, bytes.size(), bytes.data(), flags, room * 2, &read, &written, units.data());
  FUZZ_CHECK(read <= bytes.size() && written <= room * 2 && written % 2 == 0);
  FUZZ_CHECK(units[room] == kCanary);
  DisposeTextToUnicodeInfo(&toUnicode);

  // The same bytes taken as UTF-16 units, back to the script encoding.
  UnicodeToTextInfo toText = nullptr;
  FUZZ_CHECK(CreateUnicodeToTextInfo(&mapping, &toText) == noErr);
  std::vector<UniChar> source(bytes.size() / 2);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<UniChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  std::vector<uint8_t> out(room + 1, 0x7F);
  ConvertFromUnicodeToText(toText, source.size() * 2, source.data(), flags, room, &read, &written, out.data());
  FUZZ_CHECK(read <= source.size() * 2 && written <= room);
  FUZZ_CHECK(out[room] == 0x7F);
  DisposeUnicodeToTextInfo(&toText);
}

void Utf8AndUtf16(size_t room, const std::string& bytes) {
  const TextEncoding utf16 =
      CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant, kUnicode16BitFormat);
  const TextEncoding utf8 =
      CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant, kUnicodeUTF8Format);
  for (const auto& [from, to] : {std::pair{utf8, utf16}, std::pair{utf16, utf8}}) {
    TECObjectRef converter = nullptr;
    FUZZ_CHECK(TECCreateConverter(&converter, from, to) == noErr);
    // The input in its own heap block of exactly its size, so reading past it is seen.
    std::vector<UInt8> input(bytes.begin(), bytes.end());
    std::vector<UInt8> out(room + 1, 0x7F);
    ByteCount read = 0, written = 0;
    TECConvertText(converter, input.data(), input.size(), &read, out.data(), room, &written);
    FUZZ_CHECK(read <= input.size() && written <= room);
    FUZZ_CHECK(out[room] == 0x7F);
    TECDisposeConverter(converter);
  }
}

void StringBytes(CFStringEncoding encoding, size_t room, const std::string& bytes) {
  std::vector<UInt8> input(bytes.begin(), bytes.end());
  CFStringRef string = CFStringCreateWithBytes(nullptr, input.data(), static_cast<CFIndex>(input.size()), encoding,
                                               false);
  if (!string) return;
  for (CFStringEncoding back : kStringEncodings) {
    std::vector<char> out(room + 1, '\x7F');
    if (CFStringGetCString(string, out.data(), static_cast<CFIndex>(room), back)) {
      FUZZ_CHECK(std::char_traits<char>::length(out.data()) < room);
    }
    FUZZ_CHECK(out[room] == '\x7F');
  }
  CFRelease(string);
}

void ScriptText(ScriptCode script, size_t room, const std::string& bytes) {
  std::vector<UniChar> units(room + 1, kCanary);
  UInt32 read = 0, written = 0;
  try {
    TextToUnicode(bytes.data(), static_cast<uint32_t>(bytes.size()), &read, units.data(), static_cast<uint32_t>(room),
                  &written, script);
    // A room of 0 asks for the count the text needs.
    FUZZ_CHECK(read <= bytes.size() && (written <= room || room == 0));
    FUZZ_CHECK(units[room] == kCanary);
    // Counting only: the units the whole text needs, whatever the room.
    TextToUnicode(bytes.data(), static_cast<uint32_t>(bytes.size()), &read, nullptr, 0, &written, script);
    AsciiToUnicode(bytes.data(), static_cast<uint32_t>(bytes.size()), &read, units.data(),
                   static_cast<uint32_t>(room), &written);
    FUZZ_CHECK(read <= bytes.size() && written <= room);
  } catch (const EVekErr&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  const uint8_t choice = in.Byte();
  const OptionBits flags = in.Byte() & (kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask);
  const size_t room = in.U16() % 2048;
  const std::string bytes = in.Rest();
  ScriptToUnicodeAndBack(kScriptEncodings[choice % std::size(kScriptEncodings)], flags, room, bytes);
  Utf8AndUtf16(room, bytes);
  StringBytes(kStringEncodings[choice % std::size(kStringEncodings)], room, bytes);
  // Script codes: automatic (-1), those with encodings, and some without.
  ScriptText(static_cast<ScriptCode>(static_cast<int8_t>(choice >> 2)), room, bytes);
  return 0;
}
