#include <gtest/gtest.h>

#include "ElementTestSupport.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/images/CDbImage.h"
#include "document/root/CRenderRequest.h"

using namespace element_test;

namespace {

// A placed symbol instance as far as the cel copies ask.
class TestInstance : public TestLeaf, public IDbSymbolKind {
 public:
  static P<TestInstance> Make(int32_t type) {
    P<TestInstance> instance = P<TestInstance>::Adopt(new TestInstance());
    instance->bounds = {0, 0, 2, 2};
    instance->type = type;
    return instance;
  }
  int32_t GetSymbolType() const override { return type; }
  P<CDbElement> Clone(const CKpMatrix*, int32_t, P<CNineSliceGuideHandle>&) override {
    return Make(type);
  }
  int32_t type = 0;

 private:
  TestInstance() = default;
};

P<CDbCel> CelOf(std::initializer_list<CDbElement*> elements) {
  P<IVector> children = NewVector();
  for (CDbElement* e : elements) children->Append(e);
  P<CDbCel> cel = NewDbCel(nullptr);
  cel->SetChildren(children.get());
  return cel;
}

// A layer of one state holding the cel.
P<CDbLayer> LayerWith(CDbCel* cel, int32_t type) {
  P<CDbLayer> layer = NewDbLayer(nullptr, type, kLayerNotShared);
  layer->AppendState(cel);
  return layer;
}

ArgbPixel DrawAndRead(CDbCel& cel, bool includeWeb, int32_t x, int32_t y) {
  P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 20, 20}, 0xFFFFFF00);
  CRenderRequest request(IntRect{0, 0, 20, 20}, image.get(), nullptr, nullptr, nullptr, false,
                         nullptr, false, 255, false);
  cel.Draw(request, 0, includeWeb);
  return image->GetPixel(x, y);
}

}  // namespace

TEST(Cel, BoundsAreTheUnionOfNonEmptyChildren) {
  FloatRect out;
  NewDbCel(nullptr)->GetBounds(kBoundsPainted, out, nullptr);
  EXPECT_EQ(out, FloatRect::EmptyBounds());

  P<CDbCel> cel = CelOf({TestLeaf::Make(FloatRect::EmptyBounds()).get(),
                         TestLeaf::Make({2, 3, 5, 6}).get(),
                         TestLeaf::Make({-1, 4, 3, 9}).get()});
  cel->GetBounds(kBoundsPainted, out, nullptr);
  EXPECT_EQ(out, (FloatRect{-1, 3, 5, 9}));
}

TEST(Cel, DrawsIndexZeroOnTopAndLeavesWebLayersOutWhenAsked) {
  P<CDbCel> cel = CelOf({TestLeaf::Make({0, 0, 10, 10}, kOpaqueBlue).get(),
                         TestLeaf::Make({0, 0, 10, 10}, kOpaqueRed).get()});
  EXPECT_EQ(DrawAndRead(*cel, true, 5, 5), kOpaqueBlue);

  P<CDbCel> web = CelOf({TestLeaf::Make({12, 12, 18, 18}, kOpaqueRed).get()});
  P<CDbCel> outer = CelOf({LayerWith(web.get(), kWebLayer).get()});
  EXPECT_EQ(DrawAndRead(*outer, true, 15, 15), kOpaqueRed);
  EXPECT_NE(DrawAndRead(*outer, false, 15, 15), kOpaqueRed);

  // A layer hidden in the state is not drawn.
  P<CDbLayer> hidden = LayerWith(CelOf({TestLeaf::Make({0, 0, 4, 4}).get()}).get(), kNormalLayer);
  hidden->SetVisibleInState(0, false);
  EXPECT_NE(DrawAndRead(*CelOf({hidden.get()}), true, 1, 1), kOpaqueRed);
}

