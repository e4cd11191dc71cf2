// The element's state: defaults, locks and selection, properties, copies, assignment, exchange,
// copies of the base part under transforms, and destruction.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRootElem.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

// A fully dressed element: name, database, effects, mask, renderings, flags and properties.
struct DressedLeaf {
  DressedLeaf() {
    leaf = TestLeaf::Make({0, 0, 4, 4});
    database = NewDbDatabase(CDbRootElem::Create().get());
    effect = CountingEffect::Make();
    leaf->SetName(MakeStringFromCString("star").get());
    leaf->SetDatabase(database.get());
    leaf->SetEffects(EffectListOf(effect.get()).get(), false);
    mask = TestLeaf::Make({1, 1, 3, 3}, kOpaqueWhite);
    leaf->SetMask(mask.get(), kMaskEnabled | kMaskLinked, false);
    leaf->SetOpacity(77);
    leaf->SetBlendMode(2);
    leaf->SetLocked(true);
    leaf->SetInheritedLock(true);
    leaf->Select();
    leaf->SetListSelected(true);
    leaf->SetImportMode(1);
    leaf->SetShareMode(kShareSharedLayer);
    leaf->GetProperties()->SetLong(u"weight", 12);
    leaf->SetRenderCache(NewImageBuffer({0, 0, 4, 4}, kOpaqueRed).get(), 3);
  }
  P<TestLeaf> leaf;
  P<TestLeaf> mask;
  P<CountingEffect> effect;
  P<CDbDatabase> database;
};

// Regression: a blend-mode byte of 56 or more from a document or script was stored and then
// drawn as replace, wiping what lay beneath; 16 made every draw of the element fail. Both are
// refused where they come in, and the element keeps its mode.
TEST(ElementState, UnknownBlendModeBytesAreRefused) {
  P<PlainElement> e = PlainElement::Make();
  e->SetBlendMode(54);
  for (uint8_t bad : {16, 56, 255}) {
    EXPECT_EQ(CodeOf([&] { e->SetBlendMode(bad); }), kEBadParam) << int(bad);
    CDbAppearance appearance;
    appearance.blendMode = bad;
    EXPECT_EQ(CodeOf([&] { e->SetAppearance(appearance); }), kEBadParam) << int(bad);
    EXPECT_EQ(e->GetBlendMode(), 54);
  }
}

TEST(ElementState, DefaultConstruction) {
  P<PlainElement> e = PlainElement::Make();
  EXPECT_EQ(e->GetOpacity(), 255);
  EXPECT_TRUE(e->IsVisible());
  EXPECT_FALSE(e->IsSelected());
  EXPECT_EQ(e->GetBlendMode(), 0);
  EXPECT_EQ(e->GetName(), nullptr);
  EXPECT_EQ(e->GetMask(), nullptr);
  EXPECT_EQ(e->GetEffects(), nullptr);
  EXPECT_FALSE(e->IsEffectListSet());
  ASSERT_NE(e->GetProperties(), nullptr);
  EXPECT_EQ(e->GetProperties()->Count(), 0);
  EXPECT_EQ(e->GetShareMode(), kShareOwn);
  EXPECT_EQ(e->GetImportMode(), 2);
  EXPECT_EQ(e->GetCacheState(), -1);
  EXPECT_EQ(e->GetNextChildId(), 1);
  EXPECT_EQ(e->GetChildId(), 0);
  EXPECT_TRUE(e->KeepsFinalCache() && e->KeepsUnmaskedCache() && e->KeepsRawCache());
  EXPECT_TRUE(e->AreEffectsEnabled());
  EXPECT_EQ(e->GetMaskFlags(), 0);
  EXPECT_EQ(CKpObject::CountOf(e.get()), 1);
}

