#include "platform/TextEncodingConverter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

TextEncoding Utf16() {
  return CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant,
                            kUnicode16BitFormat);
}

TextEncoding Utf8() {
  return CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant,
                            kUnicodeUTF8Format);
}

UnicodeMapping MappingTo(TextEncodingBase base) { return {Utf16(), base, kUnicodeUseLatestMapping}; }

struct EncodingCase {
  TextEncodingBase encoding;
  UInt8 byte;
  UniChar unit;  // what that byte means in the encoding
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << "encoding" << c.encoding; }

class MacEncodingRoundTrip : public testing::TestWithParam<EncodingCase> {};

// Every byte maps to a unit and back to the same byte, and a byte known for each encoding means
// the right letter.
TEST_P(MacEncodingRoundTrip, AllBytesRoundTripAndKnownLetterMaps) {
  const EncodingCase& c = GetParam();
  UnicodeMapping mapping = MappingTo(c.encoding);
  TextToUnicodeInfo toUnicode = nullptr;
  UnicodeToTextInfo fromUnicode = nullptr;
  ASSERT_EQ(noErr, CreateTextToUnicodeInfo(&mapping, &toUnicode));
  ASSERT_EQ(noErr, CreateUnicodeToTextInfo(&mapping, &fromUnicode));

  std::vector<UInt8> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<UInt8>(i);
  std::vector<UniChar> units(256);
  ByteCount read = 0, written = 0;
  ASSERT_EQ(noErr, ConvertFromTextToUnicode(toUnicode, 256, bytes.data(), 0, 512, &read, &written,
                                            units.data()));
  EXPECT_EQ(256u, read);
  EXPECT_EQ(512u, written);
  EXPECT_EQ(c.unit, units[c.byte]);

  std::vector<UInt8> back(256);
  ASSERT_EQ(noErr, ConvertFromUnicodeToText(fromUnicode, 512, units.data(), 0, 256, &read,
                                            &written, back.data()));
  EXPECT_EQ(512u, read);
  EXPECT_EQ(bytes, back);
  DisposeTextToUnicodeInfo(&toUnicode);
  DisposeUnicodeToTextInfo(&fromUnicode);
}

INSTANTIATE_TEST_SUITE_P(EachMacEncoding, MacEncodingRoundTrip,
                         testing::Values(EncodingCase{kTextEncodingMacRoman, 0x8E, 0x00E9},
                                         EncodingCase{kTextEncodingMacGreek, 0xE1, 0x03B1},
                                         EncodingCase{kTextEncodingMacCyrillic, 0x86, 0x0416},
                                         EncodingCase{kTextEncodingMacCentralEurRoman, 0xB8,
                                                      0x0142},
                                         EncodingCase{kTextEncodingMacTurkish, 0xDB, 0x011F}));

TEST(TextEncodingConverter, RefusesEncodingsWithoutTables) {
  UnicodeMapping mapping = MappingTo(1);  // Mac Japanese
  TextToUnicodeInfo info = nullptr;
  EXPECT_EQ(kTextUnsupportedEncodingErr, CreateTextToUnicodeInfo(&mapping, &info));
  EXPECT_EQ(nullptr, info);
}

TEST(TextEncodingConverter, UnmappableUnitsUseFallbacksOnlyWhenAsked) {
  UnicodeMapping mapping = MappingTo(kTextEncodingMacRoman);
  UnicodeToTextInfo info = nullptr;
  ASSERT_EQ(noErr, CreateUnicodeToTextInfo(&mapping, &info));
  const UniChar text[] = {u'a', 0x0416, u'b'};  // Cyrillic Zhe has no Mac Roman byte
  char out[8] = {};
  ByteCount read = 0, written = 0;
  EXPECT_EQ(kTECUnmappableElementErr,
            ConvertFromUnicodeToText(info, 6, text, 0, sizeof out, &read, &written, out));
  EXPECT_EQ(2u, read);
  EXPECT_EQ(1u, written);
  EXPECT_EQ(kTECUsedFallbacksStatus,
            ConvertFromUnicodeToText(info, 6, text, kUnicodeUseFallbacksMask, sizeof out, &read,
                                     &written, out));
  EXPECT_EQ(std::string("a?b"), std::string(out, written));
  DisposeUnicodeToTextInfo(&info);
}

TEST(TextEncodingConverter, LooseMappingsComposeDecomposedLetters) {
  UnicodeMapping mapping = MappingTo(kTextEncodingMacRoman);
  UnicodeToTextInfo info = nullptr;
  ASSERT_EQ(noErr, CreateUnicodeToTextInfo(&mapping, &info));
  const UniChar text[] = {u'e', 0x0301, u'x'};
  UInt8 out[8] = {};
  ByteCount read = 0, written = 0;
  EXPECT_EQ(noErr, ConvertFromUnicodeToText(info, 6, text, kUnicodeLooseMappingsMask, sizeof out,
                                            &read, &written, out));
  ASSERT_EQ(2u, written);
  EXPECT_EQ(0x8E, out[0]);
  EXPECT_EQ('x', out[1]);
  DisposeUnicodeToTextInfo(&info);
}

