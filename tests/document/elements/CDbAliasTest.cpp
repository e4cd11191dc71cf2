// Symbol instances: creation and binding, assignment and copies, the host of nested instances
// (never owned, set per use), moves that keep every placed part together, and the frame cache's
// reaction to invalidation, visibility and the stored frame.

#include <gtest/gtest.h>

#include <functional>

#include "base/CKpDict.h"
#include "base/CKpRectHolder.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/root/CRenderRequest.h"
#include "document/images/CDbMask.h"
#include "document/symbols/CDbMaster.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using element_test::TestLeaf;

// An instance that counts how many of its kind are alive.
class CountedAlias : public CDbAlias {
 public:
  static inline int32_t live = 0;
  CountedAlias() { ++live; }
  ~CountedAlias() override { --live; }
  using CDbAlias::AppendFrame;
};

P<CountedAlias> NewCounted(uint32_t symbolId) {
  P<CountedAlias> instance = MakeObject<CountedAlias>();
  instance->SetSymbolID(CUniqueName::FromId(symbolId).get());
  return instance;
}

struct Library : element_test::SymbolLibrary {
  P<CDbMaster> Add(uint32_t id, int32_t type = kSymbolGraphic) {
    return NewSymbol(id, type);
  }
};

// An instance made by the factory with `frames` cached frames, each a 4 by 4 image at
// (10 * i, 0) (the blank frame where `blankAt` says so).
P<CountedAlias> WithFrames(int32_t frames, int32_t blankAt = -1) {
  P<CountedAlias> instance = MakeObject<CountedAlias>();
  instance->SetSymbolID(CUniqueName::FromId(901).get());
  for (int32_t i = 0; i < frames; ++i) {
    const IntRect r{10 * i, 0, 10 * i + 4, 4};
    if (i == blankAt) {
      instance->AppendFrame(nullptr, nullptr, FloatRect::EmptyBounds());
      continue;
    }
    instance->AppendFrame(NewImageBuffer(r, element_test::kOpaqueRed).get(),
                          NewImageBuffer(r, element_test::kOpaqueBlue).get(),
                          FloatRect{float(r.left), 0.0f, float(r.right), 4.0f});
  }
  return instance;
}

CKpMatrix Transform(CDbAlias& instance) {
  CKpMatrix m;
  instance.GetTransform(&m);
  return m;
}

TEST(SymbolInstance, CreateMakesAnUnboundGraphicInstanceAndRefusesAMissingSymbol) {
  EXPECT_THROW(CDbAlias::Create(nullptr, nullptr, 0, nullptr), EBadParam);
  P<CDbAlias> made = CDbAlias::Create(CUniqueName::FromId(7).get(), nullptr, 1, nullptr);
  FloatPoint registration;
  made->GetRegistration(&registration);
  EXPECT_EQ(registration.x, kNoRegistration);
  EXPECT_EQ(made->GetKind(), kSymbolGraphic);
  EXPECT_EQ(made->GetFrameCount(), 1);
  EXPECT_EQ(made->GetStateCount(), 0);
  EXPECT_EQ(made->GetMaster(), nullptr);
  EXPECT_EQ(made->GetTransformMode(), 1);
  EXPECT_TRUE(made->IsSymbolInstanceElement());
}

TEST(SymbolInstance, BindingTakesKindCountsAndRegistrationAndANewIdDropsTheDefinition) {
  Library library;
  P<CDbMaster> graphic = library.Add(301);
  graphic->AddElement(TestLeaf::Make({0, 0, 5, 5}).get(), 2);  // three states
  P<CDbMaster> button = library.Add(302, kSymbolButton);
  P<CDbAlias> instance = CDbAlias::Create(graphic->GetName().get(), nullptr, 0, nullptr);

  EXPECT_FALSE(instance->BindToSymbol(nullptr, false));
  EXPECT_EQ(instance->GetMaster(), nullptr);

  ASSERT_TRUE(instance->BindToSymbol(graphic.get(), false));
  EXPECT_EQ(instance->GetMaster(), graphic);
  EXPECT_EQ(instance->GetStateCount(), 3);
  EXPECT_EQ(instance->GetFrameCount(), 3);
  EXPECT_FALSE(instance->ContainsMarkedInstance());

  ASSERT_TRUE(instance->BindToSymbol(button.get(), false));
  EXPECT_TRUE(instance->IsButton());
  EXPECT_TRUE(instance->ContainsMarkedInstance());
  EXPECT_EQ(instance->GetStateCount(), 4);

  instance->SetSymbolID(graphic->GetName().get());
  EXPECT_EQ(instance->GetMaster(), nullptr);
}

