#include "base/text/CharClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseMapping, AsciiLatinTableAndItsOddities) {
  EXPECT_EQ(u'a', UnicharToLower(u'A'));
  EXPECT_EQ(u'Z', UnicharToUpper(u'z'));
  EXPECT_EQ(0x00E9, UnicharToLower(0x00C9));
  EXPECT_EQ(0x00C9, UnicharToUpper(0x00E9));
  EXPECT_EQ(0x00D7, UnicharToLower(0x00D7));  // the multiplication sign has no pair
  EXPECT_EQ(0x00FF, UnicharToLower(0x0178));
  EXPECT_EQ(0x0178, UnicharToUpper(0x00FF));
  EXPECT_EQ(0x01C6, UnicharToLower(0x01C5));
  EXPECT_EQ(0x01C4, UnicharToUpper(0x01C6));  // the first pair wins when uppering
  EXPECT_EQ(0x01B1, UnicharToLower(0x01AF));  // the table's data, not Unicode's rules
  EXPECT_EQ(0x01FF, UnicharToLower(0x01FE));
  EXPECT_EQ(0, UnicharToLower(0));
  EXPECT_EQ(0x0416, UnicharToLower(0x0416));  // outside the Latin table
}

TEST(PlainAscii, EscapesAndCopies) {
  EXPECT_TRUE(NeedsUnicodeEscape(u'$'));
  EXPECT_TRUE(NeedsUnicodeEscape(u'\n'));
  EXPECT_TRUE(NeedsUnicodeEscape(0x00E9));
  EXPECT_FALSE(NeedsUnicodeEscape(u'a'));
  uint32_t accepted = 9;
  EXPECT_FALSE(ConvertToPlainAscii(u"a$b", 3, nullptr, 0, &accepted, nullptr));
  EXPECT_EQ(1u, accepted);
  EXPECT_TRUE(ConvertToPlainAscii(u"", 0, nullptr, 0, &accepted, nullptr));
  EXPECT_EQ(0u, accepted);
  char buffer[2];
  EXPECT_FALSE(ConvertToPlainAscii(u"abc", 3, buffer, 2, &accepted, nullptr));
  EXPECT_EQ(2u, accepted);
  EXPECT_EQ('b', buffer[1]);
}

TEST(CharClass, PredicatesAgreeOnTheBoundaryUnits) {
  struct Row {
    WideChar unit;
    bool space, separator, punctuation, word;
  };
  const Row rows[] = {
      {u'a', false, false, false, true},   {u'Z', false, false, false, true},
      {u'5', false, false, false, false},  {u'\t', true, true, false, false},
      {u'\n', false, false, false, true},  // line feed is no space, so it counts as a word unit
      {u' ', true, true, false, false},    {u'.', false, true, true, false},
      {u'_', false, false, false, true},   {u'`', false, false, false, true},
      {u'~', false, false, false, true},   {u'!', false, false, true, false},
      {u'[', false, false, true, false},
      {u'@', false, false, false, true},  // between the punctuation ranges
      {0x00A1, false, false, true, false}, {0x00BF, false, false, true, false},
      {0x00C0, false, false, false, true}, {0x00E9, false, false, false, true},
      {0x2003, true, false, false, false}, {31, false, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.unit));
    EXPECT_EQ(row.space, IsSpaceChar(row.unit));
    EXPECT_EQ(row.separator, IsSeparatorChar(row.unit));
    EXPECT_EQ(row.punctuation, IsPunctuationChar(row.unit));
    EXPECT_EQ(row.word, IsWordChar(row.unit));
  }
  EXPECT_TRUE(IsBlankChar(u'\n'));
  EXPECT_TRUE(IsBlankChar('\n'));
  EXPECT_FALSE(IsBlankChar(u'\v'));
}

TEST(CharClass, IdentifierDigitsCountOnlyAfterTheFirst) {
  EXPECT_TRUE(IsIdentChar('_', true));
  EXPECT_FALSE(IsIdentChar('7', true));
  EXPECT_TRUE(IsIdentChar(u'7', false));
  EXPECT_FALSE(IsIdentChar(u'$', false));
  EXPECT_FALSE(IsIdentChar(static_cast<char>(0xE9), false));  // a byte above 127 is no letter
  EXPECT_FALSE(IsIdentStartChar(u'9'));
}

}  // namespace
