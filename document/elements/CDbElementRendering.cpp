// Masks, effects and the cached renderings of the element base.
//
// The chain: RenderRaw draws the content alone; RenderUnmasked draws the content (or blends the
// raw rendering) and applies the effects when the element has no enabled mask; RenderFinal masks
// the unmasked rendering and applies the effects when the element has an enabled mask. So every
// rendering chain applies the effects exactly once.
//
// CheckCacheState, GetOrMakeFinalCache, GetOrMakeUnmaskedCache and SetRenderCache drop renderings
// through the base's InvalidateCache called qualified, without virtual dispatch, so that an
// element class's override does not run inside the chain; their failure paths, SetMask and Draw
// call the overridable operation.

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/services/ThumbnailNotices.h"
#include "base/CKpGView.h"
#include "base/CKpObject.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementServices.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/looks/CDbEffectVector.h"
#include "document/pixels/BlendModes.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/Compositing.h"
#include "document/services/CurrentDatabase.h"
#include "document/root/CRenderRequest.h"

namespace {

// A rectangle of whole pixels around the float rectangle; empty when it has no area.
IntRect PixelArea(FloatRect rect) {
  if (rect.IsEmpty()) return IntRect::EmptyBounds();
  RoundRectOutward(rect);
  return FloatRectToIntRect(rect);
}

// The pixels of a hit test: the pixel under a point, or the area rounded outwards.
IntRect HitPixels(const FloatRect& area) {
  if (area.left == area.right && area.top == area.bottom) {
    const auto x = static_cast<int32_t>(std::floor(area.left));
    const auto y = static_cast<int32_t>(std::floor(area.top));
    return {x, y, x + 1, y + 1};
  }
  return PixelArea(area);
}

// Reads pixels until one is not wholly transparent. A uniform block answers by its one word.
class StCheckForTransparent final : public TPixelReadOnlyProcessor {
 public:
  bool Process(const IntRect& part, const uint32_t* values, int32_t rowBytes, bool uniform,
               uint32_t value) override {
    if (uniform) {
      transparent = PixelAlpha(value) == 0;
      return transparent;
    }
    if (!values) {
      transparent = false;
      return false;
    }
    const int32_t width = part.right - part.left;
    const auto* row = reinterpret_cast<const uint8_t*>(values);
    for (int32_t y = part.top; y < part.bottom; ++y, row += rowBytes) {
      const auto* pixels = reinterpret_cast<const uint32_t*>(row);
      for (int32_t x = 0; x < width; ++x)
        if (PixelAlpha(pixels[x]) != 0) {
          transparent = false;
          return false;
        }
    }
    return true;
  }

  bool transparent = true;
};

bool ShowsAnyPixel(const CDbImage& image, const IntRect& pixels) {
  const IntRect inside = IntersectIntRects(pixels, image.GetPixelBounds());
  if (inside.IsEmpty()) return false;
  StCheckForTransparent check;
  image.GetPixelBuffer().ProcessReadOnly(inside, check);
  return !check.transparent;
}

bool CoversAnyPixel(const CDbMask& coverage, const IntRect& pixels) {
  const IntRect inside = IntersectIntRects(pixels, coverage.GetBounds());
  if (inside.IsEmpty()) return false;
  const int32_t width = inside.right - inside.left;
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t y = inside.top; y < inside.bottom; ++y) {
    coverage.ReadValues({inside.left, y, inside.right, y + 1}, row.data(), width);
    if (std::any_of(row.begin(), row.end(), [](uint8_t v) { return v != 0; })) return true;
  }
  return false;
}

P<CDbElement> FindButtonWithStates(P<CDbElement> element, bool* go, void* found) {
  const auto* button = dynamic_cast<const IDbButtonContainer*>(element.get());
  if (button && button->GetStateCount() > 1) {
    *static_cast<bool*>(found) = true;
    *go = false;
  }
  return nullptr;
}

}  // namespace

// --- Masks, effects, appearance --------------------------------------------------------------

void CDbElement::SetEffects(IDbLook* effects, bool invalidate) {
  mEffects = effects;
  if (invalidate) InvalidateCaches();
}

