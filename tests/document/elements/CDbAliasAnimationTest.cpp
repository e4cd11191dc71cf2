// Animation and button instances: per-frame placement and opacity, the motion path, and button
// values resolved against the symbol, with indexes outside the range refused.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbAliasServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CRenderRequest.h"
#include "document/symbols/CDbMaster.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using element_test::TestLeaf;
using root_test::Utf8;

struct Library : element_test::SymbolLibrary {
  P<CDbMaster> Add(uint32_t id, int32_t type, const FloatPoint* registration = nullptr) {
    P<CDbMaster> symbol = CDbMaster::Create(page.get(), CUniqueName::FromId(id).get(), type,
                                            registration, nullptr, true, nullptr, nullptr,
                                            CUniqueName::FromId(0).get(), false);
    page->GetSymbols()->Append(symbol.get());
    return symbol;
  }
  // A bound instance placed by the matrix.
  P<CDbAlias> Place(CDbMaster* symbol, const CKpMatrix* matrix = nullptr) {
    P<CDbAlias> instance = CDbAlias::Create(symbol->GetName().get(), matrix, 0, nullptr);
    instance->BindToSymbol(symbol, false);
    return instance;
  }
};

FloatPoint Map(const CKpMatrix& m, FloatPoint p) {
  FloatPoint out;
  m.TransformPoint(p, out);
  return out;
}