// A first-level sub-layer of master-page content keeps a cel per state but reads the visibility
// of state 0; asked for a state it has no cel for, it used to draw the cels of all its states.
TEST(Cel, LayerWithoutACelForTheStateDrawsNothingInIt) {
  P<CDbLayer> layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
  layer->AppendState(CelOf({TestLeaf::Make({0, 0, 4, 4}, kOpaqueRed).get()}).get());
  layer->AppendState(CelOf({TestLeaf::Make({0, 0, 4, 4}, kOpaqueBlue).get()}).get());
  layer->SetLevel(1);
  layer->SetShareMode(kShareMasterPage);
  P<CDbCel> outer = CelOf({layer.get()});

  auto drawState = [&](int32_t state) {
    P<CDbImage> image = NewImageBuffer(IntRect{0, 0, 20, 20}, 0xFFFFFF00);
    CRenderRequest request(IntRect{0, 0, 20, 20}, image.get(), nullptr, nullptr, nullptr, false,
                           nullptr, false, 255, false);
    request.SetStateIndex(state);
    outer->Draw(request, 0, true);
    return image->GetPixel(1, 1);
  };
  EXPECT_EQ(drawState(1), kOpaqueBlue);
  EXPECT_EQ(drawState(0), kOpaqueRed);
  const ArgbPixel blank = drawState(5);
  EXPECT_NE(blank, kOpaqueRed);
  EXPECT_NE(blank, kOpaqueBlue);
}

TEST(Cel, NonLayerChildrenAndLocks) {
  P<CDbLayer> layer = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
  P<CDbCel> cel = CelOf({layer.get()});
  EXPECT_FALSE(cel->HasNonLayerChildren());
  cel->InsertChild(TestLeaf::Make({0, 0, 1, 1}).get(), kAppendChild);
  EXPECT_TRUE(cel->HasNonLayerChildren());

  cel->SetShareMode(kShareMasterPage);
  cel->SetCelLocked(true);
  cel->SetShareMode(kShareOwn);
  EXPECT_FALSE(cel->IsLocked());
}

TEST(Cel, SetChildrenRegistersAndRefusesNull) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<CDbCel> cel = CelOf({a.get()});
  EXPECT_EQ(cel->FindChildById(a->GetChildId()), a.get());
  EXPECT_EQ(a->GetLink(), cel.get());
  EXPECT_THROW(cel->SetChildren(nullptr), EOutOfMem);

  P<TestLeaf> b = TestLeaf::Make({0, 0, 1, 1});
  cel->ReplaceChildren(NewVectorOf(a.get()).get(), NewVectorOf(b.get()).get());
  EXPECT_EQ(cel->GetChild(0), b);
  EXPECT_EQ(cel->FindChildById(b->GetChildId()), b.get());
  EXPECT_EQ(a->GetChildId(), 0);
}

// Two cels used to hold one vector after TakeChildrenFrom, so an edit through one showed in the
// other and in the vectors undo records keep.
TEST(Cel, TakeChildrenFromLeavesEachCelItsOwnVector) {
  P<TestLeaf> a = TestLeaf::Make({0, 0, 1, 1});
  P<CDbCel> source = CelOf({a.get()});
  P<CDbCel> taker = NewDbCel(nullptr);
  taker->TakeChildrenFrom(source.get());
  ASSERT_EQ(taker->GetChildCount(), 1);
  EXPECT_EQ(taker->GetChild(0), a);
  EXPECT_NE(taker->GetChildren(), source->GetChildren());

  taker->InsertChild(TestLeaf::Make({0, 0, 1, 1}).get(), kAppendChild);
  EXPECT_EQ(source->GetChildCount(), 1);
}

TEST(Cel, DuplicateLeavesOutInstancesButWidgets) {
  P<TestInstance> button = TestInstance::Make(kSymbolButton);
  P<TestInstance> widget = TestInstance::Make(kSymbolWidget);
  P<TestLeaf> path = TestLeaf::Make({0, 0, 1, 1});
  P<CDbCel> cel = CelOf({button.get(), path.get(), widget.get()});
  cel->SetLevel(2);

  P<CDbCel> kept = DuplicateCel(cel.get(), true);
  ASSERT_EQ(kept->GetChildCount(), 2);
  EXPECT_FALSE(dynamic_cast<IDbSymbolKind*>(kept->GetChild(0).get()));
  auto* copiedWidget = dynamic_cast<TestInstance*>(kept->GetChild(1).get());
  ASSERT_TRUE(copiedWidget);
  EXPECT_EQ(copiedWidget->type, kSymbolWidget);
  EXPECT_NE(kept->GetChild(0), path);
  EXPECT_EQ(kept->GetLevel(), 2);
  EXPECT_EQ(kept->FindChildById(kept->GetChild(1)->GetChildId()), kept->GetChild(1).get());

  EXPECT_EQ(DuplicateCel(cel.get(), false)->GetChildCount(), 3);
}
