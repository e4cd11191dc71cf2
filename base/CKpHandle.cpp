#include "base/CKpHandle.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/EVekErr.h"

void* AllocBlock(int32_t size) { return size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr; }

void FreeBlock(void* address) {
  if (address) std::free(address);
}

void* ReallocBlock(void* address, int32_t oldSize, int32_t newSize) {
  // Checked before realloc: realloc to 0 bytes would free the block the caller still holds.
  if (newSize <= 0) throw EOutOfMem();
  if (void* resized = std::realloc(address, static_cast<size_t>(newSize))) return resized;
  void* fresh = std::malloc(static_cast<size_t>(newSize));
  if (!fresh) throw EOutOfMem();
  if (address) std::memcpy(fresh, address, static_cast<size_t>(std::max(0, std::min(oldSize, newSize))));
  std::free(address);
  return fresh;
}

// --- CKpHandle ---

P<CKpHandle> CKpHandle::Create(int32_t size) {
  P<CKpHandle> handle = P<CKpHandle>::Adopt(ThrowIfNull(new (std::nothrow) CKpHandle()));
  handle->block = AllocBlock(size);
  if (!handle->block) throw EOutOfMem();  // the P releases the new object
  handle->size = size;
  return handle;
}

CKpHandle* CKpHandle::Checked(const CKpHandle* handle) {
  if (!handle || !handle->block) throw EBadParam();
  return const_cast<CKpHandle*>(handle);
}

uint8_t* CKpHandle::Lock(CKpHandle* handle) {
  CKpHandle* checked = Checked(handle);
  ++checked->lockCount;
  return static_cast<uint8_t*>(checked->block);
}

void CKpHandle::Unlock(CKpHandle* handle) { --Checked(handle)->lockCount; }

int32_t CKpHandle::GetSize(const CKpHandle* handle) { return Checked(handle)->size; }

int32_t CKpHandle::GetLockCount(const CKpHandle* handle) { return Checked(handle)->lockCount; }

void CKpHandle::SetSize(CKpHandle* handle, int32_t newSize) {
  CKpHandle* checked = Checked(handle);
  if (newSize == 0) throw EBadParam();
  // A negative size is one no allocation can give (checked here, before the locked path could
  // record it as the size).
  if (newSize < 0) throw EOutOfMem();
  if (checked->lockCount > 0) {
    // Someone holds the address: the block may not move. Shrinking keeps it; growing needs room
    // the allocation already has.
    if (newSize > checked->size && ::malloc_usable_size(checked->block) < static_cast<size_t>(newSize)) {
      throw EOutOfMem();
    }
    checked->size = newSize;
    return;
  }
  checked->block = ReallocBlock(checked->block, checked->size, newSize);
  checked->size = newSize;
}

P<CKpHandle> CKpHandle::Duplicate(CKpHandle* handle) {
  CKpHandle* checked = Checked(handle);
  P<CKpHandle> copy = Create(checked->size);
  uint8_t* from = Lock(checked);
  uint8_t* to = Lock(copy);
  std::memcpy(to, from, static_cast<size_t>(checked->size));
  Unlock(copy);
  Unlock(checked);
  return copy;
}

CKpHandle::~CKpHandle() {
  if (lockCount > 0) --lockCount;
  FreeBlock(block);
  block = nullptr;
}

// --- CKpPointer ---

P<CKpPointer> CKpPointer::Create(int32_t size) {
  P<CKpPointer> pointer = P<CKpPointer>::Adopt(ThrowIfNull(new (std::nothrow) CKpPointer()));
  pointer->block = AllocBlock(size);
  if (!pointer->block) throw EOutOfMem();
  pointer->size = size;
  return pointer;
}

void CKpPointer::SetSize(int32_t newSize) {
  block = ReallocBlock(block, size, newSize);
  size = newSize;
}

CKpPointer::~CKpPointer() { FreeBlock(block); }

// --- StKpHandleLocker ---

StKpHandleLocker::StKpHandleLocker(CKpHandle* handle) : handle(handle) {
  if (!handle) throw EBadParam();
  address = ThrowIfNull(CKpHandle::Lock(handle));
}

StKpHandleLocker::~StKpHandleLocker() {
  if (address) CKpHandle::Unlock(handle);
}
