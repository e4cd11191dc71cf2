// Look dictionaries: category -> name -> look, and their private copies.

#include "document/looks/CDbLookDict.h"

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "document/looks/CDbFillPathLook.h"

namespace {

P<CDbFillPathLook> Fill(const char16_t* category, const char16_t* name, uint8_t feather = 0) {
  TFillParms parms;
  parms.feather = feather;
  return CDbFillPathLook::Create(InternString(category).get(), InternString(name).get(), nullptr,
                                 parms, 0);
}

TEST(LookDict, AddFindAndRemoveByCategoryAndName) {
  P<CDbLookDict> dict = NewLookDict();
  P<CDbFillPathLook> first = Fill(u"fc_Solid", u"fn_A", 1);
  P<CDbFillPathLook> second = Fill(u"fc_Solid", u"fn_A", 2);
  AddLookToCategoryDict(dict.get(), first.get());
  AddLookToCategoryDict(dict.get(), second.get());
  // The same category and name keep only the second look.
  P<CKpString> category = InternString(u"fc_Solid");
  EXPECT_EQ(FindLookInCategoryDict(dict.get(), category.get(), InternString(u"fn_A").get()).get(),
            static_cast<IDbLook*>(second.get()));
  EXPECT_EQ(GetSubDict(dict.get(), category.get())->Count(), 1);
  EXPECT_TRUE(ContainsEqualLook(dict.get(), Fill(u"fc_Solid", u"fn_A", 2).get()));
  EXPECT_FALSE(ContainsEqualLook(dict.get(), first.get()));
  EXPECT_FALSE(FindLookInCategoryDict(dict.get(), category.get(), InternString(u"fn_B").get()));

  // Removing the last look of a category removes the category.
  EXPECT_FALSE(RemoveLookFromCategoryDict(dict.get(), Fill(u"fc_Solid", u"fn_B").get()));
  EXPECT_TRUE(RemoveLookFromCategoryDict(dict.get(), second.get()));
  EXPECT_FALSE(GetSubDict(dict.get(), category.get()));
  EXPECT_EQ(dict->Count(), 0);
}

TEST(LookDict, CopiesHoldTheirOwnLooksOfEqualContent) {
  P<CDbLookDict> dict = NewLookDict();
  P<CDbFillPathLook> look = Fill(u"fc_Solid", u"fn_A", 3);
  AddLookToCategoryDict(dict.get(), look.get());
  P<CDbLookDict> copy = CopyCategoryLookDict(dict.get());
  P<IDbLook> copied = FindLookInCategoryDict(copy.get(), InternString(u"fc_Solid").get(),
                                             InternString(u"fn_A").get());
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.get(), static_cast<IDbLook*>(look.get()));
  EXPECT_TRUE(copied->IsEqual(look.get()));
  EXPECT_NE(GetSubDict(copy.get(), InternString(u"fc_Solid").get()),
            GetSubDict(dict.get(), InternString(u"fc_Solid").get()));
  EXPECT_FALSE(CopyCategoryLookDict(nullptr));
}

}  // namespace
