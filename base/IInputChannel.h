#pragma once
// IInputChannel: the pull side of the reader framework's byte channels. Channels are chained on the
// stack (a memory or stream channel innermost, filters over it); a channel that wraps another
// forwards Open and Close to it, and the caller owns every channel of a chain. Counts are signed
// 32-bit.

#include <cstdint>

class IInputChannel {
 public:
  virtual ~IInputChannel() = default;

  virtual void Open() = 0;
  // The bytes delivered into the buffer, at most count; 0 at the end.
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  // The bytes skipped. The default reads and discards in pieces of at most 1024 bytes until count
  // bytes are skipped or a Read delivers nothing.
  virtual int32_t Skip(int32_t count);
  virtual void Close() = 0;
};
