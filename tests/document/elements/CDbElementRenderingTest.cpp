// The cached renderings and the masks and effects they are made with: what each rendering holds,
// when each is dropped, and that effects are applied exactly once.

#include <gtest/gtest.h>

#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/elements/StLiveEditCaches.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/elements/PathTestSupport.h"

namespace {

using namespace element_test;

TEST(ElementRenderings, InvalidationBitsAndThumbnails) {
  RecordingThumbnails thumbnails;
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  leaf->SetRenderCache(NewImageBuffer({0, 0, 2, 2}, kOpaqueRed).get(), 5);
  thumbnails.stale.clear();

  leaf->InvalidateCache(0);
  EXPECT_EQ(leaf->GetCacheState(), -1);
  EXPECT_NE(leaf->GetRenderCache(), nullptr);
  EXPECT_TRUE(thumbnails.stale.empty());

  P<CDbImage> unmasked = leaf->GetUnmaskedRendering(-1);
  leaf->InvalidateCache(kFinalRendering);
  EXPECT_EQ(leaf->GetRenderCache(), unmasked);  // rendering 2 stays
  ASSERT_EQ(thumbnails.stale.size(), 1u);
  EXPECT_FALSE(thumbnails.stale[0].pictures);
  EXPECT_TRUE(thumbnails.stale[0].masks);

  leaf->InvalidateCaches();
  EXPECT_EQ(leaf->GetRenderCache(), nullptr);
  ASSERT_EQ(thumbnails.stale.size(), 2u);
  EXPECT_TRUE(thumbnails.stale[1].pictures && thumbnails.stale[1].masks);
}

TEST(ElementRenderings, OneRenderingPerState) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  P<CDbImage> first = leaf->GetFinalRendering(nullptr, 3, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPixel(1, 1), kOpaqueRed);
  EXPECT_EQ(leaf->GetCacheState(), 3);
  EXPECT_EQ(leaf->GetFinalRendering(nullptr, 3, false), first);
  EXPECT_EQ(leaf->renderCount, 1);

  P<CDbImage> other = leaf->GetFinalRendering(nullptr, 4, false);
  EXPECT_NE(other, first);
  EXPECT_EQ(leaf->renderCount, 2);
  EXPECT_EQ(leaf->GetCacheState(), 4);
}

TEST(ElementRenderings, ANewStateNeverReusesTheOldStatesUnmaskedRendering) {
  // Content that depends on the state: red in state 3, blue in state 4.
  struct ByState : TestLeaf {
    static P<ByState> Make() {
      P<ByState> e = P<ByState>::Adopt(new ByState());
      e->bounds = {0, 0, 2, 2};
      return e;
    }
    void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override {
      color = state == 4 ? kOpaqueBlue : kOpaqueRed;
      TestLeaf::RenderInto(image, progress, state);
    }
  };
  P<ByState> element = ByState::Make();
  EXPECT_EQ(element->GetFinalRendering(nullptr, 3, false)->GetPixel(0, 0), kOpaqueRed);
  EXPECT_EQ(element->GetFinalRendering(nullptr, 4, false)->GetPixel(0, 0), kOpaqueBlue);
  EXPECT_EQ(element->GetUnmaskedRendering(4)->GetPixel(0, 0), kOpaqueBlue);

  // Nor the old state's raw rendering, when one is kept.
  EXPECT_EQ(element->GetFinalRendering(nullptr, 3, true)->GetPixel(0, 0), kOpaqueRed);
  ASSERT_NE(element->GetRawCache(), nullptr);
  EXPECT_EQ(element->GetFinalRendering(nullptr, 4, true)->GetPixel(0, 0), kOpaqueBlue);
}

TEST(ElementRenderings, TheChainDropsThroughTheBaseNotTheOverride) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  leaf->GetFinalRendering(nullptr, 1, false);
  leaf->GetFinalRendering(nullptr, 2, false);  // stale state: dropped and made again
  leaf->SetRenderCache(nullptr, 0);
  EXPECT_EQ(leaf->overrideInvalidations, 0);
  EXPECT_EQ(leaf->renderCount, 2);
}

