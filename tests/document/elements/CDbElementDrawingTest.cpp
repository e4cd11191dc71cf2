// Bounds of each kind, moving, and drawing into a render request with opacity, blending, the
// cached shortcut, outline display and masks.

#include <gtest/gtest.h>

#include <vector>

#include "base/CKpGView.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "document/root/CRenderRequest.h"

namespace {

using namespace element_test;

// A canvas of opaque white to draw on, with a request over it.
struct Canvas {
  explicit Canvas(IntRect area = {0, 0, 10, 10})
      : image(NewImageBuffer(area, kOpaqueWhite)),
        request(area, image.get(), nullptr, nullptr, nullptr, false, nullptr, false, 255, false) {}

  ArgbPixel At(int32_t x, int32_t y) const { return image->GetPixel(x, y); }

  P<CDbImage> image;
  CRenderRequest request;
};

class FixedView : public IKpGViewOwner {
 public:
  explicit FixedView(int32_t mode) : mode(mode) {}
  double GetZoom() const override { return 1.0; }
  int32_t GetDisplayMode() const override { return mode; }
  int32_t mode;
};

TEST(ElementBounds, KindsOfABaseElement) {
  P<PlainElement> e = PlainElement::Make();
  FloatRect out;
  e->GetBounds(kBoundsPainted, out, nullptr);
  EXPECT_EQ(out, FloatRect::EmptyBounds());
  out = {1, 2, 3, 4};
  e->GetBounds(kBoundsGeometric, out, nullptr);
  EXPECT_EQ(out, FloatRect::EmptyBounds());
  out = {1, 2, 3, 4};
  e->GetBounds(kBoundsEffects, out, nullptr);
  EXPECT_EQ(out, FloatRect::EmptyBounds());
  out = {1, 2, 3, 4};
  e->GetBounds(7, out, nullptr);  // unknown kinds leave the rectangle alone
  EXPECT_EQ(out, (FloatRect{1, 2, 3, 4}));
}

TEST(ElementBounds, KindTwoMeasuresTheVisiblePixelsOfTheFinalRendering) {
  // Painted bounds of half pixels: the rendering spans (2, 2)-(6, 6), the paint (2, 2)-(5, 5).
  P<TestLeaf> leaf = TestLeaf::Make({2.5f, 2.5f, 5.5f, 5.5f});
  FloatRect out;
  leaf->GetBounds(kBoundsEffects, out, nullptr);
  EXPECT_EQ(out, (FloatRect{2, 2, 5, 5}));
  EXPECT_EQ(leaf->GetRenderCache()->GetPixelBounds(), (IntRect{2, 2, 6, 6}));

  // Fully transparent content: the painted bounds stand in.
  P<TestLeaf> clear = TestLeaf::Make({1, 1, 3, 3}, NoPixelValue);
  clear->GetBounds(kBoundsEffects, out, nullptr);
  EXPECT_EQ(out, (FloatRect{1, 1, 3, 3}));
}

TEST(ElementBounds, MoveToTakesTheDeltaFromTheGeometricTopLeft) {
  P<TestLeaf> leaf = TestLeaf::Make({2, 3, 6, 8});
  leaf->MoveTo({10, 10}, 0);
  EXPECT_EQ(leaf->bounds, (FloatRect{10, 10, 14, 15}));

  // A base element has empty bounds: the delta counts from 32000.
  struct Recorder : PlainElement {
    static P<Recorder> Make() { return P<Recorder>::Adopt(new Recorder()); }
    void Offset(double x, double y, int32_t flags) override {
      dx = x;
      dy = y;
      CDbElement::Offset(x, y, flags);
    }
    double dx = 0, dy = 0;
  };
  P<Recorder> plain = Recorder::Make();
  plain->MoveTo({0, 5}, 0);
  EXPECT_EQ(plain->dx, -32000.0);
  EXPECT_EQ(plain->dy, -31995.0);
}

TEST(ElementBounds, OffsetMovesTheLinkedMaskAndTheKeptRenderings) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  P<TestLeaf> mask = TestLeaf::Make({1, 1, 2, 2});
  leaf->SetMask(mask.get(), kMaskLinked, false);
  leaf->GetOrMakeUnmaskedCache(nullptr, 0, true);  // the raw rendering too
  leaf->GetOrMakeFinalCache(nullptr, 0, false);
  ASSERT_NE(leaf->GetRawCache(), nullptr);

