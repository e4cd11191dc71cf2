// Picking and collection in the element base: what a hit test refuses, how containers collect
// their hits, how masks take part, and how the selection of a tree becomes pick records.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementServices.h"
#include "document/root/CPickInfo.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

FloatRect PointAt(float x, float y) { return {x, y, x, y}; }

P<CPickInfo> RootPick(CDbElement* element) {
  return CPickInfo::Create(element, nullptr, -1, nullptr);
}

P<CPickInfo> PickAt(IVector* picks, int32_t i) {
  return DynamicPointerCast<CPickInfo>(picks->At(i));
}

TEST(ElementPicking, ABaseLeafIsHitOnItsBoxOrItsOutline) {
  const struct {
    const char* name;
    FloatRect area;
    bool exact;
    bool hit;
  } cases[] = {
      {"centre lies on both diagonals", PointAt(5, 5), true, true},
      {"inside, away from edges and diagonals", PointAt(5, 2), true, false},
      {"inside, not exact", PointAt(5, 2), false, true},
      {"within the tolerance outside an edge", PointAt(10.5f, 5), true, true},
      {"outside, not exact", PointAt(12, 5), false, false},
      {"an area across the right edge", {9, 4, 12, 6}, true, true},
      {"an area between edges and diagonals", {1, 6, 2, 7}, true, false},
      {"the same area, not exact", {1, 6, 2, 7}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10});
    P<IVector> hits = NewVector();
    P<CPickInfo> path = RootPick(leaf.get());
    EXPECT_EQ(leaf->Pick(c.area, hits.get(), path.get(), c.exact, 1.0, 0, 0), c.hit);
    EXPECT_EQ(hits->Count(), c.hit ? 1 : 0);
  }
}

TEST(ElementPicking, HiddenLockedAndMasterPageElementsAreNeverPicked) {
  const struct {
    const char* name;
    void (*spoil)(CDbElement&);
  } cases[] = {
      {"hidden", [](CDbElement& e) { e.SetVisible(false); }},
      {"locked", [](CDbElement& e) { e.SetLocked(true); }},
      {"inherited lock", [](CDbElement& e) { e.SetInheritedLock(true); }},
      {"master-page content", [](CDbElement& e) { e.SetShareMode(kShareMasterPage); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10});
    c.spoil(*leaf);
    EXPECT_FALSE(leaf->Pick(PointAt(5, 5), nullptr, nullptr, false, 1.0, 0, 0));
  }
}

TEST(ElementPicking, NestedGroupsCollectEveryHitAndSkipHiddenChildren) {
  P<TestGroup> outer = TestGroup::Make();
  P<TestGroup> inner = TestGroup::Make();
  P<TestLeaf> front = TestLeaf::Make({0, 0, 10, 10});
  P<TestLeaf> hidden = TestLeaf::Make({0, 0, 10, 10});
  P<TestLeaf> deep = TestLeaf::Make({5, 5, 15, 15});
  hidden->SetVisible(false);
  outer->Add(front.get());
  outer->Add(hidden.get());
  outer->Add(inner.get());
  inner->Add(deep.get());
  outer->SetOpacity(128);
  inner->SetOpacity(128);

  P<IVector> hits = NewVector();
  P<CPickInfo> root = RootPick(outer.get());
  ASSERT_TRUE(outer->Pick(PointAt(6, 6), hits.get(), root.get(), false, 1.0, 0, 0));
  ASSERT_EQ(hits->Count(), 2);
  EXPECT_EQ(PickAt(hits.get(), 0)->GetElement(), front);
  EXPECT_EQ(PickAt(hits.get(), 1)->GetElement(), deep);
  EXPECT_EQ(PickAt(hits.get(), 1)->GetDepth(), 3);
  // Seen through both groups, the deep element shows at a quarter of its opacity.
  EXPECT_EQ(PickAt(hits.get(), 1)->GetEffectiveOpacity(255), 64);
  // The record handed in is not changed by the walk.
  EXPECT_EQ(root->GetDepth(), 1);

  // Without a collector the first hit in index order ends the test.
  front->SetVisible(false);
  EXPECT_TRUE(outer->Pick(PointAt(6, 6), nullptr, nullptr, false, 1.0, 0, 0));
  EXPECT_FALSE(outer->Pick(PointAt(2, 2), nullptr, nullptr, false, 1.0, 0, 0));
}

