#include "document/images/CDbImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "base/CKpMatrix.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "base/PrefKeys.h"
#include "base/Rounding.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/ElementPreferences.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbMask.h"
#include "document/images/ImageAdapters.h"
#include "document/images/StCalcBoundsProcessor.h"
#include "document/images/UImageUtils.h"
#include "document/looks/BlendProcessors.h"
#include "document/pixels/PixelRectUtils.h"
#include "document/root/CPickInfo.h"
#include "document/root/CRenderRequest.h"
#include "document/services/CFeedbackContext.h"
#include "base/CKpGView.h"
#include "document/undo/IUndoable.h"

namespace {

// The alpha above which pixels count as content when an image is trimmed: the preference
// "PixelTrimThreshold" (its low byte), 0 while no preferences are loaded.
uint8_t PixelTrimThreshold() {
  return gPrefs ? static_cast<uint8_t>(gPrefs->GetLong(prefkey::PixelTrimThreshold) & 0xFF) : 0;
}

// The empty sentinel counts as absent in the unions of changed areas.
IntRect UnionChanged(const IntRect& a, const IntRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return UnionIntRects(a, b);
}

// The part of the rectangle that both images hold; empty when there is none.
IntRect BlendArea(const CDbImage& source, const CDbImage& destination, const IntRect& rect) {
  return IntersectIntRects(IntersectIntRects(rect, source.GetPixelBounds()),
                           destination.GetPixelBounds());
}

// The mask's values over r (which lies inside its bounds) as a new mask over exactly r, with the
// mask's edge mode and radii.
P<CDbMask> CutMask(const CDbMask& mask, const IntRect& r) {
  const int32_t w = r.right - r.left;
  std::vector<uint8_t> values;
  WithOutOfMem([&] { values.resize(static_cast<size_t>(w) * (int64_t{r.bottom} - r.top)); });
  mask.ReadValues(r, values.data(), w);
  P<CDbMask> cut = NewDbMask(r, 0);
  cut->SetValues(r, values.data(), w);
  cut->SetEdge(mask.GetEdgeMode(), mask.GetFeatherX(), mask.GetFeatherY());
  return cut;
}

bool InsideBuffer(const CPixelBuffer& pixels, int32_t x, int32_t y) {
  const IntRect& b = *pixels.GetBounds();
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

int32_t RoundedOffset(double d) {
  const double r = RoundHalfAwayFromZero(d);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) throw EBadParam();
  return static_cast<int32_t>(r);
}

}  // namespace

CDbImage::CDbImage() = default;

CDbImage::CDbImage(const IntRect& rect, ArgbPixel fill) : mPixels(rect, fill) {
  if (rect.IsEmpty()) ThrowOutOfMemory();
}

CDbImage::CDbImage(const CDbImage& other)
    : CKpObject(),
      CDbElement(other),
      mPixels(other.mPixels),
      mDingleberry(other.mDingleberry ? other.mDingleberry->Duplicate() : nullptr),
      mPixelSelection(other.mPixelSelection ? other.mPixelSelection->Duplicate(nullptr)
                                            : nullptr),
      mFloatingPixels(other.mFloatingPixels),
      mTransformStartBounds(other.mTransformStartBounds),
      mDragStart(other.mDragStart),
      mDragLast(other.mDragLast),
      mDragZoom(other.mDragZoom),
      mInvalidateLock(other.mInvalidateLock),
      mDragRefused(other.mDragRefused),
      mDragMaskOnly(other.mDragMaskOnly),
      mDragDuplicate(other.mDragDuplicate),
      mDraggingSelection(other.mDraggingSelection),
      mTransforming(other.mTransforming),
      mGrabLeft(other.mGrabLeft),
      mGrabRight(other.mGrabRight),
      mGrabTop(other.mGrabTop),
      mGrabBottom(other.mGrabBottom),
      mContentBounds(other.mContentBounds),
      mPixelsChanged(other.mPixelsChanged) {}

CDbImage& CDbImage::operator=(const CDbImage& other) {
  if (this != &other) {
    CDbImage copy(other);
    Swap(copy);
  }
  return *this;
}

CDbImage::~CDbImage() = default;