// Regression: the host was a counted reference, so an instance whose definition held another
// instance was never freed, and a definition shown by two instances kept the first one as host.
TEST(SymbolInstance, HostOfNestedInstancesIsSetPerUseAndNeverKeptAlive) {
  CountedAlias::live = 0;
  {
    Library library;
    P<CDbMaster> inner = library.Add(401);
    P<CDbMaster> outer = library.Add(402);
    P<CountedAlias> nested = NewCounted(401);
    nested->BindToSymbol(inner.get(), false);
    outer->AddElement(nested.get(), 0);
    outer->SetHasNestedInstances(true);

    P<CountedAlias> a = NewCounted(402);
    P<CountedAlias> b = NewCounted(402);
    a->BindToSymbol(outer.get(), false);
    b->BindToSymbol(outer.get(), false);
    EXPECT_EQ(CountedAlias::live, 3);
    {
      StNestedInstanceHost use(*a);
      EXPECT_EQ(nested->GetHostInstance(), a.get());
    }
    EXPECT_EQ(nested->GetHostInstance(), nullptr);
    {
      StNestedInstanceHost use(*b);
      EXPECT_EQ(nested->GetHostInstance(), b.get());
    }
    EXPECT_EQ(nested->GetHostInstance(), nullptr);
    {
      StNestedInstanceHost use(*a);
      a = nullptr;  // an outer instance dropped while in use stays alive until the use ends
    }
  }
  EXPECT_EQ(CountedAlias::live, 0);
}

TEST(SymbolInstance, AssignmentCopiesFramesAndGivesTheCopyItsOwnProperties) {
  P<CountedAlias> source = WithFrames(2, /*blankAt=*/1);
  source->GetProperties()->SetValue(MakeString(u"k").get(), MakeString(u"v").get());
  P<CountedAlias> copy = MakeObject<CountedAlias>();
  *copy = *source;

  copy->GetProperties()->SetValue(MakeString(u"only-copy").get(), MakeString(u"x").get());
  EXPECT_NE(copy->GetProperties(), source->GetProperties());
  EXPECT_NE(copy->GetProperties()->GetValue(MakeString(u"k").get()), nullptr);
  EXPECT_EQ(source->GetProperties()->GetValue(MakeString(u"only-copy").get()), nullptr);

  EXPECT_EQ(copy->GetSymbolID(), source->GetSymbolID());
  ASSERT_EQ(copy->GetFinalFrameCount(), 2);
  EXPECT_NE(copy->GetFinalFrame(0), source->GetFinalFrame(0));  // cloned
  EXPECT_EQ(copy->GetFinalFrame(0)->GetPixelBounds(), source->GetFinalFrame(0)->GetPixelBounds());
  EXPECT_EQ(copy->GetFinalFrame(1), CDbAlias::GetBlankFrameImage());  // the very object

  // The copy's frames move on their own.
  copy->Offset(5, 0, 0);
  EXPECT_EQ(source->GetFinalFrame(0)->GetPixelBounds().left, 0);
  EXPECT_EQ(copy->GetFinalFrame(0)->GetPixelBounds().left, 5);
}

