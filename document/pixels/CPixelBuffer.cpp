#include "document/pixels/CPixelBuffer.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

CPixelBuffer::CPixelBuffer(const IntRect& rect, ArgbPixel fill) {
  if (rect.IsEmpty()) return;
  // Each side fits 33 bits; their product may not fit 64.
  const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
  const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
  int64_t area = 0;
  // Edges stay inside 32 bits, so widths above INT32_MAX are refused with the rest.
  if (width > INT32_MAX || height > INT32_MAX || __builtin_mul_overflow(width, height, &area) ||
      static_cast<uint64_t>(area) > pixels.max_size())
    ThrowOutOfMemory();
  WithOutOfMem([&] { pixels.assign(static_cast<size_t>(area), fill); });
  bounds = rect;
}

bool CPixelBuffer::Contains(int32_t x, int32_t y) const {
  return !pixels.empty() && x >= bounds.left && x < bounds.right && y >= bounds.top &&
         y < bounds.bottom;
}

ArgbPixel* CPixelBuffer::PixelAddress(int32_t x, int32_t y) {
  return pixels.data() + (static_cast<size_t>(y - bounds.top) * static_cast<size_t>(GetWidth()) +
                          static_cast<size_t>(x - bounds.left));
}

const ArgbPixel* CPixelBuffer::PixelAddress(int32_t x, int32_t y) const {
  return const_cast<CPixelBuffer*>(this)->PixelAddress(x, y);
}

ArgbPixel CPixelBuffer::GetPixel(int32_t x, int32_t y) const {
  return Contains(x, y) ? *PixelAddress(x, y) : NoPixelValue;
}

void CPixelBuffer::SetPixel(int32_t x, int32_t y, ArgbPixel value) {
  if (Contains(x, y)) *PixelAddress(x, y) = value;
}

void CPixelBuffer::Fill(const IntRect& rect, ArgbPixel value) {
  const IntRect clip = IntersectIntRects(rect, bounds);
  if (clip.IsEmpty() || pixels.empty()) return;
  for (int32_t y = clip.top; y < clip.bottom; ++y)
    std::fill_n(PixelAddress(clip.left, y), clip.right - clip.left, value);
}

void CPixelBuffer::ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                                    ArgbPixel fill) const {
  if (rect.IsEmpty()) return;
  const IntRect clip = pixels.empty() ? IntRect::EmptyBounds() : IntersectIntRects(rect, bounds);
  const size_t width = static_cast<size_t>(static_cast<int64_t>(rect.right) - rect.left);
  auto* row = reinterpret_cast<unsigned char*>(buffer);
  for (int32_t y = rect.top; y < rect.bottom; ++y, row += rowBytes) {
    auto* out = reinterpret_cast<ArgbPixel*>(row);
    if (clip.IsEmpty() || y < clip.top || y >= clip.bottom) {
      std::fill_n(out, width, fill);
      continue;
    }
    const size_t before = static_cast<size_t>(clip.left - rect.left);
    const size_t inside = static_cast<size_t>(clip.right - clip.left);
    std::fill_n(out, before, fill);
    std::copy_n(PixelAddress(clip.left, y), inside, out + before);
    std::fill_n(out + before + inside, width - before - inside, fill);
  }
}

void CPixelBuffer::Offset(int32_t dx, int32_t dy) {
  if (pixels.empty()) return;
  IntRect moved;
  if (__builtin_add_overflow(bounds.left, dx, &moved.left) ||
      __builtin_add_overflow(bounds.right, dx, &moved.right) ||
      __builtin_add_overflow(bounds.top, dy, &moved.top) ||
      __builtin_add_overflow(bounds.bottom, dy, &moved.bottom))
    throw EBadParam();
  bounds = moved;
}
