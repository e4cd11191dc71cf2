#pragma once
// CStreamInputChannel: an input stream presented as a byte channel of the reader framework. Made on
// the stack by its user over a stream, which it holds until it goes.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IInputChannel.h"

class IKpInputStream;

class CStreamInputChannel final : public IInputChannel {
 public:
  // EBadParam for no stream.
  explicit CStreamInputChannel(IKpInputStream* stream);
  ~CStreamInputChannel() override;

  // Nothing to do: the stream is open already and its owner closes it.
  void Open() override {}
  // The stream's Read; 0 for a count below 1. Stream errors pass on.
  int32_t Read(void* buffer, int32_t count) override;
  // The stream's Skip, which moves the position without clamping it to the length.
  int32_t Skip(int32_t count) override;
  void Close() override {}

 private:
  P<IKpInputStream> stream;
};
