// Counting output streams.

#include "base/CBogusStream.h"

#include <limits>
#include <new>

#include "base/EVekErr.h"
#include "base/VekStreamAdapters_p.h"

namespace {

// Counts what is written and keeps none of it; reference counting and interfaces are the
// adapters' own.
class CBogusVekStream final : public CKpVekStreamBase {
 public:
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) override;
  int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) override;
  // Moves the position by count and raises the length to it; the bytes are not looked at.
  int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  int32_t GetPosition(uint32_t* position) override;
  // No bound check: a later write past the length extends it from there.
  int32_t SetPosition(uint32_t position) override;
  int32_t GetEnd(uint32_t* length) override;
  int32_t Flush() override { return 0; }
  // 2 and 2: written, and positioned.
  int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) override;

 private:
  uint32_t position = 0;
  uint32_t length = 0;
};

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

}  // namespace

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