  leaf->Offset(3, 1, 0);
  EXPECT_EQ(mask->bounds, (FloatRect{4, 2, 5, 3}));
  EXPECT_EQ(leaf->GetRenderCache()->GetPixelBounds(), (IntRect{3, 1, 7, 5}));
  EXPECT_EQ(leaf->GetRawCache()->GetPixelBounds(), (IntRect{3, 1, 7, 5}));

  // An unlinked mask stays; unkept renderings are dropped by a real move only.
  leaf->SetMask(mask.get(), 0, false);
  leaf->SetKeepFinalCache(false);
  leaf->SetKeepUnmaskedCache(false);
  leaf->SetKeepRawCache(false);
  leaf->Offset(0, 0, 0);
  EXPECT_NE(leaf->GetRenderCache(), nullptr);
  EXPECT_NE(leaf->GetRawCache(), nullptr);
  leaf->Offset(1, 0, 0);
  EXPECT_EQ(mask->bounds, (FloatRect{4, 2, 5, 3}));
  EXPECT_EQ(leaf->GetRenderCache(), nullptr);
  EXPECT_EQ(leaf->GetRawCache(), nullptr);
}

TEST(ElementDrawing, EffectiveOpacity) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1});
  leaf->SetOpacity(128);
  Canvas canvas;
  EXPECT_EQ(leaf->GetEffectiveOpacity(nullptr), 128);
  EXPECT_EQ(leaf->GetEffectiveOpacity(&canvas.request), 128);  // opacity not applying
  canvas.request.SetOpacity(128);
  EXPECT_EQ(leaf->GetEffectiveOpacity(&canvas.request), 64);
  canvas.request.SetOpacity(255);
  EXPECT_EQ(leaf->GetEffectiveOpacity(&canvas.request), 128);
}

TEST(ElementDrawing, DrawsWithItsOpacity) {
  P<TestLeaf> leaf = TestLeaf::Make({2, 2, 4, 4}, kOpaqueBlack);
  leaf->SetOpacity(128);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  // Black at 128 over opaque white: each channel 255 - 128 = 127, rounded to 127.
  EXPECT_EQ(canvas.At(2, 2), MakeArgbPixel(255, 127, 127, 127));
  EXPECT_EQ(canvas.At(4, 4), kOpaqueWhite);
  EXPECT_EQ(canvas.At(1, 2), kOpaqueWhite);

  // Through the request's clip mask: covered pixels only.
  Canvas clipped;
  P<CDbMask> clip = NewDbMask({0, 0, 3, 10}, 255);
  clipped.request.clipMask = clip;
  leaf->SetOpacity(255);
  leaf->Draw(clipped.request, 0, true);
  EXPECT_EQ(clipped.At(2, 2), kOpaqueBlack);
  EXPECT_EQ(clipped.At(3, 2), kOpaqueWhite);
}

TEST(ElementDrawing, HiddenElementsDrawNothingAndKeepTheirCaches) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 4});
  leaf->GetOrMakeFinalCache(nullptr, 3, false);
  leaf->SetVisible(false);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(1, 1), kOpaqueWhite);
  EXPECT_NE(leaf->GetRenderCache(), nullptr);
  EXPECT_EQ(leaf->GetCacheState(), 3);
}

TEST(ElementDrawing, NormalBlendOnlyOverridesTheElementsMode) {
  // Mode 1 replaces: a half-transparent source leaves half-transparent pixels behind; normal
  // blending composites it over the white.
  const ArgbPixel halfBlack = MakeArgbPixel(128, 0, 0, 0);
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2}, halfBlack);
  leaf->SetBlendMode(kBlendReplace);

  Canvas replaced;
  leaf->Draw(replaced.request, 0, true);
  EXPECT_EQ(replaced.At(0, 0), halfBlack);

  Canvas normal;
  normal.request.normalBlendOnly = true;
  leaf->Draw(normal.request, 0, true);
  EXPECT_EQ(PixelAlpha(normal.At(0, 0)), 255);

  Canvas filled;
  leaf->DrawFill(filled.request);
  EXPECT_EQ(PixelAlpha(filled.At(0, 0)), 255);
  EXPECT_FALSE(filled.request.normalBlendOnly);  // DrawFill works on a copy
}