void CDbElement::SetAppearance(const CDbAppearance& appearance) {
  const uint8_t blendMode = CheckElementBlendMode(appearance.blendMode);
  mEffects = appearance.effects;
  mOpacity = appearance.opacity;
  mBlendMode = blendMode;
}

P<CDbElement> CDbElement::GetMask() const { return mMask; }

uint8_t CDbElement::GetMaskFlags() const { return mMaskFlags; }

void CDbElement::SetMask(CDbElement* mask, uint8_t flags, bool invalidate) {
  const bool wasInEffect = mMask && (mMaskFlags & kMaskEnabled);
  const bool showedAttributes = ShowsMaskAttributes();
  const uint8_t oldFlags = mMaskFlags;
  const P<CDbElement> oldMask = mMask;
  mMask = mask;
  mMaskFlags = flags;
  if (!invalidate) return;
  const bool inEffect = mMask && (mMaskFlags & kMaskEnabled);
  const bool lookChanged = ((oldFlags ^ flags) & (kMaskByShape | kMaskShowsAttributes)) != 0;
  // A mask that draws its own fill and stroke widens the painted bounds, over which the unmasked
  // rendering is made: putting another one in its place makes that rendering wrong as well.
  const bool selfDrawingReplaced =
      mMask.get() != oldMask.get() && (showedAttributes || ShowsMaskAttributes());
  InvalidateCache(wasInEffect != inEffect || lookChanged || selfDrawingReplaced
                      ? kFinalRendering | kUnmaskedRendering
                      : kFinalRendering);
}

bool CDbElement::IsMaskEnabled() const { return mMask && (mMaskFlags & kMaskEnabled); }

bool CDbElement::ShowsMaskAttributes() const {
  constexpr uint8_t kShowing = kMaskEnabled | kMaskByShape | kMaskShowsAttributes;
  return mMask && (mMaskFlags & kShowing) == kShowing;
}

bool CDbElement::HasActiveEffectsUnmasked() const { return HasLiveEffects() && !IsMaskEnabled(); }

bool CDbElement::GetMaskMarkerPoint(FloatPoint& out) {
  if (!IsMaskEnabled()) return false;
  FloatRect bounds;
  GetGeometricBounds(bounds);
  out = {static_cast<float>((static_cast<double>(bounds.left) + bounds.right) / 2),
         static_cast<float>((static_cast<double>(bounds.top) + bounds.bottom) / 2)};
  return true;
}

bool CDbElement::ShowsPixelIn(const CDbImage& image, const FloatRect& area) {
  return ShowsAnyPixel(image, HitPixels(area));
}

bool CDbElement::HitsThroughMask(const FloatRect& area, bool exact, double tolerance) {
  if (!IsMaskEnabled()) return true;
  // Only the final rendering has been through the mask; a visible pixel there settles it. A
  // transparent one may be the element's own transparency, so the mask still decides.
  if (mFinalCache && ShowsPixelIn(*mFinalCache, area)) return true;
  if (mMask->IsBitmap()) {
    // A bitmap mask lets the element through where its coverage is not zero.
    const IntRect pixels = HitPixels(area);
    if (pixels.IsEmpty()) return false;
    const FloatRect probe = IntRectToFloatRect(pixels);
    P<CDbMask> coverage = mMask->GetCoverageMask(&probe, mMaskFlags, -1, nullptr);
    return coverage && CoversAnyPixel(*coverage, pixels);
  }
  return mMask->Pick(area, nullptr, nullptr, exact, tolerance, kPickInsideMask, -1);
}

P<CDbMask> CDbElement::NewCoverageMask(const FloatRect* area, uint8_t, int32_t,
                                       const FloatRect*) {
  // The bounding box: full coverage inside the painted bounds. A given area widens the mask so
  // that it answers for the whole area, and is uncovered where the bounds do not reach.
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  const IntRect box = PixelArea(painted);
  if (!area) return NewDbMask(box, 255);
  const IntRect whole = UnionIntRects(box, PixelArea(*area));
  if (whole == box) return NewDbMask(box, 255);
  P<CDbMask> coverage = NewDbMask(whole, 0);
  coverage->Fill(box, 255);
  return coverage;
}

