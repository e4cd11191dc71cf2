// The system's 8-bit text (Mac Roman) and its conversions to and from wide text.

#include <gtest/gtest.h>

#include <cstring>

#include "libs/widetext/widetext.h"

namespace {

TEST(SystemText, EveryByteRoundTrips) {
  char bytes[256];
  for (int i = 1; i < 256; ++i) bytes[i - 1] = static_cast<char>(i);
  bytes[255] = 0;
  WideChar wide[256];
  ASSERT_EQ(widetext::mbstowcs(wide, bytes, 256), 255);
  EXPECT_EQ(wide[255], 0);
  char back[256];
  ASSERT_EQ(widetext::wcstombs(back, wide, 256), 255);
  EXPECT_EQ(std::memcmp(bytes, back, 256), 0);
  // 255 different characters for 255 bytes.
  for (int i = 0; i < 255; ++i) {
    for (int j = i + 1; j < 255; ++j) ASSERT_NE(wide[i], wide[j]) << i << " " << j;
  }
}

TEST(SystemText, PublishedMapping) {
  const struct {
    unsigned char byte;
    WideChar unit;
  } cases[] = {{'A', u'A'},       {0x80, 0x00C4}, {0x8E, 0x00E9}, {0xA5, 0x2022}, {0xBD, 0x03A9},
               {0xCA, 0x00A0},   {0xDB, 0x20AC}, {0xDE, 0xFB01}, {0xF0, 0xF8FF}, {0xFF, 0x02C7}};
  for (const auto& c : cases) {
    const char byte = static_cast<char>(c.byte);
    WideChar unit = 0;
    EXPECT_EQ(widetext::mbtowc(&unit, &byte, 1), 1);
    EXPECT_EQ(unit, c.unit) << int(c.byte);
    const WideChar text[2] = {c.unit, 0};
    char out[2] = {};
    EXPECT_EQ(widetext::wcstombs(out, text, 2), 1);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.byte);
  }
}

TEST(SystemText, Mbtowc) {
  WideChar unit = u'#';
  EXPECT_EQ(widetext::mbtowc(&unit, "", 1), 0);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(widetext::mbtowc(&unit, nullptr, 1), 0);
  EXPECT_EQ(widetext::mbtowc(&unit, "a", 0), -1);
  EXPECT_EQ(widetext::mbtowc(nullptr, "a", 1), 1);
}

TEST(SystemText, Mbstowcs) {
  WideChar out[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(widetext::mbstowcs(out, "abc", 2), 2);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[1], u'b');
  EXPECT_EQ(out[2], u'#');  // no terminator when the count runs out
  EXPECT_EQ(widetext::mbstowcs(out, "", 4), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(widetext::mbstowcs(nullptr, "abc", 4), 0);
  EXPECT_EQ(widetext::mbstowcs(out, nullptr, 4), -1);
  // Bytes past the count are never looked at.
  const char unterminated[2] = {'x', 'y'};
  EXPECT_EQ(widetext::mbstowcs(out, unterminated, 2), 2);
}

TEST(SystemText, WcstombsResultTellsWhetherTheWholeTextConverted) {
  char out[16];
  EXPECT_EQ(widetext::wcstombs(out, u"abcde", 3), 2);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(widetext::wcstombs(out, u"abcde", 10), 5);
  EXPECT_STREQ(out, "abcde");
  EXPECT_EQ(widetext::wcstombs(out, u"abcde", 6), 5);
  EXPECT_EQ(widetext::wcstombs(out, u"abcde", 5), 4);  // no room for the terminator

  // A character without a byte stops the conversion, short of the text's length, and the
  // output stays terminated.
  EXPECT_EQ(widetext::wcstombs(out, u"ab\u4E00cd", 16), 2);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(widetext::wcstombs(out, u"\xD83D\xDE00", 16), 0);  // surrogates have no byte
  EXPECT_STREQ(out, "");

  // Size 0 stores nothing; a null output only counts; a null text is empty.
  out[0] = '#';
  EXPECT_EQ(widetext::wcstombs(out, u"abc", 0), 0);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(widetext::wcstombs(nullptr, u"caf\u00E9", 0), 4);
  EXPECT_EQ(widetext::wcstombs(nullptr, u"x\u4E00", 0), 1);
  EXPECT_EQ(widetext::wcstombs(out, nullptr, 16), 0);
  EXPECT_STREQ(out, "");
}

}  // namespace