void CDbImage::Swap(CDbImage& other) {
  SwapBase(other);
  mPixels.Swap(other.mPixels);
  std::swap(mDingleberry, other.mDingleberry);
  std::swap(mPixelSelection, other.mPixelSelection);
  mFloatingPixels.Swap(other.mFloatingPixels);
  std::swap(mDragUndoable, other.mDragUndoable);
  std::swap(mTransformStartBounds, other.mTransformStartBounds);
  std::swap(mDragStart, other.mDragStart);
  std::swap(mDragLast, other.mDragLast);
  std::swap(mDragZoom, other.mDragZoom);
  std::swap(mInvalidateLock, other.mInvalidateLock);
  std::swap(mDragRefused, other.mDragRefused);
  std::swap(mDragMaskOnly, other.mDragMaskOnly);
  std::swap(mDragDuplicate, other.mDragDuplicate);
  std::swap(mDraggingSelection, other.mDraggingSelection);
  std::swap(mTransforming, other.mTransforming);
  std::swap(mGrabLeft, other.mGrabLeft);
  std::swap(mGrabRight, other.mGrabRight);
  std::swap(mGrabTop, other.mGrabTop);
  std::swap(mGrabBottom, other.mGrabBottom);
  std::swap(mContentBounds, other.mContentBounds);
  std::swap(mPixelsChanged, other.mPixelsChanged);
}

void CDbImage::SetPixel(int32_t x, int32_t y, ArgbPixel value) {
  if (!InsideBuffer(mPixels, x, y)) return;
  mPixels.SetPixel(x, y, value);
  mPixelsChanged = true;
}

ArgbPixel CDbImage::GetPixel(int32_t x, int32_t y) const {
  return InsideBuffer(mPixels, x, y) ? mPixels.GetPixel(x, y) : NoPixelValue;
}

void CDbImage::GetPixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes) const {
  const IntRect clip = IntersectIntRects(rect, *mPixels.GetBounds());
  if (clip.IsEmpty()) return;
  mPixels.GetPixels(clip,
                    reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(dst) +
                                                ptrdiff_t{clip.top - rect.top} * rowBytes) +
                        (clip.left - rect.left),
                    rowBytes);
}

void CDbImage::SetPixels(const IntRect& rect, const uint32_t* src, int32_t rowBytes) {
  const IntRect clip = IntersectIntRects(rect, *mPixels.GetBounds());
  if (clip.IsEmpty()) return;
  mPixels.SetPixels(clip,
                    reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(src) +
                                                      ptrdiff_t{clip.top - rect.top} * rowBytes) +
                        (clip.left - rect.left),
                    rowBytes);
  mPixelsChanged = true;
}

void CDbImage::DrawRectFrame(const IntRect& rect, ArgbPixel value) {
  if (rect.IsEmpty()) return;
  const IntRect edges[] = {{rect.left, rect.top, rect.right, rect.top + 1},
                           {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                           {rect.left, rect.top, rect.left + 1, rect.bottom},
                           {rect.right - 1, rect.top, rect.right, rect.bottom}};
  for (const IntRect& edge : edges) {
    const IntRect inside = IntersectIntRects(edge, *mPixels.GetBounds());
    if (!inside.IsEmpty()) mPixels.Fill(inside, value);
  }
  mPixelsChanged = true;
}

IntRect CDbImage::GetAlphaBounds(uint8_t threshold) const {
  if (mPixels.IsEmpty()) return {};
  auto counts = [threshold](uint32_t p) { return PixelAlpha(p) > threshold; };
  StCalcBoundsProcessor<uint32_t, decltype(counts)> scan(counts);
  mPixels.ProcessReadOnly(*mPixels.GetBounds(), scan);
  return scan.GetBounds();
}

IntRect CDbImage::GetColorBounds(ArgbPixel colour) const {
  if (mPixels.IsEmpty()) return {};
  auto counts = [colour](uint32_t p) { return p != colour; };
  StCalcBoundsProcessor<uint32_t, decltype(counts)> scan(counts);
  mPixels.ProcessReadOnly(*mPixels.GetBounds(), scan);
  return scan.GetBounds();
}

bool CDbImage::IsMono(ArgbPixel& colour) const {
  return IsSingleColor(*this, *mPixels.GetBounds(), colour);
}

void CDbImage::InvertPixels(const IntRect& rect) {
  const IntRect clip = IntersectIntRects(rect, *mPixels.GetBounds());
  if (clip.IsEmpty()) return;
  struct StInvertPixelsProcessor final : TPixelReadWriteProcessor {
    bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
      for (int32_t y = 0; y < part.bottom - part.top; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                ptrdiff_t{y} * rowBytes);
        for (int32_t x = 0; x < part.right - part.left; ++x) row[x] ^= 0xFFFFFF00u;
      }
      return true;
    }
  } invert;
  ProcessPixelsReadWrite(clip, invert);
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

const IntRect& CDbImage::GetContentBounds() {
  if (mPixelsChanged) {
    mContentBounds = GetAlphaBounds(0);
    mPixelsChanged = false;
  }
  return mContentBounds;
}

bool CDbImage::TrimToContent() {
  const IntRect b = GetAlphaBounds(PixelTrimThreshold());
  if (b == *mPixels.GetBounds()) return false;
  CPixelBuffer trimmed;
  if (!b.IsEmpty()) {
    trimmed = CPixelBuffer(b, NoPixelValue);
    trimmed.CopyRegion(mPixels, b, b);
  }
  mPixels.Swap(trimmed);
  mContentBounds = b;
  return true;
}