TEST(ElementRenderings, AFailedRenderingLeavesNoHalfMadeCache) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  leaf->SetRenderCache(NewImageBuffer({0, 0, 2, 2}, kOpaqueBlue).get(), 1);
  leaf->failRendering = true;
  EXPECT_THROW(leaf->GetFinalRendering(nullptr, 2, false), EOutOfMem);
  EXPECT_EQ(leaf->GetRenderCache(), nullptr);
  EXPECT_EQ(leaf->GetCacheState(), -1);
  // Both failure paths (unmasked, then final) run the overridable operation.
  EXPECT_EQ(leaf->overrideInvalidations, 2);
}

TEST(ElementRenderings, FinalRenderingsAreNewImages) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  P<CDbImage> final = leaf->RenderFinal(nullptr, 0, nullptr, false);
  P<CDbImage> unmasked = leaf->GetUnmaskedRendering(0);
  ASSERT_NE(final, nullptr);
  EXPECT_NE(final, unmasked);
  final->SetPixel(0, 0, kOpaqueBlue);
  EXPECT_EQ(unmasked->GetPixel(0, 0), kOpaqueRed);

  // Clipped to another pixel area: a new image over the clip holding the overlap.
  const FloatRect clip{1, 0, 4, 2};
  P<CDbImage> clipped = leaf->RenderFinal(nullptr, 0, &clip, false);
  EXPECT_EQ(clipped->GetPixelBounds(), (IntRect{1, 0, 4, 2}));
  EXPECT_EQ(clipped->GetPixel(1, 0), kOpaqueRed);
  EXPECT_EQ(clipped->GetPixel(3, 0), NoPixelValue);
}

TEST(ElementRenderings, EffectsRunOnceInTheUnmaskedRenderingWithoutAMask) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  P<CountingEffect> effect = CountingEffect::Make();
  effect->probe = {3, 3};
  leaf->SetEffects(EffectListOf(effect.get()).get(), true);
  EXPECT_TRUE(leaf->HasActiveEffectsUnmasked());

  P<CDbImage> final = leaf->GetFinalRendering(nullptr, 0, false);
  EXPECT_EQ(effect->runs, 1);
  EXPECT_EQ(final->GetPixel(3, 3), kOpaqueBlue);
  EXPECT_EQ(leaf->GetUnmaskedRendering(0)->GetPixel(3, 3), kOpaqueBlue);
}

TEST(ElementRenderings, EffectsRunOnceAfterMaskingWithAnEnabledMask) {
  // The mask covers (0, 0)-(2, 4); the effect probes (3, 3), outside it.
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  P<CountingEffect> effect = CountingEffect::Make();
  effect->probe = {3, 3};
  leaf->SetEffects(EffectListOf(effect.get()).get(), false);
  leaf->SetMask(TestLeaf::Make({0, 0, 2, 4}).get(), kMaskEnabled, false);
  EXPECT_FALSE(leaf->HasActiveEffectsUnmasked());

  P<CDbImage> final = leaf->GetFinalRendering(nullptr, 0, false);
  EXPECT_EQ(effect->runs, 1);
  EXPECT_EQ(effect->inputAlphaAtProbe, 0);  // the effect saw the masked image
  EXPECT_EQ(final->GetPixel(3, 3), kOpaqueBlue);
  EXPECT_EQ(PixelAlpha(final->GetPixel(2, 1)), 0);  // masked out
  EXPECT_EQ(final->GetPixel(1, 1), kOpaqueRed);
  EXPECT_EQ(leaf->GetUnmaskedRendering(0)->GetPixel(3, 3), kOpaqueRed);  // no effect in it
}

TEST(ElementRenderings, EffectsAreSkippedWhileSuspended) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  P<CountingEffect> effect = CountingEffect::Make();
  leaf->SetEffects(EffectListOf(effect.get()).get(), false);
  leaf->SetEffectsEnabled(false);
  leaf->GetFinalRendering(nullptr, 0, false);
  EXPECT_EQ(effect->runs, 0);

  // Restored and invalidated: the effect returns on the next rendering.
  leaf->SetEffectsEnabled(true);
  leaf->InvalidateCaches();
  leaf->GetFinalRendering(nullptr, 0, false);
  EXPECT_EQ(effect->runs, 1);

  // A disabled effect counts as no effect.
  P<TestLeaf> other = TestLeaf::Make({0, 0, 2, 2});
  P<CountingEffect> off = CountingEffect::Make(false);
  other->SetEffects(EffectListOf(off.get()).get(), false);
  EXPECT_FALSE(other->HasLiveEffects());
  other->GetFinalRendering(nullptr, 0, false);
  EXPECT_EQ(off->runs, 0);
}

