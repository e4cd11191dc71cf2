// The memory input adapter over a caller's block, and the handle input adapter over a locked
// CKpHandle block.

#include "base/VekStreamAdapters_p.h"

CKpVekMemInputStream::CKpVekMemInputStream(const void* data, uint32_t length)
    : data(static_cast<const uint8_t*>(data)), length(data ? length : 0) {}

int32_t CKpVekMemInputStream::Open(int32_t accessMode, int32_t) {
  if (accessMode != kVekAccessRead) return kVekNotPermitted;
  position = 0;
  return 0;
}

int32_t CKpVekMemInputStream::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  return MemoryRead(data, length, position, buffer, count, countRead);
}

int32_t CKpVekMemInputStream::Peek(void* buffer, uint32_t count, uint32_t* countRead) {
  return GenericPeek(buffer, count, countRead);
}

int32_t CKpVekMemInputStream::Write(const void*, uint32_t, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  return kVekNotPermitted;
}

int32_t CKpVekMemInputStream::GetPosition(uint32_t* at) {
  if (at) *at = position;
  return 0;
}

int32_t CKpVekMemInputStream::SetPosition(uint32_t newPosition) {
  position = newPosition;
  return 0;
}

int32_t CKpVekMemInputStream::GetEnd(uint32_t* end) {
  if (end) *end = length;
  return 0;
}

int32_t CKpVekMemInputStream::Flush() { return 0; }

int32_t CKpVekMemInputStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  if (accessMode) *accessMode = kVekAccessRead;
  if (seekMode) *seekMode = kVekSeekPositioned;
  return 0;
}

CKpVekHandleInputStream::CKpVekHandleInputStream(P<CKpHandle> handle, const uint8_t* block, uint32_t length)
    : CKpVekMemInputStream(block, length), handle(std::move(handle)) {}

CKpVekHandleInputStream::~CKpVekHandleInputStream() {
  try {
    CKpHandle::Unlock(handle);
  } catch (...) {
    // A handle that lost its block has no lock to give back.
  }
}
