#include "base/text/MacTextEncoding.h"

#include <gtest/gtest.h>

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

}  // namespace
