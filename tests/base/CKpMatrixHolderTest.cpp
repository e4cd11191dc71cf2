#include "base/CKpMatrixHolder.h"

#include <gtest/gtest.h>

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

}  // namespace