P<CDbMask> CDbElement::GetCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                       const FloatRect* clip) {
  // A copy, so that the result never shares a mask that a class keeps.
  P<CDbMask> coverage = NewCoverageMask(area, maskFlags, state, clip);
  if (coverage) coverage = coverage->Duplicate(nullptr);
  if (IsMaskEnabled()) {
    P<CDbMask> masked = mMask->GetCoverageMask(nullptr, mMaskFlags, state, clip);
    if (!masked) throw EInternalError();
    if (coverage) coverage = coverage->Intersect(*masked);
  }
  return coverage;
}

P<CDbImage> CDbElement::ApplyMask(P<CDbImage> unmasked, int32_t state,
                                  CProgressIndicator* progress, const FloatRect* clip) {
  if (!unmasked) return nullptr;
  if (!IsMaskEnabled()) return unmasked;

  FloatRect imageBounds;
  unmasked->GetGeometricBounds(imageBounds);
  FloatRect area = clip ? IntersectFloatRects(imageBounds, *clip) : imageBounds;
  if (area.IsEmpty()) area = imageBounds;

  const bool showsAttributes = ShowsMaskAttributes();
  if (showsAttributes) {
    FloatRect maskBounds;
    mMask->GetBounds(kBoundsPainted, maskBounds, P<CKpObject>());
    area = UnionFloatRects(area, maskBounds);
  }
  const IntRect pixels = PixelArea(area);
  P<CDbImage> masked = NewImageBuffer(pixels, NoPixelValue);
  if (showsAttributes) DrawMaskFillUnder(masked, progress);

  const FloatRect coverageArea = IntRectToFloatRect(pixels);
  uint8_t flags = mMaskFlags;
  if (!mMask->IsBitmap()) flags &= static_cast<uint8_t>(~kMaskAutoExpand);
  P<CDbMask> coverage = mMask->GetCoverageMask(&coverageArea, flags, state, clip);
  if (!coverage) throw EInternalError();
  CDbImage::BlendIntoWithMask(*unmasked, *masked, *coverage, pixels, 255, kBlendNormal);

  if (showsAttributes) DrawMaskStrokeOver(masked, progress);
  return masked;
}

void CDbElement::DrawMaskFillUnder(CDbImage* image, CProgressIndicator* progress) {
  if (!image) throw EInternalError();
  if (!ShowsMaskAttributes()) return;
  FloatRect bounds;
  image->GetGeometricBounds(bounds);
  CRenderRequest request(FloatRectToIntRect(bounds), image, nullptr, nullptr, progress, true,
                         nullptr, false, 255, false);
  mMask->DrawFill(request);
}

void CDbElement::DrawMaskStrokeOver(CDbImage* image, CProgressIndicator* progress) {
  if (!image) throw EInternalError();
  if (!ShowsMaskAttributes()) return;
  FloatRect bounds;
  image->GetGeometricBounds(bounds);
  CRenderRequest request(FloatRectToIntRect(bounds), image, nullptr, nullptr, progress, true,
                         nullptr, false, 255, false);
  mMask->DrawStroke(request);
}

CRenderRequest CDbElement::MaskRequest(const CRenderRequest& request) {
  CRenderRequest limited(request);
  if (!IsMaskEnabled()) return limited;
  const FloatRect area = IntRectToFloatRect(request.area);
  const bool clipToArea = request.auxFlag && !request.area.IsEmpty();
  P<CDbMask> coverage = mMask->GetCoverageMask(&area, mMaskFlags, request.GetStateIndex(),
                                               clipToArea ? &area : nullptr);
  if (!coverage || coverage->IsEmpty()) return limited;
  limited.clipMask = request.clipMask ? request.clipMask->Intersect(*coverage) : coverage;
  return limited;
}

