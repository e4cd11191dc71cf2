#include <gtest/gtest.h>

#include "ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"
#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CPickInfo.h"
#include "document/services/DocumentPreferences.h"
#include "document/undo/CSetChildrenUndoable.h"

using namespace element_test;

namespace {

P<CDbLayer> LayerOfStates(int32_t sharing, int32_t states) {
  P<CDbLayer> layer = NewDbLayer(MakeStringFromCString("Layer 1").get(), kNormalLayer, sharing);
  layer->SetStateCount(states);
  return layer;
}

}  // namespace

TEST(Layer, NewLayerFollowsTheDisclosurePreference) {
  P<CKpDict> preferences = NewDict();
  preferences->SetBool(u"LayersExpandedByDefault", false);
  StDocumentPreferences given(preferences.get(), nullptr);
  P<CDbLayer> layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
  EXPECT_FALSE(layer->GetDisclosure());
  EXPECT_EQ(layer->GetCelCount(), 0);
  EXPECT_EQ(layer->GetStateCount(), 0);
  EXPECT_EQ(layer->GetVisibilitySummary(), 2);
  EXPECT_TRUE(layer->IsEmpty());
}

TEST(Layer, CelsPerStateAsStatesComeAndGo) {
  struct Case {
    int32_t sharing;
    int32_t count;
    int32_t cels;
  };
  for (const Case& c : {Case{kLayerNotShared, 5, 5}, Case{kLayerNotShared, 0, 1},
                        Case{kLayerShared, 4, 1}, Case{kLayerShared, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "sharing " << c.sharing << " count " << c.count);
    P<CDbLayer> layer = LayerOfStates(c.sharing, c.count);
    EXPECT_EQ(layer->GetCelCount(), c.cels);
    EXPECT_EQ(layer->GetStateCount(), c.count);
    EXPECT_EQ(layer->GetVisibilitySummary(), c.count == 0 ? 2 : 0);
    // Every cel is registered with the layer as its parent.
    for (int32_t i = 0; i < layer->GetCelCount(); ++i) {
      P<CDbElement> cel = layer->GetChild(i);
      EXPECT_EQ(layer->FindChildById(cel->GetChildId()), cel.get());
      EXPECT_EQ(cel->GetLink(), layer.get());
    }
  }

  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 5);
  layer->SetStateCount(2);
  EXPECT_EQ(layer->GetCelCount(), 2);
  layer->EnsureStateCount(1);
  EXPECT_EQ(layer->GetStateCount(), 2);
  layer->InsertState(NewDbCel(nullptr).get(), false, 1);
  EXPECT_EQ(layer->GetCelCount(), 3);
  EXPECT_EQ(layer->GetVisibilitySummary(), 1);
  EXPECT_FALSE(layer->IsVisibleInState(1));
  layer->RemoveState(1);
  EXPECT_EQ(layer->GetCelCount(), 2);
  EXPECT_EQ(layer->GetVisibilitySummary(), 0);

  // A shared layer keeps its one cel while it has more than one state.
  P<CDbLayer> shared = LayerOfStates(kLayerShared, 2);
  P<CDbCel> only = shared->GetCel(1);
  shared->InsertState(nullptr, true, 0);
  EXPECT_EQ(shared->GetCelCount(), 1);
  shared->RemoveState(0);
  shared->RemoveState(0);
  EXPECT_EQ(shared->GetCelCount(), 1);
  shared->RemoveState(0);
  EXPECT_EQ(shared->GetCelCount(), 0);
  EXPECT_EQ(shared->GetStateCount(), 0);
}

TEST(Layer, ChoosingTheCelOfAState) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 3);
  EXPECT_EQ(layer->GetCel(1), layer->GetChild(1));

  P<CDbLayer> shared = LayerOfStates(kLayerShared, 3);
  EXPECT_EQ(shared->GetCel(2), shared->GetChild(0));

  // Sub-layers answer their first cel, except a first-level one of master-page content.
  P<CDbLayer> sub = LayerOfStates(kLayerNotShared, 3);
  sub->SetLevel(1);
  sub->SetShareMode(kShareMasterPage);
  EXPECT_EQ(sub->GetCel(2), sub->GetChild(2));
  sub->SetLevel(2);
  EXPECT_EQ(sub->GetCel(2), sub->GetChild(0));
}

// A state without a cel used to answer a new cel outside the layer: what an edit put there was
// lost while the edit reported success.
TEST(Layer, GetCelOutOfRangeIsAnError) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 3);
  for (int32_t state : {-1, 3, 100}) {
    EXPECT_THROW(layer->GetCel(state), EBadParam) << state;
    EXPECT_EQ(layer->GetCelIfAny(state), nullptr) << state;
  }
  EXPECT_EQ(layer->GetCelCount(), 3);
  EXPECT_FALSE(layer->HasNonLayerChildren(7));
}

