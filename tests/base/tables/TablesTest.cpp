#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/tables/LocaleTable.h"
#include "base/tables/VocabularyTables.h"

TEST(LocaleTable, FindsExactKeysOnly) {
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"de", "de-DE"},     {"pt", "pt-BR"},   {"zh-Hans", "zh-CN"}, {"zh-Hant", "zh-TW"},
      {"sr-Latn", "sr-Latn-CS"}, {"af", "af-ZA"}, {"zu", "zu-ZA"},  {"az-Cyrl", "az-Cyrl-AZ"},
      {"DE", ""},          {"de-DE", ""},     {"zh", ""},           {"sr", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindDefaultLocale(c.key), c.expected) << c.key;
}

TEST(VocabularyTables, InternedWordsAreTheSharedObjects) {
  EXPECT_EQ(InternString(u"body").get(), vocab::kBody.get());
  EXPECT_EQ(InternString(u"windows-1252").get(), vocab::kCharsets[vocab::kCharsetCount - 1].get());
  EXPECT_EQ(InternString(u".swf").get(), vocab::kPanelExtension.get());
}

TEST(VocabularyTables, SiteNamesCompareExactly) {
  EXPECT_TRUE(vocab::IsSpecialSiteFolderName(u"_notes"));
  EXPECT_TRUE(vocab::IsSpecialSiteFolderName(u"_baks"));
  EXPECT_FALSE(vocab::IsSpecialSiteFolderName(u"_NOTES"));
  EXPECT_TRUE(vocab::IsLockFileName(u"index.html.LCK"));
  EXPECT_FALSE(vocab::IsLockFileName(u"notes.lck"));
  EXPECT_FALSE(vocab::IsLockFileName(u"LCK"));
}
