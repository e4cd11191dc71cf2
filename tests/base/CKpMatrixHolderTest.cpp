#include "base/CKpMatrixHolder.h"

#include <gtest/gtest.h>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "base/xml/CXMLData.h"

namespace {

TEST(CKpMatrixHolder, KeepsACopyOfTheMatrixWithItsFlag) {
  CKpMatrix m;
  m.SetToTranslation(3, 4);
  m.quadFlag = 1;
  P<CKpMatrixHolder> holder = CKpMatrixHolder::Create(m);
  ASSERT_TRUE(holder);
  EXPECT_EQ(CKpObject::CountOf(holder.get()), 1);
  m.SetToScale(2, 2);  // the holder's copy does not follow
  EXPECT_TRUE(holder->GetMatrix().Equals([] {
    CKpMatrix t;
    t.SetToTranslation(3, 4);
    return t;
  }()));
  EXPECT_EQ(holder->GetMatrix().quadFlag, 1);
}

TEST(CKpMatrixHolder, DynamicCastFromTheRoot) {
  P<CKpObject> object = CKpMatrixHolder::Create(CKpMatrix());
  P<CKpMatrixHolder> back = DynamicPointerCast<CKpMatrixHolder, CKpObject>(object);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.get(), object.get());
  EXPECT_EQ(CKpObject::CountOf(object.get()), 2);

  P<CKpObject> other = MakeObject<CKpObject>();
  EXPECT_FALSE((DynamicPointerCast<CKpMatrixHolder, CKpObject>(other)));
}

CKpMatrix Sample() {
  CKpMatrix m;
  m.m00 = 1.5;  m.m01 = -2;   m.m02 = 0;
  m.m10 = 0.25; m.m11 = 3;    m.m12 = 0;
  m.m20 = 10;   m.m21 = -0.1; m.m22 = 1;
  m.quadFlag = 1;
  return m;
}

WideString Text(const P<CKpObject>& object) { return ToString(object.get())->ToStdString(); }

TEST(CKpMatrixHolder, DictionaryFormIsTheNineElementsInRowOrderWithoutTheFlag) {
  P<CKpDict> dict = CKpMatrixHolder::Create(Sample())->ToDict();
  P<IVector> elements = DynamicPointerCast<IVector, CKpObject>(dict->GetValue(u"matrix"));
  ASSERT_TRUE(elements);
  ASSERT_EQ(elements->Count(), 9);
  const char16_t* expected[] = {u"1.5", u"-2", u"0", u"0.25", u"3", u"0", u"10", u"-0.100000000000000006", u"1"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Text(elements->At(i)), expected[i]) << i;
  EXPECT_EQ(dict->Count(), 1);
}

TEST(CKpMatrixHolder, ScriptAndRemoteFormsComeFromTheDictionary) {
  P<CKpMatrixHolder> holder = CKpMatrixHolder::Create(Sample());
  WideString source = holder->ToString()->ToStdString();
  EXPECT_NE(source.find(u"matrix"), WideString::npos);
  EXPECT_NE(source.find(u"0.25"), WideString::npos);
  P<CKpJsObject> scriptObject;
  CXMLData xml = static_cast<const CKpObject&>(*holder).ToXMLData(scriptObject);
  EXPECT_EQ(xml.GetName(), u"dict");
}

TEST(CKpMatrixHolder, DictionariesConvertBackOnlyWithNineNumbers) {
  P<CKpObject> back = MatrixHolderFromDict(CKpMatrixHolder::Create(Sample())->ToDict().get());
  P<CKpMatrixHolder> holder = DynamicPointerCast<CKpMatrixHolder, CKpObject>(back);
  ASSERT_TRUE(holder);
  CKpMatrix expected = Sample();
  EXPECT_TRUE(holder->GetMatrix().Equals(expected));
  EXPECT_EQ(holder->GetMatrix().quadFlag, 0);  // the flag does not travel

  P<CKpDict> eight = NewDict();
  P<IVector> elements = NewVector();
  for (int i = 0; i < 8; ++i) elements->Append(MakeStringFromDouble(i).get());
  eight->SetValue(u"matrix", elements.get());
  EXPECT_FALSE(MatrixHolderFromDict(eight.get()));
  P<CKpDict> none = NewDict();
  EXPECT_FALSE(MatrixHolderFromDict(none.get()));
  EXPECT_FALSE(MatrixHolderFromDict(nullptr));
}

}  // namespace