TEST(ElementDrawing, TheDrawFilterDecides) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2}, kOpaqueBlack);
  P<TestLeaf> marker = TestLeaf::Make({5, 5, 6, 6});
  Canvas canvas;
  canvas.request.DrawFrom(marker.get());  // nothing before the marker
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueWhite);
  leaf->Select();  // selected elements pass in this mode
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueBlack);
}

TEST(ElementDrawing, CachedShortcut) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2}, kOpaqueBlack);
  leaf->SetRenderCache(NewImageBuffer({0, 0, 2, 2}, kOpaqueBlue).get(), -1);
  Canvas canvas;
  canvas.request.useRenderCaches = true;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueBlue);  // the cache, not the content
  EXPECT_EQ(leaf->renderCount, 0);

  // The request's clip mask limits a cached rendering too.
  Canvas clipped;
  clipped.request.useRenderCaches = true;
  P<CDbMask> clip = NewDbMask({0, 0, 1, 2}, 255);
  clipped.request.clipMask = clip;
  leaf->Draw(clipped.request, 0, true);
  EXPECT_EQ(clipped.At(0, 0), kOpaqueBlue);
  EXPECT_EQ(clipped.At(1, 0), kOpaqueWhite);

  // Without cache use the cache is still the rendering drawn, but checked against the state.
  leaf->SetRenderCache(NewImageBuffer({0, 0, 2, 2}, kOpaqueBlue).get(), 4);
  Canvas other;
  other.request.SetStateIndex(5);
  leaf->Draw(other.request, 0, true);
  EXPECT_EQ(other.At(0, 0), kOpaqueBlack);
  EXPECT_EQ(leaf->renderCount, 1);

  // Groups always draw through their children: no shortcut, so the rendering they do not keep is
  // dropped after drawing, where the shortcut would have ended the draw with it in place.
  for (const bool isGroup : {true, false}) {
    SCOPED_TRACE(isGroup ? "group" : "other container");
    P<TestGroup> container = TestGroup::Make(isGroup);
    container->Add(TestLeaf::Make({0, 0, 2, 2}, kOpaqueBlack).get());
    P<CDbImage> cache = NewImageBuffer({0, 0, 2, 2}, kOpaqueBlue);
    container->SetRenderCache(cache.get(), -1);
    container->SetKeepFinalCache(false);
    Canvas drawn;
    drawn.request.useRenderCaches = true;
    container->Draw(drawn.request, 0, true);
    EXPECT_EQ(drawn.At(0, 0), kOpaqueBlue);
    EXPECT_EQ(container->GetRenderCache() == cache, !isGroup);
  }
}

TEST(ElementDrawing, RenderingsNotKeptAreDroppedAfterDrawing) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  leaf->SetKeepFinalCache(false);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueRed);
  EXPECT_EQ(leaf->GetRenderCache(), leaf->GetUnmaskedRendering(0));  // only rendering 2 left
  EXPECT_GE(leaf->overrideInvalidations, 1);  // through the overridable operation
}

TEST(ElementDrawing, StateIndependentRenderingsServeEveryState) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  Canvas canvas;
  canvas.request.SetStateIndex(3);
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(leaf->GetCacheState(), 3);
  canvas.request.postDrawFlag = true;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(leaf->GetCacheState(), -1);
  canvas.request.SetStateIndex(4);
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(leaf->renderCount, 1);  // one rendering for all three draws
}

