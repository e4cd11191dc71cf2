#include "document/services/CopyNameTexts.h"

#include <gtest/gtest.h>

#include <set>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

WideString CopyName(const WideChar* base, const WideChar* extension, int32_t number, int32_t limit = 255) {
  return MakeCopyName(MakeString(base).get(), MakeString(extension).get(), number, limit)->ToStdString();
}

}  // namespace

TEST(MakeCopyName, NamesDuplicates) {
  const struct {
    const WideChar* base;
    const WideChar* extension;
    int32_t number;
    const WideChar* expected;
  } cases[] = {
      {u"name", u"", 0, u"name copy"},
      {u"name", u"", 2, u"name copy 2"},
      {u"logo", u"png", 0, u"logo copy.png"},
      {u"logo", u"png", 12, u"logo copy 12.png"},
      {u"", u"gif", 1, u" copy 1.gif"},
      {u"caf\u00E9", u"txt", -3, u"caf\u00E9 copy.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CopyName(c.base, c.extension, c.number), WideString(c.expected));
}

TEST(MakeCopyName, LongNamesStayWithinTheLimitAndDistinct) {
  const WideString longBase(300, u'x');
  std::set<WideString> names;
  for (int32_t number = 1; number <= 12; ++number) {
    const WideString name = CopyName(longBase.c_str(), u"png", number);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), u".png");
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 12u) << "the copy numbers survive the cut";
  EXPECT_EQ(CopyName(longBase.c_str(), u"png", 7), WideString(255 - 11, u'x') + u" copy 7.png");
}

TEST(MakeCopyName, ACutNeverSplitsASurrogatePair) {
  // Five emoji are ten units; with a limit of 16 and " copy 2" taking 7, nine units remain,
  // which hold four whole pairs, not four and a half.
  const WideString name = CopyName(u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", u"", 2, 16);
  EXPECT_EQ(name, u"\U0001F600\U0001F600\U0001F600\U0001F600 copy 2");
  // Not even the tail fits: the whole name is cut, still between characters.
  EXPECT_EQ(CopyName(u"a", u"\U0001F600\U0001F600", 0, 8), u"a copy.");
}

TEST(FormatFileSize, KilobytesUpToAThousandAndTwentyFourThenMegabytes) {
  const struct {
    int32_t bytes;
    const WideChar* expected;
  } cases[] = {
      {0, u"0 K"}, {1023, u"0 K"}, {1024, u"1 K"}, {1048576, u"1024 K"}, {1049600, u"1 MB"},
      {5 * 1048576 + 1, u"5 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes)->ToStdString(), WideString(c.expected)) << c.bytes;
}

TEST(FormatImageMemorySize, MegabytesOnlyAboveOne) {
  EXPECT_EQ(FormatImageMemorySize(true, 512, 512)->ToStdString(), u"Memory needed: 1024 K");
  EXPECT_EQ(FormatImageMemorySize(false, 1024, 1024)->ToStdString(), u"Memory: 4.0 MB");
  EXPECT_EQ(FormatImageMemorySize(false, 10, 10)->ToStdString(), u"Memory: 0 K");
}
