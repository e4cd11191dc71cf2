#include "document/images/CDbMask.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelProcessors.h"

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

bool CDbMask::ProcessReadWrite(const IntRect& rect, TReadWriteProcessor<uint8_t>& processor) {
  const IntRect part = IntersectIntRects(rect, bounds);
  if (part.IsEmpty() || values.empty()) return true;
  return processor.Process(part, values.data() + IndexOf(part.left, part.top),
                           bounds.right - bounds.left);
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

void CDbMask::ReadValues(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const {
  const IntRect clip = values.empty() ? IntRect::EmptyBounds() : IntersectIntRects(rect, bounds);
  if (clip.IsEmpty()) return;
  buffer += static_cast<ptrdiff_t>(clip.top - rect.top) * rowBytes + (clip.left - rect.left);
  for (int32_t y = clip.top; y < clip.bottom; ++y, buffer += rowBytes)
    std::copy_n(values.data() + IndexOf(clip.left, y), clip.right - clip.left, buffer);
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
  bounds = OffsetIntRect(bounds, dx, dy);
}

P<CDbMask> CDbMask::Duplicate(const CKpMatrix* matrix) const {
  if (matrix && !matrix->IsIntegralTranslation()) throw EInternalError();
  P<CDbMask> copy = WithOutOfMem([&] { return P<CDbMask>::Adopt(new CDbMask(*this)); });
  if (matrix) {
    // Whole numbers already; the rounding only guards the conversion.
    const double dx = std::round(matrix->m20);
    const double dy = std::round(matrix->m21);
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) throw EBadParam();
    copy->Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  }
  return copy;
}

template <typename Combine>
P<CDbMask> CDbMask::CombineWith(const CDbMask& other, Combine combine) const {
  const IntRect area = UnionIntRects(IsEmpty() ? IntRect{} : bounds,
                                     other.IsEmpty() ? IntRect{} : other.bounds);
  P<CDbMask> result = NewDbMask(area, 0);
  if (area.IsEmpty()) return result;
  const size_t width = static_cast<size_t>(Width(area));
  std::vector<uint8_t> a(width), b(width);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const IntRect row{area.left, y, area.right, y + 1};
    ReadValuesFill(row, a.data(), static_cast<int32_t>(width), 0);
    other.ReadValuesFill(row, b.data(), static_cast<int32_t>(width), 0);
    uint8_t* out = result->values.data() + result->IndexOf(area.left, y);
    for (size_t i = 0; i < width; ++i) out[i] = combine(a[i], b[i]);
  }
  return result;
}

P<CDbMask> CDbMask::Intersect(const CDbMask& other) const {
  return CombineWith(other, [](uint8_t a, uint8_t b) { return MulDiv255(a, b); });
}

P<CDbMask> CDbMask::Union(const CDbMask& other) const {
  return CombineWith(other, [](uint8_t a, uint8_t b) { return std::max(a, b); });
}

P<CDbMask> CDbMask::Subtract(const CDbMask& other) const {
  return CombineWith(other,
                     [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a >= b ? a - b : 0); });
}

P<CDbMask> CDbMask::Xor(const CDbMask& other) const {
  return CombineWith(other, [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a ^ b); });
}

void CDbMask::SetValues(const IntRect& rect, const uint8_t* buffer, int32_t rowBytes) {
  const IntRect clip = values.empty() ? IntRect::EmptyBounds() : IntersectIntRects(rect, bounds);
  if (clip.IsEmpty()) return;
  const size_t skip = static_cast<size_t>(clip.left - rect.left);
  const size_t inside = static_cast<size_t>(clip.right - clip.left);
  const uint8_t* row = buffer + static_cast<ptrdiff_t>(clip.top - rect.top) * rowBytes;
  for (int32_t y = clip.top; y < clip.bottom; ++y, row += rowBytes)
    std::copy_n(row + skip, inside, values.data() + IndexOf(clip.left, y));
}

namespace {

// Most blur radius in either direction.
constexpr int32_t kMaxBlurRadius = 1024;

// One line filtered with the tent of radius r into `out` (count + 2r values): output j is the
// tent-weighted sum of input positions j - 2r .. j (input outside 0 .. count - 1 reads 0),
// divided by (r + 1)^2 and truncated. Kept as two running box sums, the tent being two boxes
// of width r + 1.
void TentFilterLine(const uint8_t* in, int32_t count, int32_t r, uint8_t* out) {
  const int32_t total = count + 2 * r;
  const uint32_t weight = static_cast<uint32_t>(r + 1) * static_cast<uint32_t>(r + 1);
  auto at = [&](int32_t i) -> uint32_t { return i >= 0 && i < count ? in[i] : 0u; };
  // box1(j) = sum of in[j - r .. j]; the tent at output j is the sum of box1(j - r .. j).
  std::vector<uint32_t> box(static_cast<size_t>(total));
  uint32_t running = 0;
  for (int32_t j = 0; j < total; ++j) {
    running += at(j);
    if (j - r - 1 >= 0) running -= at(j - r - 1);
    box[static_cast<size_t>(j)] = running;
  }
  uint64_t tent = 0;
  for (int32_t j = 0; j < total; ++j) {
    tent += box[static_cast<size_t>(j)];
    if (j - r - 1 >= 0) tent -= box[static_cast<size_t>(j - r - 1)];
    out[j] = static_cast<uint8_t>(tent / weight);
  }
}

}  // namespace

P<CDbMask> CDbMask::Blur(int32_t rx, int32_t ry) const {
  if (rx == 0 && ry == 0) return Duplicate(nullptr);
  const int32_t w = static_cast<int32_t>(Width(bounds));
  const int32_t h = static_cast<int32_t>(Height(bounds));
  rx = std::min({std::max(rx, 0), kMaxBlurRadius, w});
  ry = std::min({std::max(ry, 0), kMaxBlurRadius, h});
  const IntRect grown{bounds.left - rx, bounds.top - ry, bounds.right + rx, bounds.bottom + ry};
  P<CDbMask> result = NewDbMask(IsEmpty() ? IntRect{} : grown, 0);
  if (result->IsEmpty()) return result;
  const int32_t width = w + 2 * rx;
  const int32_t height = h + 2 * ry;

  // Rows of the source into rows ry .. ry + h - 1 of the result.
  std::vector<uint8_t> line(static_cast<size_t>(std::max(width, height)));
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* in = values.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    uint8_t* out = result->values.data() + static_cast<size_t>(y + ry) * static_cast<size_t>(width);
    if (rx == 0)
      std::copy_n(in, w, out);
    else
      TentFilterLine(in, w, rx, out);
  }
  if (ry == 0) return result;

  // Columns in place: rows outside ry .. ry + h - 1 are still 0, so the column's input is its h
  // middle values.
  std::vector<uint8_t> column(static_cast<size_t>(h));
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < h; ++y)
      column[static_cast<size_t>(y)] =
          result->values[static_cast<size_t>(y + ry) * static_cast<size_t>(width) + x];
    TentFilterLine(column.data(), h, ry, line.data());
    for (int32_t y = 0; y < height; ++y)
      result->values[static_cast<size_t>(y) * static_cast<size_t>(width) + x] =
          line[static_cast<size_t>(y)];
  }
  return result;
}

P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill) {
  return MakeObject<CDbMask>(bounds, fill);
}
