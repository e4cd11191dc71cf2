#include "document/images/CDbImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/geometry/RoundingHelpers.h"
#include "base/geometry/RectHelpers.h"
#include "document/images/CDbMask.h"
#include "document/elements/CNineSliceGuideHandle.h"

namespace {

// The alpha above which pixels count as content when an image is trimmed: the preference
// "PixelTrimThreshold", which reads as 0 while no preferences are loaded.
constexpr uint8_t kPixelTrimThreshold = 0;

// The part of the rectangle that both images hold; empty when there is none.
IntRect BlendArea(const CDbImage& source, const CDbImage& destination, const IntRect& rect) {
  return IntersectIntRects(IntersectIntRects(rect, source.GetPixelBounds()),
                           destination.GetPixelBounds());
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
      mAttachedElement(other.mAttachedElement ? other.mAttachedElement->Duplicate() : nullptr),
      mPixelSelection(other.mPixelSelection ? other.mPixelSelection->Duplicate(nullptr)
                                            : nullptr),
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
  std::swap(mPixels, other.mPixels);
  std::swap(mAttachedElement, other.mAttachedElement);
  std::swap(mPixelSelection, other.mPixelSelection);
  std::swap(mContentBounds, other.mContentBounds);
  std::swap(mPixelsChanged, other.mPixelsChanged);
}

void CDbImage::SetPixel(int32_t x, int32_t y, ArgbPixel value) {
  if (!mPixels.Contains(x, y)) return;
  mPixels.SetPixel(x, y, value);
  mPixelsChanged = true;
}

void CDbImage::ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                                ArgbPixel fill) const {
  mPixels.ReadPixelsFilled(rect, buffer, rowBytes, fill);
}

void CDbImage::DrawRectFrame(const IntRect& rect, ArgbPixel value) {
  if (rect.IsEmpty()) return;
  mPixels.Fill({rect.left, rect.top, rect.right, rect.top + 1}, value);
  mPixels.Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, value);
  mPixels.Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, value);
  mPixels.Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, value);
  mPixelsChanged = true;
}

IntRect CDbImage::GetAlphaBounds(uint8_t threshold) const {
  if (mPixels.IsEmpty()) return {};
  const IntRect b = mPixels.GetBounds();
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const ArgbPixel* row = mPixels.PixelAddress(b.left, y);
    for (int32_t x = b.left; x < b.right; ++x) {
      if (PixelAlpha(row[x - b.left]) <= threshold) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (minX == INT32_MAX) return {INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
  return {minX, minY, maxX + 1, maxY + 1};
}

const IntRect& CDbImage::GetContentBounds() {
  if (mPixelsChanged) {
    mContentBounds = GetAlphaBounds(0);
    mPixelsChanged = false;
  }
  return mContentBounds;
}

bool CDbImage::TrimToContent() {
  const IntRect b = GetAlphaBounds(kPixelTrimThreshold);
  if (b == mPixels.GetBounds()) return false;
  CPixelBuffer trimmed;
  if (!b.IsEmpty()) {
    trimmed = CPixelBuffer(b, NoPixelValue);
    for (int32_t y = b.top; y < b.bottom; ++y)
      std::copy_n(mPixels.PixelAddress(b.left, y), b.right - b.left,
                  trimmed.PixelAddress(b.left, y));
  }
  mPixels = std::move(trimmed);
  mContentBounds = b;
  return true;
}

P<CDbMask> CDbImage::GetPixelSelection() const { return mPixelSelection; }

void CDbImage::SetPixelSelection(CDbMask* mask) {
  if (!mask) {
    mPixelSelection = nullptr;
    return;
  }
  const IntRect inside = IntersectIntRects(mask->GetBounds(), mPixels.GetBounds());
  if (inside.IsEmpty())
    mPixelSelection = nullptr;
  else if (inside == mask->GetBounds())
    mPixelSelection = mask;
  else
    mPixelSelection = NewDbMask(inside, 255)->Intersect(*mask);
}

P<CDbMask> CDbImage::ChannelToMask(int32_t component, uint8_t fill, const IntRect& rect) const {
  P<CDbMask> mask = NewDbMask(rect, fill);
  const IntRect inside = IntersectIntRects(rect, mPixels.GetBounds());
  if (inside.IsEmpty() || mPixels.IsEmpty()) return mask;
  for (int32_t y = inside.top; y < inside.bottom; ++y) {
    const ArgbPixel* row = mPixels.PixelAddress(inside.left, y);
    for (int32_t x = inside.left; x < inside.right; ++x) {
      const ArgbPixel p = row[x - inside.left];
      const uint8_t value = component == 0 ? PixelAlpha(p) : MulDiv255(PixelGrey(p), PixelAlpha(p));
      mask->SetValue(x, y, value);
    }
  }
  return mask;
}

void CDbImage::BlendInto(const CDbImage& source, CDbImage& destination, const IntRect& rect,
                         uint8_t opacity, uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  const SourceRowProc blend = GetSourceRowProc(blendMode);
  const int32_t columns = area.right - area.left;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    ArgbPixel* out = destination.mPixels.PixelAddress(area.left, y);
    blend(source.mPixels.PixelAddress(area.left, y), 0, out, 0, nullptr, 0, out, 0, 1, columns,
          opacity, blendMode);
  }
  destination.mPixelsChanged = true;
}

void CDbImage::BlendIntoWithMask(const CDbImage& source, CDbImage& destination,
                                 const CDbMask& mask, const IntRect& rect, uint8_t opacity,
                                 uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  const int32_t columns = area.right - area.left;
  std::vector<uint8_t> coverage(static_cast<size_t>(columns));
  const SourceRowProc blend = GetSourceRowProc(blendMode);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    mask.ReadValuesFill({area.left, y, area.right, y + 1}, coverage.data(), columns, 0);
    ArgbPixel* out = destination.mPixels.PixelAddress(area.left, y);
    blend(source.mPixels.PixelAddress(area.left, y), 0, out, 0, coverage.data(), 0, out, 0, 1,
          columns, opacity, blendMode);
  }
  destination.mPixelsChanged = true;
}