TEST(ElementState, LocksAndSharing) {
  P<PlainElement> e = PlainElement::Make();
  e->SetShareMode(kShareMasterPage);
  e->SetLocked(true);  // ignored for master-page content
  EXPECT_TRUE(e->IsReadOnlyShare());
  EXPECT_TRUE(e->IsLocked());
  EXPECT_TRUE(e->IsLockedSelf());
  e->SetShareMode(kShareOwn);
  EXPECT_FALSE(e->IsLocked());  // the lock was never stored

  e->SetInheritedLock(true);
  EXPECT_TRUE(e->IsLocked());
  EXPECT_FALSE(e->IsLockedSelf());
  e->SetInheritedLock(false);
  e->SetLocked(true);
  EXPECT_TRUE(e->IsLocked() && e->IsLockedSelf());
}

TEST(ElementState, SelectionFlags) {
  P<PlainElement> e = PlainElement::Make();
  e->SetListSelected(true);
  e->Select();
  EXPECT_TRUE(e->IsSelected());
  EXPECT_TRUE(e->IsListSelected());  // Select sets only the selected flag
  e->Deselect();
  EXPECT_FALSE(e->IsSelected());
  EXPECT_FALSE(e->IsListSelected());
}

TEST(ElementState, PropertiesAreNeverNull) {
  P<PlainElement> e = PlainElement::Make();
  P<CKpDict> mine = NewDict();
  e->SetProperties(mine.get());
  EXPECT_EQ(e->GetProperties(), mine);
  e->SetProperties(nullptr);
  ASSERT_NE(e->GetProperties(), nullptr);
  EXPECT_NE(e->GetProperties(), mine);
  EXPECT_EQ(e->GetProperties()->Count(), 0);
}

TEST(ElementState, AppearanceRecord) {
  const CDbAppearance plain;
  EXPECT_EQ(plain.effects, nullptr);
  EXPECT_EQ(plain.opacity, 255);
  EXPECT_EQ(plain.blendMode, 1);

  P<CDbEffectVector> list = EffectListOf(nullptr);
  CDbAppearance fromList(list);
  EXPECT_EQ(fromList.effects, list);
  EXPECT_EQ(fromList.blendMode, 1);

  P<PlainElement> e = PlainElement::Make();
  fromList.opacity = 40;
  fromList.blendMode = 3;
  e->SetAppearance(fromList);
  CDbAppearance read;
  e->GetAppearance(read);
  EXPECT_EQ(read.effects, list);
  EXPECT_EQ(read.opacity, 40);
  EXPECT_EQ(read.blendMode, 3);
}