P<CDbMask> CDbImage::GetPixelSelection() const { return mPixelSelection; }

void CDbImage::SetPixelSelection(CDbMask* mask) {
  P<CDbMask> result = mask;
  if (mask && !mask->Equals(mPixelSelection.get())) {
    const IntRect& mr = mask->GetBounds();
    const IntRect& ir = *mPixels.GetBounds();
    const bool inside = !mr.IsEmpty() && !ir.IsEmpty() && mr.left >= ir.left &&
                        mr.top >= ir.top && mr.right <= ir.right && mr.bottom <= ir.bottom;
    if (!inside) {
      // Integer bounds: the intersection is already whole. The stored mask covers only that
      // part, so the selection's bounds never reach beyond the pixels it selects.
      const IntRect r = IntersectIntRects(mr, ir);
      result = r.IsEmpty() ? nullptr : CutMask(*mask, r);
    }
  }
  mPixelSelection = result;
}

P<CDbMask> CDbImage::ChannelToMask(int32_t component, uint8_t fill, const IntRect& rect) const {
  const IntRect area = rect.IsEmpty() ? *mPixels.GetBounds() : rect;
  if (area.IsEmpty()) throw EBadParam();
  P<CDbMask> mask = NewDbMask(area, fill);
  const IntRect inside = IntersectIntRects(area, *mPixels.GetBounds());
  if (inside.IsEmpty()) return mask;
  StCopyComponentProcessor copy(component, mask);
  mPixels.ProcessReadOnly(inside, copy);
  return mask;
}

void CDbImage::BlendInto(const CDbImage& source, CDbImage& destination, const IntRect& rect,
                         uint8_t opacity, uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  StBlendPixelsSrcNoMask blend(opacity, blendMode);
  TReadOnlyToReadWriteSourceAdapter<CDbImage, StBlendPixelsSrcNoMask> a(source, blend), b(source, blend);
  destination.ProcessPixelsReadWriteTwoThreads(area, a, b);
  destination.InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

void CDbImage::BlendIntoWithMask(const CDbImage& source, CDbImage& destination,
                                 const CDbMask& mask, const IntRect& rect, uint8_t opacity,
                                 uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  StBlendPixelsSrcWithMask blend(mask, opacity, blendMode);
  TReadOnlyToReadWriteSourceAdapter<CDbImage, StBlendPixelsSrcWithMask> a(source, blend),
      b(source, blend);
  destination.ProcessPixelsReadWriteTwoThreads(area, a, b);
  destination.InvalidateCache(kFinalRendering | kUnmaskedRendering);
}

void CDbImage::BlendIntoWithCoverage(const CDbImage& source, CDbImage& destination,
                                     const IntRect& rect, const uint8_t* coverage,
                                     int32_t coverageStride, uint8_t opacity, uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  StBlendPixelsSrcWithMaskPtr blend(rect, coverage, coverageStride, opacity, blendMode);
  RunAdapter(area, source, destination, blend);
}

void CDbImage::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  if (kind != kBoundsGeometric && kind != kBoundsPainted) {
    CDbElement::GetBounds(kind, out, aux);
    return;
  }
  out = mPixels.IsEmpty() ? FloatRect{} : IntRectToFloatRect(*mPixels.GetBounds());
}

void CDbImage::Offset(double dx, double dy, int32_t flags) {
  const int32_t ix = RoundedOffset(dx);
  const int32_t iy = RoundedOffset(dy);
  if (ix != 0 || iy != 0) {
    mPixels.Offset(ix, iy);
    if (!mFloatingPixels.IsEmpty()) mFloatingPixels.Offset(ix, iy);
    if (!mPixelsChanged && !mContentBounds.IsEmpty()) {
      mContentBounds.left += ix;
      mContentBounds.right += ix;
      mContentBounds.top += iy;
      mContentBounds.bottom += iy;
    }
    if (mPixelSelection) mPixelSelection->Offset(ix, iy);
  }
  CDbElement::Offset(dx, dy, flags);
}

void CDbImage::InvalidateCache(uint32_t bits) {
  if (mInvalidateLock > 0) return;
  if (mDingleberry) mDingleberry->InvalidateCache(bits);
  CDbElement::InvalidateCache(bits);
}

void CDbImage::Deselect() {
  CDbElement::Deselect();
  mPixelSelection = nullptr;
  CommitFloatingPixels();
}

void CDbImage::DrawSelection(CFeedbackContext*, const FloatPoint*, bool) {}