void CDbElement::UnionMaskAttributeBounds(FloatRect& rect) {
  if (ShowsMaskAttributes()) {
    FloatRect maskBounds;
    mMask->GetBounds(kBoundsPainted, maskBounds, P<CKpObject>());
    rect = UnionFloatRects(rect, maskBounds);
  }
  if (rect.IsEmpty() || !HasLiveEffects()) return;
  auto* list = dynamic_cast<CDbEffectVector*>(mEffects.get());
  IntRect reach;
  list->GetEffectBounds(GetCurrentDocumentDatabase(), PixelArea(rect), reach);
  if (!reach.IsEmpty()) rect = UnionFloatRects(rect, IntRectToFloatRect(reach));
}

// --- Renderings ------------------------------------------------------------------------------

void CDbElement::InvalidateCache(uint32_t bits) {
  if (bits & kFinalRendering) mFinalCache = nullptr;
  if (bits & kUnmaskedRendering) mUnmaskedCache = nullptr;
  if (bits & kRawRendering) mRawCache = nullptr;
  mCacheState = -1;
  // Element pictures follow the unmasked rendering, mask pictures the final one.
  if (bits & (kFinalRendering | kUnmaskedRendering))
    NoteElementThumbnailsStale(this, (bits & kUnmaskedRendering) != 0,
                               (bits & kFinalRendering) != 0);
}

void CDbElement::InvalidateCaches() { InvalidateCache(kFinalRendering | kUnmaskedRendering); }

P<CDbImage> CDbElement::GetRawCache() const { return mRawCache; }

void CDbElement::ReleaseRawCache() { mRawCache = nullptr; }

P<CDbImage> CDbElement::GetRenderCache() const {
  return mFinalCache ? mFinalCache : mUnmaskedCache;
}

bool CDbElement::HasButtonDescendantWithStates() {
  P<IVector> children = GetChildren();
  if (!children) return false;
  bool found = false;
  bool go = true;
  for (int32_t i = 0; i < children->Count() && !found; ++i) {
    if (P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i)))
      child->MapTree(FindButtonWithStates, &go, &found);
  }
  return found;
}

void CDbElement::CheckCacheState(int32_t state, uint32_t bits) {
  if (state == mCacheState) return;
  bool stale = mCacheState != -1;
  // A button with several states inside a container changes with the state even when the
  // container's renderings were made for every state.
  if (!stale && IsContainer()) stale = HasButtonDescendantWithStates();
  if (!stale) return;
  if (bits & kUnmaskedRendering) bits |= kFinalRendering;
  // Rendering 2 was made for the same stale state as rendering 1: keeping it while marking the
  // renderings valid for every state (-1) would serve the old state's picture as the source of
  // the next final rendering.
  if (mUnmaskedCache) bits |= kUnmaskedRendering;
  // The raw rendering holds the content of that state as well.
  bits |= kRawRendering;
  CDbElement::InvalidateCache(bits);
}

P<CDbImage> CDbElement::GetOrMakeFinalCache(CProgressIndicator* progress, int32_t state,
                                            bool flag) {
  CheckCacheState(state, kFinalRendering);
  if (mFinalCache) return mFinalCache;
  P<CDbImage> made;
  try {
    made = RenderFinal(progress, state, nullptr, flag);
  } catch (...) {
    InvalidateCache(kFinalRendering | kUnmaskedRendering);
    throw;
  }
  CDbElement::InvalidateCache(kFinalRendering);
  mFinalCache = made;
  mCacheState = static_cast<int16_t>(state);
  return made;
}

P<CDbImage> CDbElement::GetOrMakeUnmaskedCache(CProgressIndicator* progress, int32_t state,
                                               bool flag) {
  CheckCacheState(state, kUnmaskedRendering);
  if (mUnmaskedCache) return mUnmaskedCache;
  P<CDbImage> made;
  try {
    if (!flag || IsContainer())
      mRawCache = nullptr;
    else if (!mRawCache)
      mRawCache = RenderRaw(progress, state);
    made = RenderUnmasked(progress, state, nullptr);
  } catch (...) {
    InvalidateCache(kFinalRendering | kUnmaskedRendering);
    throw;
  }
  CDbElement::InvalidateCache(kUnmaskedRendering);
  mUnmaskedCache = made;
  mCacheState = static_cast<int16_t>(state);
  return made;
}

P<CDbImage> CDbElement::GetFinalRendering(CProgressIndicator* progress, int32_t state,
                                          bool flag) {
  return GetOrMakeFinalCache(progress, state, flag);
}

