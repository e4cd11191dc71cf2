#include "base/CRegexpSearch.h"

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

P<IVector> Groups(std::initializer_list<const char16_t*> texts) {
  P<IVector> groups = NewVector();
  for (const char16_t* text : texts) groups->Append(MakeString(text).get());
  return groups;
}

WideString Expand(const char16_t* replacement, const P<IVector>& groups) {
  return CRegexpSearch::New()->ExpandGroups(MakeString(replacement).get(), groups.get())->ToStdString();
}

}  // namespace

TEST(RegexpGroups, ExpandsReferencesToExistingGroupsOnly) {
  P<IVector> one = Groups({u"X"});
  P<IVector> ten = Groups({u"g1", u"g2", u"g3", u"g4", u"g5", u"g6", u"g7", u"g8", u"g9", u"g10"});
  struct Case {
    const char16_t* replacement;
    const P<IVector>& groups;
    const char16_t* expected;
  } cases[] = {
      {u"a$1b", one, u"aXb"},     {u"$2", one, u"$2"},         {u"$0", one, u"$0"},
      {u"\\$1", one, u"\\$1"},    {u"$", one, u"$"},           {u"$x$1", one, u"$xX"},
      {u"$10", ten, u"g10"},      {u"$10", one, u"$10"},       {u"$1$1", one, u"XX"},
      {u"$99999999999", ten, u"$99999999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.replacement, c.groups), c.expected);
  // Text taken from a group is never expanded again.
  EXPECT_EQ(Expand(u"[$1][$2]", Groups({u"$2", u"two"})), u"[$2][two]");
  // No groups: the replacement itself.
  P<CKpString> text = MakeString(u"$1");
  EXPECT_EQ(CRegexpSearch::New()->ExpandGroups(text.get(), NewVector().get()).get(), text.get());
}

TEST(RegexpSearch, WholeWordPatternAndDefaultEngine) {
  P<CRegexpSearch> search = CRegexpSearch::New();
  search->SetPattern(MakeString(u"cat").get(), MakeString(u"concat, Cat cat").get(), true, false);
  EXPECT_TRUE(search->GetPattern()->Equals(u"\\bcat\\b"));
  EXPECT_FALSE(search->GetMatchCase());
  RegexpMatch match;
  ASSERT_TRUE(search->Search(0, match));
  EXPECT_EQ(match.position, 8);
  ASSERT_TRUE(search->Search(9, match));
  EXPECT_EQ(match.position, 12);

  search->SetPattern(MakeString(u"(\\w+)@(x)?(\\w+)").get(), MakeString(u"mail: joe@site").get(), false, true);
  ASSERT_TRUE(search->Search(0, match));
  EXPECT_EQ(match.position, 6);
  EXPECT_EQ(match.length, 8);
  EXPECT_EQ(search->ExpandGroups(MakeString(u"$3/$1[$2]").get(), match.groups.get())->ToStdString(), u"site/joe[]");

  search->SetPattern(MakeString(u"(unclosed").get(), MakeString(u"x").get(), false, true);
  EXPECT_EQ(CodeOf([&] { search->Search(0, match); }), kEBadParam);
}

TEST(RegexpSearch, WideSpanNotIn) {
  EXPECT_EQ(WideSpanNotIn(u"abc'd", u"'"), 3);
  EXPECT_EQ(WideSpanNotIn(u"abc'd", u""), 5);
  EXPECT_EQ(WideSpanNotIn(u"\u00a5x", u"\r\n\\'\u00a5"), 0);
  EXPECT_EQ(WideSpanNotIn(u"", u"a"), 0);
}

// The default matcher recurses per unit of text; over a long text it used to overflow the stack
// and crash the application instead of finding the match.
TEST(RegexpSearch, LongTextsAreSearchedWithoutOverflowingTheStack) {
  WideString text(100000, u'a');
  text += u"b";
  for (const char16_t* pattern : {u".*b", u"(a|b)*", u"((a|c)|(d|e))*b"}) {
    P<CRegexpSearch> search = CRegexpSearch::New();
    search->SetPattern(MakeString(pattern).get(), MakeStringFromStdString(text).get(), false, true);
    RegexpMatch match;
    ASSERT_TRUE(search->Search(0, match));
    EXPECT_EQ(match.position, 0);
    EXPECT_EQ(match.length, static_cast<int32_t>(text.size()));
  }
}
