#pragma once
// The engine's arena heap: blocks carved from a table of at most 60 arenas, handed out first-fit
// from per-arena free lists, never returned to the system one by one, and released together.
//
// Engine-internal. The engine keeps one such heap for the records of a running operation (its
// scratch, PgAlloc and friends); every path a caller owns keeps its contours and segments in a
// heap of its own, so that releasing the operation's heap never touches a caller's path.

#include <cstddef>
#include <cstdint>

class PgHeap {
 public:
  // How arenas are sized: an arena holds at least max(need, minArena << (index / growEvery)),
  // capped at maxArena unless one block needs more.
  // reuseArenas: released arenas go to the engine's arena pool, and new ones come from it
  // when it holds one of the same size.
  struct Policy {
    int32_t minArena;
    int32_t growEvery;
    int32_t maxArena;
    bool reuseArenas;
  };

  // The operation heap: arenas of at least 64000 bytes, doubling every eight arenas.
  static constexpr Policy kOperationPolicy{64000, 8, 64000 << 6, true};
  // A caller's path: small first arena, doubling with each arena up to 1 MiB.
  static constexpr Policy kPathPolicy{1024, 1, 1 << 20, false};
  // A path made inside an engine call, freed when the call ends at the latest.
  static constexpr Policy kTransientPathPolicy{1024, 1, 1 << 20, true};
  // What the arena pool keeps at most. The operation heap and the transient paths are released
  // after every engine call and refilled by the next in the same arena sizes; handing the arenas
  // to the system and back each time cost more than the call's own work (fresh pages faulted
  // in, the system heap trimmed and grown again). The pool is the engine's, used only from the
  // thread that runs it, as everything of the engine.
  static constexpr int64_t kPoolBytes = int64_t{32} << 20;

  static constexpr int32_t kMaxArenas = 60;
  static constexpr uint32_t kBlockInUse = 0xBEEFDEADu;
  static constexpr uint32_t kBlockFree = 0x2B2BD000u;

  // Every block starts with this header; the caller's pointer is the header address + 16.
  struct BlockHeader {
    uint32_t magic;
    int32_t size;  // the whole block, header included
    BlockHeader* nextFree;
  };
  static constexpr int32_t kHeaderSize = static_cast<int32_t>(sizeof(BlockHeader));
  static_assert(sizeof(BlockHeader) == 16, "block header is 16 bytes");

  constexpr explicit PgHeap(const Policy& policy) noexcept : policy_(policy) {}
  ~PgHeap();
  PgHeap(const PgHeap&) = delete;
  PgHeap& operator=(const PgHeap&) = delete;

  // n bytes; PG_ERR_NO_MEMORY when the table is full or the system refuses, PG_ERR_CANCELLED
  // from the cancel check, PG_ERR_HEAP_CORRUPT when an arena's end marker is damaged.
  void* Alloc(int64_t n);
  // Puts the block at the head of its arena's free list; a pointer in no arena is ignored;
  // PG_ERR_HEAP_CORRUPT when the block is not in use (a double free).
  void Free(void* p);
  // A new block of n bytes holding the old payload (as much as fits); the old block is freed.
  void* Realloc(void* p, int64_t n);
  // Gives every arena back: to the arena pool when the policy reuses arenas and the pool has
  // room, else to the system.
  void Release() noexcept;

  bool Owns(const void* p) const noexcept;
  int32_t ArenaCount() const noexcept { return count_; }
  int64_t ArenaCapacity(int32_t index) const noexcept;
  // The capacity a new arena at this index gets for a block of `need` bytes.
  int64_t CapacityFor(int32_t index, int64_t need) const noexcept;
  // The block size (header included) that a request of n bytes takes.
  static int64_t BlockSizeFor(int64_t n) noexcept;

 private:
  struct Arena {
    unsigned char* base;
    BlockHeader* freeList;
    int64_t capacity;
    int64_t used;
    // No free block of this arena is larger: a request above it skips the walk, which first-fit
    // would not have satisfied anyway.
    int64_t largestFree;
  };

  void* TakeFromFreeList(Arena& arena, int64_t need);
  void* Carve(Arena& arena, int64_t need);
  Arena* ArenaOf(const void* p) noexcept;

  // What each arena can still give without a new arena: its largest free block or its uncarved
  // room, whichever is more. Alloc scans this compact table and visits only an arena that may
  // serve, in the same first-fit order as visiting every one.
  void UpdateRoom(int32_t index) noexcept;

  Policy policy_;
  Arena arenas_[kMaxArenas] = {};
  int64_t room_[kMaxArenas] = {};
  int32_t count_ = 0;
};

// System memory for arenas. EngineAllocate raises PG_ERR_NO_MEMORY when the system refuses and
// runs the cancel check before it returns (freeing the memory again when that throws).
void* EngineAllocate(size_t bytes);
void EngineFreeArray(void* p) noexcept;

// The operation heap of the engine.
void* PgAlloc(int64_t n);
void PgFree(void* p);
void* PgRealloc(void* p, int64_t n);
void PgReleaseArenas() noexcept;

// Cancel hook: the callback is asked on every allocation while the enable byte is non-zero.
using PgCancelCallback = uint8_t (*)();
void PgSetCancelCallback(PgCancelCallback callback) noexcept;
void PgEnableCancel(uint8_t enable) noexcept;
// PG_ERR_CANCELLED when a callback is installed, enabled and asks to stop.
void PgCheckCancel();
