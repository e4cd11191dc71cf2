#include "document/images/CDbMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/Rounding.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/StCalcBoundsProcessor.h"
#include "document/images/UImageUtils.h"
#include "document/pixels/Compositing.h"

namespace {

// Masks are resampled bilinearly, and resized with the Mitchell-Netravali kernel, which does not
// ring: coverage never overshoots at a hard edge.
constexpr int32_t kMaskTransformFlags = 0x0240;

int64_t Width(const IntRect& r) { return r.IsEmpty() ? 0 : int64_t{r.right} - r.left; }
int64_t Height(const IntRect& r) { return r.IsEmpty() ? 0 : int64_t{r.bottom} - r.top; }

// The most bytes a combination holds at once: the result plane, which the byte plane itself
// limits, and three rows. Products of two 32-bit sides are taken in 64 bits and checked here so
// that a union of far-apart masks is refused before anything is allocated.
constexpr uint64_t kMaxCombinedBytes = uint64_t{1} << 36;

// A working row of the given width; EOutOfMem when it cannot be had.
std::vector<uint8_t> NewRow(int64_t width) {
  return WithOutOfMem([&] { return std::vector<uint8_t>(static_cast<size_t>(width)); });
}

void UnionRow(const uint8_t* a, const uint8_t* b, uint8_t k, uint8_t* out, int32_t, int32_t width,
              int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) out[i] = std::max(a[i], b ? b[i] : k);
}
void IntersectRow(const uint8_t* a, const uint8_t* b, uint8_t k, uint8_t* out, int32_t,
                  int32_t width, int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) out[i] = MulDiv255(a[i], b ? b[i] : k);
}
void SubtractRow(const uint8_t* a, const uint8_t* b, uint8_t k, uint8_t* out, int32_t,
                 int32_t width, int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) {
    const uint8_t v = b ? b[i] : k;
    out[i] = static_cast<uint8_t>(a[i] >= v ? a[i] - v : 0);
  }
}
void SubtractFromOtherRow(const uint8_t* a, const uint8_t* b, uint8_t k, uint8_t* out, int32_t,
                          int32_t width, int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) out[i] = MulDiv255(b ? b[i] : k, 255u - a[i]);
}
void XorRow(const uint8_t* a, const uint8_t* b, uint8_t k, uint8_t* out, int32_t, int32_t width,
            int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(a[i] ^ (b ? b[i] : k));
}
void InvertRow(const uint8_t* a, const uint8_t*, uint8_t, uint8_t* out, int32_t, int32_t width,
               int32_t, const void*) {
  for (int32_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(255 - a[i]);
}
void ScaleRow(const uint8_t* a, const uint8_t*, uint8_t, uint8_t* out, int32_t, int32_t width,
              int32_t, const void* data) {
  const uint8_t v = *static_cast<const uint8_t*>(data);
  for (int32_t i = 0; i < width; ++i) out[i] = MulDiv255(a[i], v);
}
void PatternRow(const uint8_t* a, const uint8_t*, uint8_t, uint8_t* out, int32_t, int32_t width,
                int32_t rowIndex, const void* data) {
  const uint8_t* pattern = static_cast<const uint8_t*>(data) + 2 * (rowIndex & 1);
  for (int32_t i = 0; i < width; ++i) out[i] = MulDiv255(a[i], pattern[i & 1]);
}

}  // namespace

CDbMask::CDbMask(const IntRect& bounds, uint8_t fill) : values(bounds, fill) {}

CDbMask::CDbMask(const CDbMask& other)
    : CKpObject(),
      values(other.values),
      edgeMode(other.edgeMode),
      featherX(other.featherX),
      featherY(other.featherY) {}

void CDbMask::SetEdge(int32_t mode, int32_t radiusX, int32_t radiusY) {
  edgeMode = mode;
  featherX = radiusX;
  featherY = radiusY;
}

void CDbMask::Offset(int32_t dx, int32_t dy) {
  // A mask without values has nowhere to be; its bounds stay as they are.
  if (!IsEmpty()) values.Offset(dx, dy);
}

void CDbMask::MoveTo(int32_t x, int32_t y) { values.MoveTo(x, y); }