void CDbImage::RenderInto(CDbImage& image, CProgressIndicator*, int32_t) {
  if (&image == this) return;
  if (mFloatingPixels.IsEmpty()) {
    BlendInto(*this, image, *mPixels.GetBounds(), 255, kBlendNormal);
  } else {
    P<CDbImage> merged = NewDbImage(*this);
    merged->CommitFloatingPixels();
    BlendInto(*merged, image, merged->GetPixelBounds(), 255, kBlendNormal);
  }
  image.mPixelsChanged = true;
}

namespace {

// Pixels per band of the banded drawing: 64 KiB of pixel words.
constexpr int64_t kBandPixelCount = 16384;

}  // namespace

void CDbImage::DrawCompositeBands(CDbImage& destination, const IntRect& r, const CDbMask* clip,
                                  uint8_t opacity, uint8_t blendMode) const {
  const int32_t w = r.right - r.left;
  // A row wider than a band makes bands of one row (and buffers of that row).
  const int32_t rowsPerBand = static_cast<int32_t>(
      std::clamp<int64_t>(kBandPixelCount / w, 1, int64_t{r.bottom} - r.top));
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;
  WithOutOfMem([&] {
    pixels.resize(static_cast<size_t>(w) * rowsPerBand);
    if (clip) mask.resize(static_cast<size_t>(w) * rowsPerBand);
  });
  for (int32_t top = r.top; top < r.bottom; top += rowsPerBand) {
    const IntRect band{r.left, top, r.right,
                       static_cast<int32_t>(std::min<int64_t>(int64_t{top} + rowsPerBand, r.bottom))};
    ReadCompositePixels(band, pixels.data(), w * 4, NoPixelValue);
    const TConstPtrAdapter<uint32_t> source(band, pixels.data(), w * 4);
    if (clip) {
      clip->ReadValuesFill(band, mask.data(), w, 0);
      StBlendPixelsSrcWithMaskPtr blend(band, mask.data(), w, opacity, blendMode);
      RunAdapter(band, source, destination, blend);
    } else {
      StBlendPixelsSrcNoMask blend(opacity, blendMode);
      RunAdapter(band, source, destination, blend);
    }
  }
  destination.mPixelsChanged = true;
}

void CDbImage::DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t,
                               bool maskFeedback) {
  if (kind == 2) return;
  uint32_t colour = 0x0000E0FF;  // red 224
  if (kind != 5) {
    // The image being painted shows no outline over its own pixels.
    bool painted = false;
    try {
      if (P<CDbDatabase> database = FindOwningDatabase())
        if (P<CPickInfo> pick = GetElementServices().GetBitmapEditPick(database.get()))
          painted = pick->GetElement().get() == this;
    } catch (...) {
      painted = false;  // a failed question counts as another image
    }
    if (painted) return;
    colour = maskFeedback ? ReadElementColorPreference(u"MaskBarberColor", GetHighlightColor())
                          : GetHighlightColor();
  }
  const IntRect& content = GetContentBounds();
  // The content bounds of a fully transparent image are reversed.
  if (content.left > content.right || content.top > content.bottom) return;
  const FloatRect r = IntRectToFloatRect(content);
  context.AddRect(r, colour);
  context.AddCornerMarks(r, colour);
}

void CDbImage::Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) {
  const int32_t viewMode = request.view ? request.view->GetDisplayMode() : 0;
  if (!IsVisible() || !request.ShouldDraw(this)) return;
  if (!request.destination) throw EInternalError();
  CDbImage& destination = *request.destination;
  const uint8_t opacity = GetEffectiveOpacity(&request);
  const uint8_t blendMode = request.normalBlendOnly ? kBlendNormal : GetBlendMode();

  // A cached rendering serves when no mask element exists at all.
  if (request.useRenderCaches && !GetMask()) {
    if (P<CDbImage> cached = GetRenderCache()) {
      if (request.clipMask)
        BlendIntoWithMask(*cached, destination, *request.clipMask, request.area, opacity, blendMode);
      else
        BlendInto(*cached, destination, request.area, opacity, blendMode);
      return;
    }
  }
  if (CanDrawDirectly(viewMode) && IsMaskEnabled() && !HasLiveEffects() &&
      DrawThroughMaskImage(request, opacity, blendMode))
    return;
  if (!CanDrawDirectly(viewMode) || IsMaskEnabled() || HasLiveEffects()) {
    CDbElement::Draw(request, reserved, includeWeb);
  } else {
    const IntRect r = IntersectIntRects(request.area, destination.GetPixelBounds());
    if (!r.IsEmpty()) {
      if (!mFloatingPixels.IsEmpty())
        DrawCompositeBands(destination, r, request.clipMask.get(), opacity, blendMode);
      else if (request.clipMask)
        BlendIntoWithMask(*this, destination, *request.clipMask, r, opacity, blendMode);
      else
        BlendInto(*this, destination, r, opacity, blendMode);
    }
  }
  // The element a bitmap tool is building is drawn over the image, limited by the selection.
  if (mDingleberry) {
    CRenderRequest over(request.area, &destination, mPixelSelection.get(), nullptr,
                        request.progress, false, nullptr, false, 255, false);
    mDingleberry->Draw(over, 0, includeWeb);
  }
}

