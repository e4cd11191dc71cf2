#include "base/StringOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "platform/ScriptManager.h"

namespace {

P<CKpString> S(const char16_t* text) { return MakeString(text); }

std::string Narrow(const CKpString* string) {
  if (!string) return "(null)";
  std::string out;
  for (WideChar unit : string->View())
    out += unit < 128 ? std::string(1, static_cast<char>(unit)) : "<" + std::to_string(unit) + ">";
  return out;
}

TEST(StringCutting, SubstringClipsCountAndRefusesNegatives) {
  P<CKpString> text = S(u"abcde");
  EXPECT_EQ(S(u"cde"), text->Substring(2, 100));
  EXPECT_EQ(S(u"bc"), text->Substring(1, 2));
  EXPECT_EQ(GetEmptyString(), text->Substring(5, 1));
  EXPECT_EQ(GetEmptyString(), text->Substring(9, 0));
  EXPECT_EQ(text, text->Substring(0, 5));
  EXPECT_THROW(text->Substring(-1, 2), EBadParam);
  EXPECT_THROW(text->Substring(0, -2), EBadParam);
}

TEST(StringCutting, PrefixSuffixAppendConcat) {
  P<CKpString> name = S(u"a.b.c");
  EXPECT_EQ(S(u"a"), name->Prefix(u'.'));
  EXPECT_EQ(S(u"a."), name->Prefix(u'.', true));
  EXPECT_EQ(name, name->Prefix(u'/'));
  EXPECT_EQ(GetEmptyString(), GetEmptyString()->Prefix(u'.'));
  EXPECT_EQ(S(u".c"), name->Suffix(u'.'));
  EXPECT_EQ(name, name->Suffix(u'/'));

  EXPECT_EQ(S(u"a.b.cxy"), name->Append(u"xyz", 2));
  EXPECT_EQ(name, name->Append(u"xyz", 0));
  EXPECT_EQ(name, name->Append(u"xyz", -3));
  EXPECT_EQ(S(u"a.b.ca.b.c"), name->Concat(name));
  EXPECT_EQ(name, name->Concat(nullptr));
  EXPECT_EQ(name, name->Concat(GetEmptyString()));
}

TEST(StringCutting, SpliceCutsBothEndsAtTheLength) {
  P<CKpString> text = S(u"abcdef");
  struct Case {
    int32_t start, count;
    const char16_t* expected;
  } cases[] = {
      {1, 2, u"aXYdef"}, {0, 0, u"XYabcdef"}, {4, 100, u"abcdXY"}, {10, 3, u"abcdefXY"},
      {-3, 4, u"XYbcdef"}, {2, -1, u"abXYcdef"}, {0x7FFFFFF0, 0x7FFFFFF0, u"abcdefXY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(c.expected), text->Splice(c.start, c.count, S(u"XY"))) << c.start << "," << c.count;
  EXPECT_EQ(S(u"af"), text->Splice(1, 4, nullptr));
}

TEST(StringCutting, JoinWithReturn) {
  P<CKpString> a = S(u"a");
  P<CKpString> b = S(u"b");
  EXPECT_EQ(S(u"a\rb"), JoinWithReturn(a, b));
  EXPECT_EQ(b, JoinWithReturn(GetEmptyString(), b));
  EXPECT_EQ(b, JoinWithReturn(nullptr, b));
  EXPECT_EQ(a, JoinWithReturn(a, nullptr));
  EXPECT_EQ(nullptr, JoinWithReturn(nullptr, GetEmptyString()));
}

TEST(StringCutting, AppendFormatCutsItsNarrowOutput) {
  EXPECT_EQ(S(u"n=12 x"), AppendFormat(S(u"n="), "%d %s", 12, "x"));
  EXPECT_EQ(S(u"7"), AppendFormat(nullptr, "%d", 7));
  std::string longText(2000, 'q');
  P<CKpString> result = AppendFormat(S(u"<"), "%s", longText.c_str());
  EXPECT_EQ(1 + 1022, result->GetLength());
}

TEST(StringCutting, TruncateMiddleKeepsHeadEllipsisAndTail) {
  P<CKpString> text = S(u"0123456789");
  TruncateMiddle(text, 5);
  EXPECT_EQ(S(u"01\u20266789"), text);  // 2 units, the ellipsis, 4 units
  P<CKpString> shortText = S(u"abc");
  P<CKpString> before = shortText;
  TruncateMiddle(shortText, 3);
  EXPECT_EQ(before, shortText);
  P<CKpString> empty = GetEmptyString();
  TruncateMiddle(empty, -4);
  EXPECT_EQ(GetEmptyString(), empty);
  P<CKpString> none;
  TruncateMiddle(none, 1);
  EXPECT_EQ(nullptr, none);
}

TEST(StringSearching, IndexOfAndLastIndexOfClipTheirStart) {
  P<CKpString> text = S(u"abcabc");
  struct Case {
    int32_t start, first, last;
  } cases[] = {
      {0, 1, -1}, {2, 4, 1}, {4, 4, 4}, {5, -1, 4}, {6, -1, 4}, {-1, 1, 4}, {7, 1, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.first, text->IndexOf(u'b', c.start)) << "start " << c.start;
    EXPECT_EQ(c.last, text->LastIndexOf(u'b', c.start)) << "start " << c.start;
  }
  EXPECT_EQ(-1, GetEmptyString()->IndexOf(u'b', 0));
  EXPECT_EQ(-1, GetEmptyString()->LastIndexOf(u'b', 0));
  EXPECT_EQ(-1, text->IndexOf(u'z', 0));
}

TEST(StringSearching, IndexOfStringIsCaseSensitive) {
  P<CKpString> text = S(u"Hello World");
  EXPECT_EQ(6, text->IndexOfString(S(u"World")));
  EXPECT_EQ(-1, text->IndexOfString(S(u"world")));
  EXPECT_EQ(-1, text->IndexOfString(S(u"Hello World!")));
  EXPECT_EQ(0, text->IndexOfString(GetEmptyString()));
  EXPECT_EQ(-1, text->IndexOfString(nullptr));
  EXPECT_TRUE(text->Contains(S(u"lo W")));
  EXPECT_FALSE(text->Contains(S(u"LO")));
}

TEST(StringSearching, StartsWithUnderTheFlag) {
  EXPECT_TRUE(StartsWith(S(u"Picture.png"), S(u"Pic"), true));
  EXPECT_FALSE(StartsWith(S(u"Picture.png"), S(u"pic"), true));
  EXPECT_TRUE(StartsWith(S(u"Picture.png"), S(u"pIC"), false));
  EXPECT_TRUE(StartsWith(S(u"\u00C9t\u00E9"), S(u"\u00E9T"), false));  // Latin case table
  EXPECT_FALSE(StartsWith(S(u"ab"), S(u"abc"), false));
  EXPECT_TRUE(StartsWith(S(u"ab"), nullptr, true));
}

TEST(StringSearching, MatchTextSuffixForFileExtensions) {
  const char16_t* name = u"Photo.JPG";
  EXPECT_EQ(name + 5, MatchTextSuffix(name, u".jpg", false));
  EXPECT_EQ(nullptr, MatchTextSuffix(name, u".jpg", true));
  EXPECT_EQ(name + 5, MatchTextSuffix(name, u".JPG", true));
  EXPECT_EQ(nullptr, MatchTextSuffix(name, u".png", false));
  EXPECT_EQ(nullptr, MatchTextSuffix(name, u"", false));
  EXPECT_EQ(nullptr, MatchTextSuffix(u"G", u".jpg", false));
  EXPECT_EQ(nullptr, MatchTextSuffix(nullptr, u".jpg", false));
  // Low bytes through the system script: Mac Roman 0x83 (E acute) lowers to 0x8E.
  SetSystemFontScript(smRoman);
  EXPECT_NE(nullptr, MatchTextSuffix(u"x.\u0083", u".\u008E", false));
  SetSystemFontScript(-1);
}

TEST(StringReplacing, ReplaceParamFillsTheFirstMatchingCaret) {
  P<CKpString> file = S(u"FILE");
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"Open ^1 now", u"Open FILE now"},
      {u"^0 and ^1 and ^1", u"^0 and FILE and ^1"},
      {u"^^1", u"^^1"},  // the second caret is skipped with the first
      {u"x^", u"x^"},
      {u"none", u"none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(c.expected), S(c.text)->ReplaceParam(u'1', file)) << Narrow(S(c.text));
}

TEST(StringReplacing, ReplaceAllRestartsAndAlwaysEnds) {
  struct Case {
    const char16_t* text;
    const char16_t* find;
    const char16_t* with;
    const char16_t* expected;
  } cases[] = {
      {u"a-b-c", u"-", u"+", u"a+b+c"},
      {u"aaa", u"aa", u"b", u"ba"},
      // The replacement forms the find text again with what precedes it: replaced again.
      {u"aab", u"ab", u"b", u"b"},
      {u"xyxyz", u"xyz", u"z", u"z"},
      {u"abc", u"b", u"", u"ac"},
      {u"abc", u"q", u"r", u"abc"},
      // A replacement containing the find text: the search goes on after it.
      {u"aab", u"ab", u"xab", u"axab"},
      {u"a.b", u".", u"..", u"a..b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(c.expected), S(c.text)->ReplaceAll(S(c.find), S(c.with))) << Narrow(S(c.text));
  P<CKpString> text = S(u"abc");
  EXPECT_EQ(text, text->ReplaceAll(GetEmptyString(), S(u"x")));  // empty find: nothing
  EXPECT_EQ(text, text->ReplaceAll(nullptr, S(u"x")));
  EXPECT_EQ(S(u"ac"), text->ReplaceAll(S(u"b"), nullptr));
}

// The operation as defined: search the whole current result again after every replacement.
// Only for inputs where that ends: the replacement must not contain the find text.
std::u16string RestartedReplaceAll(std::u16string text, const std::u16string& find,
                                   const std::u16string& with) {
  for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find))
    text.replace(at, find.size(), with);
  return text;
}

TEST(StringReplacing, ReplaceAllGivesTheRestartedSearchsResultForEveryShortInput) {
  // Every text of up to six units over "ab", and every find and replacement of up to two and
  // three units, that the restarted search finishes with a result of moderate length.
  std::vector<std::u16string> words{u""};
  for (size_t i = 0; i < words.size() && words[i].size() < 6; ++i)
    for (char16_t unit : {u'a', u'b'}) words.push_back(words[i] + unit);
  int compared = 0;
  for (const std::u16string& find : words) {
    if (find.empty() || find.size() > 2) continue;
    for (const std::u16string& with : words) {
      if (with.size() > 3 || with.find(find) != std::u16string::npos) continue;
      // Rules that grow the text may grow it exponentially: only shorter texts for them.
      const size_t maxText = with.size() > find.size() ? 4 : 6;
      for (const std::u16string& text : words) {
        if (text.size() > maxText) continue;
        const std::u16string expected = RestartedReplaceAll(text, find, with);
        P<CKpString> result = MakeStringFromStdString(text)->ReplaceAll(
            MakeStringFromStdString(find), MakeStringFromStdString(with));
        ASSERT_EQ(expected, std::u16string(result->View()))
            << Narrow(S(text.c_str())) << " " << Narrow(S(find.c_str())) << " -> "
            << Narrow(S(with.c_str()));
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// Texts past the short buffer, with replacements that share no unit with the find text and
// ones that do, compared with the restarted search.
TEST(StringReplacing, ReplaceAllPastTheShortBufferGivesTheRestartedSearchsResult) {
  struct Case {
    std::u16string text, find, with;
  };
  std::u16string abab, aab;
  for (int i = 0; i < 300; ++i) abab += u"ab";
  for (int i = 0; i < 200; ++i) aab += u"aab";
  const Case cases[] = {{abab, u"a", u"cc"}, {abab, u"ab", u"xyz"},
                        {abab, u"ba", u"b"},  {aab, u"ab", u"c"},
                        {aab, u"aab", u"a"},  {abab, u"ab", u"\u00E9\u00E9\u00E9"}};
  for (const Case& c : cases) {
    P<CKpString> result = MakeStringFromStdString(c.text)->ReplaceAll(
        MakeStringFromStdString(c.find), MakeStringFromStdString(c.with));
    EXPECT_EQ(RestartedReplaceAll(c.text, c.find, c.with), std::u16string(result->View()))
        << Narrow(S(c.find.c_str())) << " -> " << Narrow(S(c.with.c_str()));
  }
}

TEST(StringReplacing, ReplaceAllOnALongTextTakesOnePass) {
  // Half a million replacements that change the length: searching and moving the whole text
  // for each would take minutes.
  std::u16string text;
  for (int i = 0; i < 500000; ++i) text += u"a&";
  P<CKpString> escaped = MakeStringFromStdString(text)->ReplaceAll(S(u"&"), S(u"&amp;"));
  ASSERT_EQ(500000 * 6, escaped->GetLength());
  EXPECT_EQ(S(u"a&amp;a&amp;"), escaped->Substring(0, 12));
  P<CKpString> shrunk = escaped->ReplaceAll(S(u"&amp;"), S(u"-"));
  ASSERT_EQ(500000 * 2, shrunk->GetLength());
  EXPECT_EQ(S(u"a-a-"), shrunk->Substring(0, 4));
}

TEST(StringReplacing, ExpandCharSkipsWhatIsAlreadyExpanded) {
  P<CKpString> xyz = S(u"xyz");
  EXPECT_EQ(S(u"axyzb"), S(u"axb")->ExpandChar(u'x', xyz));
  EXPECT_EQ(S(u"axyzb"), S(u"axyzb")->ExpandChar(u'x', xyz));
  EXPECT_EQ(S(u"axYZb"), S(u"axYZb")->ExpandChar(u'x', xyz));
  EXPECT_EQ(S(u"a&amp;b&amp;"), S(u"a&b&amp;")->ExpandChar(u'&', S(u"&amp;")));
  EXPECT_EQ(S(u"axxb"), S(u"axxb")->ExpandChar(u'x', GetEmptyString()));
}

TEST(StringReplacing, CharacterEdits) {
  EXPECT_EQ(S(u"a_b_c"), S(u"a b c")->ReplaceChar(u' ', u'_'));
  EXPECT_EQ(S(u"abc"), S(u"a b c ")->RemoveChar(u' '));
  EXPECT_EQ(S(u"12.50"), S(u"$12.50 USD")->KeepNumberChars());
  EXPECT_EQ(GetEmptyString(), S(u"none")->KeepNumberChars());
}

TEST(StringCase, MappingTitleAndTrim) {
  struct Case {
    P<CKpString> (CKpString::*operation)() const;
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {&CKpString::ToLowerCase, u"AbC \u00C9\u0178", u"abc \u00E9\u00FF"},
      {&CKpString::ToUpperCase, u"aBc \u00E9", u"ABC \u00C9"},
      {&CKpString::ToTitleCase, u"hELLO wORLD", u"Hello World"},
      {&CKpString::ToInverseTitleCase, u"Hello World", u"hELLO wORLD"},
      {&CKpString::TrimSpaces, u"  a b \t ", u"a b \t"},
      {&CKpString::TrimSpaces, u"\ta ", u"\ta"},
      {&CKpString::TrimSpaces, u"    ", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(c.expected), (S(c.text).get()->*c.operation)()) << Narrow(S(c.text));
  P<CKpString> empty = GetEmptyString();
  EXPECT_EQ(empty, empty->ToTitleCase());
  P<CKpString> clean = S(u"clean");
  EXPECT_EQ(clean, clean->TrimSpaces());
}

TEST(StringEscapes, UrlEscape) {
  EXPECT_EQ(S(u"a%20b%E9%25%3F\u0101/"), UrlEscape(S(u"a b\u00E9%?\u0101/")));
  EXPECT_EQ(S(u"%0D"), UrlEscapeChar(u'\r'));
  EXPECT_EQ(S(u"z"), UrlEscapeChar(u'z'));
  EXPECT_TRUE(NeedsUrlEscape(u' '));
  EXPECT_TRUE(NeedsUrlEscape(0xFF));
  EXPECT_FALSE(NeedsUrlEscape(0x100));
  EXPECT_FALSE(NeedsUrlEscape(u'~'));
}

TEST(StringEscapes, UrlDecodeNeverReadsPastTheEnd) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"%41", u"A"},
      {u"a%2Fb%2fc", u"a/b/c"},
      {u"<%41", u"<%41"},   // template bracket "<%"
      {u"%>", u"%>"},       // template bracket "%>"
      {u"<% x %>", u"<% x %>"},
      {u"100%", u"100%"},   // a final "%" has nothing after it
      {u"x%4", u"x%4"},     // one digit only
      {u"%zz%41", u"%zzA"},
      {u"%%41", u"%A"},
      {u"a%00b", u"a%00b"},  // a 0 unit would end the text: kept escaped
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.expected), UrlDecode(S(c.text))) << Narrow(S(c.text));
  EXPECT_EQ(nullptr, UrlDecode(nullptr));
  // The final "%" sits right before the terminator; nothing after the text is read.
  P<CKpString> cut = MakeStringFromChars(u"ab%4142", 3);
  EXPECT_EQ(S(u"ab%"), UrlDecode(cut));
}

TEST(StringEscapes, FileNames) {
  const char16_t* refused = u"\\/*:?\"<>|";
  for (const char16_t* unit = refused; *unit; ++unit) {
    EXPECT_FALSE(IsValidFileNameChar(*unit, true)) << int(*unit);
    EXPECT_EQ(*unit != u':', IsValidFileNameChar(*unit, false)) << int(*unit);
  }
  EXPECT_TRUE(IsValidFileNameChar(u'.', true));
  EXPECT_TRUE(GetEmptyString()->IsValidFileName());
  EXPECT_TRUE(S(u"my file.png")->IsValidFileName());
  EXPECT_FALSE(S(u"a/b")->IsValidFileName());

  P<CKpString> out;
  EXPECT_TRUE(SanitizeFileName(S(u"a:b/c*d"), out, true));
  EXPECT_EQ(S(u"abcd"), out);
  EXPECT_TRUE(SanitizeFileName(S(u"a:b/c*d"), out, false));
  EXPECT_EQ(S(u"ab/c*d"), out);
  EXPECT_FALSE(SanitizeFileName(S(u"fine"), out, true));
  EXPECT_EQ(S(u"fine"), out);
  EXPECT_FALSE(SanitizeFileName(nullptr, out, true));
  EXPECT_EQ(GetEmptyString(), out);
  // Long names are not cut.
  std::u16string longName(300, u'n');
  longName[150] = u'?';
  EXPECT_TRUE(SanitizeFileName(MakeStringFromStdString(longName), out, true));
  EXPECT_EQ(299, out->GetLength());
}

}  // namespace

namespace {

// ExpandChar as defined: walk the text, inserting the replacement in place of each unit unless
// the text there already begins with it (ignoring case; the texts here are ASCII), and step over
// what stands there.
char16_t AsciiLower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

std::u16string InPlaceExpand(std::u16string text, char16_t unit, const std::u16string& with) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] != unit) {
      ++i;
      continue;
    }
    const std::u16string here = text.substr(i, with.size());
    bool same = here.size() == with.size();
    for (size_t k = 0; same && k < here.size(); ++k)
      same = AsciiLower(here[k]) == AsciiLower(with[k]);
    if (!same) text.replace(i, 1, with);
    i += std::max<size_t>(with.size(), 1);
  }
  return text;
}

}  // namespace