void CDbMask::GrowTo(const IntRect& rect, uint8_t fill) {
  if (rect.IsEmpty() || rect == GetBounds()) return;
  const IntRect grown = IsEmpty() ? rect : UnionIntRects(rect, GetBounds());
  CCompBuffer bigger(grown, fill);
  if (!IsEmpty()) bigger.CopyComps(values, GetBounds(), GetBounds());
  values.swap(bigger);
}

void CDbMask::Swap(CDbMask& other) noexcept {
  values.swap(other.values);
  std::swap(edgeMode, other.edgeMode);
  std::swap(featherX, other.featherX);
  std::swap(featherY, other.featherY);
}

bool CDbMask::Equals(const CDbMask* other) const {
  if (other == this) return true;
  return other && values == other->values;
}

uint8_t CDbMask::ValueAt(int32_t x, int32_t y) const {
  const IntRect& b = GetBounds();
  if (IsEmpty() || x < b.left || x >= b.right || y < b.top || y >= b.bottom) return 0;
  return values.GetComp(x, y);
}

void CDbMask::SetValue(int32_t x, int32_t y, uint8_t value) {
  const IntRect& b = GetBounds();
  if (IsEmpty() || x < b.left || x >= b.right || y < b.top || y >= b.bottom) return;
  values.SetComp(x, y, value);
}

void CDbMask::ReadValues(const IntRect& rect, uint8_t* buffer, int32_t stride) const {
  values.GetComps(rect, buffer, stride);
}

void CDbMask::ReadValuesFill(const IntRect& rect, uint8_t* buffer, int32_t stride,
                             uint8_t fill) const {
  values.GetCompsFilled(rect, buffer, stride, fill);
}

void CDbMask::ReadValuesExtend(const IntRect& rect, uint8_t* buffer, int32_t stride) const {
  values.GetCompsExtended(rect, buffer, stride);
}

void CDbMask::ReadScaledValues(const IntRect& rect, double scale, uint8_t* buffer,
                               int32_t stride) const {
  values.GetScaledComps(rect, scale, buffer, stride);
}

void CDbMask::ReadScaledValuesFill(const IntRect& rect, double scale, uint8_t* buffer,
                                   int32_t stride, uint8_t fill) const {
  values.GetScaledCompsFilled(rect, scale, buffer, stride, fill);
}

void CDbMask::SetValues(const IntRect& rect, const uint8_t* buffer, int32_t stride) {
  values.SetComps(rect, buffer, stride);
}

void CDbMask::Fill(const IntRect& rect, uint8_t value) { values.SetConstComps(rect, value); }

void CDbMask::ReadRow(int32_t row, uint8_t* buffer, int32_t column, int32_t count) const {
  if (count <= 0) return;
  const IntRect& b = GetBounds();
  const int64_t width = Width(b);
  if (row < 0 || row >= Height(b)) {
    std::memset(buffer, 0, static_cast<size_t>(count));
    return;
  }
  if (column < 0) {
    const int32_t skip = static_cast<int32_t>(std::min<int64_t>(-int64_t{column}, count));
    std::memset(buffer, 0, static_cast<size_t>(skip));
    buffer += skip;
    count -= skip;
    column = 0;
    if (count == 0) return;
  }
  if (column >= width) {
    std::memset(buffer, 0, static_cast<size_t>(count));
    return;
  }
  // Both ends fit: the bounds lie in 32 bits and the end past them only reads the fill.
  const int64_t left = int64_t{b.left} + column;
  const int64_t right = std::min<int64_t>(left + count, INT32_MAX);
  const int32_t y = b.top + row;
  ReadValuesFill({static_cast<int32_t>(left), y, static_cast<int32_t>(right), y + 1}, buffer,
                 count, 0);
  if (right - left < count)
    std::memset(buffer + (right - left), 0, static_cast<size_t>(count - (right - left)));
}

void CDbMask::WriteRow(int32_t row, const uint8_t* source, int32_t column, int32_t count) {
  const IntRect& b = GetBounds();
  if (count <= 0 || row < 0 || row >= Height(b) || std::max(column, 0) >= Width(b)) return;
  const int64_t skip = column < 0 ? -int64_t{column} : 0;
  const int64_t left = int64_t{b.left} + column + skip;
  const int64_t right = std::min<int64_t>(int64_t{b.left} + column + count, b.right);
  if (right <= left) return;
  const int32_t y = b.top + row;
  SetValues({static_cast<int32_t>(left), y, static_cast<int32_t>(right), y + 1}, source + skip,
            static_cast<int32_t>(right - left));
}

