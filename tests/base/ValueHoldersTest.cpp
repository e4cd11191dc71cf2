#include <gtest/gtest.h>

#include "base/CImageResolutionHolder.h"
#include "base/CKpDict.h"
#include "base/CKpPointHolder.h"
#include "base/CKpRectHolder.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

std::u16string Source(const CKpObject* object) { return object->ToString()->ToStdString(); }

P<CKpDict> DictOf(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries) {
  P<CKpDict> dict = NewDict();
  for (const auto& [key, value] : entries) dict->SetValue(key, MakeString(value).get());
  return dict;
}

TEST(ValueHolders, ShowThemselvesAsObjectLiterals) {
  EXPECT_EQ(u"{x:1.5,y:-2}", Source(NewPointHolder({1.5f, -2.0f}).get()));
  EXPECT_EQ(u"{left:0,top:1,right:10.25,bottom:20}", Source(CKpRectHolder::Create({0, 1, 10.25f, 20}).get()));
  EXPECT_EQ(u"{pixelsPerUnit:72,units:\"inch\"}", Source(NewImageResolutionHolder(72, kResolutionInch).get()));
  P<CImageResolutionHolder> bad = NewImageResolutionHolder(72, 3);
  EXPECT_THROW(bad->ToString(), EBadParam);
}

TEST(ValueHolders, DictionaryFormsReadBack) {
  P<CKpPointHolder> point = NewPointHolder({0.1f, 12345.678f});
  P<CKpPointHolder> back = DynamicPointerCast<CKpPointHolder, CKpObject>(PointHolderFromDict(point->ToDict().get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(point->GetPoint().x, back->GetPoint().x);
  EXPECT_EQ(point->GetPoint().y, back->GetPoint().y);

  P<CKpObject> rect = RectHolderFromDict(DictOf({{u"left", u"1"}, {u"top", u"2"}, {u"right", u"3"},
                                                 {u"bottom", u"4"}, {u"extra", u"x"}}).get());
  ASSERT_TRUE(rect);  // the rectangle makes no count check
  EXPECT_EQ(3.0f, (DynamicPointerCast<CKpRectHolder, CKpObject>(rect))->GetRect().right);

  P<CKpObject> resolution = ImageResolutionHolderFromDict(DictOf({{u"pixelsPerUnit", u"28.35"}, {u"units", u"cm"}}).get());
  ASSERT_TRUE(resolution);
  EXPECT_EQ(kResolutionCm, (DynamicPointerCast<CImageResolutionHolder, CKpObject>(resolution))->GetUnits());
}

TEST(ValueHolders, OtherShapesStayPlainDictionaries) {
  const struct {
    const char* name;
    P<CKpObject> converted;
  } cases[] = {
      {"point with a third entry", PointHolderFromDict(DictOf({{u"x", u"1"}, {u"y", u"2"}, {u"z", u"3"}}).get())},
      {"point with a text coordinate", PointHolderFromDict(DictOf({{u"x", u"1"}, {u"y", u"two"}}).get())},
      {"point with other names", PointHolderFromDict(DictOf({{u"a", u"1"}, {u"b", u"2"}}).get())},
      {"rectangle without bottom", RectHolderFromDict(DictOf({{u"left", u"1"}, {u"top", u"2"}, {u"right", u"3"}}).get())},
      {"unknown units", ImageResolutionHolderFromDict(DictOf({{u"pixelsPerUnit", u"72"}, {u"units", u"mm"}}).get())},
      {"no dictionary", PointHolderFromDict(nullptr)},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.converted) << c.name;
}

}  // namespace
