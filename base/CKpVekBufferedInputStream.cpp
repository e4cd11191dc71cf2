// A read buffer in front of another stream. It reads the inner stream in whole buffers and refills
// as soon as the buffer is drained, so the inner stream runs ahead of the logical position by the
// bytes still buffered; positioning drops them.

#include <algorithm>
#include <cstring>

#include "base/VekStreamAdapters_p.h"

CKpVekBufferedInputStream::CKpVekBufferedInputStream(IVekStream* inner, std::unique_ptr<uint8_t[]> buffer,
                                                     uint32_t bufferSize)
    : inner(inner), buffer(std::move(buffer)), bufferSize(bufferSize), cursor(this->buffer.get()) {
  inner->AddRef();
}

CKpVekBufferedInputStream::~CKpVekBufferedInputStream() { inner->Release(); }

int32_t CKpVekBufferedInputStream::Open(int32_t accessMode, int32_t) {
  if (accessMode != kVekAccessRead) return kVekNotPermitted;
  SetPosition(0);
  return 0;
}

int32_t CKpVekBufferedInputStream::Read(void* destination, uint32_t count, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  if (count == 0) return 0;
  if (destination == nullptr) return kEBadParam;
  auto* to = static_cast<uint8_t*>(destination);
  uint32_t delivered = 0, remaining = count;
  for (;;) {
    uint32_t take = std::min(available, remaining);
    std::memcpy(to, cursor, take);
    to += take;
    cursor += take;
    delivered += take;
    position += take;
    available -= take;
    remaining -= take;
    if (available == 0) {
      cursor = buffer.get();
      uint32_t filled = 0;
      int32_t status = GuardStatus([&] { return inner->Read(buffer.get(), bufferSize, &filled); });
      if (status != 0 && status != kVekEndOfStream) {
        available = 0;
        return status;
      }
      // An inner stream of another make may claim more than it was asked for.
      available = std::min(filled, bufferSize);
      if (available == 0) break;
    }
    if (remaining == 0) break;
  }
  if (countRead) {
    *countRead = delivered;
    return 0;
  }
  return delivered == count ? 0 : kVekEndOfStream;
}

int32_t CKpVekBufferedInputStream::Peek(void* buffer, uint32_t count, uint32_t* countRead) {
  return GenericPeek(buffer, count, countRead);
}

int32_t CKpVekBufferedInputStream::Write(const void*, uint32_t, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  return kVekNotPermitted;
}

int32_t CKpVekBufferedInputStream::GetPosition(uint32_t* at) {
  if (at) *at = position;
  return 0;
}

int32_t CKpVekBufferedInputStream::SetPosition(uint32_t newPosition) {
  available = 0;
  cursor = buffer.get();
  position = newPosition;
  return GuardStatus([&] { return inner->SetPosition(newPosition); });
}

int32_t CKpVekBufferedInputStream::GetEnd(uint32_t* length) {
  return GuardStatus([&] { return inner->GetEnd(length); });
}

int32_t CKpVekBufferedInputStream::Flush() {
  return GuardStatus([&] { return inner->Flush(); });
}

int32_t CKpVekBufferedInputStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  return GuardStatus([&] { return inner->GetOpenModes(accessMode, seekMode); });
}