TEST(TextEncodingConverter, FullOutputAndPartialCharacterReportHowFarItGot) {
  UnicodeMapping mapping = MappingTo(kTextEncodingMacRoman);
  UnicodeToTextInfo info = nullptr;
  ASSERT_EQ(noErr, CreateUnicodeToTextInfo(&mapping, &info));
  const UniChar text[] = {u'a', u'b', u'c', 0xD83D};
  char out[8];
  ByteCount read = 0, written = 0;
  EXPECT_EQ(kTECOutputBufferFullStatus,
            ConvertFromUnicodeToText(info, 6, text, 0, 2, &read, &written, out));
  EXPECT_EQ(4u, read);
  EXPECT_EQ(2u, written);
  EXPECT_EQ(kTECPartialCharErr,
            ConvertFromUnicodeToText(info, 8, text, 0, sizeof out, &read, &written, out));
  EXPECT_EQ(6u, read);
  EXPECT_EQ(3u, written);
  DisposeUnicodeToTextInfo(&info);
}

TEST(TextEncodingConverter, Utf8RoundTripIncludingSupplementaryCharacters) {
  TECObjectRef toUtf8 = nullptr, fromUtf8 = nullptr;
  ASSERT_EQ(noErr, TECCreateConverter(&toUtf8, Utf16(), Utf8()));
  ASSERT_EQ(noErr, TECCreateConverter(&fromUtf8, Utf8(), Utf16()));
  const WideString text = u"a\u00e9\u20ac\U0001F600";
  UInt8 bytes[32];
  ByteCount read = 0, written = 0;
  ASSERT_EQ(noErr, TECConvertText(toUtf8, reinterpret_cast<const UInt8*>(text.data()),
                                  text.size() * 2, &read, bytes, sizeof bytes, &written));
  EXPECT_EQ(std::string("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            std::string(reinterpret_cast<char*>(bytes), written));
  UniChar units[16];
  ByteCount unitBytes = 0;
  ASSERT_EQ(noErr, TECConvertText(fromUtf8, bytes, written, &read,
                                  reinterpret_cast<UInt8*>(units), sizeof units, &unitBytes));
  EXPECT_EQ(text, WideString(units, unitBytes / 2));
  TECDisposeConverter(toUtf8);
  TECDisposeConverter(fromUtf8);
}

TEST(TextEncodingConverter, Utf8ErrorsStopAtWholeCharacters) {
  TECObjectRef toUtf8 = nullptr, fromUtf8 = nullptr;
  ASSERT_EQ(noErr, TECCreateConverter(&toUtf8, Utf16(), Utf8()));
  ASSERT_EQ(noErr, TECCreateConverter(&fromUtf8, Utf8(), Utf16()));
  UniChar units[8];
  UInt8 bytes[8];
  ByteCount read = 0, written = 0;

  const UInt8 overlong[] = {'a', 0xC0, 0x80};
  EXPECT_EQ(kTextMalformedInputErr,
            TECConvertText(fromUtf8, overlong, 3, &read, reinterpret_cast<UInt8*>(units), 16,
                           &written));
  EXPECT_EQ(1u, read);
  const UInt8 cut[] = {'a', 0xE2, 0x82};
  EXPECT_EQ(kTECIncompleteElementErr,
            TECConvertText(fromUtf8, cut, 3, &read, reinterpret_cast<UInt8*>(units), 16,
                           &written));
  EXPECT_EQ(1u, read);

  const UniChar lone[] = {u'a', 0xDC00, u'b'};
  EXPECT_EQ(kTextMalformedInputErr,
            TECConvertText(toUtf8, reinterpret_cast<const UInt8*>(lone), 6, &read, bytes,
                           sizeof bytes, &written));
  EXPECT_EQ(1u, written);
  const UniChar euro[] = {u'a', 0x20AC};
  EXPECT_EQ(kTECOutputBufferFullStatus,
            TECConvertText(toUtf8, reinterpret_cast<const UInt8*>(euro), 4, &read, bytes, 3,
                           &written));
  EXPECT_EQ(1u, written);
  EXPECT_EQ(2u, read);
  TECObjectRef none = nullptr;
  EXPECT_EQ(kTECNoConversionPathErr, TECCreateConverter(&none, Utf8(), Utf8()));
  TECDisposeConverter(toUtf8);
  TECDisposeConverter(fromUtf8);
}

// ASCII goes over whole words up to the first byte that is not ASCII: characters, errors and a
// full buffer must land on the same unit wherever they fall in a word.
TEST(TextEncodingConverter, Utf8WordBoundariesKeepCharactersErrorsAndFullBuffers) {
  TECObjectRef fromUtf8 = nullptr;
  ASSERT_EQ(noErr, TECCreateConverter(&fromUtf8, Utf8(), Utf16()));
  UniChar units[64];
  ByteCount read = 0, written = 0;
  for (size_t lead = 0; lead < 17; ++lead) {
    const std::string ascii(lead, 'x');
    const std::string text = ascii + "\xC3\xA9" "ab\xE2\x82\xAC\xF0\x9F\x98\x80" + ascii;
    ASSERT_EQ(noErr, TECConvertText(fromUtf8, reinterpret_cast<const UInt8*>(text.data()),
                                    text.size(), &read, reinterpret_cast<UInt8*>(units),
                                    sizeof units, &written))
        << lead;
    const WideString asciiUnits(lead, u'x');
    EXPECT_EQ(asciiUnits + u"\u00E9" u"ab\u20AC\U0001F600" + asciiUnits,
              WideString(units, written / 2))
        << lead;

    const std::string bad = ascii + "\xFF" + ascii;
    EXPECT_EQ(kTextMalformedInputErr,
              TECConvertText(fromUtf8, reinterpret_cast<const UInt8*>(bad.data()), bad.size(),
                             &read, reinterpret_cast<UInt8*>(units), sizeof units, &written))
        << lead;
    EXPECT_EQ(lead, read);
    EXPECT_EQ(2 * lead, written);

    const std::string plain(20, 'y');
    EXPECT_EQ(kTECOutputBufferFullStatus,
              TECConvertText(fromUtf8, reinterpret_cast<const UInt8*>(plain.data()), plain.size(),
                             &read, reinterpret_cast<UInt8*>(units), 2 * lead, &written))
        << lead;
    EXPECT_EQ(lead, read);
    EXPECT_EQ(2 * lead, written);
  }
  TECDisposeConverter(fromUtf8);
}

// A plain encoder to hold the converter to: whole characters up to a lone surrogate or a full
// buffer, with the status the converter gives there.
struct Encoded {
  OSStatus status = noErr;
  ByteCount read = 0;
  std::string bytes;
};
Encoded EncodeOneByOne(const WideString& text, size_t capacity) {
  Encoded result;
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    size_t units = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      result.status = c < 0xDC00 && i + 1 == text.size() ? OSStatus{kTECIncompleteElementErr}
                                                         : OSStatus{kTextMalformedInputErr};
      break;
    }
    std::string bytes;
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    if (result.bytes.size() + bytes.size() > capacity) {
      result.status = kTECOutputBufferFullStatus;
      break;
    }
    result.bytes += bytes;
    i += units;
    result.read = 2 * i;
  }
  return result;
}

