#include "base/text/MacTextEncoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <string>

#include "base/EVekErr.h"
#include "base/TextToUnicode.h"
#include "platform/ScriptManager.h"

namespace {

std::string ToText(const WideString& text, ScriptCode script, bool* ok = nullptr) {
  char buffer[64];
  ByteCount consumed = 0, written = 0;
  bool result = UnicodeToText(text.data(), text.size(), &consumed, buffer, sizeof buffer,
                                     &written, script);
  if (ok) *ok = result;
  return std::string(buffer, written);
}

TEST(UnicodeToText, AsciiIsCopiedAndOtherLettersUseTheChosenScript) {
  EXPECT_EQ("plain text", ToText(u"plain text", -1));
  EXPECT_EQ("caf\x8E", ToText(u"caf\u00e9", -1));
  EXPECT_EQ("\x86", ToText(u"\u0416", smCyrillic));
  SetApplicationTextEncoding(smTurkish);
  EXPECT_EQ("\xDB", ToText(u"\u011f", -1));
  EXPECT_EQ("\xB8", ToText(u"\u0142", smCentralEuroRoman));
  SetApplicationTextEncoding(smCentralEuroRoman);
  EXPECT_EQ("\xB8", ToText(u"\u0142", 1));  // not installed: the application's encoding
  SetApplicationTextEncoding(-1);
  EXPECT_EQ("?", ToText(u"\u0416", 1));  // not installed: the system font's script
}

TEST(UnicodeToText, MeasuringGivesTheSameCountAsConverting) {
  WideString text;
  for (int i = 0; i < 1000; ++i) text += i % 3 ? u'\u00e9' : u'$';
  ByteCount measured = 0, consumed = 0;
  EXPECT_TRUE(UnicodeToText(text.data(), text.size(), &consumed, nullptr, 0, &measured, -1));
  std::string buffer(2000, '\0');
  ByteCount written = 0;
  EXPECT_TRUE(UnicodeToText(text.data(), text.size(), &consumed, buffer.data(),
                                   buffer.size(), &written, -1));
  EXPECT_EQ(1000u, measured);
  EXPECT_EQ(measured, written);
}

TEST(UnicodeToText, MeasuringTextEndingInAHalfCharacterStops) {
  const UniChar text[] = {u'\u00e9', 0xD800};
  ByteCount measured = 0, consumed = 0;
  EXPECT_TRUE(UnicodeToText(text, 2, &consumed, nullptr, 0, &measured, -1));
  EXPECT_EQ(1u, measured);
  EXPECT_EQ(1u, consumed);
}

TEST(UnicodeToText, StartupConvertersServeTheSystemScript) {
  SetSystemFontScript(smCyrillic);
  ASSERT_TRUE(CreateStartupTextConverters());
  ScriptCode script = -1;
  EXPECT_NE(nullptr, GetStartupTextToUnicodeInfo(&script));
  EXPECT_EQ(smCyrillic, script);
  EXPECT_EQ("\x86", ToText(u"\u0416", -1));
  DisposeStartupTextConverters();
  EXPECT_EQ(nullptr, GetStartupTextToUnicodeInfo(&script));
  SetSystemFontScript(-1);
}

TEST(Utf8Routines, ConvertMeasureAndFailWithZero) {
  const WideString text = u"a\u00e9\u20ac\U0001F600";
  UInt8 bytes[16];
  EXPECT_EQ(10u, ConvertUtf16ToUtf8(bytes, sizeof bytes, text.data(), text.size()));
  EXPECT_EQ(10u, Utf8LengthOfUtf16(text.data(), text.size()));
  EXPECT_EQ(0u, ConvertUtf16ToUtf8(bytes, 5, text.data(), text.size()));  // does not fit
  UniChar units[8];
  EXPECT_EQ(text.size() * 2, ConvertUtf8ToUtf16(units, 8, bytes, 10));
  EXPECT_EQ(text, WideString(units, text.size()));
  EXPECT_EQ(0u, ConvertUtf8ToUtf16(units, 8, bytes, 0));
  const UInt8 bad[] = {0xFF, 'a'};
  EXPECT_EQ(0u, ConvertUtf8ToUtf16(units, 8, bad, 2));
  WideString many(3000, u'\u20ac');
  EXPECT_EQ(9000u, Utf8LengthOfUtf16(many.data(), many.size()));
}

// Texts that mix runs of ASCII with two-, three- and four-byte characters, against a plain
// encoder one code point at a time: the conversions, the measure and their failures.
TEST(Utf8Routines, MixedTextsMatchAPlainEncoder) {
  std::mt19937 random(8);
  const char32_t samples[] = {u'a', u'Z', u' ', 0xE9, 0x3B1, 0x7FF, 0x800, 0x20AC, 0x6F22,
                              0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
  for (int round = 0; round < 500; ++round) {
    WideString text;
    std::string expected;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 3 == 0) {
        const std::string run(random() % 12, static_cast<char>('a' + random() % 26));
        text.append(run.begin(), run.end());
        expected += run;
        continue;
      }
      const char32_t c = samples[random() % std::size(samples)];
      if (c >= 0x10000) {
        text += static_cast<char16_t>(0xD7C0 + (c >> 10));
        text += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        expected += static_cast<char>(0xF0 | (c >> 18));
        expected += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      } else {
        text += static_cast<char16_t>(c);
        if (c < 0x80) {
          expected += static_cast<char>(c);
          continue;
        }
        if (c < 0x800) {
          expected += static_cast<char>(0xC0 | (c >> 6));
        } else {
          expected += static_cast<char>(0xE0 | (c >> 12));
          expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
      }
      expected += static_cast<char>(0x80 | (c & 0x3F));
    }
    std::vector<UInt8> bytes(expected.size() + 8);
    ASSERT_EQ(expected.size(), Utf8LengthOfUtf16(text.data(), text.size()));
    ASSERT_EQ(expected.size(), ConvertUtf16ToUtf8(bytes.data(), bytes.size(), text.data(),
                                                  text.size()));
    ASSERT_EQ(expected, std::string(bytes.begin(), bytes.begin() + expected.size()));
    if (!expected.empty())  // one byte short is a failure, not a cut text
      ASSERT_EQ(0u, ConvertUtf16ToUtf8(bytes.data(), expected.size() - 1, text.data(),
                                       text.size()));
    std::vector<UniChar> units(text.size() + 1);
    ASSERT_EQ(text.size() * 2,
              ConvertUtf8ToUtf16(units.data(), units.size(),
                                 reinterpret_cast<const UInt8*>(expected.data()), expected.size()));
    ASSERT_EQ(text, WideString(units.begin(), units.begin() + text.size()));
    if (!text.empty()) {
      // One more surrogate anywhere leaves one unpaired: the text can be neither measured nor
      // converted.
      WideString broken = text;
      broken.insert(random() % (broken.size() + 1), 1,
                    static_cast<char16_t>(0xD800 + random() % 0x800));
      ASSERT_EQ(0u, Utf8LengthOfUtf16(broken.data(), broken.size()));
      ASSERT_EQ(0u, ConvertUtf16ToUtf8(bytes.data(), bytes.size(), broken.data(), broken.size()));
    }
  }
}

}  // namespace
