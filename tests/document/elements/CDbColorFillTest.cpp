// The colour fill effect: its settings as a parameter dictionary, copies, colour replacement,
// tweening between two fills, and the fill of an image that keeps every pixel's alpha.

#include <gtest/gtest.h>

#include "base/CKpDict.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbColorFill.h"
#include "document/images/CDbImage.h"
#include "document/looks/IDbLook.h"

namespace {

constexpr uint32_t kOpaqueRed = 0x0000FFFF;
constexpr uint32_t kOpaqueBlue = 0xFF0000FF;

P<CKpDict> Settings(uint32_t color, int32_t opacity, int32_t blend, bool visible = true) {
  P<CKpDict> dict = NewDict();
  dict->SetBool(u"EffectIsVisible", visible);
  dict->SetColor(u"Color", color);
  dict->SetLong(u"Opacity", opacity);
  dict->SetLong(u"Blendmode", blend);
  return dict;
}

TEST(ColorFill, SettingsResetToDefaultsAndRoundTripThroughTheDictionary) {
  P<CDbColorFill> fill = CDbColorFill::Create(nullptr);
  EXPECT_TRUE(fill->IsEnabled());
  EXPECT_EQ(fill->GetColor(), kOpaqueRed);
  EXPECT_EQ(fill->GetOpacityPercent(), 100);
  EXPECT_EQ(fill->GetBlendMode(), 0);

  fill->SetParameters(Settings(kOpaqueBlue, 40, 3, false).get());
  P<CDbColorFill> again = CDbColorFill::Create(fill->GetParameters().get());
  EXPECT_TRUE(again->IsEqual(fill.get()));
  EXPECT_FALSE(again->IsEnabled());

  P<CKpDict> onlyOpacity = NewDict();
  onlyOpacity->SetLong(u"Opacity", 30);
  fill->SetParameters(onlyOpacity.get());
  EXPECT_EQ(fill->GetOpacityPercent(), 30);
  EXPECT_EQ(fill->GetColor(), kOpaqueRed);
  EXPECT_TRUE(fill->IsEnabled());
  EXPECT_EQ(fill->GetBlendMode(), 0);
}

TEST(ColorFill, CopiesAreNewOnlyWhenIndependentOrReallyTransformed) {
  P<CDbColorFill> fill = CDbColorFill::Create(Settings(kOpaqueBlue, 50, 0).get());
  CKpMatrix shift, turn;
  shift.SetToTranslation(5, 5);
  turn.SetToRotation(1.0);
  EXPECT_EQ(fill->Copy(&shift, kLookCopyRequested).get(), fill.get());
  EXPECT_EQ(fill->Copy(nullptr, kLookCopyIndependent).get(), fill.get());
  for (P<IDbLook> copy : {fill->Copy(nullptr, kLookCopyRequested | kLookCopyIndependent),
                          fill->Copy(&turn, kLookCopyRequested)}) {
    EXPECT_NE(copy.get(), fill.get());
    EXPECT_TRUE(copy->IsEqual(fill.get()));
  }
}

TEST(ColorFill, ReplacingAColourMatchesWithoutAlphaAndKeepsTheFillsAlpha) {
  P<CDbColorFill> fill = CDbColorFill::Create(Settings(0x11223380, 100, 0).get());
  EXPECT_FALSE(fill->ReplaceColor(0x11223480, nullptr));
  EXPECT_TRUE(fill->ReplaceColor(0x112233FF, nullptr));
  const uint32_t replacement = 0xAABBCC00;
  EXPECT_TRUE(fill->ReplaceColor(0x11223300, &replacement));
  EXPECT_EQ(fill->GetColor(), 0xAABBCC80u);
  EXPECT_FALSE(fill->SnapToWebSafe(false));
  EXPECT_EQ(fill->GetColor(), 0xAABBCC80u);
}

TEST(ColorFill, TweeningMixesColourAndOpacityAndKeepsTheRest) {
  P<CDbColorFill> fill = CDbColorFill::Create(Settings(0x000000FF, 100, 2, false).get());
  P<CKpDict> other = Settings(0xFFFFFFFF, 0, 2);
  struct Case {
    double t;
    uint32_t color;
    int32_t opacity;
  };
  for (const Case& c : {Case{0.0, 0x000000FF, 100}, Case{1.0, 0xFFFFFFFF, 0},
                        Case{0.5, 0x808080FF, 50}}) {
    P<IDbEffectLook> mixed = fill->Interpolate(other.get(), c.t);
    auto* result = dynamic_cast<CDbColorFill*>(mixed.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetColor(), c.color) << c.t;
    EXPECT_EQ(result->GetOpacityPercent(), c.opacity) << c.t;
    EXPECT_EQ(result->GetBlendMode(), 2);
    EXPECT_FALSE(result->IsEnabled());
  }
  EXPECT_TRUE(fill->MatchesParameters(CDbColorFill::Create(other.get())->GetParameters().get()));
  EXPECT_FALSE(fill->MatchesParameters(Settings(0, 0, 2).get()));  // no identifier
  EXPECT_FALSE(fill->MatchesParameters(
      CDbColorFill::Create(Settings(0, 0, 1).get())->GetParameters().get()));
}

TEST(ColorFill, FillingKeepsAlphaAndLeavesTransparentPixelsAlone) {
  P<CDbImage> source = NewImageBuffer({0, 0, 3, 1}, 0x00000000);
  source->SetPixel(0, 0, 0x33445580);  // half transparent
  source->SetPixel(1, 0, 0x123456FF);
  source->SetPixel(2, 0, 0x12345600);  // transparent, with colour bytes
  P<CDbDatabase> none;
  P<CDbColorFill> full = CDbColorFill::Create(Settings(kOpaqueBlue, 100, 0).get());
  P<CDbImage> filled = full->Apply(none, *source, nullptr);
  EXPECT_EQ(filled->GetPixel(1, 0), kOpaqueBlue);
  EXPECT_EQ(filled->GetPixel(0, 0) & 0xFF, 0x80u);
  EXPECT_EQ(filled->GetPixel(0, 0) & 0xFFFFFF00u, kOpaqueBlue & 0xFFFFFF00u);
  EXPECT_EQ(filled->GetPixel(2, 0), 0x12345600u);
  EXPECT_EQ(source->GetPixel(1, 0), 0x123456FFu);  // the source is untouched

  P<CDbColorFill> clear = CDbColorFill::Create(Settings(kOpaqueBlue, 0, 0).get());
  EXPECT_EQ(clear->Apply(none, *source, nullptr)->GetPixel(1, 0), 0x123456FFu);

  IntRect out;
  full->GetOutsetRect(none, {1, 2, 3, 4}, out);
  EXPECT_EQ(out, (IntRect{1, 2, 3, 4}));
}

}  // namespace

