// Bounds, movement and drawing of the element base: the three kinds of bounds, moving with the
// mask and the kept renderings, the draw entry with its cached shortcut and outline display, and
// the compositing of an element's rendering through its mask.

#include <algorithm>
#include <vector>

#include "base/CKpGView.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"
#include "document/root/CRenderRequest.h"

namespace {

// Compositing through a bitmap mask works on bands of whole rows whose three work buffers (mask
// pixels, coverage, the request's clip mask) hold this many entries each, so its memory stays
// bounded whatever the element's size. Wider areas go in columns of at most this width.
constexpr int32_t kBandEntries = 16384;

// The pixel value of outline frames.
constexpr ArgbPixel kOutlineValue = 255;

// Alpha above which a pixel of the final rendering counts toward the bounds with live effects.
constexpr uint8_t kContentAlphaThreshold = 0;

CDbImage& RequireDestination(const CRenderRequest& request) {
  if (!request.destination) throw EBadParam();
  return *request.destination;
}

// The coverage a mask pixel gives: its alpha when the mask works by shape, else its grey value
// times its alpha / 255 (0 for alpha 0).
inline uint8_t MaskPixelCoverage(ArgbPixel p, bool byShape) {
  if (byShape) return PixelAlpha(p);
  if (PixelAlpha(p) == 0) return 0;
  const uint32_t v = static_cast<uint32_t>(PixelGrey(p)) * PixelAlpha(p) + 128;
  return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}

}  // namespace

void CDbElement::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>&) {
  switch (kind) {
    case kBoundsPainted:
      out = FloatRect::EmptyBounds();
      break;
    case kBoundsGeometric:
      GetBounds(kBoundsPainted, out, P<CKpObject>());
      break;
    case kBoundsEffects: {
      out = FloatRect::EmptyBounds();
      if (P<CDbImage> rendering = GetFinalRendering(nullptr, -1, false)) {
        const IntRect content = rendering->GetAlphaBounds(kContentAlphaThreshold);
        if (!content.IsEmpty()) out = IntRectToFloatRect(content);
      }
      if (out.IsEmpty()) GetBounds(kBoundsPainted, out, P<CKpObject>());
      break;
    }
    default:
      break;
  }
}

void CDbElement::GetGeometricBounds(FloatRect& out) {
  GetBounds(kBoundsGeometric, out, P<CKpObject>());
}

void CDbElement::MoveTo(const FloatPoint& point, int32_t flags) {
  FloatRect bounds;
  GetGeometricBounds(bounds);
  Offset(static_cast<double>(point.x) - bounds.left, static_cast<double>(point.y) - bounds.top,
         flags);
}

void CDbElement::Offset(double dx, double dy, int32_t flags) {
  if (mMask && (mMaskFlags & kMaskLinked)) mMask->Offset(dx, dy, flags);
  if (dx != 0.0 || dy != 0.0) {
    if (!mKeepFinalCache) mFinalCache = nullptr;
    if (!mKeepUnmaskedCache) mUnmaskedCache = nullptr;
    if (!mKeepRawCache) mRawCache = nullptr;
  }
  // Assignment shares renderings between elements: a kept rendering that another holder still
  // uses is copied before it moves, so that the other element's rendering stays where it was.
  for (P<CDbImage>* rendering : {&mFinalCache, &mUnmaskedCache, &mRawCache}) {
    if (!*rendering) continue;
    if (CKpObject::CountOf(rendering->get()) > 1) *rendering = NewDbImage(**rendering);
    (*rendering)->Offset(dx, dy, flags);
  }
}

bool CDbElement::IsDrawable() const { return IsVisible(); }

bool CDbElement::DependsOnState() { return false; }

uint8_t CDbElement::GetEffectiveOpacity(const CRenderRequest* request) const {
  if (request && request->hasOpacity)
    return static_cast<uint8_t>(static_cast<uint32_t>(mOpacity) * request->opacity / 255);
  return mOpacity;
}

