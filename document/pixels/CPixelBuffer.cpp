#include "document/pixels/CPixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "base/EVekErr.h"
#include "document/pixels/CPixelBuffer_p.h"
#include "document/pixels/PixelWorker.h"

namespace {

// Tile records a grid may hold: far more than any document needs, far less than would let a
// damaged size from a file ask for unbounded memory.
constexpr int64_t kMaxTiles = int64_t{1} << 24;

IntRect Clip(const IntRect& r, const IntRect& bounds) {
  return IntersectIntRects(r, bounds);
}

CPixelBufferImp* NewImp() {
  auto* made = new (std::nothrow) CPixelBufferImp;
  if (!made) ThrowOutOfMemory();
  return made;
}

}  // namespace

CPixelBuffer::ReadOnlySlot CPixelBuffer::ProcessReadOnlySlot = &CPixelBuffer::ProcessReadOnlyFirstOnly;
CPixelBuffer::ReadWriteSlot CPixelBuffer::ProcessReadWriteSlot =
    &CPixelBuffer::ProcessReadWriteFirstOnly;

CPixelBuffer::CPixelBuffer() : imp(NewImp()), bounds{0, 0, 0, 0} {}

CPixelBuffer::CPixelBuffer(const IntRect& rect, const uint32_t& fill) : imp(nullptr), bounds(rect) {
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  std::unique_ptr<CPixelBufferImp> made(NewImp());
  if (width > 0 && height > 0) {
    const int64_t tileWidth = width > int64_t{kMaxTileWidth} - 1 ? kMaxTileWidth : width;
    const int64_t tileHeight = std::min<int64_t>(kMaxTilePixels / tileWidth, height);
    const int64_t columns = (width + tileWidth - 1) / tileWidth;
    const int64_t rows = (height + tileHeight - 1) / tileHeight;
    // Sizes come from files and scripts too: refuse a grid that memory cannot hold before
    // asking for it.
    if (columns > kMaxTiles || rows > kMaxTiles || columns * rows > kMaxTiles) ThrowOutOfMemory();
    // Pixel offsets within the bounds are 32-bit: an edge distance past that range would wrap.
    if (width > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int32_t>::max())
      throw EBadParam();
    made->tileWidth = static_cast<uint32_t>(tileWidth);
    made->tileHeight = static_cast<uint32_t>(tileHeight);
    made->columns = static_cast<int32_t>(columns);
    made->rows = static_cast<int32_t>(rows);
    WithOutOfMem([&] {
      const TPixelTile prototype(static_cast<uint32_t>(tileWidth * tileHeight), fill);
      made->tiles.assign(static_cast<size_t>(columns * rows), prototype);
    });
  }
  imp = made.release();
}

CPixelBuffer::CPixelBuffer(const CPixelBuffer& other) : imp(other.imp), bounds(other.bounds) {
  // No constructor leaves the grid null; a null one means memory was overwritten.
  if (!imp) throw EBadParam();
  ++imp->shareCount;
}

CPixelBuffer::~CPixelBuffer() { ReleaseImp(); }

void CPixelBuffer::ReleaseImp() noexcept {
  if (imp && --imp->shareCount == 0) delete imp;
  imp = nullptr;
}

CPixelBuffer& CPixelBuffer::Assign(const CPixelBuffer& other) {
  CPixelBuffer copy(other);
  Swap(copy);
  return *this;
}

void CPixelBuffer::Swap(CPixelBuffer& other) noexcept {
  std::swap(imp, other.imp);
  std::swap(bounds, other.bounds);
}

void CPixelBuffer::MoveTo(int32_t x, int32_t y) {
  // The distance may not fit 32 bits; wrapped, it still overflows an edge and Offset refuses it.
  Offset(static_cast<int32_t>(int64_t{x} - bounds.left),
         static_cast<int32_t>(int64_t{y} - bounds.top));
}

void CPixelBuffer::Offset(int32_t dx, int32_t dy) {
  bounds = OffsetIntRect(bounds, dx, dy);
}

void CPixelBuffer::MakeUnique() {
  if (imp->shareCount < 2) return;
  std::unique_ptr<CPixelBufferImp> copy(NewImp());
  WithOutOfMem([&] { *copy = *imp; });
  copy->shareCount = 1;
  --imp->shareCount;
  imp = copy.release();
}

