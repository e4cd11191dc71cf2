#include "base/IKpStreams.h"

#include <algorithm>
#include <new>

#include "base/EVekErr.h"

namespace {

uint32_t LengthOf(VekPtr<IVekStream> stream) {
  if (!stream) throw EOutOfMem();
  uint32_t length = 0;
  ThrowIfVekErr(stream->GetEnd(&length));
  return length;
}

// The most a single read of ReadRestOfStream asks for, and so the most it allocates ahead of what
// has arrived.
constexpr uint32_t kReadPiece = 64 * 1024;

}  // namespace

uint32_t IKpInputStream::GetLength() { return LengthOf(GetVekStream()); }

uint32_t IKpOutputStream::GetLength() { return LengthOf(GetVekStream()); }

std::vector<char> ReadRestOfStream(IKpInputStream* stream, uint32_t limit) {
  if (!stream) throw EBadParam();
  const uint32_t length = stream->GetLength();
  const uint32_t position = stream->GetPosition();
  const uint32_t wanted = length > position ? length - position : 0;
  if (wanted > limit) throw EOutOfMem();
  std::vector<char> bytes;
  try {
    while (bytes.size() < wanted) {
      const uint32_t got = static_cast<uint32_t>(bytes.size());
      const uint32_t ask = std::min(kReadPiece, wanted - got);
      bytes.resize(got + ask);
      const uint32_t read = stream->Read(bytes.data() + got, ask);
      if (read > ask) throw EVekErr(kStreamReadFailed);
      bytes.resize(got + read);
      if (read == 0) break;
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMem();
  }
  return bytes;
}