// Longer texts and find texts than the exhaustive test reaches, where occurrences are found by
// searching ahead; and "\n" expansion against its in-place definition.
TEST(StringReplacing, RandomLongerInputsMatchTheDefinitions) {
  std::mt19937 random(21);
  auto word = [&](size_t maxLength, std::u16string_view alphabet) {
    std::u16string w(1 + random() % maxLength, u'a');
    for (char16_t& c : w) c = alphabet[random() % alphabet.size()];
    return w;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::u16string text = word(60, u"ab");
    const std::u16string find = word(4, u"ab");
    std::u16string with = i % 5 == 0 ? std::u16string() : word(3, u"ab");
    if (with.find(find) != std::u16string::npos) continue;
    if (with.size() > find.size()) continue;  // growing rules may not end for long texts
    P<CKpString> result = MakeStringFromStdString(text)->ReplaceAll(
        MakeStringFromStdString(find), MakeStringFromStdString(with));
    ASSERT_EQ(RestartedReplaceAll(text, find, with), std::u16string(result->View()))
        << Narrow(S(text.c_str())) << " " << Narrow(S(find.c_str())) << " -> "
        << Narrow(S(with.c_str()));
  }
  for (int i = 0; i < 3000; ++i) {
    const std::u16string text = word(40, u"\n\raA");
    const std::u16string with = i % 7 == 0 ? std::u16string() : word(3, u"\n\raA");
    P<CKpString> result =
        MakeStringFromStdString(text)->ExpandChar(u'\n', MakeStringFromStdString(with).get());
    ASSERT_EQ(InPlaceExpand(text, u'\n', with), std::u16string(result->View()))
        << Narrow(S(text.c_str())) << " -> " << Narrow(S(with.c_str()));
  }
}