void CDbMask::ProcessReadOnly(const IntRect& rect, TByteReadOnlyProcessor& processor) const {
  values.ProcessReadOnly(rect, processor);
}

void CDbMask::ProcessReadWrite(const IntRect& rect, TByteReadWriteProcessor& processor) {
  values.ProcessReadWrite(rect, processor);
}

IntRect CDbMask::CalcBounds(uint8_t threshold) const {
  if (IsEmpty()) return {};
  auto counts = [threshold](uint8_t v) { return v > threshold; };
  StCalcBoundsProcessor<uint8_t, decltype(counts)> scan(counts);
  ProcessReadOnly(GetBounds(), scan);
  return scan.GetBounds();
}

P<CDbMask> CDbMask::Duplicate(const CKpMatrix* matrix) const {
  if (matrix && !matrix->IsIntegralTranslation()) {
    if (IsEmpty()) return MakeObject<CDbMask>(*this);
    // Through a bitmap transform: the values as the alpha of white pixels, resampled, and the
    // alpha read back.
    P<CDbImage> image = UImageUtils::NewImageFromPlane(*this, 0xFFFFFFFFu, NoPixelValue);
    P<CNineSliceGuideHandle> none;
    P<CDbImage> moved =
        DynamicPointerCast<CDbImage>(image->Clone(matrix, kMaskTransformFlags, none));
    if (!moved) throw EInternalError();
    P<CDbMask> result = moved->ChannelToMask(0, 0, {});
    result->SetEdge(edgeMode, featherX, featherY);
    return result;
  }
  P<CDbMask> copy = MakeObject<CDbMask>(*this);
  if (matrix) {
    const double dx = RoundHalfAwayFromZero(matrix->m20);
    const double dy = RoundHalfAwayFromZero(matrix->m21);
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) throw EBadParam();
    if (dx != 0 || dy != 0) copy->Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  }
  return copy;
}

P<CDbMask> CDbMask::Combine(const CDbMask* other, RowFunction rowFunction,
                            const void* data) const {
  IntRect area = GetBounds();
  if (other && IsEmpty())
    area = other->GetBounds();
  else if (other && !other->IsEmpty())
    area = UnionIntRects(area, other->GetBounds());
  const int64_t width = Width(area);
  const int64_t height = Height(area);
  // Both sides fit 32 bits, so the product fits 64; it is checked before the plane is asked for.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxCombinedBytes)
    ThrowOutOfMemory();
  P<CDbMask> result = NewDbMask(area, 0);
  if (other) result->SetEdge(other->edgeMode, other->featherX, other->featherY);
  if (area.IsEmpty()) return result;

  // One row at a time: each input is read once and the result written once.
  std::vector<uint8_t> a = NewRow(width), b = NewRow(other ? width : 0), out = NewRow(width);
  const int32_t w = static_cast<int32_t>(width);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const IntRect row{area.left, y, area.right, y + 1};
    ReadValuesFill(row, a.data(), w, 0);
    if (other) other->ReadValuesFill(row, b.data(), w, 0);
    rowFunction(a.data(), other ? b.data() : nullptr, 0, out.data(), 1, w, y - area.top, data);
    result->SetValues(row, out.data(), w);
  }
  return result;
}

P<CDbMask> CDbMask::Union(const CDbMask& other) const { return Combine(&other, UnionRow, nullptr); }

P<CDbMask> CDbMask::Intersect(const CDbMask& other) const {
  return Combine(&other, IntersectRow, nullptr);
}

P<CDbMask> CDbMask::Subtract(const CDbMask& other) const {
  return Combine(&other, SubtractRow, nullptr);
}

P<CDbMask> CDbMask::SubtractFromOther(const CDbMask& other) const {
  return Combine(&other, SubtractFromOtherRow, nullptr);
}

P<CDbMask> CDbMask::Xor(const CDbMask& other) const { return Combine(&other, XorRow, nullptr); }

P<CDbMask> CDbMask::Invert() const { return Combine(nullptr, InvertRow, nullptr); }

P<CDbMask> CDbMask::Scale(uint8_t v) const { return Combine(nullptr, ScaleRow, &v); }

P<CDbMask> CDbMask::MultiplyPattern(const uint8_t pattern[4]) const {
  return Combine(nullptr, PatternRow, pattern);
}

P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill) {
  return MakeObject<CDbMask>(bounds, fill);
}