void CDbImage::BlendIntoWithCoverage(const CDbImage& source, CDbImage& destination,
                                     const IntRect& rect, const uint8_t* coverage,
                                     int32_t coverageStride, uint8_t opacity, uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  const SourceRowProc blend = GetSourceRowProc(blendMode);
  const int32_t columns = area.right - area.left;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* mask = coverage + static_cast<ptrdiff_t>(y - rect.top) * coverageStride +
                          (area.left - rect.left);
    ArgbPixel* out = destination.mPixels.PixelAddress(area.left, y);
    blend(source.mPixels.PixelAddress(area.left, y), 0, out, 0, mask, 0, out, 0, 1, columns,
          opacity, blendMode);
  }
  destination.mPixelsChanged = true;
}

void CDbImage::GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) {
  if (kind != kBoundsGeometric && kind != kBoundsPainted) {
    CDbElement::GetBounds(kind, out, aux);
    return;
  }
  out = mPixels.IsEmpty() ? FloatRect{} : IntRectToFloatRect(mPixels.GetBounds());
}

void CDbImage::Offset(double dx, double dy, int32_t flags) {
  const int32_t ix = RoundedOffset(dx);
  const int32_t iy = RoundedOffset(dy);
  if (ix != 0 || iy != 0) {
    mPixels.Offset(ix, iy);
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
  if (mAttachedElement) mAttachedElement->InvalidateCache(bits);
  CDbElement::InvalidateCache(bits);
}

void CDbImage::Deselect() {
  CDbElement::Deselect();
  mPixelSelection = nullptr;
}

P<CDbElement> CDbImage::Clone(const CKpMatrix* transform, int32_t flags,
                              P<CNineSliceGuideHandle>& guide) {
  if (transform && !transform->IsIntegralTranslation()) throw EInternalError();
  P<CDbImage> copy = P<CDbImage>::Adopt(ThrowIfNull(new (std::nothrow) CDbImage()));
  copy->mPixels = mPixels;
  copy->mContentBounds = mContentBounds;
  copy->mPixelsChanged = mPixelsChanged;
  if (mPixelSelection) copy->mPixelSelection = mPixelSelection->Duplicate(transform);
  if (mAttachedElement) copy->mAttachedElement = mAttachedElement->Clone(transform, flags, guide);
  copy->CopyBaseStateFrom(*this, transform, flags, guide);
  if (transform) {
    const int32_t dx = RoundedOffset(transform->m20);
    const int32_t dy = RoundedOffset(transform->m21);
    copy->mPixels.Offset(dx, dy);
    copy->mPixelsChanged = true;
  }
  return copy;
}

void CDbImage::DrawSelection(CFeedbackContext*, const FloatPoint*, bool) {}

void CDbImage::RenderInto(CDbImage& image, CProgressIndicator*, int32_t) {
  BlendInto(*this, image, mPixels.GetBounds(), 255, kBlendNormal);
}

P<CDbMask> CDbImage::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                     const FloatRect* clip) {
  const int32_t component = (maskFlags & kMaskByShape) ? 0 : -1;
  const uint8_t fill = (maskFlags & kMaskAutoExpand) ? 255 : 0;
  const IntRect areaRect = area ? FloatRectToIntRect(*area) : IntRect{};
  if (!IsMaskEnabled() && !HasLiveEffects()) {
    IntRect b = mPixels.GetBounds();
    if (clip) b = IntersectIntRects(b, FloatRectToIntRect(*clip));
    const IntRect a = UnionIntRects(mPixels.IsEmpty() ? IntRect{} : b, areaRect);
    if (!a.IsEmpty()) return ChannelToMask(component, fill, a);
  }
  P<CDbImage> rendering = GetFinalRendering(nullptr, state, false);
  if (!rendering) return NewDbMask(areaRect, fill);
  return rendering->ChannelToMask(component, fill,
                                  UnionIntRects(rendering->GetPixelBounds(), areaRect));
}

P<CDbImage> NewImageBuffer(const IntRect& rect, ArgbPixel fill) {
  try {
    return P<CDbImage>::Adopt(new CDbImage(rect, fill));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

P<CDbImage> NewDbImage(const CDbImage& source) {
  try {
    return P<CDbImage>::Adopt(new CDbImage(source));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

uint32_t GetTransformResampling(int32_t) {
  // Mode 1 (bicubic sampling, kernel 2) is what every kind uses until the transform-mode
  // preferences are loaded.
  return 0x480;
}