TEST(ElementRenderings, TheRawRenderingIsKeptOnlyOnRequest) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  leaf->GetOrMakeUnmaskedCache(nullptr, 0, false);
  EXPECT_EQ(leaf->GetRawCache(), nullptr);
  leaf->InvalidateCaches();
  leaf->GetOrMakeUnmaskedCache(nullptr, 0, true);
  ASSERT_NE(leaf->GetRawCache(), nullptr);
  EXPECT_EQ(leaf->renderCount, 2);

  // With the raw rendering kept, a new unmasked rendering (effects changed) draws no content.
  leaf->SetEffects(EffectListOf(CountingEffect::Make().get()).get(), true);
  leaf->GetOrMakeUnmaskedCache(nullptr, 0, true);
  EXPECT_EQ(leaf->renderCount, 2);

  // Containers never keep one.
  P<TestGroup> group = TestGroup::Make();
  group->Add(TestLeaf::Make({0, 0, 1, 1}).get());
  group->GetOrMakeUnmaskedCache(nullptr, 0, true);
  EXPECT_EQ(group->GetRawCache(), nullptr);
}

TEST(ElementRenderings, AContainerWithAMultiStateButtonRendersPerState) {
  for (const int32_t states : {1, 2}) {
    SCOPED_TRACE(states);
    P<TestGroup> group = TestGroup::Make();
    group->Add(TestButton::Make(states).get());
    group->GetFinalRendering(nullptr, 0, false);
    P<CDbImage> image = group->GetFinalRendering(nullptr, 0, false);
    group->SetRenderCache(image.get(), -1);  // valid for every state
    group->GetFinalRendering(nullptr, 1, false);
    EXPECT_EQ(group->renderCount, states > 1 ? 2 : 1);
  }
}

TEST(ElementRenderings, SetMaskInvalidation) {
  const struct {
    const char* name;
    uint8_t before;
    uint8_t after;
    bool sameMask;
    bool unmaskedDropped;
  } cases[] = {
      {"only the vector bit changes", 0x07, 0x06, true, true},
      {"only the linked bit changes", 0x04, 0x06, true, false},
      {"another mask, same flags", 0x04, 0x04, false, false},
      {"enabling", 0x00, 0x04, true, true},
      {"show-attributes bit", 0x05, 0x15, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
    P<TestLeaf> mask = TestLeaf::Make({0, 0, 2, 2});
    leaf->SetMask(mask.get(), c.before, false);
    leaf->GetFinalRendering(nullptr, 0, false);
    P<TestLeaf> next = c.sameMask ? mask : TestLeaf::Make({0, 0, 1, 1});
    leaf->SetMask(next.get(), c.after, true);
    EXPECT_EQ(leaf->GetRenderCache() == nullptr, c.unmaskedDropped);
    EXPECT_EQ(leaf->GetMask(), next);
    EXPECT_EQ(leaf->overrideInvalidations, 1);
  }

  // Without invalidation nothing is dropped.
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  leaf->GetFinalRendering(nullptr, 0, false);
  leaf->SetMask(TestLeaf::Make({0, 0, 1, 1}).get(), kMaskEnabled, false);
  EXPECT_NE(leaf->GetRenderCache(), nullptr);
  leaf->SetAppearance(CDbAppearance());  // no invalidation either
  EXPECT_NE(leaf->GetRenderCache(), nullptr);
}

TEST(ElementMasks, FlagQueriesAndMarker) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 20});
  FloatPoint marker;
  EXPECT_FALSE(leaf->GetMaskMarkerPoint(marker));
  leaf->SetMask(TestLeaf::Make({0, 0, 1, 1}).get(), kMaskLinked, false);
  EXPECT_FALSE(leaf->IsMaskEnabled());
  EXPECT_FALSE(leaf->GetMaskMarkerPoint(marker));
  leaf->SetMask(leaf->GetMask(), kMaskEnabled | kMaskByShape, false);
  EXPECT_TRUE(leaf->IsMaskEnabled());
  EXPECT_FALSE(leaf->ShowsMaskAttributes());
  ASSERT_TRUE(leaf->GetMaskMarkerPoint(marker));
  EXPECT_EQ(marker, (FloatPoint{5, 10}));
  leaf->SetMask(leaf->GetMask(), kMaskEnabled | kMaskByShape | kMaskShowsAttributes, false);
  EXPECT_TRUE(leaf->ShowsMaskAttributes());
}