TEST(SymbolInstance, OffsetMovesEverythingByTheSameWholeDelta) {
  struct Case {
    double dx, dy;
    double expectX, expectY;
  };
  for (const Case& c : {Case{2.5, -2.5, 3, -3}, Case{0.4, -0.4, 0, 0}, Case{-1.5, 0.5, -2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    P<CountedAlias> instance = WithFrames(1);
    P<TestLeaf> mask = TestLeaf::Make({0, 0, 4, 4});
    instance->SetMask(mask.get(), kMaskLinked | kMaskEnabled, false);
    instance->Offset(c.dx, c.dy, 0);
    EXPECT_EQ(Transform(*instance).m20, c.expectX);
    EXPECT_EQ(Transform(*instance).m21, c.expectY);
    EXPECT_EQ(mask->bounds.left, c.expectX);
    EXPECT_EQ(mask->bounds.top, c.expectY);
    EXPECT_EQ(instance->GetFinalFrame(0)->GetPixelBounds().left, c.expectX);
    EXPECT_EQ(instance->GetFinalFrame(0)->GetPixelBounds().top, c.expectY);
  }
}

// Regression: the mask moved by the unrounded delta and the transform by the rounded one.
TEST(SymbolInstance, RepeatedSmallMovesKeepMaskAndTransformAligned) {
  for (double step : {1.0, 0.6, 0.4}) {
    SCOPED_TRACE(step);
    P<CountedAlias> instance = WithFrames(1);
    P<TestLeaf> mask = TestLeaf::Make({0, 0, 4, 4});
    instance->SetMask(mask.get(), kMaskLinked | kMaskEnabled, false);
    for (int32_t i = 0; i < 1000; ++i) instance->Offset(step, step, 0);
    const double moved = Transform(*instance).m20;
    EXPECT_EQ(moved, step < 0.5 ? 0.0 : 1000.0);
    EXPECT_EQ(mask->bounds.left, moved);
    EXPECT_EQ(mask->bounds.top, Transform(*instance).m21);
    EXPECT_EQ(instance->GetFinalFrame(0)->GetPixelBounds().left, moved);
  }
}

TEST(SymbolInstance, InvalidationAndHidingDropTheRightFrames) {
  P<CountedAlias> instance = WithFrames(2);
  instance->InvalidateCache(kRawRendering);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  EXPECT_EQ(instance->GetRawFrameCount(), 2);

  instance = WithFrames(2);
  instance->InvalidateCaches();
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  EXPECT_EQ(instance->GetRawFrameCount(), 2);

  instance = WithFrames(2);
  instance->InvalidateCache(kFinalRendering);
  EXPECT_EQ(instance->GetRawFrameCount(), 0);

  instance = WithFrames(2);
  instance->SetVisible(true);
  EXPECT_EQ(instance->GetFinalFrameCount(), 2);
  instance->SetVisible(false);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  EXPECT_EQ(instance->GetRawFrameCount(), 0);
}

TEST(SymbolInstance, StoredFrameIsAdoptedOnlyIntoAnEmptyCache) {
  P<CDbAlias> instance = CDbAlias::Create(CUniqueName::FromId(5).get(), nullptr, 0, nullptr);
  EXPECT_EQ(instance->GetStoredFrameImage(), nullptr);
  P<CDbImage> first = NewImageBuffer({0, 0, 2, 2}, element_test::kOpaqueRed);
  P<CDbImage> second = NewImageBuffer({0, 0, 2, 2}, element_test::kOpaqueBlue);
  instance->AdoptStoredFrameImage(nullptr);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  instance->AdoptStoredFrameImage(first.get());
  instance->AdoptStoredFrameImage(second.get());
  EXPECT_EQ(instance->GetFinalFrameCount(), 1);
  EXPECT_EQ(instance->GetStoredFrameImage(), first);
}

TEST(SymbolInstance, CopiesMoveByWholeUnitsAndDropImageBoundsUnderOtherTransforms) {
  P<CountedAlias> source = WithFrames(2, /*blankAt=*/1);
  P<CNineSliceGuideHandle> none;
  CKpMatrix shift;
  shift.SetToTranslation(10.4, -3.5);
  P<CDbElement> moved = source->Clone(&shift, 0, none);
  auto* copy = dynamic_cast<CDbAlias*>(moved.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Transform(*copy).m20, 10.0);
  EXPECT_EQ(Transform(*copy).m21, -4.0);
  EXPECT_EQ(copy->GetFinalFrame(0)->GetPixelBounds().left, 10);
  EXPECT_EQ(copy->GetFinalFrame(0)->GetPixelBounds().top, -4);
  EXPECT_EQ(copy->GetFinalFrame(1), CDbAlias::GetBlankFrameImage());
  EXPECT_EQ(source->GetFinalFrame(0)->GetPixelBounds().left, 0);

  CKpMatrix turn;
  turn.SetToRotation(0.5);
  P<CDbElement> rotated = source->Clone(&turn, 0, none);
  EXPECT_EQ(dynamic_cast<CDbAlias*>(rotated.get())->GetFinalFrame(1),
            CDbAlias::GetBlankFrameImage());
}

TEST(SymbolInstance, TransformModeAcceptsOnlyZeroAndOneButAlwaysDropsTheFrames) {
  P<CountedAlias> instance = WithFrames(1);
  instance->SetTransformMode(1);
  EXPECT_EQ(instance->GetTransformMode(), 1);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  instance = WithFrames(1);
  instance->SetTransformMode(2);
  EXPECT_EQ(instance->GetTransformMode(), 0);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
}

TEST(SymbolInstance, QuadOfAnInstanceWithoutContentIsRefused) {
  P<CDbAlias> instance = CDbAlias::Create(CUniqueName::FromId(5).get(), nullptr, 0, nullptr);
  FloatPoint quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_FALSE(instance->GetQuad(quad));
  instance->SetQuad(quad);
  EXPECT_TRUE(Transform(*instance).IsIdentity());
  FloatRect out;
  EXPECT_THROW(instance->GetFrameContentBounds(&out, 0), EArrayIndexOutOfBounds);
}

}  // namespace

namespace {

TEST(SymbolInstance, SelectingClearsThePendingRebuildAndAnUnrenderableInstanceCoversTheDefaultBox) {
  P<CDbAlias> instance = CDbAlias::Create(CUniqueName::FromId(6).get(), nullptr, 0, nullptr);
  EXPECT_TRUE(instance->NeedsWidgetRebuild());
  instance->Select();
  EXPECT_TRUE(instance->IsSelected());
  EXPECT_FALSE(instance->NeedsWidgetRebuild());

  P<CDbMask> mask = instance->NewCoverageMask(nullptr, 0, 0, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetBounds(), (IntRect{0, 0, 10, 10}));
  EXPECT_EQ(mask->ValueAt(9, 9), 255);
}

// A leaf that runs a hook when its symbol draws it.
class HookLeaf : public TestLeaf {
 public:
  HookLeaf() { bounds = {0, 0, 4, 4}; }
  std::function<void()> onRender;
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override {
    if (onRender) onRender();
    TestLeaf::Draw(request, reserved, includeWeb);
  }
};

// While the enclosing 9-slice symbol renders, a copy of an instance inside it moves its second
// transform (the first stays the layout's starting placement) and renders for the same host;
// outside that rendering a copy moves its transform and keeps no host.
TEST(SymbolInstance, ACopyMadeWhileTheHostsNineSliceSymbolRendersMovesTheSecondTransform) {
  Library library;
  P<CDbMaster> inner = library.Add(411);
  P<CDbMaster> outer = CDbMaster::Create(library.page.get(), CUniqueName::FromId(412).get(),
                                         kSymbolGraphic, nullptr, nullptr, true, nullptr,
                                         nullptr, CUniqueName::FromId(0).get(), true);
  library.page->GetSymbols()->Append(outer.get());
  P<CDbAlias> nested = CDbAlias::Create(inner->GetName().get(), nullptr, 0, nullptr);
  nested->BindToSymbol(inner.get(), false);
  outer->AddElement(nested.get(), 0);
  P<HookLeaf> leaf = MakeObject<HookLeaf>();
  outer->AddElement(leaf.get(), 0);
  outer->SetHasNestedInstances(true);
  P<CDbAlias> host = CDbAlias::Create(outer->GetName().get(), nullptr, 0, nullptr);
  host->BindToSymbol(outer.get(), false);

  CKpMatrix scale;
  scale.SetToScale(2.0, 2.0);
  P<CDbAlias> during;
  leaf->onRender = [&] {
    if (during) return;
    P<CNineSliceGuideHandle> none;
    during = DynamicPointerCast<CDbAlias>(nested->Clone(&scale, 0, none));
  };
  host->SymbolContentChanged();
  FloatRect bounds;
  host->GetBounds(kBoundsGeometric, bounds, nullptr);
  ASSERT_NE(during, nullptr);
  EXPECT_EQ(during->GetAltTransform().m00, 2.0);
  EXPECT_TRUE(Transform(*during).IsIdentity());
  EXPECT_EQ(during->GetHostInstance(), host.get());

  P<CNineSliceGuideHandle> none;
  P<CDbAlias> after = DynamicPointerCast<CDbAlias>(nested->Clone(&scale, 0, none));
  EXPECT_EQ(Transform(*after).m00, 2.0);
  EXPECT_TRUE(after->GetAltTransform().IsIdentity());
  EXPECT_EQ(after->GetHostInstance(), nullptr);
}

}  // namespace