TEST(ElementDrawing, OutlineDisplay) {
  FixedView outlines(1);
  P<CKpGView> view = CKpGView::CreateForOwner(&outlines);

  P<TestLeaf> leaf = TestLeaf::Make({1.5f, 1, 5, 4}, kOpaqueRed);
  Canvas canvas;
  canvas.request.view = view;
  leaf->Draw(canvas.request, 0, true);
  // The frame of (1, 1)-(5, 4) in the value 255 (opaque black): edges only.
  EXPECT_EQ(canvas.At(1, 1), kOpaqueBlack);
  EXPECT_EQ(canvas.At(4, 3), kOpaqueBlack);
  EXPECT_EQ(canvas.At(2, 2), kOpaqueWhite);
  EXPECT_EQ(canvas.At(5, 3), kOpaqueWhite);
  EXPECT_EQ(leaf->renderCount, 0);

  // With an enabled mask only the mask is drawn (here as its own outline).
  P<TestLeaf> masked = TestLeaf::Make({0, 0, 8, 8});
  masked->SetMask(TestLeaf::Make({6, 6, 9, 9}).get(), kMaskEnabled, false);
  Canvas second;
  second.request.view = view;
  masked->Draw(second.request, 0, true);
  EXPECT_EQ(second.At(0, 0), kOpaqueWhite);
  EXPECT_EQ(second.At(6, 6), kOpaqueBlack);
}

TEST(ElementDrawing, AnElementWithoutRenderingShowsItsFrame) {
  struct Unrenderable : TestLeaf {
    static P<Unrenderable> Make(int32_t typeName) {
      P<Unrenderable> e = P<Unrenderable>::Adopt(new Unrenderable());
      e->bounds = {3, 3, 6, 6};
      e->typeNameId = typeName;
      return e;
    }
    P<CDbImage> RenderFinal(CProgressIndicator*, int32_t, const FloatRect*, bool) override {
      return nullptr;
    }
  };
  Canvas canvas;
  Unrenderable::Make(0)->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(3, 3), kOpaqueBlack);
  EXPECT_EQ(canvas.At(4, 4), kOpaqueWhite);
  // A symbol instance does not.
  Canvas forInstance;
  Unrenderable::Make(13045)->Draw(forInstance.request, 0, true);
  EXPECT_EQ(forInstance.At(3, 3), kOpaqueWhite);
}

// Coverage of a bitmap mask pixel over an opaque black element on white.
ArgbPixel DrawThroughBitmapMask(ArgbPixel maskPixel, uint8_t flags) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 1, 1}, kOpaqueBlack);
  P<CDbImage> mask = NewImageBuffer({0, 0, 1, 1}, maskPixel);
  leaf->SetMask(mask.get(), static_cast<uint8_t>(kMaskEnabled | flags), false);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  return canvas.At(0, 0);
}

TEST(ElementDrawing, BitmapMaskCoverage) {
  const struct {
    const char* name;
    ArgbPixel mask;
    uint8_t flags;
    uint8_t channel;  // the red byte of the result: 255 minus the coverage
  } cases[] = {
      {"opaque white covers fully", kOpaqueWhite, 0, 0},
      {"opaque black covers nothing", kOpaqueBlack, 0, 255},
      {"mid grey covers half", MakeArgbPixel(255, 128, 128, 128), 0, 127},
      {"alpha 0 covers nothing", 0xFFFFFF00, 0, 255},
      {"by shape: the alpha, whatever the colour", MakeArgbPixel(128, 0, 0, 0), kMaskByShape, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PixelRed(DrawThroughBitmapMask(c.mask, c.flags)), c.channel);
  }
}

TEST(ElementDrawing, BitmapMaskSmallerThanTheElement) {
  // Mask image over (0, 0)-(2, 2) only; the element spans (0, 0)-(6, 6).
  for (const bool autoExpand : {false, true}) {
    SCOPED_TRACE(autoExpand ? "auto-expanding" : "plain");
    P<TestLeaf> leaf = TestLeaf::Make({0, 0, 6, 6}, kOpaqueBlack);
    leaf->SetMask(NewImageBuffer({0, 0, 2, 2}, kOpaqueWhite).get(),
                  kMaskEnabled | (autoExpand ? kMaskAutoExpand : 0), false);
    Canvas canvas;
    leaf->Draw(canvas.request, 0, true);
    EXPECT_EQ(canvas.At(1, 1), kOpaqueBlack);
    EXPECT_EQ(canvas.At(4, 4), autoExpand ? kOpaqueBlack : kOpaqueWhite);
  }
}

