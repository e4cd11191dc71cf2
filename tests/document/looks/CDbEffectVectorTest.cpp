// The effect list: enabled effects in order, the copy it never fails to make, equality by items,
// and that the caller's source image is never handed back or changed.

#include "document/looks/CDbEffectVector.h"

#include <gtest/gtest.h>

#include "document/database/CDbDatabase.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

TEST(EffectVector, AppliesEnabledEffectsInOrder) {
  P<CountingEffect> first = CountingEffect::Make();
  P<CountingEffect> off = CountingEffect::Make(false);
  P<CountingEffect> last = CountingEffect::Make();
  last->probe = {1, 1};
  P<CDbEffectVector> list = EffectListOf(first.get());
  list->Append(off.get());
  list->Append(last.get());
  EXPECT_TRUE(list->HasEnabledEffect());

  P<CDbImage> source = NewImageBuffer({0, 0, 2, 2}, kOpaqueRed);
  P<CDbImage> result = list->ApplyEffects(nullptr, *source, nullptr);
  EXPECT_EQ(first->runs, 1);
  EXPECT_EQ(off->runs, 0);
  EXPECT_EQ(last->runs, 1);
  EXPECT_EQ(result->GetPixel(0, 0), kOpaqueBlue);  // the first effect's mark survives
  EXPECT_EQ(result->GetPixel(1, 1), kOpaqueBlue);
  EXPECT_EQ(source->GetPixel(0, 0), kOpaqueRed);

  IntRect grown;
  list->GetEffectBounds(nullptr, {0, 0, 2, 2}, grown);
  EXPECT_EQ(grown, (IntRect{-4, -4, 6, 6}));  // two enabled effects, 2 each
}

TEST(EffectVector, AnEmptyListGivesATrimmedCopyAndLeavesTheSource) {
  P<CDbEffectVector> list = EffectListOf(nullptr);
  EXPECT_FALSE(list->HasEnabledEffect());
  P<CDbImage> source = NewImageBuffer({0, 0, 4, 4}, NoPixelValue);
  source->SetPixel(1, 1, kOpaqueRed);
  P<CDbImage> result = list->ApplyEffects(nullptr, *source, nullptr);
  EXPECT_NE(result, source);
  EXPECT_EQ(result->GetPixelBounds(), (IntRect{1, 1, 2, 2}));
  EXPECT_EQ(source->GetPixelBounds(), (IntRect{0, 0, 4, 4}));
  IntRect same;
  list->GetEffectBounds(nullptr, {1, 2, 3, 4}, same);
  EXPECT_EQ(same, (IntRect{1, 2, 3, 4}));
}

TEST(EffectVector, CopiesAndEquality) {
  P<CountingEffect> effect = CountingEffect::Make();
  P<CDbEffectVector> list = EffectListOf(effect.get());
  P<IDbLook> copy = list->Copy(nullptr, 0);
  EXPECT_NE(copy.get(), static_cast<IDbLook*>(list.get()));
  EXPECT_TRUE(copy->IsEqual(list.get()));
  EXPECT_FALSE(list->IsEqual(EffectListOf(CountingEffect::Make().get()).get()));
  EXPECT_FALSE(list->IsEqual(nullptr));
  EXPECT_FALSE(list->IsEqual(effect.get()));

  // Items that are no effects are refused.
  P<CDbEffectVector> broken = EffectListOf(nullptr);
  broken->Append(TestLeaf::Make({0, 0, 1, 1}).get());
  EXPECT_THROW(broken->HasEnabledEffect(), EInternalError);
}

TEST(EffectVector, KindNames) {
  P<CDbEffectVector> multiple =
      CDbEffectVector::Create(InternString(u"ec_Multiple").get(), nullptr, nullptr, 0);
  EXPECT_EQ(multiple->GetKindName(), MakeStringFromCString("Multiple Effects"));
  EXPECT_EQ(EffectListOf(nullptr)->GetKindName(), MakeStringFromCString("Error"));
}

}  // namespace