TPixelTile& CPixelBuffer::TileAt(int32_t x, int32_t y) const {
  const uint32_t column = static_cast<uint32_t>(x - bounds.left) / imp->tileWidth;
  const uint32_t row = static_cast<uint32_t>(y - bounds.top) / imp->tileHeight;
  return imp->tiles[static_cast<size_t>(row) * static_cast<size_t>(imp->columns) + column];
}

IntRect CPixelBuffer::TileRectAt(int32_t x, int32_t y) const {
  const int64_t tw = imp->tileWidth;
  const int64_t th = imp->tileHeight;
  const int64_t left = bounds.left + tw * ((int64_t{x} - bounds.left) / tw);
  const int64_t top = bounds.top + th * ((int64_t{y} - bounds.top) / th);
  // The last column and row may reach past the 32-bit range; only their part inside the bounds
  // is ever used.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return {static_cast<int32_t>(left), static_cast<int32_t>(top),
          static_cast<int32_t>(std::min(left + tw, kMax)),
          static_cast<int32_t>(std::min(top + th, kMax))};
}

uint32_t ReadTilePixel(const CPixelBufferImp& grid, const IntRect& bounds, int32_t x, int32_t y) {
  const uint32_t dx = static_cast<uint32_t>(x - bounds.left);
  const uint32_t dy = static_cast<uint32_t>(y - bounds.top);
  const TPixelTile& tile =
      grid.tiles[static_cast<size_t>(dy / grid.tileHeight) * static_cast<size_t>(grid.columns) +
                 dx / grid.tileWidth];
  if (tile.IsUniform()) return tile.value;
  StTileReadLock lock(tile);
  return lock.Pixels()[(dy % grid.tileHeight) * grid.tileWidth + dx % grid.tileWidth];
}

uint32_t CPixelBuffer::GetPixel(int32_t x, int32_t y) const {
  if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
    throw EOutOfBounds();
  return ReadTilePixel(*imp, bounds, x, y);
}

void CPixelBuffer::SetPixel(int32_t x, int32_t y, uint32_t value) {
  if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
    throw EOutOfBounds();
  MakeUnique();
  TPixelTile& tile = TileAt(x, y);
  if (tile.IsUniform() && tile.value == value) return;
  const uint32_t dx = static_cast<uint32_t>(x - bounds.left);
  const uint32_t dy = static_cast<uint32_t>(y - bounds.top);
  StTileWriteLock lock(tile);
  lock.Pixels()[(dy % imp->tileHeight) * imp->tileWidth + dx % imp->tileWidth] = value;
}

namespace {

// Offset in words of the part's top-left pixel within its tile.
size_t PartOffset(const IntRect& part, const IntRect& tileRect, uint32_t tileWidth) {
  return static_cast<size_t>(part.top - tileRect.top) * tileWidth +
         static_cast<size_t>(part.left - tileRect.left);
}

auto ReadVisitor(TPixelReadOnlyProcessor& p, uint32_t tileWidth) {
  return [&p, tileWidth](const IntRect& part, const IntRect& tileRect, const TPixelTile& tile) {
    if (tile.IsUniform()) return p.Process(part, nullptr, 0, true, tile.value);
    StTileReadLock lock(tile);
    return p.Process(part, lock.Pixels() + PartOffset(part, tileRect, tileWidth),
                     static_cast<int32_t>(tileWidth * 4), false, NoPixelValue);
  };
}

auto WriteVisitor(TPixelReadWriteProcessor& p, uint32_t tileWidth) {
  return [&p, tileWidth](const IntRect& part, const IntRect& tileRect, TPixelTile& tile) {
    StTileWriteLock lock(tile);
    return p.Process(part, lock.Pixels() + PartOffset(part, tileRect, tileWidth),
                     static_cast<int32_t>(tileWidth * 4));
  };
}

}  // namespace

void CPixelBuffer::ProcessReadOnly(const IntRect& r, TPixelReadOnlyProcessor& p) const {
  const IntRect clipped = Clip(r, bounds);
  if (clipped.IsEmpty()) return;
  WalkTiles(clipped, 0, 1, ReadVisitor(p, imp->tileWidth));
}