TEST(ElementMasks, CoverageOfThePlainBoundingBox) {
  P<TestLeaf> leaf = TestLeaf::Make({10.5f, 10.5f, 20.2f, 30});
  P<CDbMask> coverage = leaf->GetCoverageMask(nullptr, 0, 0, nullptr);
  EXPECT_EQ(coverage->GetBounds(), (IntRect{10, 10, 21, 30}));
  EXPECT_EQ(coverage->ValueAt(10, 10), 255);
  EXPECT_EQ(coverage->ValueAt(20, 29), 255);

  // Over a wider area the box stays the covered part.
  const FloatRect area{0, 0, 40, 40};
  coverage = leaf->GetCoverageMask(&area, 0, 0, nullptr);
  EXPECT_EQ(coverage->GetBounds(), (IntRect{0, 0, 40, 40}));
  EXPECT_EQ(coverage->ValueAt(15, 15), 255);
  EXPECT_EQ(coverage->ValueAt(5, 5), 0);

  // With an enabled mask: the box times the mask's coverage.
  P<CDbImage> half = NewImageBuffer({10, 10, 21, 30}, MakeArgbPixel(128, 0, 0, 0));
  leaf->SetMask(half.get(), kMaskEnabled | kMaskByShape, false);
  coverage = leaf->GetCoverageMask(nullptr, 0, 0, nullptr);
  EXPECT_EQ(coverage->ValueAt(12, 12), 128);

  // The result is the caller's: changing it changes no later answer.
  coverage->SetValue(12, 12, 3);
  EXPECT_EQ(leaf->GetCoverageMask(nullptr, 0, 0, nullptr)->ValueAt(12, 12), 128);
}

TEST(ElementMasks, AVectorMaskShowingItsLookAddsItsFillAndStroke) {
  // The mask draws itself for fill and stroke; the test mask draws its colour on fill only.
  struct FillOnly : TestLeaf {
    static P<FillOnly> Make() {
      P<FillOnly> m = P<FillOnly>::Adopt(new FillOnly());
      m->bounds = {0, 0, 6, 6};
      m->color = kOpaqueBlue;
      return m;
    }
    void DrawStroke(CRenderRequest&) override { ++strokes; }
    int32_t strokes = 0;
  };
  P<TestLeaf> leaf = TestLeaf::Make({2, 2, 4, 4});
  P<FillOnly> mask = FillOnly::Make();
  leaf->SetMask(mask.get(), kMaskEnabled | kMaskByShape | kMaskShowsAttributes, false);
  P<CDbImage> final = leaf->GetFinalRendering(nullptr, 0, false);
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->GetPixelBounds(), (IntRect{0, 0, 6, 6}));  // grown to the mask
  EXPECT_EQ(final->GetPixel(0, 0), kOpaqueBlue);              // the mask's fill under
  EXPECT_EQ(final->GetPixel(2, 2), kOpaqueRed);               // the content over it
  EXPECT_EQ(mask->strokes, 1);                                // and its stroke over both
}

// A bitmap mask over (0, 0)-(10, 10) that covers its left half only.
P<CDbImage> LeftHalfMask() {
  P<CDbImage> mask = NewImageBuffer({0, 0, 10, 10}, MakeArgbPixel(0, 0, 0, 0));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 5; ++x) mask->SetPixel(x, y, kOpaqueBlack);
  return mask;
}

