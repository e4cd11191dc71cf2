// The pixel buffer's region operations: copies to and from caller memory, fills, reads with the
// outside filled or edge-extended, component planes, region copies between buffers, equality.

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/CPixelBuffer.h"
#include "document/pixels/CPixelBuffer_p.h"
#include "document/pixels/PixelBufferProcessors.h"

namespace {

void RequirePartInside(const IntRect& part, const IntRect& rect) {
  if (!part.IsEmpty() && !rect.Contains(part)) throw EBadParam();
}


// Row bytes that hold a row of r, compared without wrapping: a negative width (a rectangle
// with its edges crossed) holds nothing, and a width past 2^30 pixels must not wrap to a small
// byte count.
bool RowBytesHold(uint32_t rowBytes, const IntRect& r) {
  return r.Width() >= 0 && int64_t{rowBytes} >= r.Width() * 4;
}

template <typename T>
T* At(T* base, int64_t rowBytes, int64_t x, int64_t y, int64_t stride) {
  using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + y * rowBytes + x * stride);
}

void FillRows(uint32_t* dst, int64_t rowBytes, int64_t width, int64_t height, uint32_t value) {
  for (int64_t y = 0; y < height; ++y) std::fill_n(At(dst, rowBytes, 0, y, 4), width, value);
}

// Fills the part of caller memory (addressed at r's top-left) that `band` covers.
void FillBand(const IntRect& r, uint32_t* dst, int32_t rowBytes, const IntRect& band,
              uint32_t value) {
  if (band.IsEmpty()) return;
  FillRows(At(dst, rowBytes, int64_t{band.left} - r.left, int64_t{band.top} - r.top, 4), rowBytes,
           band.Width(), int64_t{band.bottom} - band.top, value);
}

// The reads that may reach outside: refuses an empty buffer, copies the part of r inside the
// bounds to its place in dst, and answers whether anything of r lies outside.
bool CopyInsidePart(const CPixelBuffer& buffer, const IntRect& r, uint32_t* dst, int32_t rowBytes) {
  if (buffer.IsEmpty()) throw EOutOfBounds();
  if (r.IsEmpty()) return false;
  const IntRect& bounds = *buffer.GetBounds();
  const IntRect inside = IntersectIntRects(r, bounds);
  if (!inside.IsEmpty())
    buffer.GetPixels(
        inside, At(dst, rowBytes, int64_t{inside.left} - r.left, int64_t{inside.top} - r.top, 4),
        rowBytes);
  return !bounds.Contains(r);
}

}  // namespace

CCopyPixelsProcessor::CCopyPixelsProcessor(const IntRect& r, uint32_t* dst, uint32_t rowBytes)
    : destination(dst), rect(r), destinationRowBytes(static_cast<int32_t>(rowBytes)) {
  if (!dst || !RowBytesHold(rowBytes, r)) throw EBadParam();
}

bool CCopyPixelsProcessor::Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes,
                                   bool uniform, uint32_t value) {
  RequirePartInside(part, rect);
  uint32_t* out = At(destination, destinationRowBytes, int64_t{part.left} - rect.left,
                     int64_t{part.top} - rect.top, 4);
  const int64_t width = part.Width();
  const int64_t height = int64_t{part.bottom} - part.top;
  if (uniform) {
    FillRows(out, destinationRowBytes, width, height, value);
    return true;
  }
  for (int64_t y = 0; y < height; ++y)
    std::memcpy(At(out, destinationRowBytes, 0, y, 4), At(pixels, rowBytes, 0, y, 4),
                static_cast<size_t>(width) * 4);
  return true;
}

CSetPixelsProcessor::CSetPixelsProcessor(const IntRect& r, const uint32_t* src, uint32_t rowBytes)
    : source(src), rect(r), sourceRowBytes(static_cast<int32_t>(rowBytes)) {
  if (!src || !RowBytesHold(rowBytes, r)) throw EBadParam();
}

bool CSetPixelsProcessor::Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) {
  RequirePartInside(part, rect);
  const uint32_t* in = At(source, sourceRowBytes, int64_t{part.left} - rect.left,
                          int64_t{part.top} - rect.top, 4);
  const int64_t width = part.Width();
  for (int64_t y = 0; y < int64_t{part.bottom} - part.top; ++y)
    std::memcpy(At(pixels, rowBytes, 0, y, 4), At(in, sourceRowBytes, 0, y, 4),
                static_cast<size_t>(width) * 4);
  return true;
}

