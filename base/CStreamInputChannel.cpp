#include "base/CStreamInputChannel.h"

#include "base/EVekErr.h"
#include "base/IKpStreams.h"

CStreamInputChannel::CStreamInputChannel(IKpInputStream* stream) : stream(stream) {
  if (!stream) throw EBadParam();
}

CStreamInputChannel::~CStreamInputChannel() = default;

int32_t CStreamInputChannel::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(stream->Read(buffer, static_cast<uint32_t>(count)));
}

int32_t CStreamInputChannel::Skip(int32_t count) { return stream->Skip(count); }