namespace {

// A dialog that sets blue, then confirms or cancels.
struct BlueDialog : IEffectOptionsDialog {
  bool confirm = true;
  const FloatPoint* seenAt = nullptr;
  bool Run(IDbEffectLook& effect, const FloatPoint* at) override {
    seenAt = at;
    effect.SetParameters(Settings(kOpaqueBlue, 40, 0).get());
    return confirm;
  }
};

TEST(ColorFill, EditingConfirmedKeepsTheDialogsSettingsAndCancelledThrowsWithNoChange) {
  BlueDialog dialog;
  SetEffectOptionsDialog(&dialog);
  P<CDbColorFill> fill = CDbColorFill::Create(nullptr);
  P<CDbImage> none;
  const FloatPoint at{12.0f, 34.0f};
  fill->EditSettings(&at, none);
  EXPECT_EQ(dialog.seenAt, &at);
  EXPECT_EQ(fill->GetColor(), kOpaqueBlue);
  EXPECT_EQ(fill->GetOpacityPercent(), 40);

  P<CDbColorFill> other = CDbColorFill::Create(nullptr);
  dialog.confirm = false;
  EXPECT_THROW(other->EditSettings(nullptr, none), EUserCanceled);
  EXPECT_EQ(other->GetColor(), kOpaqueRed);
  EXPECT_EQ(other->GetOpacityPercent(), 100);
  SetEffectOptionsDialog(nullptr);
}

}  // namespace