TEST(ElementPicking, MasksArePickedOnlyWhereTheyShow) {
  const struct {
    const char* name;
    uint8_t maskFlags;
    int32_t pickFlags;
    bool hit;
  } cases[] = {
      {"an enabled mask outside the painted bounds", kMaskEnabled, 0, false},
      {"the same mask showing its own look", kMaskEnabled | kMaskShowsAttributes, 0, true},
      {"masks skipped by the flags", kMaskEnabled | kMaskShowsAttributes, kPickSkipMasks, false},
      {"a disabled mask", kMaskShowsAttributes, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10});
    P<TestLeaf> mask = TestLeaf::Make({20, 20, 30, 30});
    leaf->SetMask(mask.get(), c.maskFlags, false);
    P<IVector> hits = NewVector();
    P<CPickInfo> root = RootPick(leaf.get());
    EXPECT_EQ(leaf->Pick(PointAt(25, 25), hits.get(), root.get(), false, 1.0, c.pickFlags, 0),
              c.hit);
    ASSERT_EQ(hits->Count(), c.hit ? 1 : 0);
    if (c.hit) {
      EXPECT_EQ(PickAt(hits.get(), 0)->GetElement(), mask);
      EXPECT_EQ(PickAt(hits.get(), 0)->GetMaskLevelBits() & 1u, 1u);
    }
  }
}

// Layers reach their elements through the cel of the state.
struct LayerServices : IElementServices {
  LayerServices() { SetElementServices(this); }
  ~LayerServices() override { SetElementServices(nullptr); }
  bool IsLayer(const CDbElement* element) override { return element == layer; }
  P<CDbElement> GetCelForState(CDbElement* l, int32_t state) override {
    return l == layer && state == 2 ? cel : nullptr;
  }
  const CDbElement* layer = nullptr;
  P<CDbElement> cel;
};

TEST(ElementPicking, HitsInALayersCelAreCollectedButDoNotCount) {
  P<TestGroup> root = TestGroup::Make(false);
  P<TestLeaf> layer = TestLeaf::Make({100, 100, 101, 101});
  P<TestGroup> cel = TestGroup::Make(false);
  P<TestLeaf> inCel = TestLeaf::Make({0, 0, 10, 10});
  cel->Add(inCel.get());
  root->Add(layer.get());
  LayerServices services;
  services.layer = layer.get();
  services.cel = cel;

  P<IVector> hits = NewVector();
  P<CPickInfo> path = RootPick(root.get());
  EXPECT_FALSE(root->Pick(PointAt(5, 5), hits.get(), path.get(), false, 1.0, 0, 2));
  ASSERT_EQ(hits->Count(), 1);
  EXPECT_EQ(PickAt(hits.get(), 0)->GetElement(), inCel);
  // A state without a cel reaches nothing.
  hits->Clear();
  root->Pick(PointAt(5, 5), hits.get(), path.get(), false, 1.0, 0, 3);
  EXPECT_EQ(hits->Count(), 0);
}

TEST(ElementCollection, ASelectedGroupStandsForItsSelectedChildren) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  group->Add(a.get());
  group->Add(b.get());
  group->Select();
  a->Select();
  b->Select();

  P<IVector> picks = NewVector();
  group->CollectPicks(picks.get(), nullptr, false, false, nullptr);
  ASSERT_EQ(picks->Count(), 1);
  EXPECT_EQ(PickAt(picks.get(), 0)->GetElement(), group);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());

  // With `all`, every leaf inside the selected group is collected instead, selected or not.
  picks->Clear();
  group->CollectPicks(picks.get(), nullptr, true, false, nullptr);
  ASSERT_EQ(picks->Count(), 2);
  EXPECT_EQ(PickAt(picks.get(), 1)->GetElement(), b);
  EXPECT_EQ(PickAt(picks.get(), 1)->GetParentElement(), group);
}

