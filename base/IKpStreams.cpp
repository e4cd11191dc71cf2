#include "base/IKpStreams.h"

#include "base/EVekErr.h"

namespace {

uint32_t LengthOf(VekPtr<IVekStream> stream) {
  if (!stream) throw EOutOfMem();
  uint32_t length = 0;
  ThrowIfVekErr(stream->GetEnd(&length));
  return length;
}

}  // namespace

uint32_t IKpInputStream::GetLength() { return LengthOf(GetVekStream()); }

uint32_t IKpOutputStream::GetLength() { return LengthOf(GetVekStream()); }
