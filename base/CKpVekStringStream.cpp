// The string adapter over a caller's byte string: reads like the memory adapter, writes insert.

#include <algorithm>
#include <climits>

#include "base/VekStreamAdapters_p.h"

CKpVekStringStream::CKpVekStringStream(std::string* bytes) : bytes(bytes) {}

int32_t CKpVekStringStream::Open(int32_t, int32_t) {
  position = 0;
  return 0;
}

int32_t CKpVekStringStream::Read(void* buffer, uint32_t count, uint32_t* countRead) {
  uint32_t size = static_cast<uint32_t>(std::min<size_t>(bytes->size(), UINT32_MAX));
  return MemoryRead(reinterpret_cast<const uint8_t*>(bytes->data()), size, position, buffer, count, countRead);
}

int32_t CKpVekStringStream::Peek(void* buffer, uint32_t count, uint32_t* countRead) {
  return GenericPeek(buffer, count, countRead);
}

int32_t CKpVekStringStream::Write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  // Bytes go in at the position, which must lie within the string (or at its end); a position
  // set past the end has no place to insert at.
  if (position > bytes->size()) return kVekEndOfStream;
  if (count != 0 && buffer == nullptr) return kEBadParam;
  return GuardStatus([&] {
    bytes->insert(position, static_cast<const char*>(buffer), count);
    position += count;
    if (countWritten) *countWritten = count;
    return 0;
  });
}

int32_t CKpVekStringStream::GetPosition(uint32_t* at) {
  if (at) *at = position;
  return 0;
}

int32_t CKpVekStringStream::SetPosition(uint32_t newPosition) {
  position = newPosition;
  return 0;
}

int32_t CKpVekStringStream::GetEnd(uint32_t* end) {
  if (end) *end = static_cast<uint32_t>(std::min<size_t>(bytes->size(), UINT32_MAX));
  return 0;
}

int32_t CKpVekStringStream::Flush() { return 0; }

int32_t CKpVekStringStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  if (accessMode) *accessMode = kVekAccessReadWrite;
  if (seekMode) *seekMode = kVekSeekPositioned;
  return 0;
}
