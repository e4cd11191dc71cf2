#pragma once
// The storage behind one tile of a pixel buffer. A tile record (TPixelTile) names a reference-
// counted holder (CBufferHolder) whose pixel vector (TSharedPixels) is shared copy-on-write between
// holders, and whose writer-preferring lock (CReadWriteLock) keeps a reader of one copy safe while
// a writer of another copy moves on to a fresh holder. A uniform tile stores only its value.
//
// Writes never land in a holder that another tile record names: MakeWritable first moves the tile
// to a new holder sharing the old vector, and the first write access through that holder copies
// the vector while it is still shared.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "base/CKpObject.h"

// A counted vector of pixel words. The count is shared between every TSharedPixels that took the
// same vector and changes atomically, because the two halves of a split walk and readers of other
// buffer copies touch it at the same time.
class TSharedPixels {
 public:
  // Count 1 and no words.
  TSharedPixels();
  // Count 1 and `count` copies of `value`. EOutOfMem when the words cannot be had.
  TSharedPixels(uint32_t count, uint32_t value);
  TSharedPixels(const TSharedPixels& other) noexcept;
  TSharedPixels& operator=(const TSharedPixels& other) noexcept;
  ~TSharedPixels();

  // Before any write: a private copy of the words when they are shared. EOutOfMem leaves this
  // object as it was.
  uint32_t* Detach();
  const uint32_t* Read() const { return store->words; }
  uint32_t Size() const { return store->size; }
  bool IsShared() const { return store->count.load(std::memory_order_acquire) != 1; }

 private:
  struct Store {
    std::atomic<int32_t> count{1};
    uint32_t size = 0;
    uint32_t* words = nullptr;
  };
  static Store* NewStore(uint32_t count, uint32_t value, const uint32_t* copyFrom);
  static void ReleaseStore(Store* store) noexcept;

  Store* store;
};

// Writer-preferring reader-writer lock: new readers queue behind a writer that waits.
class CReadWriteLock {
 public:
  void LockShared();
  void UnlockShared();
  void LockExclusive();
  void UnlockExclusive();

 private:
  std::recursive_mutex state;
  std::condition_variable_any readersGone;
  std::condition_variable_any writerDone;
  int32_t readers = 0;
  int32_t waitingWriters = 0;
  bool writer = false;
};

class CBufferHolder : public CKpObject {
 public:
  TSharedPixels pixels;
  CReadWriteLock lock;

 private:
  friend P<CBufferHolder> NewBufferHolder();
  CBufferHolder() = default;
};

// A new holder with no pixel words. EOutOfMem when it cannot be had.
P<CBufferHolder> NewBufferHolder();

struct TPixelTile {
  static constexpr uint32_t kUniform = 1;

  // A uniform tile of `pixelCount` pixels of `value`, with a holder of its own.
  TPixelTile(uint32_t pixelCount, uint32_t value);

  bool IsUniform() const { return (flags & kUniform) != 0; }

  // Moves the tile to a new holder that no other record names, sharing the old holder's words
  // (or holding pixel-count copies of the uniform value), and clears the uniform flag. Copies no
  // words when there are any. EOutOfMem leaves the tile as it was.
  void MakeWritable();
  // Makes the tile uniform with the value and drops its words.
  void SetUniform(uint32_t newValue);

  P<CBufferHolder> holder;
  uint32_t value;
  uint32_t flags;
  uint32_t pixelCount;
};

// Read access to a materialised tile's words under its holder's shared lock. EBadParam for a
// uniform tile (callers test the flag first).
class StTileReadLock {
 public:
  explicit StTileReadLock(const TPixelTile& tile);
  ~StTileReadLock();
  StTileReadLock(const StTileReadLock&) = delete;
  StTileReadLock& operator=(const StTileReadLock&) = delete;

  const uint32_t* Pixels() const { return holder->pixels.Read(); }

 private:
  P<CBufferHolder> holder;
};

// Write access: the tile is made writable, then its new holder is locked exclusively; the words
// are detached on first access.
class StTileWriteLock {
 public:
  explicit StTileWriteLock(TPixelTile& tile);
  ~StTileWriteLock();
  StTileWriteLock(const StTileWriteLock&) = delete;
  StTileWriteLock& operator=(const StTileWriteLock&) = delete;

  uint32_t* Pixels() { return holder->pixels.Detach(); }

 private:
  P<CBufferHolder> holder;
};
