// The handle output adapter: reads and writes a CKpHandle's block, growing it when asked. Codec
// plug-ins set its position from outside files, so every bound is computed in 64 bits: a position
// near 2^32 plus a count cannot wrap around and pass a check.

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/VekStreamAdapters_p.h"

namespace {

// The most a handle's block can hold.
constexpr uint64_t kMaxBlockSize = static_cast<uint64_t>(INT32_MAX);

}  // namespace

CKpVekKpHandleOutputStream::CKpVekKpHandleOutputStream(P<CKpHandle> handle, uint32_t length, uint8_t flag,
                                                       bool growable, uint32_t growthIncrement)
    : handle(std::move(handle)), length(length), flag(flag), growable(growable), growthIncrement(growthIncrement) {}

int32_t CKpVekKpHandleOutputStream::Open(int32_t access, int32_t seek) {
  if (access < 0 || access > 2) return kVekNotPermitted;
  if (seek < 0 || seek > 2) return kVekNotSeekable;
  accessMode = access;
  seekMode = seek;
  position = 0;
  return 0;
}

int32_t CKpVekKpHandleOutputStream::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  if (accessMode == kVekAccessWrite) return kVekNotPermitted;
  return GuardStatus([&] {
    // The logical end, held to the block as it is now: another holder may have shrunk it.
    uint64_t end = std::min<uint64_t>(length, static_cast<uint64_t>(CKpHandle::GetSize(handle)));
    uint64_t available = position < end ? end - position : 0;
    if (available == 0 && count != 0) return kVekEndOfStream;
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (take > 0) {
      if (buffer == nullptr) return kEBadParam;
      StKpHandleLocker locked(handle);
      std::memcpy(buffer, locked.Get() + position, take);
      position += take;
    }
    if (countRead) {
      *countRead = take;
      return 0;
    }
    return take == count ? 0 : kVekEndOfStream;
  });
}

int32_t CKpVekKpHandleOutputStream::Peek(void* buffer, uint32_t count, uint32_t* countRead) {
  uint32_t saved = position;
  int32_t status = Read(buffer, count, countRead);
  position = saved;
  return status;
}

int32_t CKpVekKpHandleOutputStream::Write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  if (accessMode == kVekAccessRead) return kVekNotPermitted;
  return GuardStatus([&] {
    uint64_t size = static_cast<uint64_t>(CKpHandle::GetSize(handle));
    uint64_t end = static_cast<uint64_t>(position) + count;
    if (size < end) {
      if (!growable) return kVekEndOfStream;
      // The block grows only for a write that starts inside it or at the end of the data: a
      // position far past both (set from an outside file) must not buy a block of its size.
      if (position > std::max<uint64_t>(length, size)) return kVekEndOfStream;
      uint64_t grown = static_cast<uint64_t>(position) + std::max<uint64_t>(count, growthIncrement);
      if (grown > kMaxBlockSize) return kVekEndOfStream;  // beyond any block: nothing is touched
      CKpHandle::SetSize(handle, static_cast<int32_t>(grown));
      // The new room reads as zeros, never as what the allocator left there.
      StKpHandleLocker locked(handle);
      std::memset(locked.Get() + size, 0, grown - size);
      size = grown;
    }
    int32_t status = 0;
    uint32_t take = 0;
    if (count != 0) {
      if (buffer == nullptr) return kEBadParam;
      take = static_cast<uint32_t>(std::min<uint64_t>(count, size - position));
      StKpHandleLocker locked(handle);
      std::memcpy(locked.Get() + position, buffer, take);
      position += take;
      if (position > length) length = position;
      if (take < count) status = kVekEndOfStream;
    }
    if (countWritten) *countWritten = take;
    return status;
  });
}

int32_t CKpVekKpHandleOutputStream::GetPosition(uint32_t* at) {
  if (at) *at = position;
  return 0;
}

int32_t CKpVekKpHandleOutputStream::SetPosition(uint32_t newPosition) {
  if (seekMode == kVekSeekSequential) return kVekNotSeekable;
  position = newPosition;
  return 0;
}

int32_t CKpVekKpHandleOutputStream::GetEnd(uint32_t* end) {
  if (seekMode == kVekSeekSequential) return kVekNotSeekable;
  if (end) *end = length;
  return 0;
}

int32_t CKpVekKpHandleOutputStream::Flush() { return 0; }

int32_t CKpVekKpHandleOutputStream::GetOpenModes(int32_t* access, int32_t* seek) {
  if (access) *access = accessMode;
  if (seek) *seek = seekMode;
  return 0;
}