void CDbElement::Draw(CRenderRequest& request, int32_t, bool) {
  if (!IsVisible() || !request.ShouldDraw(this)) return;
  const uint8_t blendMode = request.normalBlendOnly ? kBlendNormal : mBlendMode;

  if (request.useRenderCaches) {
    // Groups always draw through their children; a mask needs the full compositing below.
    P<CDbImage> cached = GetRenderCache();
    if (cached && !mMask && !IsGroupElement()) {
      // A clip mask of the request limits the cached rendering as it limits any other drawing.
      if (request.clipMask)
        CDbImage::BlendIntoWithMask(*cached, RequireDestination(request), *request.clipMask,
                                    request.area, GetEffectiveOpacity(&request), blendMode);
      else
        CDbImage::BlendInto(*cached, RequireDestination(request), request.area,
                            GetEffectiveOpacity(&request), blendMode);
      return;
    }
  } else {
    CheckCacheState(request.GetStateIndex(), kFinalRendering | kUnmaskedRendering);
  }

  if (request.view && request.view->GetDisplayMode() == 1) {
    if (!DrawMaskOutlineInView(request)) DrawOutline(request);
  } else {
    DrawIntoImage(request, GetEffectiveOpacity(&request), blendMode);
  }

  DropUnkeptRenderings();

  // A rendering that does not depend on the state serves every state.
  if (request.postDrawFlag && mCacheState != -1 && GetRenderCache() && !DependsOnState())
    mCacheState = -1;
}

void CDbElement::DropUnkeptRenderings() {
  uint32_t bits = 0;
  if (!mKeepFinalCache) bits |= kFinalRendering;
  if (!mKeepUnmaskedCache) bits |= kUnmaskedRendering;
  if (bits) InvalidateCache(bits);
  if (!mKeepRawCache) mRawCache = nullptr;
}

bool CDbElement::DrawMaskOutlineInView(CRenderRequest& request) {
  if (!IsMaskEnabled()) return false;
  mMask->Draw(request, 0, true);
  return true;
}

void CDbElement::DrawFill(CRenderRequest& request) {
  CRenderRequest normal(request);
  normal.normalBlendOnly = true;
  Draw(normal, 0, true);
}

void CDbElement::DrawStroke(CRenderRequest&) {}

void CDbElement::DrawOutline(CRenderRequest& request) {
  FloatRect painted;
  GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (painted.IsEmpty()) return;
  RequireDestination(request).DrawRectFrame(FloatRectToIntRect(painted), kOutlineValue);
}

void CDbElement::DrawIntoImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode) {
  CDbImage& destination = RequireDestination(request);
  const int32_t state = request.GetStateIndex();

  P<CDbImage> unmasked;
  bool direct = !mMask || !(mMaskFlags & kMaskEnabled) ||
                (mMaskFlags & (kMaskByShape | kMaskShowsAttributes)) ==
                    (kMaskByShape | kMaskShowsAttributes) ||
                HasLiveEffects();
  if (!direct) {
    unmasked = GetOrMakeUnmaskedCache(request.progress, state, request.auxFlag);
    direct = !unmasked;
  }

  if (direct) {
    if (P<CDbImage> final = GetOrMakeFinalCache(request.progress, state, request.auxFlag)) {
      if (request.clipMask)
        CDbImage::BlendIntoWithMask(*final, destination, *request.clipMask, request.area, opacity,
                                    blendMode);
      else
        CDbImage::BlendInto(*final, destination, request.area, opacity, blendMode);
    } else if (!IsSymbolInstanceElement()) {
      DrawOutline(request);
    }
    return;
  }

  P<CDbImage> maskImage = DynamicPointerCast<CDbImage>(mMask);
  P<CDbElement> painting = maskImage ? maskImage->GetAttachedElement() : nullptr;
  if (!maskImage || (painting && !painting->GetLiveImage())) {
    // Coverage path: the mask's coverage of the area, times the request's clip mask.
    const FloatRect area = IntRectToFloatRect(request.area);
    const uint8_t flags = maskImage ? mMaskFlags : static_cast<uint8_t>(mMaskFlags & ~kMaskAutoExpand);
    P<CDbMask> coverage = mMask->GetCoverageMask(&area, flags, state, &area);
    if (request.clipMask)
      coverage = coverage ? coverage->Intersect(*request.clipMask) : request.clipMask;
    if (coverage)
      CDbImage::BlendIntoWithMask(*unmasked, destination, *coverage, request.area, opacity,
                                  blendMode);
    else
      CDbImage::BlendInto(*unmasked, destination, request.area, opacity, blendMode);
    return;
  }
  DrawBitmapMasked(request, *unmasked, *maskImage, opacity, blendMode);
}

