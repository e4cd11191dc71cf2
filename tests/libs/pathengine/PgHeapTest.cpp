#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libs/pathengine/PgError.h"
#include "libs/pathengine/PgHeap.h"

namespace {

int32_t CodeOf(void (*run)()) {
  try {
    run();
  } catch (const PgEngineError& e) {
    return e.Code();
  }
  return 0;
}

class PgHeapTest : public ::testing::Test {
 protected:
  PgHeap heap{PgHeap::kOperationPolicy};
};

TEST_F(PgHeapTest, FirstFitSplitsLargeBlocksAndTakesSmallOnesWhole) {
  void* big = heap.Alloc(200);
  void* guard = heap.Alloc(8);
  heap.Free(big);
  // 200 bytes take a 216-byte block; 40 bytes need 56, less than half of it: split, front first.
  void* a = heap.Alloc(40);
  EXPECT_EQ(a, big);
  void* b = heap.Alloc(40);
  EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(big) + PgHeap::BlockSizeFor(40));
  // The rest (104 bytes) is less than twice a request of 48 (64): taken whole.
  void* c = heap.Alloc(48);
  EXPECT_EQ(static_cast<char*>(c), static_cast<char*>(b) + PgHeap::BlockSizeFor(40));
  void* d = heap.Alloc(48);
  EXPECT_NE(d, nullptr);
  EXPECT_FALSE(d >= big && d < static_cast<char*>(big) + 216);
  (void)guard;
}

TEST_F(PgHeapTest, ArenasAreStillVisitedFirstFitAfterTheyFill) {
  // Arena 0 filled with 1000-byte blocks until a second arena opens: its room left is too short
  // for another, so the last one went to arena 1.
  std::vector<void*> blocks;
  while (heap.ArenaCount() < 2) blocks.push_back(heap.Alloc(1000));
  void* inSecond = blocks.back();
  void* lastInFirst = blocks[blocks.size() - 2];
  // A block freed in arena 0 is found there again before arena 1's room.
  void* freed = blocks[blocks.size() / 2];
  heap.Free(freed);
  EXPECT_EQ(heap.Alloc(1000), freed);
  EXPECT_EQ(static_cast<char*>(heap.Alloc(1000)), static_cast<char*>(inSecond) + PgHeap::BlockSizeFor(1000));
  // A small request still fits the room arena 0 has left.
  EXPECT_EQ(static_cast<char*>(heap.Alloc(8)), static_cast<char*>(lastInFirst) + PgHeap::BlockSizeFor(1000));
  heap.Release();
  heap.Alloc(1000);
  EXPECT_EQ(heap.ArenaCount(), 1);
}

TEST_F(PgHeapTest, ReleasedArenasServeTheNextOperationAsNewArenas) {
  void* first = heap.Alloc(100);
  std::memset(first, 0x5A, 100);
  heap.Release();
  EXPECT_EQ(heap.ArenaCount(), 0);
  // Kept for reuse, the same memory comes back as a fresh arena: carved from its start, with
  // its end marker renewed.
  void* again = heap.Alloc(100);
  EXPECT_EQ(again, first);
  EXPECT_EQ(heap.ArenaCount(), 1);
  EXPECT_EQ(heap.ArenaCapacity(0), 64000);
  void* next = heap.Alloc(8);
  EXPECT_EQ(static_cast<char*>(next), static_cast<char*>(again) + PgHeap::BlockSizeFor(100));
  heap.Free(again);
  EXPECT_EQ(heap.Alloc(100), again);
}

TEST_F(PgHeapTest, ReallocKeepsThePayload) {
  auto* p = static_cast<char*>(heap.Alloc(16));
  std::memcpy(p, "0123456789abcdef", 16);
  auto* q = static_cast<char*>(heap.Realloc(p, 4000));
  EXPECT_EQ(std::memcmp(q, "0123456789abcdef", 16), 0);
  auto* r = static_cast<char*>(heap.Realloc(q, 4));
  EXPECT_EQ(std::memcmp(r, "0123", 4), 0);
}