TEST(ElementMasks, HitsThroughMaskReportedAHitWhereTheBitmapMaskCutTheElementAway) {
  const struct {
    const char* name;
    FloatRect area;
    uint8_t flags;
    bool hit;
  } cases[] = {
      {"under the covering half", {2, 5, 2, 5}, kMaskEnabled | kMaskByShape, true},
      {"under the cut-away half", {7, 5, 7, 5}, kMaskEnabled | kMaskByShape, false},
      {"an area reaching into the covering half", {4, 1, 8, 3}, kMaskEnabled | kMaskByShape, true},
      {"an area wholly cut away", {6, 1, 9, 3}, kMaskEnabled | kMaskByShape, false},
      {"outside the mask's pixels", {15, 5, 15, 5}, kMaskEnabled | kMaskByShape, false},
      {"outside, auto-expanded", {15, 5, 15, 5}, kMaskEnabled | kMaskByShape | kMaskAutoExpand,
       true},
      {"a disabled mask", {7, 5, 7, 5}, kMaskByShape, true},
  };
  for (const bool rendered : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (rendered ? ", rendered" : ""));
      P<TestLeaf> leaf = TestLeaf::Make({0, 0, 20, 10});
      leaf->SetMask(LeftHalfMask().get(), c.flags, false);
      if (rendered) leaf->GetFinalRendering(nullptr, 0, false);
      EXPECT_EQ(leaf->HitsThroughMask(c.area, false, 1.0), c.hit);
    }
  }
}

TEST(ElementMasks, AVectorMaskAnswersHitsThroughItsOwnPick) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 10, 10});
  leaf->SetMask(TestLeaf::Make({0, 0, 4, 4}).get(), kMaskEnabled, false);
  EXPECT_TRUE(leaf->HitsThroughMask({2, 2, 2, 2}, false, 1.0));
  EXPECT_FALSE(leaf->HitsThroughMask({7, 7, 7, 7}, false, 1.0));
  // Exact: the mask's outline (here its box edges and diagonals) decides.
  EXPECT_FALSE(leaf->HitsThroughMask({1, 2, 1, 2}, true, 0.5));
  EXPECT_TRUE(leaf->HitsThroughMask({2, 2, 2, 2}, true, 0.5));
}

// Which renderings a change leaves: the final one (1), the unmasked one (2), the raw one (4).
TEST(ElementRenderings, EachChangeDropsExactlyTheRenderingsItMakesWrong) {
  using path_test::SquarePath;
  const struct {
    const char* name;
    uint8_t maskFlags;
    void (*change)(CDbPath&);
    uint32_t dropped;
  } cases[] = {
      {"outline moved by a fraction", 0,
       [](CDbPath& p) { p.OffsetContours(0.5, 0, false); }, kAllRenderings},
      {"a contour removed", 0, [](CDbPath& p) { p.RemoveContourAt(0); }, kAllRenderings},
      {"a point moved", 0,
       [](CDbPath& p) {
         TBezierPoint moved = p.GetContour(0)->GetNode(0)->GetPoint();
         moved.anchor.x += 1;
         p.GetContour(0)->SetPoints(0, 1, &moved, &p, nullptr);
       },
       kAllRenderings},
      {"fill on top", 0, [](CDbPath& p) { p.SetFillOnTop(true); }, kAllRenderings},
      {"new effects", 0,
       [](CDbPath& p) { p.SetEffects(EffectListOf(CountingEffect::Make().get()).get(), true); },
       kFinalRendering | kUnmaskedRendering},
      {"another mask, same flags", kMaskEnabled,
       [](CDbPath& p) { p.SetMask(TestLeaf::Make({0, 0, 2, 2}).get(), kMaskEnabled, true); },
       kFinalRendering},
      {"another self-drawing mask, same flags",
       kMaskEnabled | kMaskByShape | kMaskShowsAttributes,
       [](CDbPath& p) {
         p.SetMask(TestLeaf::Make({0, 0, 30, 30}).get(),
                   kMaskEnabled | kMaskByShape | kMaskShowsAttributes, true);
       },
       kFinalRendering | kUnmaskedRendering},
      {"the mask made self-drawing", kMaskEnabled | kMaskByShape,
       [](CDbPath& p) {
         p.SetMask(p.GetMask().get(), kMaskEnabled | kMaskByShape | kMaskShowsAttributes, true);
       },
       kFinalRendering | kUnmaskedRendering},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPathAttrs attrs;
    attrs.fillLook = path_test::HardFill();
    P<CDbPath> path = SquarePath(0, 0, 10, 10, &attrs);
    if (c.maskFlags) path->SetMask(TestLeaf::Make({0, 0, 20, 20}).get(), c.maskFlags, false);
    P<CDbImage> final = path->GetFinalRendering(nullptr, 0, true);
    P<CDbImage> unmasked = path->GetUnmaskedRendering(0);
    P<CDbImage> raw = path->GetRawCache();
    ASSERT_TRUE(final && unmasked && raw);
    c.change(*path);
    P<CDbImage> left = path->GetRenderCache();
    const uint32_t kept = (left == final ? kFinalRendering | kUnmaskedRendering
                                         : left == unmasked ? kUnmaskedRendering : 0) |
                          (path->GetRawCache() == raw ? kRawRendering : 0);
    EXPECT_EQ(kAllRenderings & ~kept, c.dropped);
  }
}

