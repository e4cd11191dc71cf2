#include "libs/pathengine/PgHeap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgState.h"

namespace {

// Requests beyond this are refused outright: block sizes are stored in 32 bits.
constexpr int64_t kMaxRequest = int64_t{1} << 30;

PgHeap::BlockHeader* HeaderOf(void* p) noexcept {
  return reinterpret_cast<PgHeap::BlockHeader*>(static_cast<unsigned char*>(p) - PgHeap::kHeaderSize);
}

void WriteEndMarker(unsigned char* at) noexcept {
  auto* marker = reinterpret_cast<PgHeap::BlockHeader*>(at);
  marker->magic = PgHeap::kBlockFree;
  marker->size = 0;
  marker->nextFree = nullptr;
}

// Arena memory released by heaps that reuse arenas, by size. Never destroyed, so that heaps
// released during the program's exit can still hand their arenas to it.
struct ArenaPool {
  struct Entry {
    unsigned char* base;
    int64_t capacity;
  };
  static constexpr int32_t kEntries = 256;
  Entry entries[kEntries] = {};
  int32_t count = 0;
  int64_t bytes = 0;
};

ArenaPool& Pool() {
  static ArenaPool* pool = new ArenaPool;
  return *pool;
}

// Memory for an arena of `capacity` bytes plus the end marker's header, from the pool when it
// holds one of that size.
unsigned char* ArenaMemory(int64_t capacity, bool reuse) {
  if (reuse) {
    ArenaPool& pool = Pool();
    for (int32_t i = pool.count - 1; i >= 0; --i) {
      if (pool.entries[i].capacity != capacity) continue;
      unsigned char* base = pool.entries[i].base;
      pool.bytes -= capacity;
      pool.entries[i] = pool.entries[--pool.count];
      return base;
    }
  }
  return static_cast<unsigned char*>(EngineAllocate(static_cast<size_t>(capacity + PgHeap::kHeaderSize)));
}

void ReleaseArenaMemory(unsigned char* base, int64_t capacity, bool reuse) noexcept {
  ArenaPool& pool = Pool();
  if (reuse && pool.count < ArenaPool::kEntries && pool.bytes + capacity <= PgHeap::kPoolBytes) {
    pool.entries[pool.count++] = ArenaPool::Entry{base, capacity};
    pool.bytes += capacity;
    return;
  }
  EngineFreeArray(base);
}

}  // namespace

PgHeap::~PgHeap() { Release(); }

int64_t PgHeap::BlockSizeFor(int64_t n) noexcept {
  // Header plus payload, rounded up to 8 so that every payload is pointer-aligned.
  return (n + kHeaderSize + 7) & ~int64_t{7};
}

int64_t PgHeap::CapacityFor(int32_t index, int64_t need) const noexcept {
  int32_t shift = index / policy_.growEvery;
  int64_t size = int64_t{policy_.minArena} << (shift > 20 ? 20 : shift);
  if (size > policy_.maxArena) size = policy_.maxArena;
  if (size < policy_.minArena) size = policy_.minArena;
  return need > size ? need : size;
}

int64_t PgHeap::ArenaCapacity(int32_t index) const noexcept {
  return index >= 0 && index < count_ ? arenas_[index].capacity : 0;
}

bool PgHeap::Owns(const void* p) const noexcept {
  auto* at = static_cast<const unsigned char*>(p);
  for (int32_t i = 0; i < count_; ++i) {
    if (at >= arenas_[i].base && at < arenas_[i].base + arenas_[i].used) return true;
  }
  return false;
}

PgHeap::Arena* PgHeap::ArenaOf(const void* p) noexcept {
  auto* at = static_cast<const unsigned char*>(p);
  for (int32_t i = 0; i < count_; ++i) {
    if (at >= arenas_[i].base && at < arenas_[i].base + arenas_[i].used) return &arenas_[i];
  }
  return nullptr;
}

void* PgHeap::TakeFromFreeList(Arena& arena, int64_t need) {
  if (need > arena.largestFree) return nullptr;
  int64_t largest = 0;
  BlockHeader** link = &arena.freeList;
  for (BlockHeader* block = arena.freeList; block; block = block->nextFree) {
    if (block->magic != kBlockFree) ThrowEngineError(PG_ERR_HEAP_CORRUPT);
    if (block->size >= need) {
      if (block->size < 2 * need) {
        *link = block->nextFree;  // taken whole: the size stays the block's own
      } else {
        auto* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<unsigned char*>(block) + need);
        rest->magic = kBlockFree;
        rest->size = static_cast<int32_t>(block->size - need);
        rest->nextFree = block->nextFree;
        *link = rest;
        block->size = static_cast<int32_t>(need);
      }
      block->magic = kBlockInUse;
      block->nextFree = nullptr;
      return reinterpret_cast<unsigned char*>(block) + kHeaderSize;
    }
    if (block->size > largest) largest = block->size;
    link = &block->nextFree;
  }
  arena.largestFree = largest;  // the whole list was seen
  return nullptr;
}

