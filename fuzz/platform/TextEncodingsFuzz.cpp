// Text encoding conversions in both directions for every encoding the system converts: the Text
// Encoding Converter's Mac script encodings and UTF-8, the string layer's byte encodings, and the
// base library's conversions between script text, UTF-8 and UTF-16 both ways, and the string
// layer's system-encoding and UTF-8 forms. Invalid and truncated sequences, and output buffers of
// every size: no conversion reads past its input or writes past its room, and what it says it
// read or wrote lies within them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/StringOperations.h"
#include "base/TextToUnicode.h"
#include "base/text/MacTextEncoding.h"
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

// The same bytes taken as UTF-16 units (an odd last byte dropped).
std::vector<UniChar> UnitsOf(const std::string& bytes) {
  std::vector<UniChar> units(bytes.size() / 2);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<UniChar>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  return units;
}

// UTF-16 to a script's bytes and UTF-8 <-> UTF-16, each into a heap block of exactly the room
// given plus a canary, and the counts they report within bounds.
void BaseConversions(ScriptCode script, size_t room, const std::string& bytes) {
  const std::vector<UniChar> units = UnitsOf(bytes);
  std::vector<uint8_t> out(room + 1, 0x7F);
  ByteCount consumed = 0, written = 0;
  try {
    UnicodeToText(units.data(), units.size(), &consumed, out.data(), room, &written, script);
    FUZZ_CHECK(consumed <= units.size() && (written <= room || room == 0));
    FUZZ_CHECK(out[room] == 0x7F);
  } catch (const EVekErr&) {
  }

  const std::vector<UInt8> input(bytes.begin(), bytes.end());
  std::vector<UniChar> wide(room + 1, kCanary);
  const ByteCount wideBytes = ConvertUtf8ToUtf16(wide.data(), room, input.data(), input.size());
  FUZZ_CHECK(wideBytes % 2 == 0 && wideBytes / 2 <= room && wide[room] == kCanary);

  std::vector<UInt8> narrow(room + 1, 0x7F);
  const ByteCount narrowBytes = ConvertUtf16ToUtf8(narrow.data(), room, units.data(), units.size());
  FUZZ_CHECK(narrowBytes <= room && narrow[room] == 0x7F);
  const ByteCount length = Utf8LengthOfUtf16(units.data(), units.size());
  // What fitted in full is exactly the length measured.
  if (narrowBytes != 0 && length != 0) FUZZ_CHECK(narrowBytes == length);
}

// The string layer: bytes read as UTF-8, as system text and as a length-prefixed text, written
// back out as system text, length-prefixed text and UTF-8 into buffers of exactly `room` bytes.
void StringLayer(size_t room, const std::string& bytes) {
  const std::string terminated(bytes.c_str());  // up to the first NUL
  std::vector<P<CKpString>> strings;
  try {
    strings.push_back(MakeStringFromUtf8(terminated.c_str()));
  } catch (const EVekErr&) {
  }
  try {
    strings.push_back(MakeStringFromCString(terminated.c_str()));
  } catch (const EVekErr&) {
  }
  try {
    std::vector<unsigned char> pascal(bytes.begin(), bytes.end());
    if (pascal.empty() || pascal[0] >= pascal.size()) pascal.insert(pascal.begin(), static_cast<unsigned char>(std::min<size_t>(bytes.size(), 255)));
    pascal.resize(std::max<size_t>(pascal.size(), size_t{pascal[0]} + 1));
    strings.push_back(MakeStringFromPString(pascal.data()));
  } catch (const EVekErr&) {
  }
  strings.push_back(MakeStringFromBytesShowingInvalid(bytes));
  strings.push_back(MakeStringFromChars(UnitsOf(bytes).data(), static_cast<int32_t>(bytes.size() / 2)));
  const int32_t size = static_cast<int32_t>(room);
  for (const P<CKpString>& string : strings) {
    if (!string) continue;
    std::vector<char> out(room + 1, '\x7F');
    if (room > 0 && string->GetCString(out.data(), size)) FUZZ_CHECK(std::char_traits<char>::length(out.data()) < room);
    FUZZ_CHECK(out[room] == '\x7F');
    if (room > 0 && string->GetUtf8(out.data(), size)) FUZZ_CHECK(std::char_traits<char>::length(out.data()) < room);
    FUZZ_CHECK(out[room] == '\x7F');
    std::vector<unsigned char> pascal(room + 1, 0x7F);
    if (room > 0 && string->GetPascalString(pascal.data(), size)) FUZZ_CHECK(pascal[0] < room);
    FUZZ_CHECK(pascal[room] == 0x7F);
    string->ToNarrowStdString();
  }
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code = 0;
    const size_t length = Utf8SequenceAt(reinterpret_cast<const unsigned char*>(bytes.data()) + at, bytes.size() - at, &code);
    FUZZ_CHECK(length <= 4 && length <= bytes.size() - at);
    if (length) FUZZ_CHECK(code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF));
    at += length ? length : 1;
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
  const ScriptCode script = static_cast<ScriptCode>((choice >> 2) - 1);
  ScriptText(script, room, bytes);
  BaseConversions(script, room, bytes);
  StringLayer(room, bytes);
  return 0;
}