TEST(ElementRenderings, AChangedOutlineIsNeverDrawnFromTheOldRawRendering) {
  CPathAttrs attrs;
  attrs.fillLook = path_test::HardFill();
  attrs.fillColor = path_test::kRed;
  P<CDbPath> path = path_test::SquarePath(0, 0, 4, 4, &attrs);
  path->GetFinalRendering(nullptr, 0, true);
  path->OffsetContours(0.5, 0, false);
  path->OffsetContours(-0.5, 0, false);
  path->RemoveContourAt(0);
  path_test::AddPolygon(*path, {{6, 0}, {10, 0}, {10, 4}, {6, 4}}, true);
  P<CDbImage> redrawn = path->GetFinalRendering(nullptr, 0, true);
  ASSERT_NE(redrawn, nullptr);
  EXPECT_EQ(PixelAlpha(redrawn->GetPixel(1, 1)), 0);
  EXPECT_EQ(redrawn->GetPixel(8, 2), path_test::kRed);
}

}  // namespace

namespace {

using namespace element_test;

TEST(LiveEditCaches, AncestorsStopKeepingRenderingsUntilTheEditEnds) {
  P<TestGroup> outer = TestGroup::Make();
  P<TestGroup> inner = TestGroup::Make();
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  inner->Add(leaf.get());
  outer->Add(inner.get());
  P<CountingEffect> shadow = CountingEffect::Make();
  leaf->SetEffects(EffectListOf(shadow.get()).get(), true);
  inner->GetFinalRendering(nullptr, 0, false);
  P<CPickInfo> pick = CPickInfo::Create(outer.get(), nullptr, -1, nullptr)
                          ->PushChild(inner.get())
                          ->PushChild(leaf.get());
  {
    StLiveEditCaches edit;
    edit.Begin(nullptr, true);
    edit.AddOne(pick.get());
    EXPECT_FALSE(inner->KeepsFinalCache());
    EXPECT_FALSE(outer->KeepsUnmaskedCache());
    EXPECT_EQ(inner->GetRenderCache(), nullptr);
    // The edited element keeps its renderings but runs no effects while the edit lasts.
    EXPECT_TRUE(leaf->KeepsFinalCache());
    shadow->runs = 0;
    P<CDbImage> plain = leaf->GetFinalRendering(nullptr, 0, false);
    EXPECT_EQ(shadow->runs, 0);
    EXPECT_EQ(plain->GetPixel(0, 0), kOpaqueRed);
  }
  // Leaving the scope ends the edit: flags back, renderings of the edit dropped, effects back.
  EXPECT_TRUE(inner->KeepsFinalCache());
  EXPECT_TRUE(outer->KeepsRawCache());
  EXPECT_TRUE(leaf->AreEffectsEnabled());
  EXPECT_EQ(leaf->GetFinalRendering(nullptr, 0, false)->GetPixel(0, 0), kOpaqueBlue);
  EXPECT_EQ(shadow->runs, 1);
}

}  // namespace
