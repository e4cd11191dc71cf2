// Counting output streams.

#include "document/pixels/CBogusStream.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/EVekErr.h"

namespace {

bool SameID(const VekClassID& a, const VekClassID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

int32_t CBogusVekStream::QueryInterface(const VekClassID& iid, void** out) {
  if (!out) return kVekNoInterface;
  if (SameID(iid, IID_IVekUnknown) || SameID(iid, IID_IVekStream)) {
    AddRef();
    *out = static_cast<IVekStream*>(this);
    return 0;
  }
  *out = nullptr;
  return kVekNoInterface;
}

uint32_t CBogusVekStream::AddRef() { return static_cast<uint32_t>(++refCount); }

uint32_t CBogusVekStream::Release() {
  const int32_t count = --refCount;
  if (count == 0) {
    length = 0;
    delete this;
  }
  return static_cast<uint32_t>(count);
}

int32_t CBogusVekStream::Open(int32_t accessMode, int32_t) {
  if (accessMode == kVekAccessRead) return kVekNotPermitted;
  return SetPosition(0);
}

int32_t CBogusVekStream::Read(void*, uint32_t, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  return kVekNotPermitted;
}

int32_t CBogusVekStream::Peek(void*, uint32_t, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  return kVekNotPermitted;
}

int32_t CBogusVekStream::Write(const void*, uint32_t count, uint32_t* countWritten) {
  // A size past 4 GB stays at the largest length rather than wrapping round to a small one.
  const uint32_t room = std::numeric_limits<uint32_t>::max() - position;
  position += count < room ? count : room;
  ++writeCount;
  if (countWritten) *countWritten = count;
  if (position > length) length = position;
  return 0;
}

int32_t CBogusVekStream::GetPosition(uint32_t* out) {
  if (out) *out = position;
  return 0;
}

int32_t CBogusVekStream::SetPosition(uint32_t to) {
  position = to;
  return 0;
}

int32_t CBogusVekStream::GetEnd(uint32_t* out) {
  if (out) *out = length;
  return 0;
}

int32_t CBogusVekStream::GetOpenModes(int32_t* accessMode, int32_t* seekMode) {
  if (accessMode) *accessMode = kVekAccessWrite;
  if (seekMode) *seekMode = kVekSeekPositioned;
  return 0;
}

IVekStream* NewBogusVekStream() {
  auto* stream = new (std::nothrow) CBogusVekStream;
  if (!stream) ThrowOutOfMemory();
  return stream;
}

uint32_t CBogusStream::GetPosition() {
  uint32_t position = 0;
  inner->GetPosition(&position);
  return position;
}

uint32_t CBogusStream::Write(const void* buffer, uint32_t count) {
  uint32_t written = 0;
  inner->Write(buffer, count, &written);
  return written;
}

P<CBogusStream> NewBogusStream() {
  P<CBogusStream> stream = MakeObject<CBogusStream>();
  stream->inner = VekPtr<IVekStream>::Adopt(NewBogusVekStream());
  return stream;
}