TEST(Layer, VisibilityOfStatesAndSubLayers) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 3);
  layer->SetVisibleInState(1, false);
  EXPECT_EQ(layer->GetVisibilitySummary(), 1);
  EXPECT_FALSE(layer->IsVisibleInState(1));
  EXPECT_FALSE(layer->IsVisibleInState(9));
  layer->SetVisibleInAllStates(false);
  EXPECT_EQ(layer->GetVisibilitySummary(), 2);

  layer->SetLevel(1);
  layer->SetVisibleInState(2, true);
  EXPECT_TRUE(layer->IsVisibleInState(0));
  layer->SetLevel(0);
  EXPECT_TRUE(layer->IsVisibleInState(0));
  EXPECT_FALSE(layer->IsVisibleInState(2));
}

TEST(Layer, RefusalsLeaveTheLayerAsItWas) {
  P<CDbLayer> shared = LayerOfStates(kLayerShared, 1);
  EXPECT_THROW(shared->AppendState(NewDbCel(nullptr).get()), EInternalError);
  P<CDbCel> full = NewDbCel(NewVectorOf(TestLeaf::Make({0, 0, 1, 1}).get()).get());
  EXPECT_THROW(shared->InsertState(full.get(), true, 0), EBadParam);
  EXPECT_THROW(shared->SetChildren(NewVector().get()), EInternalError);
  EXPECT_THROW(shared->ReplaceChildren(NewVector().get(), NewVector().get()), EInternalError);

  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 2);
  EXPECT_THROW(layer->InsertState(nullptr, true, 0), EBadParam);
  EXPECT_THROW(layer->InsertState(NewDbCel(nullptr).get(), true, 5), EBadParam);
  EXPECT_THROW(layer->RemoveState(2), EBadParam);
  EXPECT_THROW(layer->SetChildren(nullptr), EOutOfMem);
  EXPECT_THROW(layer->CopyLayerFrom(nullptr), EBadParam);
  for (const P<CDbLayer>& l : {shared, layer}) {
    EXPECT_EQ(l->GetStateCount(), l == shared ? 1 : 2);
    EXPECT_EQ(l->GetCelCount(), l == shared ? 1 : 2);
  }
}

TEST(Layer, ShareModeReachesEveryCelAndSubLayer) {
  P<CDbLayer> sub = LayerOfStates(kLayerShared, 1);
  sub->SetLevel(1);
  P<TestLeaf> deep = TestLeaf::Make({0, 0, 1, 1});
  sub->GetCel(0)->InsertChild(deep.get(), 0);
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 2);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  layer->GetCel(1)->InsertChild(leaf.get(), 0);
  layer->GetCel(1)->InsertChild(sub.get(), 0);

  layer->SetShareMode(kShareSharedLayer);
  EXPECT_EQ(layer->GetCel(0)->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(leaf->GetShareMode(), kShareSharedLayer);
  EXPECT_EQ(deep->GetShareMode(), kShareSharedLayer);

  layer->SetLockedInAllStates(true);
  EXPECT_TRUE(layer->GetCel(0)->IsLocked());
  EXPECT_TRUE(layer->GetCel(1)->IsLocked());
}

TEST(Layer, DuplicateSharesNameAndEntriesButOwnsItsCels) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 2);
  layer->GetCel(0)->InsertChild(TestLeaf::Make({0, 0, 1, 1}).get(), 0);
  P<CDbLayer> copy = DynamicPointerCast<CDbLayer>(layer->Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetLayerName(), layer->GetLayerName());
  EXPECT_EQ(copy->GetCelCount(), 2);
  EXPECT_NE(copy->GetCel(0), layer->GetCel(0));
  EXPECT_EQ(copy->GetCel(0)->GetChildCount(), 1);
  copy->SetVisibleInState(0, false);
  EXPECT_TRUE(layer->IsVisibleInState(0));
  EXPECT_EQ(copy->GetStateCount(), 2);
}

