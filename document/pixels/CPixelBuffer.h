#pragma once
// The program's 32-bit pixel storage: bounds in the document plane (right and bottom exclusive)
// over a shared grid of tiles. Tiles are at most 500 pixels wide and hold at most 250,000 pixels;
// copies of a buffer share the grid until one of them writes (then the tile records are copied,
// and each tile's words only when that tile is written); a uniform tile stores only its value.
//
// Every bulk access goes through processors (PixelProcessors.h), called once per tile part. The
// region operations take rectangles in document coordinates; reads and writes of single pixels
// and of strict regions refuse a rectangle outside the bounds with EOutOfBounds.
//
// Bounds belong to each buffer, not to the shared grid: copies can be moved independently.

#include <cstdint>
#include <vector>

#include "base/IntRect.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelProcessors.h"
#include "document/pixels/PixelTile.h"

using TPixelReadOnlyProcessor = TReadOnlyProcessor<uint32_t>;
using TPixelReadWriteProcessor = TReadWriteProcessor<uint32_t>;

// The shared tile grid of buffers that are copies of one another.
struct CPixelBufferImp {
  int32_t shareCount = 1;  // buffers using this grid; copies are made on one thread at a time
  int32_t columns = 0;
  int32_t rows = 0;
  uint32_t tileWidth = 0;
  uint32_t tileHeight = 0;
  std::vector<TPixelTile> tiles;  // row-major: cell (c, r) at r * columns + c
};

class CPixelBuffer final {
 public:
  static constexpr uint32_t kMaxTileWidth = 500;
  static constexpr uint32_t kMaxTilePixels = 250000;

  // Bounds 0, 0, 0, 0 and no tiles.
  CPixelBuffer();
  // Every pixel `fill`, without pixel memory. EBadParam when an edge distance does not fit 32
  // bits; EOutOfMem when the tile records cannot be had.
  CPixelBuffer(const IntRect& bounds, const uint32_t& fill);
  CPixelBuffer(const CPixelBuffer& other);
  CPixelBuffer& operator=(const CPixelBuffer& other) { return Assign(other); }
  ~CPixelBuffer();

  CPixelBuffer& Assign(const CPixelBuffer& other);
  void Swap(CPixelBuffer& other) noexcept;

  const IntRect* GetBounds() const { return &bounds; }
  bool IsEmpty() const { return bounds.IsEmpty(); }
  int32_t GetWidth() const { return bounds.right - bounds.left; }
  int32_t GetHeight() const { return bounds.bottom - bounds.top; }
  void MoveTo(int32_t x, int32_t y);
  void MoveTo(const IntPoint& where) { MoveTo(where.x, where.y); }
  void Offset(int32_t dx, int32_t dy);

  // Gives this buffer a grid of its own (tile records copied, holders shared).
  void MakeUnique();

  // The pixel; EOutOfBounds outside.
  uint32_t GetPixel(int32_t x, int32_t y) const;
  // EOutOfBounds outside; a uniform tile that already holds the value stays uniform.
  void SetPixel(int32_t x, int32_t y, uint32_t value);

  // Walks on the calling thread, tile parts in row-major tile order.
  void ProcessReadOnly(const IntRect& r, TPixelReadOnlyProcessor& p) const;
  void ProcessReadWrite(const IntRect& r, TPixelReadWriteProcessor& p);

  // Split walks: alternate tiles go to the pixel worker (processor a) and to this thread (b).
  // When either processor stops, both halves stop; the answer is false when one did. An exception
  // from either half reaches the caller after both halves have ended.
  bool ProcessReadOnlyTwoThreads(const IntRect& r, TPixelReadOnlyProcessor& a,
                                 TPixelReadOnlyProcessor& b) const;
  bool ProcessReadWriteTwoThreads(const IntRect& r, TPixelReadWriteProcessor& a,
                                  TPixelReadWriteProcessor& b);
  // The single-thread forms with the slots' signature: only the first processor is used.
  bool ProcessReadOnlyFirstOnly(const IntRect& r, TPixelReadOnlyProcessor& a,
                                TPixelReadOnlyProcessor& b) const;
  bool ProcessReadWriteFirstOnly(const IntRect& r, TPixelReadWriteProcessor& a,
                                 TPixelReadWriteProcessor& b);

  using ReadOnlySlot = bool (CPixelBuffer::*)(const IntRect&, TPixelReadOnlyProcessor&,
                                              TPixelReadOnlyProcessor&) const;
  using ReadWriteSlot = bool (CPixelBuffer::*)(const IntRect&, TPixelReadWriteProcessor&,
                                               TPixelReadWriteProcessor&);
  // The process-wide walks that splittable work calls; the pixel worker switches them.
  static ReadOnlySlot ProcessReadOnlySlot;
  static ReadWriteSlot ProcessReadWriteSlot;

  // Region operations. Strict ones (EOutOfBounds when r is not inside the bounds): GetPixels,
  // SetPixels, Fill, GetComponent. An empty r does nothing.
  void GetPixels(const IntRect& r, uint32_t* dst, int32_t rowBytes) const;
  void SetPixels(const IntRect& r, const uint32_t* src, int32_t rowBytes);
  void Fill(const IntRect& r, const uint32_t& value);
  // r may reach outside: outside pixels become `fill` / the nearest edge pixel. EOutOfBounds for
  // an empty buffer.
  void GetPixelsFilled(const IntRect& r, uint32_t* dst, int32_t rowBytes, uint32_t fill) const;
  void GetPixelsExtended(const IntRect& r, uint32_t* dst, int32_t rowBytes) const;
  // Component 0 red, 1 green, 2 blue, 3 alpha; plane byte of (x, y) at
  // dst + (y - r.top) * rowBytes + (x - r.left) * pixelStride.
  void GetComponent(const IntRect& r, uint8_t* dst, int32_t component, int32_t rowBytes,
                    int32_t pixelStride) const;
  // r is clipped to the bounds; offsets stay those of the unclipped r.
  void SetComponent(const IntRect& r, const uint8_t* src, int32_t component, int32_t rowBytes,
                    int32_t pixelStride);
  // srcRect of src into dstRect of this buffer (equal sizes, each inside its buffer, else
  // EOutOfBounds). Uniform source parts arrive as fills. src may be this buffer or share tiles
  // with it.
  void CopyRegion(const CPixelBuffer& src, const IntRect& srcRect, const IntRect& dstRect);

  // Pixel equality over equal bounds; transparent uniform tiles match any transparent pixels.
  bool operator==(const CPixelBuffer& other) const;
  bool operator!=(const CPixelBuffer& other) const { return !(*this == other); }

  // The grid, for tests and the tile-level code.
  const CPixelBufferImp* GetImp() const { return imp; }

 private:
  struct TileWalk;
  template <typename Visit>
  bool WalkTiles(const IntRect& clipped, uint32_t first, uint32_t step, Visit&& visit) const;
  TPixelTile& TileAt(int32_t x, int32_t y) const;
  IntRect TileRectAt(int32_t x, int32_t y) const;
  void ReleaseImp() noexcept;

  CPixelBufferImp* imp;
  IntRect bounds;
};

// The pixel of (x, y) by the tile lookup rule: a uniform tile's value, else its word under the
// tile's read lock. (x, y) must lie inside the bounds.
uint32_t ReadTilePixel(const CPixelBufferImp& grid, const IntRect& bounds, int32_t x, int32_t y);

// Component index to byte offset within a pixel word in memory (little-endian host).
inline constexpr int32_t kComponentByteOffset[4] = {1, 2, 3, 0};