bool CDbImage::DrawThroughMaskImage(CRenderRequest& request, uint8_t opacity,
                                    uint8_t blendMode) {
  // Elements a bitmap tool is building ride on either image: the element machinery draws those.
  P<CDbElement> maskElement = GetMask();
  if (!maskElement || mDingleberry) return false;
  const uint8_t f = GetMaskFlags();
  P<CDbImage> m = DynamicPointerCast<CDbImage>(maskElement);
  if (!m) m = maskElement->GetLiveImage();
  if (!m) {
    const FloatRect area = IntRectToFloatRect(request.area);
    P<CDbMask> c = maskElement->GetCoverageMask(&area, f, request.GetStateIndex(), &area);
    if (c && !c->IsEmpty())
      m = UImageUtils::NewImageFromPlane(*c, 0xFFFFFFFFu, 0x000000FFu);
    else
      m = maskElement->GetFinalRendering(nullptr, request.GetStateIndex(), false);
  }
  if (!m || m->GetDingleberry()) return false;

  CDbImage& destination = *request.destination;
  const IntRect r = IntersectIntRects(IntersectIntRects(request.area, destination.GetPixelBounds()),
                                      GetPixelBounds());
  if (r.IsEmpty()) return true;
  // Outside a bitmap mask counts as opaque white when it auto-expands, else as nothing.
  const ArgbPixel background = (f & kMaskAutoExpand) ? 0xFFFFFFFFu : NoPixelValue;
  const bool byAlpha = (f & kMaskByShape) != 0;
  const int32_t w = r.right - r.left;
  // Bands of at most kBandPixelCount pixels: the mask is made per band, never for the image.
  const int32_t rowsPerBand = static_cast<int32_t>(
      std::clamp<int64_t>(kBandPixelCount / w, 1, int64_t{r.bottom} - r.top));
  std::vector<uint32_t> a, own;
  std::vector<uint8_t> b, clip;
  WithOutOfMem([&] {
    a.resize(static_cast<size_t>(w) * rowsPerBand);
    b.resize(static_cast<size_t>(w) * rowsPerBand);
    if (request.clipMask) clip.resize(static_cast<size_t>(w) * rowsPerBand);
    if (!mFloatingPixels.IsEmpty()) own.resize(static_cast<size_t>(w) * rowsPerBand);
  });
  for (int32_t top = r.top; top < r.bottom; top += rowsPerBand) {
    const IntRect band{r.left, top, r.right, std::min(r.bottom, top + rowsPerBand)};
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(band.bottom - band.top);
    m->ReadCompositePixels(band, a.data(), w * 4, background);
    for (size_t i = 0; i < n; ++i) {
      const ArgbPixel p = a[i];
      b[i] = byAlpha ? PixelAlpha(p) : (PixelAlpha(p) == 0 ? 0 : MulDiv255(PixelGrey(p), PixelAlpha(p)));
    }
    if (request.clipMask) {
      request.clipMask->ReadValuesFill(band, clip.data(), w, 0);
      for (size_t i = 0; i < n; ++i) b[i] = MulDiv255(b[i], clip[i]);
    }
    StBlendPixelsSrcWithMaskPtr blend(band, b.data(), w, opacity, blendMode);
    if (mFloatingPixels.IsEmpty()) {
      RunAdapter(band, mPixels, destination, blend);
    } else {
      ReadCompositePixels(band, own.data(), w * 4, NoPixelValue);
      const TConstPtrAdapter<uint32_t> source(band, own.data(), w * 4);
      RunAdapter(band, source, destination, blend);
    }
  }
  destination.MarkPixelsChanged();
  return true;
}

