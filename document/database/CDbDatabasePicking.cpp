// Spatial questions about a page's content: what lies under a point or rectangle, the rectangle
// that holds everything visible, and the element lists the canvas commands work on.

#include <algorithm>

#include "base/CKpGView.h"
#include "base/FloatRect.h"
#include "base/CVector.h"
#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "base/IntRect.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/images/CDbImage.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentPreferences.h"
#include "document/web/CDbSliceURL.h"

namespace {

// Without a view the tolerance is this many document units.
constexpr double kPickToleranceWithoutView = 5.0;
// The view owner's display mode in which picks test the exact shape.
constexpr int32_t kExactPickDisplayMode = 1;
constexpr ArgbPixel kTransparentWhite = 0xFFFFFF00;
constexpr uint8_t kOpaque = 255;

struct PickPrecision {
  bool exact = false;
  double tolerance = kPickToleranceWithoutView;
};

PickPrecision PrecisionOf(CDbRenderer* renderer) {
  PickPrecision precision;
  P<CKpGView> view = renderer ? renderer->GetView() : nullptr;
  if (!view) return precision;
  precision.exact = view->GetDisplayMode() == kExactPickDisplayMode;
  precision.tolerance = view->PickTolerance();
  return precision;
}

uint8_t AlphaOf(ArgbPixel pixel) { return static_cast<uint8_t>(pixel & 0xFF); }

// An image's pixel bounds as a float rectangle; the empty rectangle when there are none.
FloatRect PixelBoundsToFloat(const IntRect& bounds) {
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return FloatRect::EmptyBounds();
  return IntRectToFloatRect(bounds);
}

}  // namespace

P<IVector> CDbDatabase::PickAt(const FloatRect& area, int32_t state, int32_t flags) {
  P<IVector> result = NewVector();
  if (!mRoot) return result;
  P<CDbDatabase> self(this);
  int32_t from = state;
  int32_t to = state;
  mRoot->GetOnionSkinRange(state, &from, &to, true);

  // Layer pass.
  if (GetDocMgr()->GetSingleLayerEditing()) {
    const PickPrecision precision = PrecisionOf(mRenderer.get());
    const int32_t index = GetCurrentLayerIndex(true);
    // A page without a usable layer answers no pick from this pass.
    P<CDbLayer> layer =
        index >= 0 && index < mRoot->GetLayerCount() ? mRoot->GetLayer(index) : nullptr;
    if (layer)
      for (int32_t i = from; i <= to; ++i) {
        P<CDbCel> cel = layer->GetCelIfAny(i);
        if (!cel) continue;
        P<CPickInfo> path =
            CPickInfo::Create(cel.get(), layer.get(), static_cast<int16_t>(i), mRoot.get());
        cel->Pick(area, result.get(), path.get(), precision.exact, precision.tolerance, flags, i);
      }
  } else {
    const PickPrecision precision = PrecisionOf(mRenderer.get());
    for (int32_t i = from; i <= to; ++i)
      mRoot->PickInState(area, result.get(), precision.exact, precision.tolerance, i, flags);
  }

  // Instance pass: a button's web objects answer even on layers the layer pass left out.
  const PickPrecision precision = PrecisionOf(mRenderer.get());
  P<IVector> instances = mRoot->FindElements(nullptr, true, true, true, false, false);
  P<IVector> picks = instances ? GetPicksForElements(instances.get(), false) : nullptr;
  if (picks)
    for (int32_t i = 0; i < picks->Count(); ++i) {
      P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
      if (!pick) continue;
      P<CDbElement> cel = pick->GetCel();
      P<CDbElement> element = pick->GetElement();
      if (!element || (cel && cel->IsLocked())) continue;
      element->Pick(area, result.get(), pick.get(), precision.exact, precision.tolerance, flags,
                    state);
    }
  return result;
}