CCopyComponentProcessor::CCopyComponentProcessor(const IntRect& r, uint8_t* dst, int32_t rowBytes,
                                                 int32_t pixelStride, int32_t component)
    : plane(dst),
      rect(r),
      planeRowBytes(rowBytes),
      planePixelStride(pixelStride),
      componentIndex(component) {
  if (!dst || int64_t{rowBytes} < r.Width() * pixelStride || component < 0 || component > 3)
    throw EBadParam();
}

bool CCopyComponentProcessor::Process(const IntRect& part, const uint32_t* pixels,
                                      int32_t rowBytes, bool uniform, uint32_t value) {
  RequirePartInside(part, rect);
  const int32_t offset = kComponentByteOffset[componentIndex];
  const uint8_t uniformByte = reinterpret_cast<const uint8_t*>(&value)[offset];
  for (int64_t y = part.top; y < part.bottom; ++y) {
    uint8_t* out = At(plane, planeRowBytes, int64_t{part.left} - rect.left, y - rect.top,
                      planePixelStride);
    const auto* in = uniform ? nullptr
                             : reinterpret_cast<const uint8_t*>(
                                   At(pixels, rowBytes, 0, y - part.top, 4)) + offset;
    for (int64_t x = 0; x < part.Width(); ++x, out += planePixelStride)
      *out = uniform ? uniformByte : in[x * 4];
  }
  return true;
}

CCopyPixelsToAnotherBufferProcessor::CCopyPixelsToAnotherBufferProcessor(CPixelBuffer& target,
                                                                         int32_t dx, int32_t dy)
    : target(&target), dx(dx), dy(dy) {}

bool CCopyPixelsToAnotherBufferProcessor::Process(const IntRect& part, const uint32_t* pixels,
                                                  int32_t rowBytes, bool uniform,
                                                  uint32_t value) {
  const IntRect moved{part.left + dx, part.top + dy, part.right + dx, part.bottom + dy};
  if (uniform)
    target->Fill(moved, value);
  else
    target->SetPixels(moved, pixels, rowBytes);
  return true;
}

void CPixelBuffer::GetPixels(const IntRect& r, uint32_t* dst, int32_t rowBytes) const {
  if (r.IsEmpty()) return;
  if (!bounds.Contains(r)) throw EOutOfBounds();
  CCopyPixelsProcessor copy(r, dst, static_cast<uint32_t>(rowBytes));
  ProcessReadOnly(r, copy);
}

void CPixelBuffer::SetPixels(const IntRect& r, const uint32_t* src, int32_t rowBytes) {
  if (r.IsEmpty()) return;
  if (!bounds.Contains(r)) throw EOutOfBounds();
  MakeUnique();
  CSetPixelsProcessor set(r, src, static_cast<uint32_t>(rowBytes));
  ProcessReadWrite(r, set);
}

void CPixelBuffer::Fill(const IntRect& r, const uint32_t& value) {
  if (r.IsEmpty()) return;
  if (!bounds.Contains(r)) throw EOutOfBounds();
  MakeUnique();
  const uint32_t fill = value;
  const uint32_t tileWidth = imp->tileWidth;
  WalkTiles(r, 0, 1, [&](const IntRect& part, const IntRect& tileRect, TPixelTile& tile) {
    const bool wholeTile = part.left == tileRect.left && part.top == tileRect.top &&
                           (part.right == tileRect.right || part.right == bounds.right) &&
                           (part.bottom == tileRect.bottom || part.bottom == bounds.bottom);
    if (wholeTile) {
      tile.SetUniform(fill);
      return true;
    }
    // A part of a tile that already holds the value everywhere changes nothing.
    if (tile.IsUniform() && tile.value == fill) return true;
    StTileWriteLock lock(tile);
    uint32_t* words = lock.Pixels() + static_cast<size_t>(part.top - tileRect.top) * tileWidth +
                      static_cast<size_t>(part.left - tileRect.left);
    FillRows(words, int64_t{tileWidth} * 4, part.Width(), int64_t{part.bottom} - part.top, fill);
    return true;
  });
}

void CPixelBuffer::GetPixelsFilled(const IntRect& r, uint32_t* dst, int32_t rowBytes,
                                   uint32_t fill) const {
  if (!CopyInsidePart(*this, r, dst, rowBytes)) return;
  const IntRect& b = bounds;
  FillBand(r, dst, rowBytes, {r.left, r.top, r.right, std::min(r.bottom, b.top)}, fill);
  FillBand(r, dst, rowBytes,
           {std::max(r.left, b.right), std::max(r.top, b.top), r.right,
            std::min(r.bottom, b.bottom)},
           fill);
  FillBand(r, dst, rowBytes, {r.left, std::max(r.top, b.bottom), r.right, r.bottom}, fill);
  FillBand(r, dst, rowBytes,
           {r.left, std::max(r.top, b.top), std::min(r.right, b.left), std::min(r.bottom, b.bottom)},
           fill);
}