// NewLayerSharingCels and CopyLayerFrom used to leave two layers holding one vector: an edit of
// the new layer changed the old one and the children that undo records restore.
TEST(Layer, NewLayerSharingCelsAndCopyLayerFromOwnTheirVectors) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 2);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  layer->GetCel(0)->InsertChild(leaf.get(), 0);

  P<CDbLayer> sharing = layer->NewLayerSharingCels();
  ASSERT_EQ(sharing->GetCelCount(), 2);
  EXPECT_EQ(sharing->GetCel(0)->GetChild(0), leaf);
  sharing->GetCel(0)->InsertChild(TestLeaf::Make({0, 0, 1, 1}).get(), 0);
  sharing->AppendState(NewDbCel(nullptr).get());
  sharing->SetVisibleInState(1, false);
  EXPECT_EQ(layer->GetCel(0)->GetChildCount(), 1);
  EXPECT_EQ(layer->GetCelCount(), 2);
  EXPECT_TRUE(layer->IsVisibleInState(1));

  P<CDbLayer> target = NewDbLayer(nullptr, kWebLayer, kLayerShared);
  target->SetLevel(3);
  target->CopyLayerFrom(layer.get());
  EXPECT_EQ(target->GetLayerType(), kNormalLayer);
  EXPECT_EQ(target->GetSharing(), kLayerNotShared);
  EXPECT_EQ(target->GetLevel(), 3);
  target->SetLevel(0);
  ASSERT_EQ(target->GetCelCount(), 2);
  target->GetCel(0)->RemoveChildAt(0);
  target->RemoveState(1);
  EXPECT_EQ(layer->GetCel(0)->GetChildCount(), 1);
  EXPECT_EQ(layer->GetStateCount(), 2);
  EXPECT_EQ(layer->GetCelCount(), 2);
}

// The elements of a layer copied over the same elements keep the ids they have: renumbered in the
// copy, the first layer's id table kept entries for elements that no longer carried those ids,
// which outlived the elements once they were removed.
TEST(Layer, CopiesOverTheSameElementsKeepTheirIds) {
  for (bool viaCopyLayerFrom : {false, true}) {
    SCOPED_TRACE(viaCopyLayerFrom);
    P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 1);
    P<CDbCel> cel = layer->GetCel(0);
    P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
    P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
    // An earlier child took id 1, so the elements' ids are not the ones a fresh table gives.
    cel->SetChildren(NewVectorOf(TestLeaf::Make({0, 0, 1, 1}).get()).get());
    P<IVector> children = NewVectorOf(a.get());
    children->Append(b.get());
    cel->SetChildren(children.get());
    const int32_t idA = a->GetChildId(), idB = b->GetChildId();

    P<CDbLayer> copy = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
    if (viaCopyLayerFrom)
      copy->CopyLayerFrom(layer.get());
    else
      copy = layer->NewLayerSharingCels();
    EXPECT_EQ(a->GetChildId(), idA);
    EXPECT_EQ(b->GetChildId(), idB);
    EXPECT_EQ(copy->GetCel(0)->FindChildById(idA), a.get());
    EXPECT_EQ(copy->GetCel(0)->FindChildById(idB), b.get());

    // Taking a out of the first layer leaves no entry behind for it.
    cel->SetChildren(NewVectorOf(b.get()).get());
    EXPECT_EQ(cel->FindChildById(idA), nullptr);
    EXPECT_EQ(copy->GetCel(0)->GetChildCount(), 2);
  }
}

TEST(Layer, UndoOfACelEditRestoresItsChildren) {
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 1);
  P<CDbCel> cel = layer->GetCel(0);
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  cel->InsertChild(a.get(), 0);

  P<IVector> after = NewVector();
  after->Append(TestLeaf::Make({0, 0, 1, 1}).get());
  P<CSetChildrenUndoable> step = CSetChildrenUndoable::Create(cel.get(), after.get());
  step->Do(nullptr);
  // A later edit of the live vector must not reach the state the record restores.
  P<CDbCel> other = NewDbCel(nullptr);
  other->TakeChildrenFrom(cel.get());
  other->RemoveChildAt(0);
  step->Undo(nullptr);
  ASSERT_EQ(cel->GetChildCount(), 1);
  EXPECT_EQ(cel->GetChild(0), a);
}

TEST(Layer, PicksReachOnlyTheCelOfTheStatePicked) {
  CPathAttrs attrs;
  attrs.fillLook = path_test::HardFill();
  P<CDbLayer> layer = LayerOfStates(kLayerNotShared, 2);
  layer->GetCel(1)->InsertChild(path_test::SquarePath(0, 0, 10, 10, &attrs).get(), 0);
  P<CDbCel> top = NewDbCel(NewVectorOf(layer.get()).get());
  const FloatRect point{5, 5, 5, 5};
  for (int32_t state : {0, 1, 2}) {
    P<IVector> hits = NewVector();
    P<CPickInfo> path = CPickInfo::Create(top.get(), nullptr, -1, nullptr);
    top->Pick(point, hits.get(), path.get(), false, 0.5, 0, state);
    EXPECT_EQ(hits->Count(), state == 1 ? 1 : 0) << state;
  }
}
