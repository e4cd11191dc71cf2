#include "base/SmallBlocks.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "base/CKpObject.h"

namespace {

// Every block is a system block at least as large as asked, whatever block of its class it
// reuses: a block freed for a smaller size of the same class must still hold the larger one.
TEST(SmallBlocks, EveryBlockHoldsTheSizeAskedEvenWhenReused) {
  const size_t sizes[] = {1, 8, 15, 16, 17, 31, 32, 33, 100, 112, 128, 200, 255, 256, 257, 1000};
  std::vector<std::pair<void*, size_t>> held;
  for (size_t size : sizes) {
    void* block = small_blocks::Allocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(malloc_usable_size(block), size) << size;
    std::memset(block, 0xA5, size);
    held.emplace_back(block, size);
  }
  for (auto [block, size] : held) small_blocks::Free(block, size);
  // The same classes again, asked for at their largest sizes.
  for (size_t size : sizes) {
    const size_t largest = size > small_blocks::kLargestKept ? size : (size + 15) / 16 * 16;
    void* block = small_blocks::Allocate(largest);
    EXPECT_GE(malloc_usable_size(block), largest) << size;
    std::memset(block, 0x5A, largest);
    small_blocks::Free(block, largest);
  }
  small_blocks::Free(nullptr, 16);
}

// Blocks made on one thread and freed on another (and the other way round) stay sound, and a
// thread that ends gives its kept blocks back (the leak checker sees the rest).
TEST(SmallBlocks, BlocksTravelBetweenThreads) {
  constexpr int kBlocks = 20000;
  std::vector<void*> made(kBlocks);
  std::thread maker([&] {
    for (int i = 0; i < kBlocks; ++i) {
      made[i] = small_blocks::Allocate(48);
      std::memset(made[i], i & 0xFF, 48);
    }
  });
  maker.join();
  std::thread freer([&] {
    for (void* block : made) small_blocks::Free(block, 48);
    // Reused here: distinct blocks, each holding the size asked. Only 40 bytes are promised:
    // with the store off (address checker builds) the block is exactly that.
    std::set<void*> again;
    for (int i = 0; i < kBlocks; ++i) {
      void* block = small_blocks::Allocate(40);
      EXPECT_TRUE(again.insert(block).second);
      std::memset(block, 0, 40);
    }
    for (void* block : again) small_blocks::Free(block, 40);
  });
  freer.join();
  for (int i = 0; i < kBlocks; ++i) small_blocks::Free(small_blocks::Allocate(48), 48);
}

struct Counted : CKpObject {
  explicit Counted(bool fail) {
    if (fail) throw 7;
  }
  char payload[72];
};

// Objects come from the store in every form of new; a constructor that fails gives its block
// back (the leak checker tells).
TEST(SmallBlocks, ObjectsOfEveryFormOfNewGoBack) {
  for (int round = 0; round < 1000; ++round) {
    P<Counted> object = P<Counted>::Adopt(new Counted(false));
    EXPECT_GE(malloc_usable_size(object.get()), sizeof(Counted));
    Counted* plain = new (std::nothrow) Counted(false);
    ASSERT_NE(plain, nullptr);
    delete plain;
    EXPECT_THROW(new Counted(true), int);
    EXPECT_THROW(new (std::nothrow) Counted(true), int);
  }
}

}  // namespace
