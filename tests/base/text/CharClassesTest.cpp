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

}  // namespace
