#include "platform/MacMemory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

thread_local OSErr tMemError = noErr;

// The master pointer comes first so that a Handle (char**) is the address of the block record.
struct HandleBlock {
  char* bytes;
  uint32_t magic;
  Size size;
  SInt8 state;
};
constexpr uint32_t kHandleMagic = 0x486E646C;  // "Hndl"

HandleBlock* BlockOf(Handle h) {
  if (h == nullptr) return nullptr;
  auto* block = reinterpret_cast<HandleBlock*>(h);
  return block->magic == kHandleMagic ? block : nullptr;
}

Handle Allocate(Size byteCount, bool clear) {
  if (byteCount < 0) {
    tMemError = paramErr;
    return nullptr;
  }
  auto* block = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock)));
  // malloc(0) may give null; keep one byte so that a zero-size handle still has a master pointer.
  char* bytes = static_cast<char*>(clear ? std::calloc(byteCount ? byteCount : 1, 1)
                                         : std::malloc(byteCount ? byteCount : 1));
  if (block == nullptr || bytes == nullptr) {
    std::free(block);
    std::free(bytes);
    tMemError = memFullErr;
    return nullptr;
  }
  block->bytes = bytes;
  block->magic = kHandleMagic;
  block->size = byteCount;
  block->state = 0;
  tMemError = noErr;
  return &block->bytes;
}

}  // namespace

OSErr MemError() { return tMemError; }

Handle NewHandle(Size byteCount) { return Allocate(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return Allocate(byteCount, true); }

void DisposeHandle(Handle h) {
  HandleBlock* block = BlockOf(h);
  if (block == nullptr) {
    tMemError = h ? OSErr{nilHandleErr} : OSErr{noErr};
    return;
  }
  std::free(block->bytes);
  block->magic = 0;
  std::free(block);
  tMemError = noErr;
}

Size GetHandleSize(Handle h) {
  HandleBlock* block = BlockOf(h);
  if (block == nullptr) {
    tMemError = nilHandleErr;
    return 0;
  }
  tMemError = noErr;
  return block->size;
}

void SetHandleSize(Handle h, Size newSize) {
  HandleBlock* block = BlockOf(h);
  if (block == nullptr) {
    tMemError = nilHandleErr;
    return;
  }
  if (newSize < 0) {
    tMemError = paramErr;
    return;
  }
  char* bytes = static_cast<char*>(std::realloc(block->bytes, newSize ? newSize : 1));
  if (bytes == nullptr) {
    tMemError = memFullErr;
    return;
  }
  block->bytes = bytes;
  block->size = newSize;
  tMemError = noErr;
}

void HLock(Handle h) {
  if (HandleBlock* block = BlockOf(h)) {
    block->state |= static_cast<SInt8>(1u << kHandleLockedBit);
    tMemError = noErr;
  } else {
    tMemError = nilHandleErr;
  }
}

void HUnlock(Handle h) {
  if (HandleBlock* block = BlockOf(h)) {
    block->state &= static_cast<SInt8>(~(1u << kHandleLockedBit));
    tMemError = noErr;
  } else {
    tMemError = nilHandleErr;
  }
}

SInt8 HGetState(Handle h) {
  HandleBlock* block = BlockOf(h);
  tMemError = block ? OSErr{noErr} : OSErr{nilHandleErr};
  return block ? block->state : 0;
}

void HSetState(Handle h, SInt8 flags) {
  if (HandleBlock* block = BlockOf(h)) {
    block->state = flags;
    tMemError = noErr;
  } else {
    tMemError = nilHandleErr;
  }
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size) {
  if (dstHndl == nullptr || size < 0 || (srcPtr == nullptr && size > 0)) return tMemError = paramErr;
  *dstHndl = NewHandle(size);
  if (*dstHndl == nullptr) return tMemError;
  if (size > 0) std::memcpy(**dstHndl, srcPtr, size);
  return tMemError = noErr;
}

OSErr PtrAndHand(const void* ptr1, Handle hand2, SInt32 size) {
  HandleBlock* block = BlockOf(hand2);
  if (block == nullptr) return tMemError = nilHandleErr;
  if (size < 0 || (ptr1 == nullptr && size > 0)) return tMemError = paramErr;
  if (size > std::numeric_limits<Size>::max() - block->size) return tMemError = memFullErr;
  Size oldSize = block->size;
  // The source may lie inside the handle itself, which the resize may move.
  const char* source = static_cast<const char*>(ptr1);
  ptrdiff_t inside = -1;
  if (source >= block->bytes && source < block->bytes + oldSize) inside = source - block->bytes;
  SetHandleSize(hand2, oldSize + size);
  if (tMemError != noErr) return tMemError;
  if (inside >= 0) source = block->bytes + inside;
  if (size > 0) std::memmove(block->bytes + oldSize, source, size);
  return noErr;
}

OSErr HandToHand(Handle* theHndl) {
  if (theHndl == nullptr) return tMemError = paramErr;
  HandleBlock* block = BlockOf(*theHndl);
  if (block == nullptr) return tMemError = nilHandleErr;
  Handle copy = nullptr;
  OSErr err = PtrToHand(block->bytes, &copy, block->size);
  if (err == noErr) *theHndl = copy;
  return err;
}
