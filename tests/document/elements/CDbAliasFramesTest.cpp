// Symbol instances' frame cache: frames rendered through each instance's own placement, states
// mapped to frames by kind, the placeholder of an empty symbol, and bounds and hits made from the
// frames.

#include <gtest/gtest.h>

#include "base/CVector.h"
#include "document/elements/CDbAlias.h"
#include "document/images/CDbImage.h"
#include "document/symbols/CDbMaster.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using element_test::TestLeaf;

using Library = element_test::LeafSymbolLibrary;

TEST(SymbolFrames, TwoInstancesOfOneSymbolRenderThroughTheirOwnPlacement) {
  Library library;
  P<CDbMaster> symbol = library.Add(501, kSymbolGraphic, 1);
  P<CDbAlias> left = library.Place(symbol.get(), 10, 0);
  P<CDbAlias> right = library.Place(symbol.get(), 50, 20);
  P<CDbImage> a = left->RenderFinal(nullptr, 0, nullptr, false);
  P<CDbImage> b = right->RenderFinal(nullptr, 0, nullptr, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetPixel(12, 2), element_test::kOpaqueRed);
  EXPECT_EQ(b->GetPixel(52, 22), element_test::kOpaqueRed);
  FloatRect bounds;
  right->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds.left, 50.0f);
  EXPECT_EQ(bounds.top, 20.0f);
  EXPECT_EQ(bounds.right, 55.0f);
  EXPECT_EQ(bounds.bottom, 25.0f);
  EXPECT_EQ(symbol->GetStateCount(), 1);
}

TEST(SymbolFrames, StatesMapToFramesByKindAndOutOfRangeStatesShowNothing) {
  Library library;
  P<CDbAlias> button = library.Place(library.Add(511, kSymbolButton, 4).get());
  P<CDbAlias> graphic = library.Place(library.Add(512, kSymbolGraphic, 3).get());
  P<CDbAlias> animation = library.Place(library.Add(513, kSymbolAnimation, 1).get());
  animation->SetAnimationSettings(10, nullptr, 0, 100.0, 255, 255);
  struct Case {
    CDbAlias* instance;
    int32_t state, frame;
  };
  for (const Case& c : {Case{button.get(), 2, 2}, Case{button.get(), 4, -1},
                        Case{button.get(), -2, -1}, Case{graphic.get(), 1, 1},
                        Case{graphic.get(), 5, 2}, Case{graphic.get(), 6, 0},
                        Case{graphic.get(), -1, 0}, Case{animation.get(), 9, 9},
                        Case{animation.get(), 10, -1}, Case{animation.get(), -3, -1}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.instance->GetKind() << " state " << c.state);
    EXPECT_EQ(c.instance->FrameIndexForState(c.state), c.frame);
    if (c.frame < 0) {
      EXPECT_EQ(c.instance->RenderFinal(nullptr, c.state, nullptr, false), nullptr);
    }
  }
}

TEST(SymbolFrames, MovingAnimationFramesAreShiftedCopiesOfTheFirst) {
  Library library;
  P<CDbAlias> animation = library.Place(library.Add(521, kSymbolAnimation, 1).get());
  const FloatPoint offset{30.0f, 0.0f};
  animation->SetAnimationSettings(4, &offset, 0, 100.0, 255, 255);
  P<CDbImage> last = animation->RenderFinal(nullptr, 3, nullptr, false);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetPixel(32, 2), element_test::kOpaqueRed);
  EXPECT_NE(last, animation->RenderFinal(nullptr, 0, nullptr, false));
}

TEST(SymbolFrames, AVanishingAnimationsLastFrameIsBlankAndMeasuresAtThePathEnd) {
  Library library;
  P<CDbAlias> animation = library.Place(library.Add(522, kSymbolAnimation, 1).get());
  const FloatPoint offset{100.0f, 0.0f};
  animation->SetAnimationSettings(10, &offset, 0, 0.0, 255, 255);
  EXPECT_NE(animation->RenderFinal(nullptr, 8, nullptr, false), nullptr);
  EXPECT_EQ(animation->RenderFinal(nullptr, 9, nullptr, false), nullptr);
  FloatRect last;
  animation->GetBoundsInState(9, last);
  EXPECT_EQ(last.left, 96.0f);
  EXPECT_EQ(last.right, 104.0f);
  EXPECT_EQ(last.top, -4.0f);
}

