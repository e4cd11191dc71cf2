#include "document/images/CDbMask.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/Compositing.h"

namespace {

// Width and height in 64 bits: the difference of two 32-bit edges may not fit 32.
int64_t Width(const IntRect& r) { return r.IsEmpty() ? 0 : static_cast<int64_t>(r.right) - r.left; }
int64_t Height(const IntRect& r) { return r.IsEmpty() ? 0 : static_cast<int64_t>(r.bottom) - r.top; }

}  // namespace

CDbMask::CDbMask(const IntRect& bounds, uint8_t fill) : bounds(bounds) {
  // Each side fits 33 bits; their product may not fit 64.
  int64_t area = 0;
  if (__builtin_mul_overflow(Width(bounds), Height(bounds), &area) ||
      static_cast<uint64_t>(area) > values.max_size())
    ThrowOutOfMemory();
  values.assign(static_cast<size_t>(area), fill);
}

bool CDbMask::Contains(int32_t x, int32_t y) const {
  return !bounds.IsEmpty() && x >= bounds.left && x < bounds.right && y >= bounds.top &&
         y < bounds.bottom;
}

size_t CDbMask::IndexOf(int32_t x, int32_t y) const {
  return static_cast<size_t>((static_cast<int64_t>(y) - bounds.top) * Width(bounds) +
                             (static_cast<int64_t>(x) - bounds.left));
}

uint8_t CDbMask::ValueAt(int32_t x, int32_t y) const {
  return Contains(x, y) ? values[IndexOf(x, y)] : 0;
}

void CDbMask::SetValue(int32_t x, int32_t y, uint8_t value) {
  if (Contains(x, y)) values[IndexOf(x, y)] = value;
}

void CDbMask::Fill(const IntRect& rect, uint8_t value) {
  const IntRect clip = values.empty() ? IntRect::EmptyBounds() : IntersectIntRects(rect, bounds);
  if (clip.IsEmpty()) return;
  for (int32_t y = clip.top; y < clip.bottom; ++y)
    std::fill_n(values.data() + IndexOf(clip.left, y), clip.right - clip.left, value);
}

void CDbMask::ReadValuesFill(const IntRect& rect, uint8_t* buffer, int32_t rowBytes,
                             uint8_t fill) const {
  if (rect.IsEmpty()) return;
  const IntRect clip = values.empty() ? IntRect::EmptyBounds() : IntersectIntRects(rect, bounds);
  const size_t width = static_cast<size_t>(static_cast<int64_t>(rect.right) - rect.left);
  for (int32_t y = rect.top; y < rect.bottom; ++y, buffer += rowBytes) {
    if (clip.IsEmpty() || y < clip.top || y >= clip.bottom) {
      std::fill_n(buffer, width, fill);
      continue;
    }
    const size_t before = static_cast<size_t>(clip.left - rect.left);
    const size_t inside = static_cast<size_t>(clip.right - clip.left);
    std::fill_n(buffer, before, fill);
    std::copy_n(values.data() + IndexOf(clip.left, y), inside, buffer + before);
    std::fill_n(buffer + before + inside, width - before - inside, fill);
  }
}

void CDbMask::Offset(int32_t dx, int32_t dy) {
  if (values.empty()) return;
  IntRect moved;
  if (__builtin_add_overflow(bounds.left, dx, &moved.left) ||
      __builtin_add_overflow(bounds.right, dx, &moved.right) ||
      __builtin_add_overflow(bounds.top, dy, &moved.top) ||
      __builtin_add_overflow(bounds.bottom, dy, &moved.bottom))
    throw EBadParam();
  bounds = moved;
}

P<CDbMask> CDbMask::Duplicate(const CKpMatrix* matrix) const {
  if (matrix && !matrix->IsIntegralTranslation()) throw EInternalError();
  P<CDbMask> copy;
  try {
    copy = P<CDbMask>::Adopt(new CDbMask(*this));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  if (matrix) {
    // Whole numbers already; the rounding only guards the conversion.
    const double dx = std::round(matrix->m20);
    const double dy = std::round(matrix->m21);
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) throw EBadParam();
    copy->Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  }
  return copy;
}

P<CDbMask> CDbMask::Intersect(const CDbMask& other) const {
  const IntRect area = UnionIntRects(IsEmpty() ? IntRect{} : bounds,
                                     other.IsEmpty() ? IntRect{} : other.bounds);
  P<CDbMask> result = NewDbMask(area, 0);
  if (area.IsEmpty()) return result;
  const size_t width = static_cast<size_t>(area.right - area.left);
  std::vector<uint8_t> a(width), b(width);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const IntRect row{area.left, y, area.right, y + 1};
    ReadValuesFill(row, a.data(), static_cast<int32_t>(width), 0);
    other.ReadValuesFill(row, b.data(), static_cast<int32_t>(width), 0);
    for (size_t i = 0; i < width; ++i)
      result->values[result->IndexOf(area.left + static_cast<int32_t>(i), y)] =
          MulDiv255(a[i], b[i]);
  }
  return result;
}

P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill) {
  try {
    return MakeObject<CDbMask>(bounds, fill);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