// The system's Latin case table: the first pair naming a unit decides, a few units map oddly on
// purpose, and nothing outside the table changes.
TEST(StringCase, LatinTableMappingsBeyondAscii) {
  struct Case {
    char16_t unit;
    char16_t lower;
    char16_t upper;
  } cases[] = {
      {u'\u00C9', u'\u00E9', u'\u00C9'}, {u'\u00E9', u'\u00E9', u'\u00C9'},
      {u'\u00D7', u'\u00D7', u'\u00D7'},  // the multiplication sign between the letters
      {u'\u0178', u'\u00FF', u'\u0178'}, {u'\u00FF', u'\u00FF', u'\u0178'},
      {u'\u0130', u'\u0131', u'\u0130'}, {u'\u0131', u'\u0131', u'\u0130'},
      {u'\u01C5', u'\u01C6', u'\u01C5'}, {u'\u01C6', u'\u01C6', u'\u01C4'},
      {u'\u01FF', u'\u01FF', u'\u01FE'}, {u'\u0200', u'\u0200', u'\u0200'},
      {u'\u0391', u'\u0391', u'\u0391'}, {u'\u03B1', u'\u03B1', u'\u03B1'},
  };
  for (const Case& c : cases) {
    const char16_t text[] = {u'x', c.unit, 0};
    const char16_t lower[] = {u'x', c.lower, 0};
    const char16_t upper[] = {u'X', c.upper, 0};
    EXPECT_EQ(WideStringView(lower), S(text)->ToLowerCase()->View()) << int(c.unit);
    EXPECT_EQ(WideStringView(upper), S(text)->ToUpperCase()->View()) << int(c.unit);
  }
}

TEST(StringEscapes, BytesThatAreNotUtf8AreShownNotDropped) {
  struct Case {
    std::string bytes;
    std::u16string shown;
  } cases[] = {
      {"/home/na\xC3\xAF" "ve", u"/home/na\u00EFve"},
      {"/tmp/pr\xFF" "efs", u"/tmp/pr\\xFFefs"},
      {"\xC0\xAF", u"\\xC0\\xAF"},                       // an overlong slash
      {"\xED\xA0\x80", u"\\xED\\xA0\\x80"},             // a surrogate
      {"end\xE2\x82", u"end\\xE2\\x82"},               // cut short
      {std::string("a\0b", 3), u"a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeStringFromBytesShowingInvalid(c.bytes)->ToStdString(), c.shown);
}