void CPixelBuffer::GetPixelsExtended(const IntRect& r, uint32_t* dst, int32_t rowBytes) const {
  if (!CopyInsidePart(*this, r, dst, rowBytes)) return;
  const IntRect& b = bounds;
  // Corners take the buffer's corner pixels.
  FillBand(r, dst, rowBytes, {r.left, r.top, std::min(r.right, b.left), std::min(r.bottom, b.top)},
           GetPixel(b.left, b.top));
  FillBand(r, dst, rowBytes,
           {std::max(r.left, b.right), r.top, r.right, std::min(r.bottom, b.top)},
           GetPixel(b.right - 1, b.top));
  FillBand(r, dst, rowBytes,
           {std::max(r.left, b.right), std::max(r.top, b.bottom), r.right, r.bottom},
           GetPixel(b.right - 1, b.bottom - 1));
  FillBand(r, dst, rowBytes,
           {r.left, std::max(r.top, b.bottom), std::min(r.right, b.left), r.bottom},
           GetPixel(b.left, b.bottom - 1));

  // Side bands repeat the nearest row or column of the buffer.
  const int32_t columnsLeft = std::max(r.left, b.left);
  const int32_t columnsRight = std::min(r.right, b.right);
  const int32_t rowsTop = std::max(r.top, b.top);
  const int32_t rowsBottom = std::min(r.bottom, b.bottom);
  std::vector<uint32_t> line;
  auto repeatRow = [&](int32_t sourceRow, int32_t top, int32_t bottom) {
    if (columnsLeft >= columnsRight || top >= bottom) return;
    line.resize(static_cast<size_t>(columnsRight - columnsLeft));
    GetPixels({columnsLeft, sourceRow, columnsRight, sourceRow + 1}, line.data(),
              static_cast<int32_t>(line.size() * 4));
    for (int32_t y = top; y < bottom; ++y)
      std::copy(line.begin(), line.end(),
                At(dst, rowBytes, int64_t{columnsLeft} - r.left, int64_t{y} - r.top, 4));
  };
  auto repeatColumn = [&](int32_t sourceColumn, int32_t left, int32_t right) {
    if (rowsTop >= rowsBottom || left >= right) return;
    line.resize(static_cast<size_t>(rowsBottom - rowsTop));
    GetPixels({sourceColumn, rowsTop, sourceColumn + 1, rowsBottom}, line.data(), 4);
    for (int32_t y = rowsTop; y < rowsBottom; ++y)
      std::fill_n(At(dst, rowBytes, int64_t{left} - r.left, int64_t{y} - r.top, 4), right - left,
                  line[static_cast<size_t>(y - rowsTop)]);
  };
  repeatRow(b.top, r.top, std::min(r.bottom, b.top));
  repeatRow(b.bottom - 1, std::max(r.top, b.bottom), r.bottom);
  repeatColumn(b.left, r.left, std::min(r.right, b.left));
  repeatColumn(b.right - 1, std::max(r.left, b.right), r.right);
}

void CPixelBuffer::GetComponent(const IntRect& r, uint8_t* dst, int32_t component,
                                int32_t rowBytes, int32_t pixelStride) const {
  if (r.IsEmpty()) return;
  if (!bounds.Contains(r)) throw EOutOfBounds();
  CCopyComponentProcessor copy(r, dst, rowBytes, pixelStride, component);
  ProcessReadOnly(r, copy);
}

void CPixelBuffer::SetComponent(const IntRect& r, const uint8_t* src, int32_t component,
                                int32_t rowBytes, int32_t pixelStride) {
  if (component < 0 || component > 3) throw EBadParam();
  const IntRect clipped = IntersectIntRects(r, bounds);
  if (clipped.IsEmpty()) return;
  MakeUnique();
  const int32_t offset = kComponentByteOffset[component];
  const uint32_t tileWidth = imp->tileWidth;
  WalkTiles(clipped, 0, 1, [&](const IntRect& part, const IntRect& tileRect, TPixelTile& tile) {
    StTileWriteLock lock(tile);
    uint32_t* words = lock.Pixels();
    for (int32_t y = part.top; y < part.bottom; ++y) {
      auto* out = reinterpret_cast<uint8_t*>(
                      words + static_cast<size_t>(y - tileRect.top) * tileWidth +
                      static_cast<size_t>(part.left - tileRect.left)) +
                  offset;
      const uint8_t* in =
          At(src, rowBytes, int64_t{part.left} - r.left, int64_t{y} - r.top, pixelStride);
      for (int32_t x = part.left; x < part.right; ++x, out += 4, in += pixelStride) *out = *in;
    }
    return true;
  });
}