TEST(SymbolFrames, AnEmptySymbolStillGivesASelectableSquare) {
  Library library;
  P<CDbAlias> empty = library.Place(library.Add(531, kSymbolGraphic, 0).get(), 100, 0);
  FloatRect bounds;
  empty->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds.left, 80.0f);
  EXPECT_EQ(bounds.right, 120.0f);
  EXPECT_EQ(bounds.top, -20.0f);
  EXPECT_EQ(bounds.bottom, 20.0f);
  EXPECT_TRUE(empty->HitTest({110, 0, 111, 1}, nullptr, nullptr, false, 0, 0, 0));
  EXPECT_FALSE(empty->HitTest({130, 0, 131, 1}, nullptr, nullptr, false, 0, 0, 0));
}

TEST(SymbolFrames, AnUnboundInstanceMeasuresTheDefaultBoxAndHitsNothing) {
  P<CDbAlias> unbound = CDbAlias::Create(CUniqueName::FromId(541).get(), nullptr, 0, nullptr);
  FloatRect bounds;
  EXPECT_FALSE(unbound->GetFramesPaintedBounds(bounds, true, -1));
  EXPECT_EQ(bounds.right, 10.0f);
  EXPECT_EQ(unbound->FrameIndexForState(0), -1);
  EXPECT_FALSE(unbound->HitTest({1, 1, 2, 2}, nullptr, nullptr, false, 0, 0, 0));
}

TEST(SymbolFrames, ContentChangeDropsTheFramesAndTheNextQueryRendersAgain) {
  Library library;
  P<CDbMaster> symbol = library.Add(551, kSymbolGraphic, 1);
  P<CDbAlias> instance = library.Place(symbol.get());
  ASSERT_NE(instance->RenderFinal(nullptr, 0, nullptr, false), nullptr);
  symbol->AddElement(TestLeaf::Make({20, 0, 25, 5}).get(), 0);
  symbol->DropCachedStates();
  instance->SymbolContentChanged();
  EXPECT_TRUE(instance->HasSymbolChanged());
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);
  FloatRect bounds;
  instance->GetBounds(kBoundsGeometric, bounds, nullptr);
  EXPECT_EQ(bounds.right, 25.0f);
}

}  // namespace

namespace {

TEST(SymbolFrames, TheQuadIsTheContentPlacedByTheInstanceAndSettingItMovesTheInstance) {
  Library library;
  P<CDbAlias> instance = library.Place(library.Add(561, kSymbolGraphic, 1).get(), 10, 0);
  FloatRect ignored;
  instance->GetBounds(kBoundsGeometric, ignored, nullptr);  // renders the frames
  FloatPoint quad[4];
  ASSERT_TRUE(instance->GetQuad(quad));
  EXPECT_EQ(quad[0].x, 10.0f);
  EXPECT_EQ(quad[2].x, 15.0f);
  EXPECT_EQ(quad[2].y, 5.0f);

  const FloatPoint collapsed[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
  instance->SetQuad(collapsed);
  CKpMatrix m;
  instance->GetTransform(&m);
  EXPECT_EQ(m.m20, 10.0);

  const FloatPoint doubled[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  instance->SetQuad(doubled);
  instance->GetTransform(&m);
  FloatPoint corner;
  m.TransformPoint({5, 5}, corner);
  EXPECT_FLOAT_EQ(corner.x, 10.0f);
  EXPECT_FLOAT_EQ(corner.y, 10.0f);
  EXPECT_EQ(instance->GetFinalFrameCount(), 0);  // the frames go with the old placement
}

}  // namespace
