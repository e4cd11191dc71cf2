#include "document/pixels/PixelRectUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/EVekErr.h"
#include "base/StTempBuffer.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/Compositing.h"

namespace {

template <typename T>
T* Offset(T* base, int64_t bytes) {
  using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + bytes);
}

// Float to int32, saturating: view coordinates times a zoom can leave the integer range.
int32_t ToInt(float v) {
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void FillPixelRect(const IntRect& r, uint32_t* pixels, int32_t rowBytes, uint32_t value) {
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  if (rowBytes == width * 4) {
    std::fill_n(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), value);
    return;
  }
  for (int32_t y = 0; y < height; ++y, pixels = Offset(pixels, rowBytes))
    std::fill_n(pixels, width, value);
}

void FillPixelRows(uint32_t value, uint32_t* pixels, int32_t stridePixels, int32_t width,
                   int32_t rows) {
  FillPixelRect({0, 0, width, rows}, pixels, stridePixels * 4, value);
}

void CopyPixelRect(const IntRect& size, const uint32_t* src, int32_t srcRowBytes, uint32_t* dst,
                   int32_t dstRowBytes) {
  const int32_t width = size.right - size.left;
  const int32_t height = size.bottom - size.top;
  if (width <= 0 || height <= 0) return;
  if (srcRowBytes == width * 4 && dstRowBytes == width * 4) {
    std::memcpy(dst, src, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(dst, src, static_cast<size_t>(width) * 4);
    src = Offset(src, srcRowBytes);
    dst = Offset(dst, dstRowBytes);
  }
}

void CopyPixelSubRect(const IntRect& srcBounds, const uint32_t* src, int32_t srcRowBytes,
                      const IntRect& dstBounds, uint32_t* dst, int32_t dstRowBytes,
                      const IntRect& srcRect, const IntRect& dstRect) {
  const uint32_t* from = Offset(src, int64_t{srcRect.top - srcBounds.top} * srcRowBytes +
                                         int64_t{srcRect.left - srcBounds.left} * 4);
  uint32_t* to = Offset(dst, int64_t{dstRect.top - dstBounds.top} * dstRowBytes +
                                 int64_t{dstRect.left - dstBounds.left} * 4);
  CopyPixelRect(dstRect, from, srcRowBytes, to, dstRowBytes);
}

void CopyStridedBytes(const IntRect& size, const uint8_t* src, int32_t srcRowBytes, int32_t srcStep,
                      uint8_t* dst, int32_t dstRowBytes, int32_t dstStep) {
  const int32_t width = size.right - size.left;
  const int32_t height = size.bottom - size.top;
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height; ++y) {
    if (srcStep == 1 && dstStep == 1) {
      std::memcpy(dst, src, static_cast<size_t>(width));
    } else {
      const uint8_t* in = src;
      uint8_t* out = dst;
      for (int32_t x = 0; x < width; ++x, in += srcStep, out += dstStep) *out = *in;
    }
    src += srcRowBytes;
    dst += dstRowBytes;
  }
}

void CopyByteSubRect(const IntPoint& srcOrigin, const uint8_t* src, int32_t srcRowBytes,
                     const IntPoint& dstOrigin, uint8_t* dst, int32_t dstRowBytes,
                     const IntPoint& srcPoint, const IntRect& dstRect) {
  const uint8_t* from = src + int64_t{srcPoint.y - srcOrigin.y} * srcRowBytes +
                        (srcPoint.x - srcOrigin.x);
  uint8_t* to = dst + int64_t{dstRect.top - dstOrigin.y} * dstRowBytes +
                (dstRect.left - dstOrigin.x);
  CopyStridedBytes(dstRect, from, srcRowBytes, 1, to, dstRowBytes, 1);
}

