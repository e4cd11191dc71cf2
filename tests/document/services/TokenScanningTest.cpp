#include "document/services/TokenScanning.h"

#include <gtest/gtest.h>

#include "base/EVekErr.h"

#include <cstring>
#include <string>

namespace {

TEST(TokenScanning, ReadTokenStopsAtBlanksAndResumesInsideAFullBuffer) {
  const char* text = " \t\nab cd";
  char token[8];
  const char* after = ReadToken(text, token, sizeof token);
  EXPECT_STREQ("ab", token);
  EXPECT_EQ(' ', *after);
  char small[3];
  after = ReadToken("abcde", small, sizeof small);
  EXPECT_STREQ("ab", small);
  after = ReadToken(after, small, sizeof small);
  EXPECT_STREQ("cd", small);
  EXPECT_STREQ("e", after);
  EXPECT_THROW(ReadToken("abc", small, 0), EBadParam);  // no room even for the NUL
}

TEST(TokenScanning, QuotedTokensKeepBlanksAndDropTheirQuotes) {
  const char* text = "  'a b' rest";
  char token[16];
  const char* after = ReadQuotedToken(text, token, sizeof token);
  EXPECT_STREQ("a b", token);
  EXPECT_STREQ(" rest", after);
  after = ReadQuotedToken("\"\"x", token, sizeof token);
  EXPECT_STREQ("", token);
  EXPECT_STREQ("x", after);
  after = ReadQuotedToken("\"open", token, sizeof token);  // never closed: up to the end
  EXPECT_STREQ("open", token);
  EXPECT_EQ('\0', *after);
  WideChar wide[16];
  const WideChar* wideAfter = ReadQuotedTokenW(u" \"é f\"g", wide, 16);
  EXPECT_EQ(std::u16string(u"é f"), wide);
  EXPECT_EQ(u'g', *wideAfter);
}

TEST(TokenScanning, IdentifiersTakeDigitsOnlyAfterTheFirst) {
  char out[8];
  const char* after = ReadIdentifier("9abc", out, sizeof out);
  EXPECT_STREQ("", out);
  EXPECT_STREQ("9abc", after);
  after = ReadIdentifier(" _a9 x", out, sizeof out);
  EXPECT_STREQ("_a9", out);
  EXPECT_STREQ(" x", after);
}

TEST(TokenScanning, DelimitedGroupsNest) {
  struct Case {
    const char* text;
    const char* copied;
    const char* rest;
  };
  const Case cases[] = {
      {"f(a(b)c)d", "a(b)c", "d"},
      {"x)y(z)", "", "y(z)"},
      {"(unclosed", "unclosed", ""},
      {"none", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[16];
    EXPECT_STREQ(c.rest, CopyParenthesizedText(c.text, out, sizeof out));
    EXPECT_STREQ(c.copied, out);
  }
  char tiny[3];  // a full buffer still leaves the cursor after the group
  EXPECT_STREQ("!", CopyDelimitedText("<abcdef>!", tiny, sizeof tiny, '<', '>'));
  EXPECT_STREQ("ab", tiny);
  WideChar wide[8];
  EXPECT_EQ(std::u16string(u"z"), CopyParenthesizedTextW(u"(é)z", wide, 8));
  EXPECT_EQ(std::u16string(u"é"), wide);
}

TEST(TokenScanning, CutTokenChainsWithoutRunningPastTheEnd) {
  char text[] = " one  two";
  char* cursor = CutToken(text, 64);
  EXPECT_STREQ("one", text + 1);
  EXPECT_STREQ(" two", cursor);
  char* second = cursor;
  while (*second == ' ') ++second;
  cursor = CutToken(cursor, 64);
  EXPECT_STREQ("two", second);
  EXPECT_EQ(text + std::strlen(" one  two"), cursor);  // on the text's NUL, not past it
  EXPECT_EQ(cursor, CutToken(cursor, 64));
}

TEST(TokenScanning, NumberTokensReadWhatTheyCanAndLeaveTheRest) {
  struct Case {
    const char* text;
    double expected;  // 99 marks "left unchanged"
    const char* rest;
  };
  const Case cases[] = {
      {"12.5 x", 12.5, " x"},  {"-3", -3, ""},          {"+4.25", 4.25, ""},   {"1e3", 1000, ""},
      {"-2.5E-2", -0.025, ""}, {"1,000", 1, ""},        {"12kg", 12, ""},      {"abc", 99, ""},
      {"  .5", 0.5, ""},       {"+-1", 99, ""},         {"", 99, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 99;
    EXPECT_STREQ(c.rest, ReadDoubleToken(c.text, &value));
    EXPECT_DOUBLE_EQ(c.expected, value);
  }
  double value = 99;
  ReadDoubleTokenW(u"7.5é", &value);
  EXPECT_DOUBLE_EQ(7.5, value);
}

TEST(TokenScanning, PrefixAndSuffixMatches) {
  const char* after = nullptr;
  EXPECT_TRUE(MatchPrefix("abc", "", &after));
  EXPECT_STREQ("abc", after);
  EXPECT_FALSE(MatchPrefix("ab", "abc", &after));
  EXPECT_STREQ("ab", after);
  EXPECT_STREQ("c", SkipPrefix("abc", "ab"));
  EXPECT_EQ(nullptr, SkipPrefixW(u"abc", u"b"));

  EXPECT_EQ(nullptr, MatchSuffix("abc", "", true));
  EXPECT_EQ(nullptr, MatchSuffix(nullptr, "c", true));
  EXPECT_EQ(nullptr, MatchSuffix("c", "abc", true));
  EXPECT_STREQ(".GIF", MatchSuffix("a.GIF", ".gif", false));
  EXPECT_EQ(nullptr, MatchSuffix("a.GIF", ".gif", true));
  WideChar name[] = u"Logo.PNG";
  EXPECT_EQ(name + 4, TruncateAtSuffix(name, u".png", false));
  EXPECT_EQ(std::u16string(u"Logo"), name);
  EXPECT_EQ(nullptr, TruncateAtSuffix(name, u".png", false));
}

TEST(TokenScanning, CaseInsensitiveComparison) {
  EXPECT_EQ(0, CompareTextNoCase("Index.HTM", "index.htm"));
  EXPECT_LT(CompareTextNoCase("abc", "abd"), 0);
  EXPECT_GT(CompareTextNoCase("abc", "ab"), 0);
  EXPECT_EQ(0, CompareTextNoCaseW(u"ABC", u"abc"));
  // Only low bytes are compared: U+0100 and U+0200 both end the comparison as NULs.
  EXPECT_EQ(0, CompareTextNoCaseW(u"a\u0100x", u"a\u0200y"));
}

TEST(NumberText, TrimsTrailingZerosOnlyAfterAPoint) {
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {{u"12.500", u"12.5"}, {u"3.000", u"3"}, {u"100", u"100"},
                        {u"10", u"10"},       {u"10.", u"10"},  {u"", u""}};
  for (const Case& c : cases) {
    std::u16string text = c.in;
    TrimTrailingZeros(text.data());
    EXPECT_EQ(c.out, std::u16string(text.c_str()));
  }
  char blanks[] = "ab \t\r\n";
  TrimTrailingBlanks(blanks);
  EXPECT_STREQ("ab", blanks);
}

TEST(NumberText, FixedPointValuesAsDecimals) {
  struct Case {
    int32_t fixed;
    const char* text;
  };
  const Case cases[] = {
      {0x18000, "1.5"},      {0x10000, "1"},          {-0x8000, "-0.5"},     {0, "0"},
      {0x7FFFFFFF, "32768"}, {INT32_MIN, "-32768"},   {0x4000, "0.25"},      {0x1199A, "1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[kFixedDecimalTextSize];
    char* end = FixedToDecimalText(out, c.fixed);
    EXPECT_STREQ(c.text, out);
    EXPECT_EQ(out + std::strlen(c.text), end);
  }
}

}  // namespace