void CDbElement::DrawBitmapMasked(CRenderRequest& request, CDbImage& unmasked,
                                  CDbImage& maskImage, uint8_t opacity, uint8_t blendMode) {
  CDbImage& destination = RequireDestination(request);
  const bool autoExpand = (mMaskFlags & kMaskAutoExpand) != 0;
  const bool byShape = (mMaskFlags & kMaskByShape) != 0;

  // Outside the mask image the coverage is 0, unless the mask auto-expands: then it is full, and
  // the element shows wherever the mask image does not reach.
  IntRect work = IntersectIntRects(request.area, destination.GetPixelBounds());
  work = IntersectIntRects(work, unmasked.GetPixelBounds());
  if (!autoExpand) work = IntersectIntRects(work, maskImage.GetContentBounds());
  if (work.IsEmpty()) return;

  const ArgbPixel outsideFill = autoExpand ? 0xFFFFFFFFu : NoPixelValue;
  P<CDbElement> painting = maskImage.GetAttachedElement();
  P<CDbImage> live = painting ? painting->GetLiveImage() : nullptr;
  P<CDbMask> liveSelection = live ? maskImage.GetPixelSelection() : nullptr;
  const SourceRowProc liveBlend = live ? GetSourceRowProc(painting->GetBlendMode()) : nullptr;

  std::vector<ArgbPixel> maskPixels(kBandEntries);
  std::vector<uint8_t> coverage(kBandEntries);
  std::vector<uint8_t> clipValues(kBandEntries);
  std::vector<ArgbPixel> liveRow;
  std::vector<uint8_t> selectionRow;

  for (int32_t left = work.left; left < work.right; left += kBandEntries) {
    const int32_t width = std::min(kBandEntries, work.right - left);
    const int32_t bandHeight = std::max(1, kBandEntries / width);
    for (int32_t top = work.top; top < work.bottom; top += bandHeight) {
      const IntRect band{left, top, left + width, std::min(work.bottom, top + bandHeight)};
      const int32_t rows = band.bottom - band.top;
      const size_t count = static_cast<size_t>(width) * static_cast<size_t>(rows);

      maskImage.ReadPixelsFilled(band, maskPixels.data(), width * 4, outsideFill);
      if (live) {
        // A brush stroke in progress on the mask counts as painted already.
        liveRow.resize(static_cast<size_t>(width));
        selectionRow.resize(static_cast<size_t>(width));
        for (int32_t r = 0; r < rows; ++r) {
          const IntRect row{band.left, band.top + r, band.right, band.top + r + 1};
          live->ReadPixelsFilled(row, liveRow.data(), width * 4, NoPixelValue);
          const uint8_t* rowMask = nullptr;
          if (liveSelection) {
            liveSelection->ReadValuesFill(row, selectionRow.data(), width, 0);
            rowMask = selectionRow.data();
          }
          ArgbPixel* out = maskPixels.data() + static_cast<size_t>(r) * width;
          liveBlend(liveRow.data(), 0, out, 0, rowMask, 0, out, 0, 1, width,
                    painting->GetOpacity(), painting->GetBlendMode());
        }
      }

      for (size_t i = 0; i < count; ++i) coverage[i] = MaskPixelCoverage(maskPixels[i], byShape);
      if (request.clipMask) {
        request.clipMask->ReadValuesFill(band, clipValues.data(), width, 0);
        for (size_t i = 0; i < count; ++i) coverage[i] = MulDiv255(coverage[i], clipValues[i]);
      }
      CDbImage::BlendIntoWithCoverage(unmasked, destination, band, coverage.data(), width,
                                      opacity, blendMode);
    }
  }
}