TEST_F(PgHeapTest, DoubleFreeAndDamagedHeadersAreCorruption) {
  void* p = heap.Alloc(32);
  heap.Free(p);
  try {
    heap.Free(p);
    FAIL() << "double free accepted";
  } catch (const PgEngineError& e) {
    EXPECT_EQ(e.Code(), PG_ERR_HEAP_CORRUPT);
  }
  PgHeap fresh(PgHeap::kOperationPolicy);
  void* q = fresh.Alloc(8);
  // Overwrite the end marker past the carved part: the next carve must refuse.
  auto* marker = reinterpret_cast<PgHeap::BlockHeader*>(static_cast<char*>(q) + PgHeap::BlockSizeFor(8) -
                                                        PgHeap::kHeaderSize);
  marker->magic = 0x12345678;
  try {
    fresh.Alloc(1000);
    FAIL() << "damaged end marker accepted";
  } catch (const PgEngineError& e) {
    EXPECT_EQ(e.Code(), PG_ERR_HEAP_CORRUPT);
  }
  marker->magic = PgHeap::kBlockFree;
}

TEST_F(PgHeapTest, PointersOutsideEveryArenaAreIgnored) {
  heap.Alloc(8);
  int local = 0;
  heap.Free(&local);
  heap.Free(nullptr);
  EXPECT_EQ(heap.ArenaCount(), 1);
}

TEST_F(PgHeapTest, LargeBlocksGetArenasOfTheirOwnSize) {
  heap.Alloc(70000);
  ASSERT_EQ(heap.ArenaCount(), 1);
  EXPECT_EQ(heap.ArenaCapacity(0), PgHeap::BlockSizeFor(70000));
  heap.Alloc(100);
  EXPECT_EQ(heap.ArenaCount(), 2);
  EXPECT_EQ(heap.ArenaCapacity(1), 64000);
}

TEST_F(PgHeapTest, TheSixtyFirstArenaIsOutOfMemory) {
  // Each request is larger than any arena's remainder, so each takes an arena of its own.
  for (int i = 0; i < PgHeap::kMaxArenas; ++i) heap.Alloc(heap.CapacityFor(i, 0));
  EXPECT_EQ(heap.ArenaCount(), PgHeap::kMaxArenas);
  try {
    heap.Alloc(70000);
    FAIL() << "61st arena granted";
  } catch (const PgEngineError& e) {
    EXPECT_EQ(e.Code(), PG_ERR_NO_MEMORY);
    EXPECT_EQ(e.ResultCode(), static_cast<int32_t>(0x80040002u));
  }
  heap.Release();
  EXPECT_EQ(heap.ArenaCount(), 0);
}

TEST_F(PgHeapTest, RefusesNegativeAndHugeRequests) {
  for (int64_t n : {int64_t{-1}, int64_t{1} << 40}) {
    try {
      heap.Alloc(n);
      FAIL() << n;
    } catch (const PgEngineError& e) {
      EXPECT_EQ(e.Code(), PG_ERR_NO_MEMORY);
    }
  }
}

uint8_t AlwaysCancel() { return 1; }

TEST(PgCancelTest, TheCallbackStopsAllocationWhileEnabled) {
  PgSetCancelCallback(AlwaysCancel);
  EXPECT_EQ(CodeOf([] { PgCheckCancel(); }), PG_ERR_CANCELLED);
  PgEnableCancel(0);
  EXPECT_EQ(CodeOf([] { PgCheckCancel(); }), 0);
  PgEnableCancel(1);
  PgSetCancelCallback(nullptr);
  EXPECT_EQ(CodeOf([] { PgCheckCancel(); }), 0);
}

TEST(PgErrorTest, EngineCodesMapToSystemCodes) {
  struct Case {
    int32_t engine;
    uint32_t system;
  } cases[] = {{PG_ERR_NO_MEMORY, 0x80040002u}, {PG_ERR_BAD_PATH, 0x80040014u}, {PG_ERR_CANCELLED, 0x80045208u},
               {PG_ERR_LIMIT, 8202u}, {PG_ERR_HEAP_CORRUPT, 8203u}, {PG_ERR_UNRESOLVED, 8204u}};
  for (const Case& c : cases) {
    EXPECT_EQ(PgEngineResultCode(c.engine), static_cast<int32_t>(c.system)) << c.engine;
    EXPECT_EQ(CodeOf([] { ThrowEngineError(PG_ERR_LIMIT); }), PG_ERR_LIMIT);
  }
}

}  // namespace