TEST(AnimationInstance, SettingsKeepAtLeastOneFrameAndDriveTheFrameCount) {
  Library library;
  P<CDbAlias> instance = library.Place(library.Add(11, kSymbolAnimation).get());
  for (int32_t asked : {0, -4, 1}) {
    instance->SetAnimationSettings(asked, nullptr, 0, 100.0, 255, 255);
    int32_t frames = 0;
    instance->GetAnimationSettings(&frames, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(frames, 1) << asked;
    EXPECT_EQ(instance->GetFrameCount(), 1);
  }
  instance->SetAnimationSettings(12, nullptr, 0, 100.0, 255, 255);
  EXPECT_EQ(instance->GetFrameCount(), 12);
  EXPECT_EQ(instance->GetEndFrame(), 12);
}

TEST(AnimationInstance, FramesInterpolateMovementAndScaleAndHoldTheLastPose) {
  Library library;
  P<CDbAlias> instance = library.Place(library.Add(12, kSymbolAnimation).get());
  const FloatPoint offset{10.0f, 20.0f};
  instance->SetAnimationSettings(3, &offset, 0, 200.0, 255, 255);
  struct Case {
    int32_t frame;
    FloatPoint expected;  // where the symbol point (1, 0) lands
  };
  for (const Case& c : {Case{0, {1, 0}}, Case{1, {6.5f, 10}}, Case{2, {12, 20}}, Case{7, {12, 20}}}) {
    CKpMatrix m;
    instance->GetFrameMatrix(&m, c.frame);
    const FloatPoint p = Map(m, {1, 0});
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.frame;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.frame;
  }

  // Two frames divide by 1: the second frame takes the whole movement and a quarter turn.
  instance->SetAnimationSettings(2, &offset, 90, 100.0, 255, 255);
  CKpMatrix m;
  instance->GetFrameMatrix(&m, 1);
  const FloatPoint p = Map(m, {1, 0});
  EXPECT_NEAR(p.x, 10.0, 1e-4);
  EXPECT_NEAR(std::abs(p.y - 20.0), 1.0, 1e-4);
}

TEST(AnimationInstance, OpacityRepeatsEveryCycleAndOtherKindsKeepTheirOwn) {
  Library library;
  P<CDbAlias> animation = library.Place(library.Add(13, kSymbolAnimation).get());
  animation->SetAnimationSettings(3, nullptr, 0, 100.0, 0, 200);
  CRenderRequest request({0, 0, 10, 10}, nullptr, nullptr, nullptr, nullptr, false, nullptr,
                         false, 255, false);
  for (auto [state, expected] : {std::pair{0, 0}, {1, 100}, {2, 200}, {3, 0}, {4, 100}}) {
    request.SetStateIndex(state);
    EXPECT_EQ(animation->GetEffectiveOpacity(&request), expected) << state;
  }
  P<CDbAlias> graphic = library.Place(library.Add(14, kSymbolGraphic).get());
  graphic->SetAnimationSettings(3, nullptr, 0, 100.0, 0, 200);
  graphic->SetOpacity(77);
  request.SetStateIndex(1);
  EXPECT_EQ(graphic->GetEffectiveOpacity(&request), 77);
}

TEST(AnimationInstance, MotionPathStartsAtTheRegistrationPointsPlace) {
  Library library;
  const FloatPoint registration{4.0f, 4.0f};
  P<CDbMaster> symbol = library.Add(15, kSymbolAnimation, &registration);
  CKpMatrix shift;
  shift.SetToTranslation(100, 0);
  P<CDbAlias> instance = library.Place(symbol.get(), &shift);
  const FloatPoint offset{5.0f, -5.0f};
  instance->SetAnimationSettings(4, &offset, 0, 100.0, 255, 255);
  FloatPoint start, end;
  instance->GetMotionPathEnds(&start, &end);
  EXPECT_EQ(start.x, 100.0f);
  EXPECT_EQ(start.y, 0.0f);
  EXPECT_EQ(end.x, 105.0f);
  EXPECT_EQ(end.y, -5.0f);
}

P<CKpString> S(const char16_t* text) { return MakeString(text); }

TEST(ButtonInstance, OwnValuesWinAndEmptyOnesFollowTheirOwnRules) {
  Library library;
  P<CDbMaster> symbol = library.Add(21, kSymbolButton);
  CButtonOptions options;
  symbol->GetButtonOptions(&options);
  options.url = S(u"symbol.html");
  options.altText = S(u"symbol alt");
  options.fileName = S(u"symbolslice");
  symbol->SetButtonOptions(&options);
  P<CDbAlias> button = library.Place(symbol.get());

  EXPECT_EQ(Utf8(button->GetButtonString(1).get()), "symbol.html");
  button->SetButtonString(1, S(u"own.html").get());
  button->SetButtonString(2, S(u"").get());
  button->SetButtonString(4, S(u"").get());
  EXPECT_EQ(Utf8(button->GetButtonString(1).get()), "own.html");
  ASSERT_NE(button->GetButtonString(2), nullptr);  // an own empty text stays in force
  EXPECT_EQ(button->GetButtonString(2)->GetLength(), 0);
  EXPECT_EQ(button->GetButtonString(4), nullptr);  // an own empty base name means none
  button->SetButtonString(4, nullptr);
  EXPECT_EQ(Utf8(button->GetButtonString(4).get()), "symbolslice");

  for (int32_t bad : {-1, 5})
    EXPECT_THROW(button->GetButtonString(bad), EArrayIndexOutOfBounds) << bad;
  EXPECT_THROW(button->SetButtonString(5, nullptr), EArrayIndexOutOfBounds);

  P<CDbAlias> graphic = library.Place(library.Add(22, kSymbolGraphic).get());
  graphic->SetButtonString(1, S(u"own.html").get());
  graphic->SetShowDownOverride(1, 1);
  EXPECT_EQ(graphic->GetButtonString(1), nullptr);
  EXPECT_EQ(graphic->GetButtonBehaviors(), nullptr);
  EXPECT_EQ(graphic->GetShowDown(), 0);
}

TEST(ButtonInstance, ShowDownOverrideReplacesTheSymbolsSetting) {
  Library library;
  P<CDbMaster> symbol = library.Add(23, kSymbolButton);
  symbol->SetShowDownOnLoad(true);
  P<CDbAlias> button = library.Place(symbol.get());
  EXPECT_EQ(button->GetShowDown(), 1);
  button->SetShowDownOverride(1, 0);
  EXPECT_EQ(button->GetShowDown(), 0);
  button->SetShowDownOverride(0, 0);
  EXPECT_EQ(button->GetShowDown(), 1);
}

TEST(ButtonInstance, SymbolBehavioursComeFirstAndIndexesMapIntoTheOwnList) {
  Library library;
  P<CDbMaster> symbol = library.Add(24, kSymbolButton);
  P<IVector> symbolBehaviors = NewVector();
  symbolBehaviors->Append(S(u"a").get());
  symbolBehaviors->Append(S(u"b").get());
  symbol->SetBehaviors(symbolBehaviors.get());
  P<CDbAlias> button = library.Place(symbol.get());
  EXPECT_TRUE(button->IsSymbolBehaviorIndex(1));
  EXPECT_EQ(button->ToOwnBehaviorIndex(0), -2);

  P<IVector> own = NewVectorOf(S(u"c").get());
  button->SetButtonBehaviors(own.get());
  P<IVector> resolved = button->GetButtonBehaviors();
  ASSERT_EQ(resolved->Count(), 3);
  EXPECT_EQ(resolved->At(0), symbolBehaviors->At(0));
  EXPECT_EQ(resolved->At(2), own->At(0));
  EXPECT_TRUE(button->IsSymbolBehaviorIndex(1));
  EXPECT_FALSE(button->IsSymbolBehaviorIndex(2));
  EXPECT_EQ(button->ToOwnBehaviorIndex(2), 0);
}

TEST(ButtonInstance, WithoutADefinitionOnlyOwnValuesResolveAndNothingIsCached) {
  P<CDbAlias> unbound = CDbAlias::Create(CUniqueName::FromId(25).get(), nullptr, 0, nullptr);
  // Not a button until bound: nothing resolves.
  EXPECT_EQ(unbound->GetButtonBehaviors(), nullptr);
  unbound->SetButtonBehaviors(NewVectorOf(S(u"own").get()).get());
  EXPECT_TRUE(unbound->IsSymbolBehaviorIndex(-1));
  EXPECT_FALSE(unbound->IsSymbolBehaviorIndex(0));
  EXPECT_EQ(unbound->ToOwnBehaviorIndex(0), 0);
}

// The symbol's button-state behaviours stand first, built from the instance's show-down
// override.
TEST(ButtonInstance, ButtonStateBehavioursFollowTheShowDownOverride) {
  struct StateBehaviours : ISymbolInstanceServices {
    P<IVector> GetButtonStateBehaviors(CDbMaster&, bool useShowDown, bool showDown) override {
      return NewVectorOf(S(useShowDown ? (showDown ? u"down" : u"up") : u"symbol").get());
    }
  } services;
  SetSymbolInstanceServices(&services);
  Library library;
  P<CDbMaster> symbol = library.Add(27, kSymbolButton);
  symbol->SetBehaviors(NewVectorOf(S(u"own-of-symbol").get()).get());
  P<CDbAlias> button = library.Place(symbol.get());
  P<IVector> resolved = button->GetButtonBehaviors();
  ASSERT_EQ(resolved->Count(), 2);
  EXPECT_EQ(Utf8(dynamic_cast<CKpString*>(resolved->At(0).get())), "symbol");
  EXPECT_EQ(Utf8(dynamic_cast<CKpString*>(resolved->At(1).get())), "own-of-symbol");
  button->SetShowDownOverride(1, 1);
  EXPECT_EQ(Utf8(dynamic_cast<CKpString*>(button->GetButtonBehaviors()->At(0).get())), "down");
  EXPECT_TRUE(button->IsSymbolBehaviorIndex(1));
  SetSymbolInstanceServices(nullptr);
}

}  // namespace