void CopyStridedSubRect(const IntRect& srcBounds, const uint8_t* src, int32_t srcRowBytes,
                        int32_t srcStep, const IntPoint& dstOrigin, uint8_t* dst,
                        int32_t dstRowBytes, int32_t dstStep, const IntRect& srcRect,
                        const IntRect& dstRect) {
  const uint8_t* from = src + int64_t{srcRect.top - srcBounds.top} * srcRowBytes +
                        int64_t{srcRect.left - srcBounds.left} * srcStep;
  uint8_t* to = dst + int64_t{dstRect.top - dstOrigin.y} * dstRowBytes +
                int64_t{dstRect.left - dstOrigin.x} * dstStep;
  CopyStridedBytes(dstRect, from, srcRowBytes, srcStep, to, dstRowBytes, dstStep);
}

void RoundRectToPixels(FloatRect& r) {
  const double width = std::floor(double{r.right} - double{r.left} + 0.5);
  const double height = std::floor(double{r.bottom} - double{r.top} + 0.5);
  const float left = std::floor(r.left);
  const float top = std::floor(r.top);
  r.left = left;
  r.top = top;
  r.right = left + static_cast<float>(static_cast<int32_t>(width));
  r.bottom = top + static_cast<float>(static_cast<int32_t>(height));
}

void DrawGuideLinesInRows(const IntRect& rows, double scale, uint32_t* pixels, int32_t rowBytes,
                          const TOverlayItem* items, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const TOverlayItem& item = items[i];
    const uint32_t color = (item.kindAndColor & 0xFFFFFF00u) | 0xFF;
    switch (item.kindAndColor & 0xFF) {
      case kOverlayHorizontalLine: {
        const double y = std::floor(item.y1 * scale);
        if (y < rows.top || y >= rows.bottom) break;
        FillPixelRect({0, 0, rows.right - rows.left, 1},
                      Offset(pixels, (static_cast<int64_t>(y) - rows.top) * rowBytes), rowBytes,
                      color);
        break;
      }
      case kOverlayVerticalLine: {
        const double x = std::floor(item.x1 * scale);
        if (x < rows.left || x >= rows.right) break;
        FillPixelRect({0, 0, 1, rows.bottom - rows.top},
                      pixels + (static_cast<int64_t>(x) - rows.left), rowBytes, color);
        break;
      }
      default:
        break;
    }
  }
}

void DrawSliceVeilInRows(const IntRect& rows, double scale, uint32_t* pixels, int32_t rowBytes,
                         const TOverlayItem* items, int32_t count) {
  if (!items || count <= 0) throw EBadParam();
  constexpr uint32_t kVeil = 0xFFFFFF60;
  constexpr uint32_t kClear = 0xFFFFFF00;
  const bool veilOutside = (items[0].kindAndColor & 0xFF) == kOverlayVeilOutside;
  const uint32_t outside = veilOutside ? kVeil : kClear;
  const uint32_t inside = veilOutside ? kClear : kVeil;
  const int32_t width = rows.right - rows.left;
  if (width <= 0) return;
  StTempBuffer scratch(width * 4);
  auto* line = scratch.As<uint32_t>();

  for (int32_t y = rows.top; y < rows.bottom; ++y) {
    std::fill_n(line, width, outside);
    bool spanned = false;
    for (int32_t i = 0; i < count; ++i) {
      const TOverlayItem& item = items[i];
      FloatRect slice{static_cast<float>(std::min(item.x1, item.x2) * scale),
                      static_cast<float>(std::min(item.y1, item.y2) * scale),
                      static_cast<float>(std::max(item.x1, item.x2) * scale),
                      static_cast<float>(std::max(item.y1, item.y2) * scale)};
      RoundRectToPixels(slice);
      const IntRect covered = IntersectIntRects(
          {ToInt(slice.left), ToInt(slice.top), ToInt(slice.right), ToInt(slice.bottom)},
          rows);
      if (covered.IsEmpty() || y < covered.top || y >= covered.bottom) continue;
      std::fill(line + (covered.left - rows.left), line + (covered.right - rows.left), inside);
      spanned = true;
    }
    if (!spanned && outside != kVeil) continue;
    uint32_t* row = Offset(pixels, int64_t{y - rows.top} * rowBytes);
    for (int32_t x = 0; x < width; ++x) row[x] = CompositePixel(line[x], row[x]);
  }
}