// Random mixes of one-, two-, three- and four-byte characters and lone surrogates, with room for
// three bytes a unit and with less: the same bytes, stops and counts as the plain encoder.
TEST(TextEncodingConverter, Utf16ToUtf8AgreesWithAPlainEncoderOnMixedText) {
  TECObjectRef toUtf8 = nullptr;
  ASSERT_EQ(noErr, TECCreateConverter(&toUtf8, Utf16(), Utf8()));
  const char16_t pieces[][5] = {u"a",      u"b ",     u"\u00E9", u"\u03B1", u"\u6F22",
                                u"\uFFFF", u"\U0001F600", u"xyzw"};
  std::mt19937 random(5);
  std::vector<UInt8> out(512);
  for (int round = 0; round < 3000; ++round) {
    WideString text;
    const size_t length = random() % 40;
    while (text.size() < length) text += pieces[random() % std::size(pieces)];
    if (round % 10 == 0 && !text.empty()) text[random() % text.size()] = (random() % 2) ? 0xD800 : 0xDC00;
    const size_t capacity = round % 3 == 0 ? random() % (3 * text.size() + 1) : 3 * text.size() + 8;
    const Encoded expected = EncodeOneByOne(text, capacity);
    ByteCount read = 0, written = 0;
    const OSStatus status =
        TECConvertText(toUtf8, reinterpret_cast<const UInt8*>(text.data()), text.size() * 2,
                       &read, out.data(), capacity, &written);
    ASSERT_EQ(expected.status, status) << round;
    ASSERT_EQ(expected.read, read) << round;
    ASSERT_EQ(expected.bytes, std::string(reinterpret_cast<const char*>(out.data()), written))
        << round;
  }
  TECDisposeConverter(toUtf8);
}

}  // namespace