void CPixelBuffer::CopyRegion(const CPixelBuffer& src, const IntRect& srcRect,
                              const IntRect& dstRect) {
  if ((!srcRect.IsEmpty() && !src.bounds.Contains(srcRect)) ||
      (!dstRect.IsEmpty() && !bounds.Contains(dstRect)) || srcRect.Width() != dstRect.Width() ||
      int64_t{srcRect.bottom} - srcRect.top != int64_t{dstRect.bottom} - dstRect.top)
    throw EOutOfBounds();
  if (src.IsEmpty() || srcRect.IsEmpty()) return;
  // Read from a snapshot so that copying within one buffer sees the pixels as they were; each
  // part is copied out of its tile before the target is written, because the target tile may
  // share the source tile's holder and writing waits for that holder's readers.
  const CPixelBuffer snapshot(src);
  MakeUnique();
  const int32_t dx = dstRect.left - srcRect.left;
  const int32_t dy = dstRect.top - srcRect.top;
  const uint32_t tileWidth = snapshot.imp->tileWidth;
  std::vector<uint32_t> part;
  snapshot.WalkTiles(
      IntersectIntRects(srcRect, snapshot.bounds), 0, 1,
      [&](const IntRect& from, const IntRect& tileRect, const TPixelTile& tile) {
        const IntRect to{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
        if (tile.IsUniform()) {
          Fill(to, tile.value);
          return true;
        }
        const size_t width = static_cast<size_t>(from.right - from.left);
        part.resize(width * static_cast<size_t>(from.bottom - from.top));
        {
          StTileReadLock lock(tile);
          for (int32_t y = from.top; y < from.bottom; ++y)
            std::memcpy(part.data() + static_cast<size_t>(y - from.top) * width,
                        lock.Pixels() + static_cast<size_t>(y - tileRect.top) * tileWidth +
                            static_cast<size_t>(from.left - tileRect.left),
                        width * 4);
        }
        SetPixels(to, part.data(), static_cast<int32_t>(width * 4));
        return true;
      });
}

namespace {

// Every pixel of the tile's part inside the bounds matches `value` (when it is transparent, any
// transparent pixel matches).
bool TileMatchesValue(const uint32_t* words, uint32_t tileWidth, const IntRect& part,
                      const IntRect& tileRect, uint32_t value) {
  const bool transparent = (value & 0xFF) == 0;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const uint32_t* row = words + static_cast<size_t>(y - tileRect.top) * tileWidth +
                          static_cast<size_t>(part.left - tileRect.left);
    for (int32_t x = 0; x < part.right - part.left; ++x) {
      if (transparent ? (row[x] & 0xFF) != 0 : row[x] != value) return false;
    }
  }
  return true;
}

}  // namespace

bool CPixelBuffer::operator==(const CPixelBuffer& other) const {
  if (this == &other) return true;
  if (!(bounds == other.bounds)) return false;
  if (IsEmpty() || imp == other.imp) return true;
  const uint32_t tileWidth = imp->tileWidth;
  return WalkTiles(bounds, 0, 1, [&](const IntRect& part, const IntRect& tileRect,
                                     const TPixelTile& ta) {
    const TPixelTile& tb = other.TileAt(tileRect.left, tileRect.top);
    if (ta.IsUniform() && tb.IsUniform())
      return ((ta.value & 0xFF) == 0 && (tb.value & 0xFF) == 0) || ta.value == tb.value;
    if (ta.IsUniform() || tb.IsUniform()) {
      const TPixelTile& solid = ta.IsUniform() ? ta : tb;
      const TPixelTile& stored = ta.IsUniform() ? tb : ta;
      StTileReadLock lock(stored);
      return TileMatchesValue(lock.Pixels(), tileWidth, part, tileRect, solid.value);
    }
    if (ta.holder == tb.holder) return true;
    StTileReadLock lockA(ta);
    StTileReadLock lockB(tb);
    if (lockA.Pixels() == lockB.Pixels()) return true;
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const size_t start = static_cast<size_t>(y - tileRect.top) * tileWidth +
                           static_cast<size_t>(part.left - tileRect.left);
      if (std::memcmp(lockA.Pixels() + start, lockB.Pixels() + start,
                      static_cast<size_t>(part.right - part.left) * 4) != 0)
        return false;
    }
    return true;
  });
}
