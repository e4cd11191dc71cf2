#include "base/CMemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/EVekErr.h"

namespace {

using SharedData = CMemoryBlock::SharedData;

void Fill(CMemoryBlock& block, uint8_t value) {
  uint8_t* bytes = block.LockForWrite();
  std::memset(bytes, value, block.GetSize());
}

TEST(CMemoryBlock, AnEmptyBlockHasARecordButNoBuffer) {
  for (CMemoryBlock block : {CMemoryBlock(), CMemoryBlock(0)}) {
    EXPECT_EQ(block.GetSize(), 0u);
    EXPECT_EQ(block.GetSharedData().GetBuffer(), nullptr);
    EXPECT_FALSE(block.GetSharedData().OwnsBuffer());
    EXPECT_EQ(block.LockForWrite(), nullptr);
  }
}

TEST(CMemoryBlock, ALoneHandleWritesInPlace) {
  CMemoryBlock block(16);
  uint8_t* first = block.LockForWrite();
  uint8_t* second = block.LockForWrite();
  EXPECT_EQ(first, second);
  EXPECT_EQ(block.GetSharedData().GetLockCount(), 2u);
  EXPECT_EQ(block.GetSharedData().GetRefCount(), 1u);
}

TEST(CMemoryBlock, WritingThroughASharedHandleCopiesFirst) {
  CMemoryBlock a(8);
  Fill(a, 0x5A);
  CMemoryBlock b = a;
  CMemoryBlock c;
  c = a;
  const SharedData* shared = &a.GetSharedData();
  EXPECT_EQ(shared->GetRefCount(), 3u);
  EXPECT_EQ(&b.GetSharedData(), shared);

  // a's record is locked, yet b splits off from it: only the destination's lock matters.
  uint8_t* bytes = b.LockForWrite();
  EXPECT_NE(&b.GetSharedData(), shared);
  EXPECT_NE(bytes, shared->GetBuffer());
  EXPECT_EQ(b.GetSharedData().GetRefCount(), 1u);
  EXPECT_EQ(b.GetSharedData().GetLockCount(), 1u);
  EXPECT_EQ(shared->GetRefCount(), 2u);
  EXPECT_EQ(std::memcmp(bytes, shared->GetBuffer(), 8), 0);

  bytes[0] = 1;
  EXPECT_EQ(a.GetSharedData().GetBuffer()[0], 0x5A);
  EXPECT_EQ(c.GetSharedData().GetBuffer()[0], 0x5A);
}

TEST(CMemoryBlock, AssignmentSharesAndSurvivesSelfAssignment) {
  CMemoryBlock a(4);
  Fill(a, 7);
  CMemoryBlock& alias = a;
  a = alias;
  EXPECT_EQ(a.GetSharedData().GetRefCount(), 1u);
  EXPECT_EQ(a.GetSharedData().GetBuffer()[3], 7);
  {
    CMemoryBlock b(100);
    b = a;
    EXPECT_EQ(a.GetSharedData().GetRefCount(), 2u);
  }
  EXPECT_EQ(a.GetSharedData().GetRefCount(), 1u);
}

TEST(CMemoryBlockSharedData, AssignCopiesSizeAndBytes) {
  SharedData source(6);
  std::memcpy(source.Lock(), "abcdef", 6);

  SharedData same(6);
  const uint8_t* kept = same.GetBuffer();
  same.Assign(source);
  EXPECT_EQ(same.GetBuffer(), kept);  // equal sizes reuse the buffer
  EXPECT_EQ(std::memcmp(same.GetBuffer(), "abcdef", 6), 0);

  SharedData smaller(2);
  smaller.Assign(source);
  EXPECT_EQ(smaller.GetSize(), 6u);
  EXPECT_TRUE(smaller.OwnsBuffer());
  EXPECT_EQ(std::memcmp(smaller.GetBuffer(), "abcdef", 6), 0);

  SharedData empty(0);
  smaller.Assign(empty);
  EXPECT_EQ(smaller.GetSize(), 0u);
  EXPECT_EQ(smaller.GetBuffer(), nullptr);
  EXPECT_FALSE(smaller.OwnsBuffer());

  const SharedData copy(source);
  EXPECT_EQ(copy.GetSize(), 6u);
  EXPECT_NE(copy.GetBuffer(), source.GetBuffer());
  EXPECT_EQ(copy.GetLockCount(), 0u);
  EXPECT_EQ(std::memcmp(copy.GetBuffer(), "abcdef", 6), 0);
}

TEST(CMemoryBlockSharedData, ALockedRecordRefusesNewContents) {
  SharedData locked(3);
  std::memcpy(locked.Lock(), "xyz", 3);
  locked.Assign(locked);  // itself: nothing to do, no error

  SharedData other(5);
  try {
    locked.Assign(other);
    FAIL() << "assigned into a locked record";
  } catch (const EVekErr& error) {
    EXPECT_EQ(error.GetCode(), kEInternalError);
  }
  EXPECT_EQ(locked.GetSize(), 3u);
  EXPECT_EQ(std::memcmp(locked.GetBuffer(), "xyz", 3), 0);
}

}  // namespace