P<CDbMask> CDbImage::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                     const FloatRect* clip) {
  const int32_t component = (maskFlags & kMaskByShape) ? 0 : -1;
  const uint8_t fill = (maskFlags & kMaskAutoExpand) ? 255 : 0;
  const IntRect areaRect = area ? FloatRectToIntRect(*area) : IntRect{};
  P<CDbMask> q;
  if (!IsMaskEnabled() && !HasLiveEffects()) {
    IntRect b = mPixels.IsEmpty() ? IntRect{} : *mPixels.GetBounds();
    if (clip && !b.IsEmpty()) b = IntersectIntRects(b, FloatRectToIntRect(*clip));
    if (!mDingleberry) {
      const IntRect a = UnionIntRects(b, areaRect);
      if (!a.IsEmpty()) {
        q = NewDbMask(a, fill);
        // The main pixels with the floating pixels over them; beyond both the mask is 0.
        IntRect own = mPixels.IsEmpty() ? IntRect{} : *mPixels.GetBounds();
        if (!mFloatingPixels.IsEmpty()) own = UnionIntRects(own, *mFloatingPixels.GetBounds());
        const IntRect s = IntersectIntRects(a, own);
        if (!s.IsEmpty()) {
          StSetCompsFromMergedProcessor merged(*this, NoPixelValue, component);
          q->ProcessReadWrite(s, merged);
        }
      }
    } else if (!b.IsEmpty()) {
      // The element a bitmap tool is building counts as drawn into the pixels, limited by the
      // selection.
      FloatRect s;
      if (P<CDbImage> image = DynamicPointerCast<CDbImage>(mDingleberry))
        s = IntRectToFloatRect(image->GetContentBounds());
      else
        mDingleberry->GetBounds(kBoundsPainted, s, nullptr);
      if (clip) s = IntersectFloatRects(s, *clip);
      P<CDbImage> c = NewDbImage(*this);
      c->CommitFloatingPixels();
      if (!s.IsEmpty()) {
        RoundRectOutward(s);
        CRenderRequest over(FloatRectToIntRect(s), c.get(), mPixelSelection.get(), nullptr,
                            nullptr, false, nullptr, false, 255, false);
        mDingleberry->Draw(over, 0, false);
      }
      q = c->ChannelToMask(component, fill, UnionIntRects(b, areaRect));
    } else if (clip) {
      const IntRect u = UnionIntRects(FloatRectToIntRect(*clip), areaRect);
      if (!u.IsEmpty()) q = NewDbMask(u, fill);
    }
  }
  if (q) return q;
  P<CDbImage> rendering = GetFinalRendering(nullptr, state, false);
  const IntRect whole = rendering ? UnionIntRects(rendering->GetPixelBounds(), areaRect) : areaRect;
  if (!rendering || whole.IsEmpty()) return NewDbMask(areaRect, fill);
  return rendering->ChannelToMask(component, fill, whole);
}

P<CDbImage> NewImageBuffer(const IntRect& rect, ArgbPixel fill) {
  return WithOutOfMem([&] { return P<CDbImage>::Adopt(new CDbImage(rect, fill)); });
}

P<CDbImage> NewDbImage(const CDbImage& source) {
  return WithOutOfMem([&] { return P<CDbImage>::Adopt(new CDbImage(source)); });
}

P<CDbImage> CDbImage::NewFromPixelBuffer(const CPixelBuffer& pixels) {
  P<CDbImage> image = NewImageBuffer(*pixels.GetBounds(), NoPixelValue);
  image->SetPixelBuffer(pixels);
  return image;
}

uint32_t GetTransformResampling(int32_t kind) {
  if (!gPrefs) return 0x480;
  const P<CKpString>& key = kind == 0   ? prefkey::ExportTransformMode
                            : kind == 2 ? prefkey::ImageSizeTransformMode
                            : kind == 3 ? prefkey::AliasTransformMode
                                        : prefkey::EditTransformMode;
  // Mode 1 bicubic with kernel 2, 2 bilinear with kernel 0, 3 bicubic with kernel 1, 4 nearest
  // with kernel 0.
  static constexpr uint32_t kFlags[4] = {0x480, 0x140, 0x280, 0x120};
  const int32_t mode = std::clamp(gPrefs->GetLong(key.get()), 1, 4);
  return kFlags[mode - 1];
}

// --- Buffers -------------------------------------------------------------------------------------

void CDbImage::SetPixelBuffer(const CPixelBuffer& pixels) {
  mPixels.Assign(pixels);
  mPixelsChanged = true;
}

void CDbImage::ResetPixels(const IntRect& rect, ArgbPixel fill) {
  CPixelBuffer fresh(rect, fill);
  mPixels.Swap(fresh);
  mPixelsChanged = true;
}

void CDbImage::SetRectColor(const IntRect& rect, ArgbPixel value) {
  mPixels.Fill(rect, value);
  mPixelsChanged = true;
}

void CDbImage::FillPixels(const IntRect& rect, ArgbPixel colour, uint8_t blendMode,
                          CDbMask* mask) {
  const IntRect clip = IntersectIntRects(rect, *mPixels.GetBounds());
  if (clip.IsEmpty()) return;
  const bool replace =
      blendMode == kBlendReplace || (blendMode == kBlendNormal && PixelAlpha(colour) == 255);
  if (clip == *mPixels.GetBounds() && !mask && replace) {
    mPixels.Fill(clip, colour);
  } else if (mask) {
    StBlendPixelsConstSrcWithMask blend(*mask, colour, 255, blendMode);
    mPixels.ProcessReadWrite(clip, blend);
  } else {
    StBlendPixelsConstSrcNoMask blend(colour, 255, blendMode);
    mPixels.ProcessReadWrite(clip, blend);
  }
  InvalidateCache(kFinalRendering | kUnmaskedRendering);
  mPixelsChanged = true;
}