void CPixelBuffer::ProcessReadWrite(const IntRect& r, TPixelReadWriteProcessor& p) {
  const IntRect clipped = Clip(r, bounds);
  if (clipped.IsEmpty()) return;
  MakeUnique();
  WalkTiles(clipped, 0, 1, WriteVisitor(p, imp->tileWidth));
}

bool CPixelBuffer::ProcessReadOnlyFirstOnly(const IntRect& r, TPixelReadOnlyProcessor& a,
                                            TPixelReadOnlyProcessor&) const {
  ProcessReadOnly(r, a);
  return true;
}

bool CPixelBuffer::ProcessReadWriteFirstOnly(const IntRect& r, TPixelReadWriteProcessor& a,
                                             TPixelReadWriteProcessor&) {
  ProcessReadWrite(r, a);
  return true;
}

// One half of a split walk: every other tile of the sequence, starting at `first`. The halves
// share a stop flag so that a processor's false or an exception on either side ends both.
struct CPixelBuffer::TileWalk {
  const CPixelBuffer* buffer;
  IntRect clipped;
  uint32_t first;
  TPixelReadOnlyProcessor* reader;
  TPixelReadWriteProcessor* writer;
  std::atomic<bool>* stopped;
  std::exception_ptr failure;

  static bool Run(void* record) {
    auto* job = static_cast<TileWalk*>(record);
    try {
      const uint32_t tileWidth = job->buffer->imp->tileWidth;
      auto stopAware = [job](auto&& visit) {
        return [job, visit](const IntRect& part, const IntRect& tileRect, TPixelTile& tile) mutable {
          if (job->stopped->load(std::memory_order_acquire)) return false;
          if (visit(part, tileRect, tile)) return true;
          job->stopped->store(true, std::memory_order_release);
          return false;
        };
      };
      if (job->reader)
        job->buffer->WalkTiles(job->clipped, job->first, 2,
                               stopAware(ReadVisitor(*job->reader, tileWidth)));
      else
        job->buffer->WalkTiles(job->clipped, job->first, 2,
                               stopAware(WriteVisitor(*job->writer, tileWidth)));
    } catch (...) {
      job->failure = std::current_exception();
      job->stopped->store(true, std::memory_order_release);
    }
    return !job->stopped->load(std::memory_order_acquire);
  }
};

namespace {

// Runs job 1 (posted to the worker when it is free) and job 2 here, waits for job 1, then passes
// on the first failure. False when either half stopped.
template <typename Job>
bool RunHalves(Job& worker, Job& here, std::atomic<bool>& stopped) {
  bool posted = false;
  RunPixelJob(&Job::Run, &worker, posted);
  Job::Run(&here);
  if (posted) WaitPixelJob();
  if (worker.failure) std::rethrow_exception(worker.failure);
  if (here.failure) std::rethrow_exception(here.failure);
  return !stopped.load(std::memory_order_acquire);
}

}  // namespace

bool CPixelBuffer::ProcessReadOnlyTwoThreads(const IntRect& r, TPixelReadOnlyProcessor& a,
                                             TPixelReadOnlyProcessor& b) const {
  const IntRect clipped = Clip(r, bounds);
  if (clipped.IsEmpty()) return true;
  std::atomic<bool> stopped{false};
  TileWalk worker{this, clipped, 1, &a, nullptr, &stopped, nullptr};
  TileWalk here{this, clipped, 0, &b, nullptr, &stopped, nullptr};
  return RunHalves(worker, here, stopped);
}

bool CPixelBuffer::ProcessReadWriteTwoThreads(const IntRect& r, TPixelReadWriteProcessor& a,
                                              TPixelReadWriteProcessor& b) {
  const IntRect clipped = Clip(r, bounds);
  if (clipped.IsEmpty()) return true;
  MakeUnique();
  std::atomic<bool> stopped{false};
  TileWalk worker{this, clipped, 1, nullptr, &a, &stopped, nullptr};
  TileWalk here{this, clipped, 0, nullptr, &b, &stopped, nullptr};
  return RunHalves(worker, here, stopped);
}