TEST(ElementState, CopySharesNameAndDatabaseAndOwnsTheRest) {
  DressedLeaf d;
  const TestLeaf& source = *d.leaf;
  P<TestLeaf> copy = P<TestLeaf>::Adopt(new TestLeaf(source));

  EXPECT_EQ(copy->GetName(), source.GetName());
  EXPECT_EQ(copy->GetDatabase(), source.GetDatabase());
  ASSERT_NE(copy->GetEffects(), nullptr);
  EXPECT_NE(copy->GetEffects(), source.GetEffects());
  EXPECT_TRUE(copy->GetEffects()->IsEqual(source.GetEffects().get()));
  ASSERT_NE(copy->GetMask(), nullptr);
  EXPECT_NE(copy->GetMask(), source.GetMask());
  EXPECT_EQ(DynamicPointerCast<TestLeaf>(copy->GetMask())->bounds, d.mask->bounds);
  ASSERT_NE(copy->GetRenderCache(), nullptr);
  EXPECT_NE(copy->GetRenderCache(), source.GetRenderCache());
  EXPECT_EQ(copy->GetRenderCache()->GetPixel(1, 1), kOpaqueRed);
  EXPECT_EQ(copy->GetCacheState(), 3);
  EXPECT_NE(copy->GetProperties(), source.GetProperties());
  EXPECT_EQ(copy->GetProperties()->GetLong(u"weight"), 12);
  EXPECT_EQ(copy->GetOpacity(), 77);
  EXPECT_EQ(copy->GetBlendMode(), 2);
  EXPECT_EQ(copy->GetMaskFlags(), kMaskEnabled | kMaskLinked);
  EXPECT_TRUE(copy->IsLockedSelf());
  EXPECT_TRUE(copy->IsInheritedLock());
  EXPECT_TRUE(copy->IsSelected() && copy->IsListSelected());
  EXPECT_EQ(copy->GetImportMode(), 1);
  EXPECT_EQ(copy->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(CKpObject::CountOf(copy.get()), 1);
}

TEST(ElementState, AssignmentSharesTheRenderings) {
  DressedLeaf d;
  P<PlainElement> target = PlainElement::Make();
  static_cast<CDbElement&>(*target) = *d.leaf;
  EXPECT_EQ(target->GetRenderCache(), d.leaf->GetRenderCache());
  EXPECT_EQ(target->GetName(), d.leaf->GetName());
  EXPECT_NE(target->GetMask(), d.leaf->GetMask());
  EXPECT_NE(target->GetEffects(), d.leaf->GetEffects());
  EXPECT_NE(target->GetProperties(), d.leaf->GetProperties());
  EXPECT_EQ(target->GetProperties()->GetLong(u"weight"), 12);
  EXPECT_EQ(target->GetCacheState(), 3);
  EXPECT_TRUE(target->IsInheritedLock());
}

TEST(ElementState, MovingAnAssignedElementLeavesTheSourcesRenderingInPlace) {
  DressedLeaf d;
  P<PlainElement> target = PlainElement::Make();
  static_cast<CDbElement&>(*target) = *d.leaf;
  target->SetKeepFinalCache(true);
  target->Offset(3, 0, 0);
  EXPECT_EQ(d.leaf->GetRenderCache()->GetPixelBounds().left, 0);
  EXPECT_EQ(target->GetRenderCache()->GetPixelBounds().left, 3);
}

TEST(ElementState, FailedAssignmentLeavesTheElementAsItWas) {
  // A mask of a class without Clone cannot be duplicated: the assignment throws before it changes
  // anything.
  P<PlainElement> source = PlainElement::Make();
  source->SetMask(PlainElement::Make().get(), kMaskEnabled, false);
  source->SetOpacity(5);
  P<PlainElement> target = PlainElement::Make();
  target->SetName(MakeStringFromCString("kept").get());
  EXPECT_THROW(static_cast<CDbElement&>(*target) = *source, EInternalError);
  EXPECT_EQ(target->GetOpacity(), 255);
  EXPECT_EQ(target->GetName(), MakeStringFromCString("kept"));
  EXPECT_EQ(target->GetMask(), nullptr);
}

TEST(ElementState, SwapBaseExchangesEverything) {
  DressedLeaf d;
  P<TestGroup> other = TestGroup::Make();
  P<TestLeaf> child = TestLeaf::Make({0, 0, 1, 1});
  other->Add(child.get());
  other->SetOpacity(9);
  P<IDbLook> effects = d.leaf->GetEffects();
  P<CDbElement> mask = d.leaf->GetMask();
  P<CKpDict> properties = d.leaf->GetProperties();

  d.leaf->SwapBase(*other);
  EXPECT_EQ(other->GetEffects(), effects);
  EXPECT_EQ(other->GetMask(), mask);
  EXPECT_EQ(other->GetProperties(), properties);
  EXPECT_EQ(other->GetOpacity(), 77);
  EXPECT_EQ(other->GetDatabase(), d.database);
  EXPECT_EQ(other->GetCacheState(), 3);
  EXPECT_EQ(other->GetNextChildId(), 1);
  EXPECT_EQ(d.leaf->GetOpacity(), 9);
  EXPECT_EQ(d.leaf->GetNextChildId(), 2);
  EXPECT_EQ(d.leaf->FindChildById(1), child.get());
  EXPECT_EQ(d.leaf->GetMask(), nullptr);
  EXPECT_EQ(d.leaf->GetDatabase(), nullptr);
}

TEST(ElementState, CopyBaseStateRenderingsFollowTheTransform) {
  const struct {
    const char* name;
    CKpMatrix matrix;
    bool kept;
  } cases[] = {
      {"translation by whole numbers", [] { CKpMatrix m; m.SetToTranslation(3, -2); return m; }(),
       true},
      {"half-pixel translation", [] { CKpMatrix m; m.SetToTranslation(0.5, 0); return m; }(),
       false},
      {"rotation", [] { CKpMatrix m; m.SetToRotation(0.3); return m; }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> source = TestLeaf::Make({0, 0, 4, 4});
    source->GetOrMakeFinalCache(nullptr, 0, false);
    ASSERT_NE(source->GetRenderCache(), nullptr);
    P<TestLeaf> target = TestLeaf::Make({0, 0, 4, 4});
    P<CNineSliceGuideHandle> none;
    target->CopyBaseStateFrom(*source, &c.matrix, 0, none);
    EXPECT_EQ(target->GetRenderCache() != nullptr, c.kept);
    if (c.kept) {
      EXPECT_EQ(target->GetRenderCache()->GetPixelBounds(), (IntRect{3, -2, 7, 2}));
      EXPECT_NE(target->GetRenderCache(), source->GetRenderCache());
    }
  }

  // Renderings the source does not keep are not carried, even without a transform.
  P<TestLeaf> source = TestLeaf::Make({0, 0, 4, 4});
  source->GetOrMakeFinalCache(nullptr, 0, false);
  source->SetKeepFinalCache(false);
  source->SetKeepUnmaskedCache(false);
  P<TestLeaf> target = TestLeaf::Make({0, 0, 4, 4});
  P<CNineSliceGuideHandle> none;
  target->CopyBaseStateFrom(*source, nullptr, 0, none);
  EXPECT_EQ(target->GetRenderCache(), nullptr);
}

TEST(ElementState, CopyBaseStateLeavesTheTargetsTreePlace) {
  DressedLeaf d;
  P<TestGroup> target = TestGroup::Make();
  P<TestLeaf> child = TestLeaf::Make({0, 0, 1, 1});
  target->Add(child.get());
  P<TestGroup> parent = TestGroup::Make();
  parent->Add(target.get());
  target->SetInheritedLock(false);
  P<CNineSliceGuideHandle> none;

  target->CopyBaseStateFrom(*d.leaf, nullptr, 0, none);
  EXPECT_FALSE(target->IsInheritedLock());
  EXPECT_EQ(target->GetChildId(), 1);
  EXPECT_EQ(target->FindChildById(1), child.get());
  EXPECT_EQ(target->GetNextChildId(), 2);
  EXPECT_EQ(target->GetName(), d.leaf->GetName());
  EXPECT_EQ(target->GetDatabase(), d.database);
  EXPECT_TRUE(target->IsLockedSelf());
  EXPECT_EQ(target->GetBlendMode(), 2);
  EXPECT_TRUE(target->GetEffects()->IsEqual(d.leaf->GetEffects().get()));
}

TEST(ElementState, CopyBaseStateMasksAndGuideHandles) {
  CKpMatrix move;
  move.SetToTranslation(10, 0);
  const struct {
    const char* name;
    uint8_t maskFlags;
    int32_t cloneFlags;
    float expectedLeft;
    int32_t expectedFlags;
  } cases[] = {
      {"linked mask follows the transform", kMaskEnabled | kMaskLinked, 0, 11, 0},
      {"unlinked mask stays", kMaskEnabled, 0, 1, 0},
      {"unlinked mask follows with 0x1000", kMaskEnabled, kCloneUnlinkedMaskToo, 11,
       kCloneUnlinkedMaskToo},
      {"auto-expanding mask gets 0x4000", kMaskEnabled | kMaskAutoExpand, 0, 1,
       kCloneNewPixelsOpaque},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> source = TestLeaf::Make({0, 0, 4, 4});
    source->SetMask(TestLeaf::Make({1, 1, 3, 3}).get(), c.maskFlags, false);
    P<TestLeaf> target = TestLeaf::Make({0, 0, 4, 4});
    P<CNineSliceGuideHandle> none;
    target->CopyBaseStateFrom(*source, &move, c.cloneFlags, none);
    P<TestLeaf> mask = DynamicPointerCast<TestLeaf>(target->GetMask());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bounds.left, c.expectedLeft);
    EXPECT_EQ(mask->lastCloneFlags, c.expectedFlags);
    EXPECT_EQ(target->GetMaskFlags(), c.maskFlags);
  }

  // A transform guide handle is not passed on to the mask: its clone gets a fresh empty one.
  struct GuideSpy : TestLeaf {
    static P<GuideSpy> Make() {
      P<GuideSpy> spy = P<GuideSpy>::Adopt(new GuideSpy());
      spy->bounds = {0, 0, 1, 1};
      return spy;
    }
    P<CDbElement> Clone(const CKpMatrix* t, int32_t f, P<CNineSliceGuideHandle>& g) override {
      seen = g;
      return TestLeaf::Clone(t, f, g);
    }
    P<CNineSliceGuideHandle> seen;
  };
  for (const bool transformHandle : {true, false}) {
    P<GuideSpy> spy = GuideSpy::Make();
    P<TestLeaf> source = TestLeaf::Make({0, 0, 4, 4});
    source->SetMask(spy.get(), kMaskEnabled | kMaskLinked, false);
    P<CNineSliceGuideHandle> handle = transformHandle
                                          ? P<CNineSliceGuideHandle>(CTransformGuideHandle::Create())
                                          : CNineSliceGuideHandle::Create();
    P<TestLeaf> target = TestLeaf::Make({0, 0, 4, 4});
    target->CopyBaseStateFrom(*source, &move, 0, handle);
    EXPECT_EQ(spy->seen == nullptr, transformHandle);
    if (!transformHandle) {
      EXPECT_EQ(spy->seen, handle);
    }
  }
}

TEST(ElementState, EffectListCopiesKeepOnlyEffectVectors) {
  // A look that copies into something other than an effect list is not taken as one.
  P<TestLeaf> source = TestLeaf::Make({0, 0, 1, 1});
  P<CountingEffect> notAList = CountingEffect::Make();
  source->SetEffects(notAList.get(), false);
  P<TestLeaf> copy = P<TestLeaf>::Adopt(new TestLeaf(*source));
  EXPECT_EQ(copy->GetEffects(), nullptr);
}

TEST(ElementState, BaseCloneThrowsAndSoDoCopiesThatRestOnIt) {
  P<PlainElement> e = PlainElement::Make();
  P<CNineSliceGuideHandle> none;
  EXPECT_THROW(e->Clone(nullptr, 0, none), EInternalError);
  EXPECT_THROW(e->Duplicate(), EInternalError);
  EXPECT_THROW(e->MakeCopy(nullptr), EInternalError);
  EXPECT_THROW(e->CopySelectedPart(nullptr, nullptr), EInternalError);
  try {
    e->Duplicate();
  } catch (const EVekErr& error) {
    EXPECT_EQ(static_cast<uint32_t>(error.GetCode()), 0x80040014u);
  }
}

TEST(ElementState, DestructionTellsTheThumbnailManager) {
  RecordingThumbnails thumbnails;
  const CDbElement* address = nullptr;
  {
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
    address = leaf.get();
  }
  ASSERT_EQ(thumbnails.gone.size(), 1u);
  EXPECT_EQ(thumbnails.gone[0], address);
}

}  // namespace
