#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>

#include "base/CKpHandle.h"
#include "base/EVekErr.h"
#include "tests/base/EVekErrTestSupport.h"

namespace {

P<CKpHandle> HandleOf(const char* bytes) {
  P<CKpHandle> handle = CKpHandle::Create(static_cast<int32_t>(std::strlen(bytes)));
  std::memcpy(CKpHandle::Lock(handle), bytes, std::strlen(bytes));
  CKpHandle::Unlock(handle);
  return handle;
}

std::string BytesOf(CKpHandle* handle) {
  StKpHandleLocker locked(handle);
  return std::string(reinterpret_cast<const char*>(locked.Get()), static_cast<size_t>(CKpHandle::GetSize(handle)));
}

}  // namespace

TEST(CKpHandle, CreationAndLockCounts) {
  EXPECT_EQ(CodeOf([] { CKpHandle::Create(0); }), kEOutOfMem);
  EXPECT_EQ(CodeOf([] { CKpHandle::Create(-5); }), kEOutOfMem);
  P<CKpHandle> handle = CKpHandle::Create(1);
  EXPECT_EQ(CKpHandle::GetSize(handle), 1);
  EXPECT_EQ(CKpHandle::GetLockCount(handle), 0);
  uint8_t* first = CKpHandle::Lock(handle);
  EXPECT_EQ(CKpHandle::Lock(handle), first);
  CKpHandle::Unlock(handle);
  EXPECT_EQ(CKpHandle::GetLockCount(handle), 1);
  CKpHandle::Unlock(handle);
  CKpHandle::Unlock(handle);
  EXPECT_EQ(CKpHandle::GetLockCount(handle), -1);  // no floor
}

TEST(CKpHandle, NullHandlesAreBadParams) {
  EXPECT_EQ(CodeOf([] { CKpHandle::Lock(nullptr); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { CKpHandle::Unlock(nullptr); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { CKpHandle::GetSize(nullptr); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { CKpHandle::SetSize(nullptr, 4); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { CKpHandle::Duplicate(nullptr); }), kEBadParam);
  EXPECT_EQ(CodeOf([] { StKpHandleLocker locker(nullptr); }), kEBadParam);
}

TEST(CKpHandle, ResizingKeepsTheLeadingBytes) {
  P<CKpHandle> handle = HandleOf("abcdef");
  CKpHandle::SetSize(handle, 100);
  EXPECT_EQ(BytesOf(handle).substr(0, 6), "abcdef");
  CKpHandle::SetSize(handle, 3);
  EXPECT_EQ(BytesOf(handle), "abc");
  EXPECT_EQ(CodeOf([&] { CKpHandle::SetSize(handle, 0); }), kEBadParam);
  EXPECT_EQ(BytesOf(handle), "abc");
  // A negative size is an allocation that cannot be had, locked or not, and changes nothing.
  EXPECT_EQ(CodeOf([&] { CKpHandle::SetSize(handle, -1); }), kEOutOfMem);
  CKpHandle::Lock(handle);
  EXPECT_EQ(CodeOf([&] { CKpHandle::SetSize(handle, -1); }), kEOutOfMem);
  CKpHandle::Unlock(handle);
  EXPECT_EQ(BytesOf(handle), "abc");
}

// A locked handle keeps its block where it is: an address from Lock stays good until Unlock, and a
// resize that would have to move the block fails and changes nothing.
TEST(CKpHandle, ALockedBlockNeverMoves) {
  P<CKpHandle> handle = HandleOf("abcdefgh");
  uint8_t* address = CKpHandle::Lock(handle);
  size_t room = ::malloc_usable_size(address);
  EXPECT_EQ(CodeOf([&] { CKpHandle::SetSize(handle, static_cast<int32_t>(room) + 4096); }), kEOutOfMem);
  EXPECT_EQ(CKpHandle::GetSize(handle), 8);
  CKpHandle::SetSize(handle, 4);
  EXPECT_EQ(CKpHandle::GetSize(handle), 4);
  CKpHandle::SetSize(handle, 8);  // back within what the block already holds
  EXPECT_EQ(CKpHandle::Lock(handle), address);
  EXPECT_EQ(std::memcmp(address, "abcd", 4), 0);
  CKpHandle::Unlock(handle);
  CKpHandle::Unlock(handle);
  CKpHandle::SetSize(handle, static_cast<int32_t>(room) + 4096);  // unlocked: may move
  EXPECT_EQ(BytesOf(handle).substr(0, 4), "abcd");
}

TEST(CKpHandle, LockersAndDuplicates) {
  P<CKpHandle> handle = HandleOf("xyz");
  CKpHandle* raw = handle.get();
  {
    StKpHandleLocker locker(raw);
    EXPECT_EQ(CKpHandle::GetLockCount(raw), 1);
    handle = nullptr;  // the locker keeps it alive
    EXPECT_EQ(std::memcmp(locker.Get(), "xyz", 3), 0);
  }
  P<CKpHandle> original = HandleOf("copy me");
  CKpHandle::Lock(original);
  P<CKpHandle> copy = CKpHandle::Duplicate(original);
  EXPECT_EQ(CKpHandle::GetLockCount(original), 1);
  EXPECT_EQ(CKpHandle::GetLockCount(copy), 0);
  CKpHandle::Unlock(original);
  EXPECT_EQ(BytesOf(copy), "copy me");
  EXPECT_NE(CKpHandle::Lock(copy), CKpHandle::Lock(original));
}

// Resizing to nothing is refused before the allocator sees it (realloc to 0 bytes would free the
// block the caller still holds).
TEST(CKpHandle, AllocatorFunctions) {
  EXPECT_EQ(AllocBlock(0), nullptr);
  void* block = AllocBlock(16);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "0123456789abcdef", 16);
  EXPECT_EQ(CodeOf([&] { ReallocBlock(block, 16, 0); }), kEOutOfMem);
  EXPECT_EQ(std::memcmp(block, "0123", 4), 0);
  block = ReallocBlock(block, 16, 32);
  EXPECT_EQ(std::memcmp(block, "0123456789abcdef", 16), 0);
  FreeBlock(block);
  FreeBlock(nullptr);

  EXPECT_EQ(CodeOf([] { CKpPointer::Create(0); }), kEOutOfMem);
  P<CKpPointer> pointer = CKpPointer::Create(4);
  std::memcpy(pointer->GetBlock(), "abcd", 4);
  pointer->SetSize(8);
  EXPECT_EQ(pointer->GetSize(), 8);
  EXPECT_EQ(std::memcmp(pointer->GetBlock(), "abcd", 4), 0);
  EXPECT_EQ(CodeOf([&] { pointer->SetSize(0); }), kEOutOfMem);
  EXPECT_EQ(pointer->GetSize(), 8);
}