void CDbImage::ProcessPixels(const IntRect& rect, TPixelReadOnlyProcessor& p) const {
  mPixels.ProcessReadOnly(rect, p);
}

void CDbImage::ProcessPixelsReadWrite(const IntRect& rect, TPixelReadWriteProcessor& p) {
  mPixels.ProcessReadWrite(rect, p);
  mPixelsChanged = true;
}

void CDbImage::ProcessPixelsTwoThreads(const IntRect& rect, TPixelReadOnlyProcessor& a,
                                       TPixelReadOnlyProcessor& b) const {
  (mPixels.*CPixelBuffer::ProcessReadOnlySlot)(rect, a, b);
}

void CDbImage::ProcessPixelsReadWriteTwoThreads(const IntRect& rect, TPixelReadWriteProcessor& a,
                                                TPixelReadWriteProcessor& b) {
  (mPixels.*CPixelBuffer::ProcessReadWriteSlot)(rect, a, b);
  mPixelsChanged = true;
}

void CDbImage::CopyPixelsTo(const IntRect& rect, CPixelBuffer& out) const {
  if (rect == *mPixels.GetBounds()) {
    out.Assign(mPixels);
    return;
  }
  const IntRect clip = IntersectIntRects(rect, *mPixels.GetBounds());
  const bool reuse = !clip.IsEmpty() && out.GetWidth() == rect.right - rect.left &&
                     out.GetHeight() == rect.bottom - rect.top;
  if (reuse) {
    if (*out.GetBounds() != rect) out.MoveTo(rect.left, rect.top);
    if (clip != rect) out.Fill(rect, NoPixelValue);
  } else {
    CPixelBuffer fresh(rect, NoPixelValue);
    out.Swap(fresh);
  }
  if (!clip.IsEmpty()) out.CopyRegion(mPixels, clip, clip);
}

void CDbImage::CopyPixelsFrom(const IntRect& rect, const CPixelBuffer& source) {
  const IntRect clip =
      IntersectIntRects(IntersectIntRects(rect, *mPixels.GetBounds()), *source.GetBounds());
  if (clip.IsEmpty()) return;
  mPixels.CopyRegion(source, clip, clip);
  mPixelsChanged = true;
}

void CDbImage::BlendFrom(const CDbImage& source, const IntRect& rect, uint8_t opacity,
                         uint8_t blendMode) {
  BlendInto(source, *this, rect, opacity, blendMode);
  mPixelsChanged = true;
}

void CDbImage::BlendFromWithMask(const CDbImage& source, const CDbMask& mask, const IntRect& rect,
                                 uint8_t opacity, uint8_t blendMode) {
  BlendIntoWithMask(source, *this, mask, rect, opacity, blendMode);
  mPixelsChanged = true;
}

void CDbImage::ResizeBuffer(const IntRect& rect, ArgbPixel fill) {
  if (rect.IsEmpty() || rect == *mPixels.GetBounds()) return;
  const IntRect grown = mPixels.IsEmpty() ? rect : UnionIntRects(rect, *mPixels.GetBounds());
  if (grown == *mPixels.GetBounds()) return;
  CPixelBuffer bigger(grown, fill);
  if (!mPixels.IsEmpty()) bigger.CopyRegion(mPixels, *mPixels.GetBounds(), *mPixels.GetBounds());
  mPixels.Swap(bigger);
  mPixelsChanged = true;
}

void CDbImage::CropToRect(const IntRect& rect) {
  CommitFloatingPixels();
  if (rect == *mPixels.GetBounds()) return;
  CPixelBuffer cropped;
  if (!rect.IsEmpty()) {
    cropped = CPixelBuffer(rect, NoPixelValue);
    const IntRect overlap = IntersectIntRects(rect, *mPixels.GetBounds());
    if (!overlap.IsEmpty()) cropped.CopyRegion(mPixels, overlap, overlap);
  }
  mPixels.Swap(cropped);
  mPixelsChanged = true;
}

// --- Floating pixels -----------------------------------------------------------------------------