TEST(ElementCollection, MasksAreCollectedWhenEnabledAndDeselectedWhenNot) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10});
  P<TestLeaf> mask = TestLeaf::Make({0, 0, 10, 10});
  mask->Select();
  leaf->SetMask(mask.get(), kMaskEnabled, false);
  P<IVector> picks = NewVector();
  leaf->CollectPicks(picks.get(), nullptr, false, false, nullptr);
  ASSERT_EQ(picks->Count(), 1);
  EXPECT_EQ(PickAt(picks.get(), 0)->GetElement(), mask);
  EXPECT_EQ(PickAt(picks.get(), 0)->GetMaskLevelBits() & 1u, 1u);

  leaf->SetMask(mask.get(), 0, false);
  picks->Clear();
  leaf->CollectPicks(picks.get(), nullptr, false, false, nullptr);
  EXPECT_EQ(picks->Count(), 0);
  EXPECT_FALSE(mask->IsSelected());

  // A filter names the elements wanted, masks (even disabled ones) included.
  P<IVector> filter = NewVectorOf(mask.get());
  leaf->CollectPicks(picks.get(), nullptr, false, false, filter.get());
  ASSERT_EQ(picks->Count(), 1);
  EXPECT_EQ(PickAt(picks.get(), 0)->GetElement(), mask);
}

TEST(ElementCollection, RectangleCollections) {
  P<TestGroup> root = TestGroup::Make(false);
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> inside = TestLeaf::Make({2, 2, 4, 4});
  P<TestLeaf> across = TestLeaf::Make({8, 8, 12, 12});
  P<TestLeaf> far = TestLeaf::Make({50, 50, 60, 60});
  group->Add(across.get());
  root->Add(inside.get());
  root->Add(group.get());
  root->Add(far.get());
  const FloatRect area{0, 0, 10, 10};
  P<CPickInfo> path = RootPick(root.get());

  P<IVector> partly = NewVector();
  root->CollectPartlyInside(area, partly.get(), path.get());
  ASSERT_EQ(partly->Count(), 1);
  EXPECT_EQ(PickAt(partly.get(), 0)->GetElement(), across);

  P<IVector> outside = NewVector();
  root->CollectChildrenOutside(area, outside.get(), path.get());
  ASSERT_EQ(outside->Count(), 1);
  EXPECT_EQ(PickAt(outside.get(), 0)->GetElement(), far);

  // Into groups: the group's child is collected in its place, and counts only for the group.
  P<IVector> a = NewVector();
  P<IVector> b = NewVector();
  const FloatRect farArea{55, 55, 70, 70};
  EXPECT_TRUE(root->CollectInRects(area, farArea, a.get(), b.get(), 0, 0, 0, true));
  ASSERT_EQ(a->Count(), 2);
  EXPECT_EQ(a->At(0), inside);
  EXPECT_EQ(a->At(1), across);
  ASSERT_EQ(b->Count(), 1);
  EXPECT_EQ(b->At(0), far);
  P<IVector> only = NewVector();
  EXPECT_FALSE(root->CollectInRects({9, 9, 10, 10}, farArea, only.get(), nullptr, 0, 0, 0,
                                    true));
  EXPECT_EQ(only->Count(), 1);
  // Not into groups: the group itself.
  only->Clear();
  EXPECT_TRUE(root->CollectInRects({9, 9, 10, 10}, farArea, only.get(), nullptr, 0, 0, 0,
                                   false));
  EXPECT_EQ(only->At(0), group);
}

TEST(ElementCollection, UndrawableElementsComeChildrenFirst) {
  P<TestGroup> group = TestGroup::Make();
  P<TestLeaf> hidden = TestLeaf::Make({0, 0, 1, 1});
  hidden->SetVisible(false);
  group->Add(hidden.get());
  group->SetVisible(false);
  P<IVector> list = NewVector();
  group->CollectUndrawable(list.get());
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->At(0), hidden);
  EXPECT_EQ(list->At(1), group);
}

TEST(ElementCollection, AnElementOfNoOpenDocumentHasNoPickPath) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  EXPECT_EQ(leaf->FindOwningDatabase(), nullptr);
  EXPECT_THROW(leaf->GetPickPath(nullptr), EBadParamType);
}

}  // namespace
