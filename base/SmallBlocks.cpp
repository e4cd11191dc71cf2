#include "base/SmallBlocks.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace small_blocks {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SMALL_BLOCKS_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(SMALL_BLOCKS_UNDER_SANITIZER)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// Size classes of 16 bytes: a block of class k holds 16 * (k + 1) bytes, whatever size it was
// asked for, so any block of a class serves any request of that class.
constexpr std::size_t kClassStep = 16;
constexpr std::size_t kClassCount = kLargestKept / kClassStep;
// A thread keeps at most this many bytes per class; beyond that, freed blocks go back.
constexpr std::size_t kKeptBytesPerClass = std::size_t{1} << 20;

struct FreeBlock {
  FreeBlock* next;
};

struct ClassStore {
  FreeBlock* head = nullptr;
  uint32_t count = 0;
};

enum class StoreState : uint8_t { kUnused, kLive, kFinished };

// Plain thread data, valid for the whole life of the thread: blocks freed after the thread's
// cleanup has run (by other objects' cleanup) find the state kFinished and go back directly.
struct ThreadStore {
  ClassStore classes[kClassCount];
  StoreState state = StoreState::kUnused;
};
constinit thread_local ThreadStore tStore __attribute__((tls_model("initial-exec")));

void GiveBackAll() noexcept {
  for (ClassStore& store : tStore.classes) {
    while (FreeBlock* block = store.head) {
      store.head = block->next;
      std::free(block);
    }
    store.count = 0;
  }
}

// Its destructor, run when the thread ends, gives the kept blocks back.
struct StoreCleanup {
  bool armed = false;
  ~StoreCleanup() {
    tStore.state = StoreState::kFinished;
    GiveBackAll();
  }
};
thread_local StoreCleanup tCleanup;

constexpr std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kClassStep; }
constexpr std::size_t ClassBytes(std::size_t index) { return (index + 1) * kClassStep; }
// How many blocks of each class a thread keeps.
constexpr std::array<uint32_t, kClassCount> kKeptBlocks = [] {
  std::array<uint32_t, kClassCount> kept{};
  for (std::size_t k = 0; k < kClassCount; ++k)
    kept[k] = static_cast<uint32_t>(kKeptBytesPerClass / ClassBytes(k));
  return kept;
}();

}  // namespace

void* TryAllocate(std::size_t size) noexcept {
  if (!kKeepBlocks || size > kLargestKept) return std::malloc(size == 0 ? 1 : size);
  const std::size_t index = ClassOf(size);
  ClassStore& store = tStore.classes[index];
  if (FreeBlock* block = store.head) {
    // The next block is asked into the cache for the next request: kept blocks have usually
    // been out of it since they were freed.
    FreeBlock* next = block->next;
    __builtin_prefetch(next, 1);
    store.head = next;
    --store.count;
    return block;
  }
  return std::malloc(ClassBytes(index));
}

void* Allocate(std::size_t size) {
  void* block = TryAllocate(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kKeepBlocks || size > kLargestKept) {
    std::free(block);
    return;
  }
  ThreadStore& own = tStore;
  if (own.state != StoreState::kLive) {
    if (own.state == StoreState::kFinished) {
      std::free(block);
      return;
    }
    // The first block this thread keeps: its cleanup is registered now, once.
    tCleanup.armed = true;
    own.state = StoreState::kLive;
  }
  const std::size_t index = ClassOf(size);
  ClassStore& store = own.classes[index];
  if (store.count >= kKeptBlocks[index]) {
    std::free(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = store.head;
  store.head = free;
  ++store.count;
}

}  // namespace small_blocks
