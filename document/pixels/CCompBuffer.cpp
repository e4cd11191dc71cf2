#include "document/pixels/CCompBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/CPixelBuffer.h"

namespace {

// No plane of a document comes near this (64 GB); a size past it comes from damaged input.
constexpr uint64_t kMaxPlaneBytes = uint64_t{1} << 36;


void FillBand(const IntRect& request, uint8_t* buffer, int32_t rowBytes, const IntRect& band,
              uint8_t value) {
  if (band.IsEmpty()) return;
  for (int64_t y = band.top; y < band.bottom; ++y)
    std::memset(buffer + (y - request.top) * rowBytes + (int64_t{band.left} - request.left), value,
                static_cast<size_t>(band.Width()));
}

// Fills the parts of `request` outside `covered` (four bands: full-width above and below, the side
// bands only over the covered rows).
void FillOutside(const IntRect& request, const IntRect& covered, uint8_t* buffer,
                 int32_t rowBytes, uint8_t fill) {
  const IntRect& r = request;
  const IntRect& c = covered;
  FillBand(r, buffer, rowBytes, {r.left, r.top, r.right, std::min(r.bottom, c.top)}, fill);
  FillBand(r, buffer, rowBytes, {r.left, std::max(r.top, c.bottom), r.right, r.bottom}, fill);
  FillBand(r, buffer, rowBytes,
           {std::max(r.left, c.right), std::max(r.top, c.top), r.right,
            std::min(r.bottom, c.bottom)},
           fill);
  FillBand(r, buffer, rowBytes,
           {r.left, std::max(r.top, c.top), std::min(r.right, c.left),
            std::min(r.bottom, c.bottom)},
           fill);
}

int32_t ClampToInt(double v) {
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

int32_t MapToSource(int64_t destination, double scale) {
  return ClampToInt(std::floor(static_cast<double>(destination) / scale));
}

void RequireScale(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) throw EBadParam();
}

// The smallest destination coordinate whose sample lies at or after source coordinate v.
int32_t FirstSampling(int32_t v, double scale) {
  int64_t d = static_cast<int64_t>(std::floor(scale * v));
  while (MapToSource(d - 1, scale) >= v) --d;
  while (MapToSource(d, scale) < v) ++d;
  return static_cast<int32_t>(std::clamp<int64_t>(d, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The last cover computed by GetScaledCompsFilled: masks are drawn again and again at one zoom.
// Main thread only, as all users of scaled reads.
struct CoverCache {
  IntRect keyRect = IntRect::EmptyBounds();
  double keyScale = 0.0;
  IntRect cover = IntRect::EmptyBounds();
};
CoverCache gCoverCache;

}  // namespace

bool StGetCompsProcessor::Process(const IntRect& part, const uint8_t* values,
                                  int32_t valueRowBytes, bool constant, uint8_t value) {
  const size_t width = static_cast<size_t>(part.Width());
  for (int64_t row = 0; row < part.Height(); ++row) {
    uint8_t* out = destination + (int64_t{part.left} - target.left) +
                   (int64_t{part.top} - target.top + row) * rowBytes;
    if (constant)
      std::memset(out, value, width);
    else
      std::memmove(out, values + row * valueRowBytes, width);
  }
  return true;
}

bool StSetCompsProcessor::Process(const IntRect& part, uint8_t* values, int32_t valueRowBytes) {
  const size_t width = static_cast<size_t>(part.Width());
  for (int64_t row = 0; row < part.Height(); ++row)
    std::memmove(values + row * valueRowBytes,
                 bytes + (int64_t{part.left} - source.left) +
                     (int64_t{part.top} - source.top + row) * rowBytes,
                 width);
  return true;
}

bool StSetConstCompsProcessor::Process(const IntRect& part, uint8_t* values,
                                       int32_t valueRowBytes) {
  for (int64_t row = 0; row < part.Height(); ++row)
    std::memset(values + row * valueRowBytes, value, static_cast<size_t>(part.Width()));
  return true;
}

bool StSampleCompsProcessor::Process(const IntRect& part, const uint8_t* values,
                                     int32_t valueRowBytes, bool constant, uint8_t value) {
  for (int64_t j = 0; j < target.Height(); ++j) {
    const int32_t sourceRow = rowMap[j];
    if (sourceRow < part.top) continue;
    if (sourceRow >= part.bottom) break;
    uint8_t* out = destination + j * rowBytes;
    const uint8_t* in = constant ? nullptr : values + int64_t{sourceRow - part.top} * valueRowBytes;
    for (int64_t i = 0; i < target.Width(); ++i) {
      const int32_t sourceColumn = columnMap[i];
      if (sourceColumn < part.left) continue;
      if (sourceColumn >= part.right) break;
      out[i] = constant ? value : in[sourceColumn - part.left];
    }
  }
  return true;
}

CCompBuffer::CCompBuffer() : bounds(IntRect::EmptyBounds()), storage(new Storage) {}

CCompBuffer::CCompBuffer(const IntRect& rect, uint8_t fill) : bounds(rect), storage(nullptr) {
  auto* made = new (std::nothrow) Storage;
  if (!made) ThrowOutOfMemory();
  if (!rect.IsEmpty()) {
    // Sizes come from files and scripts: a product past memory is refused before asking for it.
    const uint64_t size = static_cast<uint64_t>(rect.Width()) * static_cast<uint64_t>(rect.Height());
    if (size > kMaxPlaneBytes) {
      delete made;
      ThrowOutOfMemory();
    }
    // Row bytes and offsets are 32-bit: a side past that range would wrap.
    if (rect.Width() > std::numeric_limits<int32_t>::max() ||
        rect.Height() > std::numeric_limits<int32_t>::max()) {
      delete made;
      throw EBadParam();
    }
    made->bytes = new (std::nothrow) uint8_t[size];
    if (!made->bytes) {
      delete made;
      ThrowOutOfMemory();
    }
    std::memset(made->bytes, fill, size);
    made->size = size;
  }
  storage = made;
}

CCompBuffer::CCompBuffer(const CCompBuffer& other) noexcept
    : bounds(other.bounds), storage(other.storage) {
  storage->count.fetch_add(1, std::memory_order_acq_rel);
}

CCompBuffer& CCompBuffer::operator=(const CCompBuffer& other) noexcept {
  CCompBuffer copy(other);
  swap(copy);
  return *this;
}

CCompBuffer::~CCompBuffer() { Release(); }

void CCompBuffer::Release() noexcept {
  if (storage && storage->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] storage->bytes;
    delete storage;
  }
  storage = nullptr;
}

void CCompBuffer::swap(CCompBuffer& other) noexcept {
  std::swap(bounds, other.bounds);
  std::swap(storage, other.storage);
}

void CCompBuffer::Unshare() {
  if (storage->count.load(std::memory_order_acquire) == 1) return;
  auto* copy = new (std::nothrow) Storage;
  if (!copy) ThrowOutOfMemory();
  if (storage->size) {
    copy->bytes = new (std::nothrow) uint8_t[storage->size];
    if (!copy->bytes) {
      delete copy;
      ThrowOutOfMemory();
    }
    std::memcpy(copy->bytes, storage->bytes, storage->size);
    copy->size = storage->size;
  }
  Release();
  storage = copy;
}

bool CCompBuffer::operator==(const CCompBuffer& other) const {
  if (this == &other) return true;
  if (!(bounds == other.bounds)) return false;
  if (storage->bytes == other.storage->bytes) return true;
  return storage->size == other.storage->size &&
         std::memcmp(storage->bytes, other.storage->bytes, storage->size) == 0;
}

void CCompBuffer::MoveTo(int32_t x, int32_t y) {
  Offset(static_cast<int32_t>(int64_t{x} - bounds.left), static_cast<int32_t>(int64_t{y} - bounds.top));
}

void CCompBuffer::Offset(int32_t dx, int32_t dy) {
  bounds = OffsetIntRect(bounds, dx, dy);
}

uint8_t* CCompBuffer::ValueAddress(int32_t x, int32_t y) const {
  return storage->bytes + (int64_t{y} - bounds.top) * bounds.Width() + (int64_t{x} - bounds.left);
}

uint8_t CCompBuffer::GetComp(int32_t x, int32_t y) const {
  if (IsEmpty() || x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
    throw EOutOfBounds();
  return *ValueAddress(x, y);
}

void CCompBuffer::SetComp(int32_t x, int32_t y, uint8_t value) {
  if (IsEmpty() || x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
    throw EOutOfBounds();
  Unshare();
  *ValueAddress(x, y) = value;
}

void CCompBuffer::ProcessReadOnly(const IntRect& rect, TByteReadOnlyProcessor& processor) const {
  const IntRect part = IntersectIntRects(rect, bounds);
  if (part.IsEmpty()) return;
  processor.Process(part, ValueAddress(part.left, part.top), static_cast<int32_t>(bounds.Width()),
                    false, 0);
}

void CCompBuffer::ProcessReadWrite(const IntRect& rect, TByteReadWriteProcessor& processor) {
  const IntRect part = IntersectIntRects(rect, bounds);
  if (part.IsEmpty()) return;
  Unshare();
  processor.Process(part, ValueAddress(part.left, part.top), static_cast<int32_t>(bounds.Width()));
}

void CCompBuffer::GetComps(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const {
  if (rect.IsEmpty()) return;
  StGetCompsProcessor get(rect, buffer, rowBytes);
  ProcessReadOnly(rect, get);
}

void CCompBuffer::GetCompsFilled(const IntRect& rect, uint8_t* buffer, int32_t rowBytes,
                                 uint8_t fill) const {
  if (rect.IsEmpty()) return;
  if (IsEmpty()) {
    FillBand(rect, buffer, rowBytes, rect, fill);
    return;
  }
  GetComps(rect, buffer, rowBytes);
  if (!bounds.Contains(rect)) FillOutside(rect, bounds, buffer, rowBytes, fill);
}

void CCompBuffer::GetCompsExtended(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const {
  if (IsEmpty()) throw EOutOfBounds();
  if (rect.IsEmpty()) return;
  GetComps(rect, buffer, rowBytes);
  if (bounds.Contains(rect)) return;
  const IntRect& b = bounds;
  const IntRect& r = rect;
  FillBand(r, buffer, rowBytes, {r.left, r.top, std::min(r.right, b.left), std::min(r.bottom, b.top)},
           GetComp(b.left, b.top));
  FillBand(r, buffer, rowBytes, {std::max(r.left, b.right), r.top, r.right, std::min(r.bottom, b.top)},
           GetComp(b.right - 1, b.top));
  FillBand(r, buffer, rowBytes,
           {std::max(r.left, b.right), std::max(r.top, b.bottom), r.right, r.bottom},
           GetComp(b.right - 1, b.bottom - 1));
  FillBand(r, buffer, rowBytes, {r.left, std::max(r.top, b.bottom), std::min(r.right, b.left), r.bottom},
           GetComp(b.left, b.bottom - 1));

  const int32_t columnsLeft = std::max(r.left, b.left);
  const int32_t columnsRight = std::min(r.right, b.right);
  const int32_t rowsTop = std::max(r.top, b.top);
  const int32_t rowsBottom = std::min(r.bottom, b.bottom);
  const uint8_t* values = storage->bytes;
  const int64_t stride = b.Width();
  auto value = [&](int32_t x, int32_t y) {
    return values[(int64_t{y} - b.top) * stride + (int64_t{x} - b.left)];
  };
  auto repeatRow = [&](int32_t sourceRow, int32_t top, int32_t bottom) {
    if (columnsLeft >= columnsRight) return;
    for (int32_t y = top; y < bottom; ++y)
      std::memcpy(buffer + (int64_t{y} - r.top) * rowBytes + (int64_t{columnsLeft} - r.left),
                  &values[(int64_t{sourceRow} - b.top) * stride + (int64_t{columnsLeft} - b.left)],
                  static_cast<size_t>(columnsRight - columnsLeft));
  };
  auto repeatColumn = [&](int32_t sourceColumn, int32_t left, int32_t right) {
    if (left >= right) return;
    for (int32_t y = rowsTop; y < rowsBottom; ++y)
      std::memset(buffer + (int64_t{y} - r.top) * rowBytes + (int64_t{left} - r.left),
                  value(sourceColumn, y), static_cast<size_t>(right - left));
  };
  repeatRow(b.top, r.top, std::min(r.bottom, b.top));
  repeatRow(b.bottom - 1, std::max(r.top, b.bottom), r.bottom);
  repeatColumn(b.left, r.left, std::min(r.right, b.left));
  repeatColumn(b.right - 1, std::max(r.left, b.right), r.right);
}

void CCompBuffer::SetComps(const IntRect& rect, const uint8_t* buffer, int32_t rowBytes) {
  if (rect.IsEmpty()) return;
  StSetCompsProcessor set(rect, buffer, rowBytes);
  ProcessReadWrite(rect, set);
}

void CCompBuffer::SetConstComps(const IntRect& rect, uint8_t value) {
  if (rect.IsEmpty()) return;
  StSetConstCompsProcessor set(value);
  ProcessReadWrite(rect, set);
}

void CCompBuffer::GetScaledComps(const IntRect& rect, double scale, uint8_t* buffer,
                                 int32_t rowBytes) const {
  if (scale == 1.0) return GetComps(rect, buffer, rowBytes);
  RequireScale(scale);
  if (rect.IsEmpty() || IsEmpty()) return;
  std::vector<int32_t> columnMap(static_cast<size_t>(rect.Width()));
  std::vector<int32_t> rowMap(static_cast<size_t>(rect.Height()));
  for (size_t i = 0; i < columnMap.size(); ++i) columnMap[i] = MapToSource(rect.left + int64_t(i), scale);
  for (size_t j = 0; j < rowMap.size(); ++j) rowMap[j] = MapToSource(rect.top + int64_t(j), scale);
  const IntRect source{columnMap.front(), rowMap.front(),
                       static_cast<int32_t>(std::min<int64_t>(int64_t{columnMap.back()} + 1, INT32_MAX)),
                       static_cast<int32_t>(std::min<int64_t>(int64_t{rowMap.back()} + 1, INT32_MAX))};
  const IntRect part = IntersectIntRects(source, bounds);
  if (part.IsEmpty()) return;
  StSampleCompsProcessor sample(rect, buffer, rowBytes, columnMap.data(), rowMap.data());
  ProcessReadOnly(part, sample);
}

void CCompBuffer::GetScaledCompsFilled(const IntRect& rect, double scale, uint8_t* buffer,
                                       int32_t rowBytes, uint8_t fill) const {
  if (scale == 1.0) return GetCompsFilled(rect, buffer, rowBytes, fill);
  RequireScale(scale);
  if (rect.IsEmpty()) return;
  GetScaledComps(rect, scale, buffer, rowBytes);
  IntRect cover = bounds;
  if (!IsEmpty()) {
    if (bounds == gCoverCache.keyRect && scale == gCoverCache.keyScale) {
      cover = gCoverCache.cover;
    } else {
      cover = {FirstSampling(bounds.left, scale), FirstSampling(bounds.top, scale),
               FirstSampling(bounds.right, scale), FirstSampling(bounds.bottom, scale)};
      gCoverCache = {bounds, scale, cover};
    }
  }
  if (cover.IsEmpty()) {
    FillBand(rect, buffer, rowBytes, rect, fill);
    return;
  }
  if (!cover.Contains(rect)) FillOutside(rect, cover, buffer, rowBytes, fill);
}

void CCompBuffer::CopyComps(const CCompBuffer& source, const IntRect& sourceRect,
                            const IntRect& destRect) {
  if ((!sourceRect.IsEmpty() && !source.bounds.Contains(sourceRect)) ||
      (!destRect.IsEmpty() && !bounds.Contains(destRect)) ||
      sourceRect.Width() != destRect.Width() || sourceRect.Height() != destRect.Height())
    throw EOutOfBounds();
  if (source.IsEmpty() || sourceRect.IsEmpty()) return;
  // A copy of the source keeps its bytes while this plane unshares, also when the source is
  // this plane.
  const CCompBuffer snapshot(source);
  SetComps(destRect, snapshot.ValueAddress(sourceRect.left, sourceRect.top),
           static_cast<int32_t>(snapshot.bounds.Width()));
}