P<CDbImage> CDbElement::GetUnmaskedRendering(int32_t state) {
  return GetOrMakeUnmaskedCache(nullptr, state, false);
}

P<CDbImage> CDbElement::GetDisplayRendering(int32_t state) {
  // Text keeps its final rendering current itself: it is made on the way here.
  if (GetElementServices().GetTextKind(this) != kNotText)
    GetOrMakeFinalCache(nullptr, state, false);
  if (P<CDbImage> cached = GetRenderCache()) return cached;
  return GetOrMakeUnmaskedCache(nullptr, state, false);
}

void CDbElement::SetRenderCache(CDbImage* image, int32_t state) {
  CDbElement::InvalidateCache(kFinalRendering | kUnmaskedRendering);
  if (image) {
    mFinalCache = image;
    mUnmaskedCache = NewDbImage(*image);
  }
  mCacheState = static_cast<int16_t>(state);
}

void CDbElement::SetFinalCache(CDbImage* image) {
  mFinalCache = image;
  mKeepFinalCache = 1;
}

P<CDbImage> CDbElement::RenderRaw(CProgressIndicator* progress, int32_t state) {
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  const IntRect area = PixelArea(painted);
  // An element that paints nothing has no raw rendering.
  if (area.IsEmpty()) return nullptr;
  P<CDbImage> image = NewImageBuffer(area, NoPixelValue);
  RenderInto(*image, progress, state);
  return image;
}

void CDbElement::RenderInto(CDbImage&, CProgressIndicator*, int32_t) {}

P<CDbImage> CDbElement::RenderUnmasked(CProgressIndicator* progress, int32_t state,
                                       const FloatRect* clip) {
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  const IntRect area = PixelArea(clip ? IntersectFloatRects(painted, *clip) : painted);
  if (area.IsEmpty()) return nullptr;
  P<CDbImage> image = NewImageBuffer(area, NoPixelValue);
  if (mRawCache)
    CDbImage::BlendInto(*mRawCache, *image, area, 255, kBlendNormal);
  else
    RenderInto(*image, progress, state);
  if (!DrawsOwnEffects() && HasActiveEffectsUnmasked()) image = ApplyEffects(image, progress);
  return image;
}

P<CDbImage> CDbElement::RenderFinal(CProgressIndicator* progress, int32_t state,
                                    const FloatRect* clip, bool flag) {
  P<CDbImage> unmasked = GetOrMakeUnmaskedCache(progress, state, flag);
  P<CDbImage> result = ApplyMask(unmasked, state, progress, clip);
  // With an enabled mask the effects come after masking.
  if (!DrawsOwnEffects() && !HasActiveEffectsUnmasked()) result = ApplyEffects(result, progress);
  if (!result) return nullptr;

  // Always a new image: the caller may change it without touching the unmasked rendering.
  if (!clip) return NewDbImage(*result);
  const IntRect clipArea = FloatRectToIntRect(*clip);
  const IntRect resultArea = result->GetPixelBounds();
  if (clipArea.IsEmpty() || clipArea == resultArea) return NewDbImage(*result);
  P<CDbImage> clipped = NewImageBuffer(clipArea, NoPixelValue);
  const IntRect overlap = IntersectIntRects(clipArea, resultArea);
  if (!overlap.IsEmpty()) CDbImage::BlendInto(*result, *clipped, overlap, 255, kBlendReplace);
  return clipped;
}

P<CDbImage> CDbElement::ApplyEffects(P<CDbImage> image, CProgressIndicator* progress) {
  // Effects are skipped during live editing.
  const uint8_t keep = HasActiveEffectsUnmasked() ? mKeepUnmaskedCache : mKeepFinalCache;
  if (!mEffectsEnabled || !keep) return image;
  if (!image) return nullptr;
  auto* list = dynamic_cast<CDbEffectVector*>(mEffects.get());
  if (!list || !list->HasEnabledEffect()) return image;
  return list->ApplyEffects(GetCurrentDocumentDatabase(), *image, progress);
}

bool CDbElement::DrawsOwnEffects() const { return false; }
