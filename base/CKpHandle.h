#pragma once
// CKpHandle: the library's resizable, reference-counted heap block with a lock count, passed
// between the document format code, the clipboard, the plug-in host and the stream adapters. Code
// that works on the bytes locks the handle, uses the address, and unlocks it (StKpHandleLocker
// does so for a scope). CKpPointer is the same kind of block without a lock count. AllocBlock,
// FreeBlock and ReallocBlock wrap the C allocator for the whole library.
//
// A locked handle keeps its block where it is: resizing it shrinks in place, grows only where
// the allocation already has room, and otherwise fails and changes nothing, so an address from
// Lock stays valid until the matching Unlock.

#include <cstdint>

#include "base/CKpObject.h"

// malloc(size) for a positive size, null otherwise.
void* AllocBlock(int32_t size);
void FreeBlock(void* address);
// The block resized to newSize, its first min(oldSize, newSize) bytes kept. Throws EOutOfMem for
// a size of 0 or less (the block is left as it was) or when no memory can be had.
void* ReallocBlock(void* address, int32_t oldSize, int32_t newSize);

class CKpHandle : public virtual CKpObject {
 public:
  // A fresh block of that size (contents undefined), lock count 0. EOutOfMem for a size of 0 or
  // less or when no memory can be had.
  static P<CKpHandle> Create(int32_t size);

  // The operations below throw EBadParam for a null handle or one without a block.
  // Lock count + 1; the block's address.
  static uint8_t* Lock(CKpHandle* handle);
  // Lock count - 1 (no floor).
  static void Unlock(CKpHandle* handle);
  static int32_t GetSize(const CKpHandle* handle);
  static int32_t GetLockCount(const CKpHandle* handle);
  // Keeps the first min(old, new) bytes. EBadParam for a new size of 0; EOutOfMem for a negative
  // size, when no memory can be had, or when the handle is locked and the block cannot grow where
  // it is. A failure leaves the handle unchanged.
  static void SetSize(CKpHandle* handle, int32_t newSize);
  // A new handle of the same size holding a copy of the bytes; both lock counts end as they were.
  static P<CKpHandle> Duplicate(CKpHandle* handle);

  ~CKpHandle() override;

 private:
  CKpHandle() = default;
  static CKpHandle* Checked(const CKpHandle* handle);

  void* block = nullptr;
  int32_t lockCount = 0;
  int32_t size = 0;
};

class CKpPointer : public virtual CKpObject {
 public:
  // EOutOfMem for a size of 0 or less or when no memory can be had.
  static P<CKpPointer> Create(int32_t size);

  // EOutOfMem when the block cannot be resized (it is left as it was).
  void SetSize(int32_t newSize);
  void* GetBlock() const { return block; }
  int32_t GetSize() const { return size; }

  ~CKpPointer() override;

 private:
  CKpPointer() = default;

  void* block = nullptr;
  int32_t size = 0;
};

// Holds a handle locked, and alive, for the life of the scope.
class StKpHandleLocker {
 public:
  // EBadParam for a null handle (or one without a block).
  explicit StKpHandleLocker(CKpHandle* handle);
  StKpHandleLocker(const StKpHandleLocker&) = delete;
  StKpHandleLocker& operator=(const StKpHandleLocker&) = delete;
  ~StKpHandleLocker();

  uint8_t* Get() const { return address; }

 private:
  P<CKpHandle> handle;
  uint8_t* address = nullptr;
};