TEST(ElementDrawing, BitmapMaskTimesTheRequestsClipMask) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 4, 1}, kOpaqueBlack);
  leaf->SetMask(NewImageBuffer({0, 0, 4, 1}, kOpaqueWhite).get(), kMaskEnabled, false);
  Canvas canvas;
  P<CDbMask> clip = NewDbMask({0, 0, 4, 1}, 255);
  clip->SetValue(1, 0, 0);
  clip->SetValue(2, 0, 128);
  canvas.request.clipMask = clip;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueBlack);
  EXPECT_EQ(canvas.At(1, 0), kOpaqueWhite);
  EXPECT_EQ(PixelRed(canvas.At(2, 0)), 127);
}

TEST(ElementDrawing, BitmapMaskAreasWiderThanOneBand) {
  // 20000 pixels wide: more than one band's worth of columns, all of it drawn.
  const IntRect area{0, 0, 20000, 2};
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 20000, 2}, kOpaqueBlack);
  leaf->SetMask(NewImageBuffer(area, kOpaqueWhite).get(), kMaskEnabled, false);
  Canvas canvas(area);
  leaf->Draw(canvas.request, 0, true);
  for (const int32_t x : {0, 16383, 16384, 19999}) {
    EXPECT_EQ(canvas.At(x, 0), kOpaqueBlack) << x;
    EXPECT_EQ(canvas.At(x, 1), kOpaqueBlack) << x;
  }
}

TEST(ElementDrawing, LiveStrokeOnABitmapMaskCountsAsPainted) {
  // The mask image is being painted on: its attached element's live image adds white at (1, 0).
  struct Painting : TestLeaf {
    static P<Painting> Make() {
      P<Painting> p = P<Painting>::Adopt(new Painting());
      p->live = NewImageBuffer({1, 0, 2, 1}, kOpaqueWhite);
      return p;
    }
    P<CDbImage> GetLiveImage() override { return live; }
    P<CDbImage> live;
  };
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 3, 1}, kOpaqueBlack);
  P<CDbImage> mask = NewImageBuffer({0, 0, 3, 1}, kOpaqueBlack);
  mask->SetAttachedElement(Painting::Make().get());
  leaf->SetMask(mask.get(), kMaskEnabled, false);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(0, 0), kOpaqueWhite);
  EXPECT_EQ(canvas.At(1, 0), kOpaqueBlack);
}

TEST(ElementDrawing, VectorMaskCoverage) {
  // The base coverage of a leaf mask is its bounding box: the element shows inside it only.
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 6, 6}, kOpaqueBlack);
  leaf->SetMask(TestLeaf::Make({2, 2, 4, 4}).get(), kMaskEnabled, false);
  Canvas canvas;
  leaf->Draw(canvas.request, 0, true);
  EXPECT_EQ(canvas.At(2, 2), kOpaqueBlack);
  EXPECT_EQ(canvas.At(1, 1), kOpaqueWhite);
  EXPECT_EQ(canvas.At(4, 4), kOpaqueWhite);

  // A disabled mask is ignored.
  leaf->SetMask(TestLeaf::Make({2, 2, 4, 4}).get(), kMaskLinked, true);
  Canvas unmasked;
  leaf->Draw(unmasked.request, 0, true);
  EXPECT_EQ(unmasked.At(1, 1), kOpaqueBlack);
}

TEST(ElementDrawing, RequestWithoutDestinationIsRefused) {
  P<TestLeaf> leaf = TestLeaf::Make({0, 0, 2, 2});
  CRenderRequest request({0, 0, 2, 2}, nullptr, nullptr, nullptr, nullptr, false, nullptr, false,
                         255, false);
  EXPECT_THROW(leaf->Draw(request, 0, true), EBadParam);
}

}  // namespace
