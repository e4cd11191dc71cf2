#include "document/images/CDbImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/Rounding.h"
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

// Scans pixels for the bounds of those whose alpha is above a threshold; a uniform part is judged
// by its one value.
class AlphaBoundsProcessor final : public TPixelReadOnlyProcessor {
 public:
  explicit AlphaBoundsProcessor(uint8_t threshold) : threshold(threshold) {}
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool uniform,
               uint32_t value) override {
    if (uniform) {
      if (PixelAlpha(value) > threshold) Add(part.left, part.top, part.right - 1, part.bottom - 1);
      return true;
    }
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          reinterpret_cast<const unsigned char*>(pixels) + ptrdiff_t{y - part.top} * rowBytes);
      for (int32_t x = part.left; x < part.right; ++x)
        if (PixelAlpha(row[x - part.left]) > threshold) Add(x, y, x, y);
    }
    return true;
  }
  void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    minX = std::min(minX, left);
    minY = std::min(minY, top);
    maxX = std::max(maxX, right);
    maxY = std::max(maxY, bottom);
  }

  uint8_t threshold;
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
};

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

// Runs `blendRow` (row y, source row, destination row) over each row of the area, which both
// images hold, reading and writing the destination a row at a time.
template <typename BlendRow>
void CDbImage::BlendRows(const CDbImage& source, CDbImage& destination, const IntRect& area,
                         BlendRow&& blendRow) {
  const size_t columns = static_cast<size_t>(area.right - area.left);
  std::vector<ArgbPixel> in(columns);
  std::vector<ArgbPixel> out(columns);
  const int32_t rowBytes = static_cast<int32_t>(columns * 4);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const IntRect row{area.left, y, area.right, y + 1};
    source.mPixels.GetPixels(row, in.data(), rowBytes);
    destination.mPixels.GetPixels(row, out.data(), rowBytes);
    blendRow(y, in.data(), out.data());
    destination.mPixels.SetPixels(row, out.data(), rowBytes);
  }
  destination.mPixelsChanged = true;
}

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
  mPixels.Swap(other.mPixels);
  std::swap(mAttachedElement, other.mAttachedElement);
  std::swap(mPixelSelection, other.mPixelSelection);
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

void CDbImage::ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                                ArgbPixel fill) const {
  if (rect.IsEmpty()) return;
  if (!mPixels.IsEmpty()) {
    mPixels.GetPixelsFilled(rect, buffer, rowBytes, fill);
    return;
  }
  auto* row = reinterpret_cast<unsigned char*>(buffer);
  for (int32_t y = rect.top; y < rect.bottom; ++y, row += rowBytes)
    std::fill_n(reinterpret_cast<ArgbPixel*>(row), rect.right - rect.left, fill);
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
  AlphaBoundsProcessor scan(threshold);
  mPixels.ProcessReadOnly(*mPixels.GetBounds(), scan);
  if (scan.minX == INT32_MAX) return {INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
  return {scan.minX, scan.minY, scan.maxX + 1, scan.maxY + 1};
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
  if (!mask) {
    mPixelSelection = nullptr;
    return;
  }
  const IntRect inside = IntersectIntRects(mask->GetBounds(), *mPixels.GetBounds());
  if (inside.IsEmpty())
    mPixelSelection = nullptr;
  else if (inside == mask->GetBounds())
    mPixelSelection = mask;
  else
    mPixelSelection = NewDbMask(inside, 255)->Intersect(*mask);
}

P<CDbMask> CDbImage::ChannelToMask(int32_t component, uint8_t fill, const IntRect& rect) const {
  P<CDbMask> mask = NewDbMask(rect, fill);
  const IntRect inside = IntersectIntRects(rect, *mPixels.GetBounds());
  if (inside.IsEmpty() || mPixels.IsEmpty()) return mask;
  std::vector<ArgbPixel> row(static_cast<size_t>(inside.right - inside.left));
  for (int32_t y = inside.top; y < inside.bottom; ++y) {
    mPixels.GetPixels({inside.left, y, inside.right, y + 1}, row.data(),
                      static_cast<int32_t>(row.size() * 4));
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
  BlendRows(source, destination, area, [&](int32_t, const ArgbPixel* in, ArgbPixel* out) {
    blend(in, 0, out, 0, nullptr, 0, out, 0, 1, area.right - area.left, opacity, blendMode);
  });
}

void CDbImage::BlendIntoWithMask(const CDbImage& source, CDbImage& destination,
                                 const CDbMask& mask, const IntRect& rect, uint8_t opacity,
                                 uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  const int32_t columns = area.right - area.left;
  std::vector<uint8_t> coverage(static_cast<size_t>(columns));
  const SourceRowProc blend = GetSourceRowProc(blendMode);
  BlendRows(source, destination, area, [&](int32_t y, const ArgbPixel* in, ArgbPixel* out) {
    mask.ReadValuesFill({area.left, y, area.right, y + 1}, coverage.data(), columns, 0);
    blend(in, 0, out, 0, coverage.data(), 0, out, 0, 1, columns, opacity, blendMode);
  });
}

void CDbImage::BlendIntoWithCoverage(const CDbImage& source, CDbImage& destination,
                                     const IntRect& rect, const uint8_t* coverage,
                                     int32_t coverageStride, uint8_t opacity, uint8_t blendMode) {
  const IntRect area = BlendArea(source, destination, rect);
  if (area.IsEmpty()) return;
  const SourceRowProc blend = GetSourceRowProc(blendMode);
  const int32_t columns = area.right - area.left;
  BlendRows(source, destination, area, [&](int32_t y, const ArgbPixel* in, ArgbPixel* out) {
    const uint8_t* mask = coverage + static_cast<ptrdiff_t>(y - rect.top) * coverageStride +
                          (area.left - rect.left);
    blend(in, 0, out, 0, mask, 0, out, 0, 1, columns, opacity, blendMode);
  });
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
  BlendInto(*this, image, *mPixels.GetBounds(), 255, kBlendNormal);
}

P<CDbMask> CDbImage::NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                                     const FloatRect* clip) {
  const int32_t component = (maskFlags & kMaskByShape) ? 0 : -1;
  const uint8_t fill = (maskFlags & kMaskAutoExpand) ? 255 : 0;
  const IntRect areaRect = area ? FloatRectToIntRect(*area) : IntRect{};
  if (!IsMaskEnabled() && !HasLiveEffects()) {
    IntRect b = *mPixels.GetBounds();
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
  return WithOutOfMem([&] { return P<CDbImage>::Adopt(new CDbImage(rect, fill)); });
}

P<CDbImage> NewDbImage(const CDbImage& source) {
  return WithOutOfMem([&] { return P<CDbImage>::Adopt(new CDbImage(source)); });
}

uint32_t GetTransformResampling(int32_t) {
  // Mode 1 (bicubic sampling, kernel 2) is what every kind uses until the transform-mode
  // preferences are loaded.
  return 0x480;
}