void CDbDatabase::GetVisibleContentBounds(FloatRect& out, bool fromBoundsOnly) {
  out = FloatRect::EmptyBounds();
  if (!mRoot) return;
  P<CDbDatabase> self(this);
  const int32_t states = mRoot->GetStateCount();

  FloatRect effect = FloatRect::EmptyBounds();
  for (int32_t s = 0; s < states; ++s) {
    P<IEnumeration> cels = mRoot->GetStateCels(kAllLayers, s, false);
    while (cels->HasMore())
      if (P<CDbElement> cel = DynamicPointerCast<CDbElement>(cels->Next())) {
        FloatRect bounds = FloatRect::EmptyBounds();
        cel->GetBounds(kBoundsEffects, bounds, nullptr);
        effect = UnionFloatRects(effect, bounds);
      }
  }

  FloatRect acc = effect;
  FloatRect canvas = mRoot->GetCanvasRect();
  RoundRectOutward(canvas);
  const IntRect area = FloatRectToIntRect(canvas);
  if (!fromBoundsOnly && (area.left >= area.right || area.top >= area.bottom)) {
    // A canvas without pixels shows nothing: only the slices below count.
    acc = FloatRect::EmptyBounds();
  } else if (!fromBoundsOnly) {
    const ArgbPixel background = mRoot->GetCanvasColor();
    const int32_t threshold = ReadIntegerPreference(GetDocumentPreferences().get(),
                                                    u"PixelTrimThreshold", 0);
    const uint8_t alphaThreshold = static_cast<uint8_t>(threshold & 0xFF);
    auto drawState = [&](CDbImage* image, int32_t s) {
      CRenderRequest request(area, image, nullptr, nullptr, nullptr, false, nullptr, true, kOpaque,
                             true);
      mRoot->DrawState(request, s);
    };

    // The background counts as transparent only when the canvas colour and the top-left pixel
    // of every state are at most the threshold in alpha.
    bool transparent = threshold >= AlphaOf(background);
    for (int32_t s = 0; s < states; ++s) {
      P<CDbImage> image = NewImageBuffer(area, background);
      drawState(image.get(), s);
      if (transparent) transparent = threshold >= AlphaOf(image->GetPixel(area.left, area.top));
    }

    FloatRect pixels = FloatRect::EmptyBounds();
    if (transparent) {
      // Every state laid over the others in one buffer.
      P<CDbImage> image = NewImageBuffer(area, kTransparentWhite);
      for (int32_t s = 0; s < states; ++s) drawState(image.get(), s);
      pixels = PixelBoundsToFloat(image->GetAlphaBounds(alphaThreshold));
    } else {
      for (int32_t s = 0; s < states; ++s) {
        P<CDbImage> image = NewImageBuffer(area, background);
        drawState(image.get(), s);
        const IntRect bounds = image->GetPixelBounds();
        const ArgbPixel corner = image->GetPixel(bounds.left, bounds.top);
        const IntRect found = threshold >= AlphaOf(corner) ? image->GetAlphaBounds(alphaThreshold)
                                                           : image->GetColorBounds(corner);
        pixels = UnionFloatRects(pixels, PixelBoundsToFloat(found));
      }
    }
    acc = pixels.IsEmpty() ? canvas : pixels;
    // The trimmed pixels never reach beyond the elements' own bounds.
    acc = acc.IsEmpty() || effect.IsEmpty() ? FloatRect::EmptyBounds()
                                            : IntersectFloatRects(acc, effect);
  }

  // Slices count as content even where they cover nothing visible.
  if (P<IVector> objects = mRoot->GetUrlObjects(nullptr, true, true, false))
    for (int32_t i = 0; i < objects->Count(); ++i)
      if (P<CDbSliceURL> slice = DynamicPointerCast<CDbSliceURL>(objects->At(i))) {
        FloatRect bounds = FloatRect::EmptyBounds();
        slice->GetBounds(kBoundsPainted, bounds, nullptr);
        acc = UnionFloatRects(acc, bounds);
      }
  if (!acc.IsEmpty()) RoundRectOutward(acc);
  out = acc;
}

P<IVector> CDbDatabase::GetUndrawableElements(int32_t state) {
  P<IVector> list = NewVector();
  if (mRoot) mRoot->CollectHiddenInState(list.get(), state);
  return list;
}

P<IVector> CDbDatabase::GetElementsPartlyInside(const FloatRect& area) {
  P<IVector> list = NewVector();
  if (mRoot) mRoot->CollectCrossingPicks(area, list.get());
  return list;
}

P<IVector> CDbDatabase::GetElementsOutside(const FloatRect& area) {
  P<IVector> list = NewVector();
  if (mRoot) mRoot->CollectOutsidePicks(area, list.get());
  return list;
}
