#include "document/images/CDbMask.h"

#include <new>

#include "base/EVekErr.h"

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

size_t CDbMask::Offset(int32_t x, int32_t y) const {
  return static_cast<size_t>((static_cast<int64_t>(y) - bounds.top) * Width(bounds) +
                             (static_cast<int64_t>(x) - bounds.left));
}

uint8_t CDbMask::ValueAt(int32_t x, int32_t y) const {
  return Contains(x, y) ? values[Offset(x, y)] : 0;
}

void CDbMask::SetValue(int32_t x, int32_t y, uint8_t value) {
  if (Contains(x, y)) values[Offset(x, y)] = value;
}

P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill) {
  try {
    return MakeObject<CDbMask>(bounds, fill);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}