void CDbImage::FloatSelection(bool cut) {
  if (!mPixelSelection) throw EInternalError();
  if (!mFloatingPixels.IsEmpty()) {
    // Pixels already float: stamping leaves a copy of them on the image.
    if (cut) return;
    CPixelBuffer stamped(mPixels);
    const IntRect r = IntersectIntRects(*mFloatingPixels.GetBounds(), *mPixels.GetBounds());
    if (r.IsEmpty()) return;
    StBlendPixelsSrcNoMask blend(255, kBlendNormal);
    RunAdapter(r, mFloatingPixels, stamped, blend);
    mPixels.Swap(stamped);
    mPixelsChanged = true;
    return;
  }

  const CDbMask& selection = *mPixelSelection;
  const IntRect s = selection.CalcBounds(0);
  const IntRect c = IntersectIntRects(s, *mPixels.GetBounds());
  CPixelBuffer floating = s.IsEmpty() ? CPixelBuffer() : CPixelBuffer(s, NoPixelValue);
  CPixelBuffer remaining(mPixels);

  // A selection that is exactly the pixels' alpha lifts them unchanged.
  StCompareMaskProcessor compare(selection);
  if (!s.IsEmpty()) mPixels.ProcessReadOnly(s, compare);
  if (!c.IsEmpty()) {
    if (compare.equal) {
      floating.CopyRegion(mPixels, c, c);
    } else {
      StBlendPixelsSrcWithMask lift(selection, 255, kBlendReplace);
      RunAdapter(c, mPixels, floating, lift);
    }
    if (cut) {
      if (compare.equal) {
        remaining.Fill(c, NoPixelValue);
      } else {
        StBlendPixelsConstSrcWithMask fade(selection, NoPixelValue, 255, kBlendReplace);
        remaining.ProcessReadWrite(c, fade);
      }
    }
  }

  P<CDbMask> lifted;
  if (!floating.IsEmpty()) {
    lifted = NewDbMask(*floating.GetBounds(), 0);
    StCopyComponentProcessor alpha(0, lifted);
    floating.ProcessReadOnly(*floating.GetBounds(), alpha);
  }
  mPixels.Swap(remaining);
  mFloatingPixels.Swap(floating);
  std::swap(mPixelSelection, lifted);
  mPixelsChanged = true;
}

void CDbImage::CommitFloatingPixels() {
  if (mFloatingPixels.IsEmpty()) return;
  // Floating pixels moved beyond the image grow it, so that committing never drops what was
  // painted; the grown part starts transparent.
  const IntRect& floatingBounds = *mFloatingPixels.GetBounds();
  const IntRect target =
      mPixels.IsEmpty() ? floatingBounds : UnionIntRects(*mPixels.GetBounds(), floatingBounds);
  CPixelBuffer merged(mPixels);
  if (target != *mPixels.GetBounds()) {
    CPixelBuffer grown(target, NoPixelValue);
    if (!mPixels.IsEmpty()) grown.CopyRegion(mPixels, *mPixels.GetBounds(), *mPixels.GetBounds());
    merged.Swap(grown);
  }
  StBlendPixelsSrcNoMask blend(255, kBlendNormal);
  RunAdapter(floatingBounds, mFloatingPixels, merged, blend);
  CPixelBuffer none;
  mPixels.Swap(merged);
  mFloatingPixels.Swap(none);
  mPixelsChanged = true;
}

void CDbImage::MoveSelection(int32_t dx, int32_t dy, bool moveMask, bool movePixels,
                             IntRect& changed) {
  changed = IntRect::EmptyBounds();
  if (moveMask && mPixelSelection) {
    changed = UnionChanged(changed, mPixelSelection->GetBounds());
    mPixelSelection->Offset(dx, dy);
    changed = UnionChanged(changed, mPixelSelection->GetBounds());
  }
  if (movePixels && !mFloatingPixels.IsEmpty()) {
    changed = UnionChanged(changed, *mFloatingPixels.GetBounds());
    mFloatingPixels.Offset(dx, dy);
    changed = UnionChanged(changed, *mFloatingPixels.GetBounds());
    InvalidateCache(kFinalRendering | kUnmaskedRendering);
    mPixelsChanged = true;
  }
}

// --- Element operations --------------------------------------------------------------------------

bool CDbImage::CanDrawDirectly(int32_t viewDrawingMode) const {
  if (viewDrawingMode == 1) return false;
  if (mDingleberry) return true;
  constexpr uint8_t kApplied = kMaskByShape | kMaskEnabled | kMaskShowsAttributes;
  const bool maskApplied = GetMask() && (GetMaskFlags() & kApplied) == kApplied;
  return !maskApplied && !HasLiveEffects();
}

bool CDbImage::HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
                       double tolerance, int32_t flags, int32_t state) {
  if (!(flags & 0x02) || area.left != area.right || area.top != area.bottom)
    return CDbElement::HitTest(area, collector, path, exact, tolerance, flags, state);
  FloatRect b;
  GetBounds(kBoundsGeometric, b, nullptr);
  if (b.left >= b.right || b.top >= b.bottom || area.left < b.left || area.left > b.right ||
      area.top < b.top || area.top > b.bottom)
    return false;
  const ArgbPixel p = GetPixel(static_cast<int32_t>(std::floor(area.left)),
                               static_cast<int32_t>(std::floor(area.top)));
  // Clicks on nearly transparent pixels pass through to what lies below.
  if (MulDiv255(PixelAlpha(p), GetOpacity()) <= 15) return false;
  if (collector && path) collector->Append(path);
  return true;
}