void* PgHeap::Carve(Arena& arena, int64_t need) {
  auto* block = reinterpret_cast<BlockHeader*>(arena.base + arena.used);
  if (block->magic != kBlockFree || block->size != 0) ThrowEngineError(PG_ERR_HEAP_CORRUPT);
  arena.used += need;
  WriteEndMarker(arena.base + arena.used);
  block->magic = kBlockInUse;
  block->size = static_cast<int32_t>(need);
  block->nextFree = nullptr;
  return reinterpret_cast<unsigned char*>(block) + kHeaderSize;
}

void PgHeap::UpdateRoom(int32_t index) noexcept {
  const Arena& arena = arenas_[index];
  // Carving needs strictly more room than the block: the end marker follows it.
  room_[index] = std::max(arena.largestFree, arena.capacity - arena.used - 1);
}

void* PgHeap::Alloc(int64_t n) {
  PgCheckCancel();
  if (n < 0 || n > kMaxRequest) ThrowEngineError(PG_ERR_NO_MEMORY);
  int64_t need = BlockSizeFor(n);
  for (int32_t i = 0; i < count_; ++i) {
    // An arena whose free blocks are all smaller and whose room is too short serves no one.
    if (room_[i] < need) continue;
    Arena& arena = arenas_[i];
    void* p = TakeFromFreeList(arena, need);
    if (!p && need < arena.capacity - arena.used) p = Carve(arena, need);
    UpdateRoom(i);
    if (p) return p;
  }
  if (count_ >= kMaxArenas) ThrowEngineError(PG_ERR_NO_MEMORY);
  int64_t capacity = CapacityFor(count_, need);
  // The extra header holds the end marker past the carved part.
  unsigned char* base = ArenaMemory(capacity, policy_.reuseArenas);
  Arena& arena = arenas_[count_++];
  arena = Arena{base, nullptr, capacity, 0, 0};
  WriteEndMarker(base);
  void* p = Carve(arena, need);
  UpdateRoom(count_ - 1);
  return p;
}

void PgHeap::Free(void* p) {
  if (!p) return;
  Arena* arena = ArenaOf(p);
  if (!arena) return;
  BlockHeader* block = HeaderOf(p);
  if (block->magic != kBlockInUse) ThrowEngineError(PG_ERR_HEAP_CORRUPT);
  block->magic = kBlockFree;
  block->nextFree = arena->freeList;
  arena->freeList = block;
  if (block->size > arena->largestFree) arena->largestFree = block->size;
  UpdateRoom(static_cast<int32_t>(arena - arenas_));
}

void* PgHeap::Realloc(void* p, int64_t n) {
  if (!p) return Alloc(n);
  BlockHeader* block = HeaderOf(p);
  if (!Owns(p) || block->magic != kBlockInUse) ThrowEngineError(PG_ERR_HEAP_CORRUPT);
  int64_t oldPayload = block->size - kHeaderSize;
  void* fresh = Alloc(n);
  std::memcpy(fresh, p, static_cast<size_t>(n < oldPayload ? n : oldPayload));
  Free(p);
  return fresh;
}

void PgHeap::Release() noexcept {
  for (int32_t i = 0; i < count_; ++i) {
    ReleaseArenaMemory(arenas_[i].base, arenas_[i].capacity, policy_.reuseArenas);
    arenas_[i] = Arena{};
    room_[i] = 0;
  }
  count_ = 0;
}

void* EngineAllocate(size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) ThrowEngineError(PG_ERR_NO_MEMORY);
  try {
    PgCheckCancel();
  } catch (...) {
    std::free(p);
    throw;
  }
  return p;
}

void EngineFreeArray(void* p) noexcept { std::free(p); }

void* PgAlloc(int64_t n) { return PgState().heap.Alloc(n); }
void PgFree(void* p) { PgState().heap.Free(p); }
void* PgRealloc(void* p, int64_t n) { return PgState().heap.Realloc(p, n); }
void PgReleaseArenas() noexcept { PgState().heap.Release(); }

void PgSetCancelCallback(PgCancelCallback callback) noexcept { PgState().cancelCallback = callback; }
void PgEnableCancel(uint8_t enable) noexcept { PgState().cancelEnabled = enable; }

void PgCheckCancel() {
  PgEngineState& state = PgState();
  if (state.cancelCallback && state.cancelEnabled && state.cancelCallback()) {
    ThrowEngineError(PG_ERR_CANCELLED);
  }
}
