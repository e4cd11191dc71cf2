#include "document/pixels/PixelTile.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

TSharedPixels::Store* TSharedPixels::NewStore(uint32_t count, uint32_t value,
                                              const uint32_t* copyFrom) {
  Store* made = new (std::nothrow) Store;
  if (!made) ThrowOutOfMemory();
  if (count != 0) {
    made->words = new (std::nothrow) uint32_t[count];
    if (!made->words) {
      delete made;
      ThrowOutOfMemory();
    }
    if (copyFrom)
      std::copy_n(copyFrom, count, made->words);
    else
      std::fill_n(made->words, count, value);
  }
  made->size = count;
  return made;
}

void TSharedPixels::ReleaseStore(Store* released) noexcept {
  if (released->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] released->words;
    delete released;
  }
}

TSharedPixels::TSharedPixels() : store(NewStore(0, 0, nullptr)) {}

TSharedPixels::TSharedPixels(uint32_t count, uint32_t value)
    : store(NewStore(count, value, nullptr)) {}

TSharedPixels::TSharedPixels(const TSharedPixels& other) noexcept : store(other.store) {
  store->count.fetch_add(1, std::memory_order_acq_rel);
}

TSharedPixels& TSharedPixels::operator=(const TSharedPixels& other) noexcept {
  other.store->count.fetch_add(1, std::memory_order_acq_rel);
  Store* old = store;
  store = other.store;
  ReleaseStore(old);
  return *this;
}

TSharedPixels::~TSharedPixels() { ReleaseStore(store); }

uint32_t* TSharedPixels::Detach() {
  if (store->count.load(std::memory_order_acquire) != 1) {
    Store* copy = NewStore(store->size, 0, store->words);
    Store* old = store;
    store = copy;
    ReleaseStore(old);
  }
  return store->words;
}

void CReadWriteLock::LockShared() {
  std::unique_lock guard(state);
  writerDone.wait(guard, [this] { return waitingWriters == 0 && !writer; });
  ++readers;
}

void CReadWriteLock::UnlockShared() {
  std::unique_lock guard(state);
  if (--readers == 0) readersGone.notify_all();
}

void CReadWriteLock::LockExclusive() {
  std::unique_lock guard(state);
  ++waitingWriters;
  readersGone.wait(guard, [this] { return readers == 0; });
  writerDone.wait(guard, [this] { return !writer; });
  --waitingWriters;
  writer = true;
}

void CReadWriteLock::UnlockExclusive() {
  std::unique_lock guard(state);
  writer = false;
  writerDone.notify_all();
}

P<CBufferHolder> NewBufferHolder() {
  CBufferHolder* made = new (std::nothrow) CBufferHolder;
  if (!made) ThrowOutOfMemory();
  return P<CBufferHolder>::Adopt(made);
}

TPixelTile::TPixelTile(uint32_t count, uint32_t fill)
    : holder(NewBufferHolder()), value(fill), flags(kUniform), pixelCount(count) {}

void TPixelTile::MakeWritable() {
  P<CBufferHolder> old = holder;
  old->lock.LockExclusive();
  try {
    P<CBufferHolder> fresh = NewBufferHolder();
    if (old->pixels.Size() < pixelCount)
      fresh->pixels = TSharedPixels(pixelCount, value);
    else
      fresh->pixels = old->pixels;
    flags &= ~kUniform;
    holder = fresh;
  } catch (...) {
    old->lock.UnlockExclusive();
    throw;
  }
  old->lock.UnlockExclusive();
}

void TPixelTile::SetUniform(uint32_t newValue) {
  P<CBufferHolder> fresh = NewBufferHolder();
  value = newValue;
  flags |= kUniform;
  holder = fresh;
}

StTileReadLock::StTileReadLock(const TPixelTile& tile) : holder(tile.holder) {
  holder->lock.LockShared();
  if (tile.IsUniform()) {
    holder->lock.UnlockShared();
    throw EBadParam();
  }
}

StTileReadLock::~StTileReadLock() { holder->lock.UnlockShared(); }

StTileWriteLock::StTileWriteLock(TPixelTile& tile) {
  tile.MakeWritable();
  holder = tile.holder;
  holder->lock.LockExclusive();
}

StTileWriteLock::~StTileWriteLock() { holder->lock.UnlockExclusive(); }
