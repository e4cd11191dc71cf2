#pragma once
// IVekStream: the runtime's component-object byte stream, through which the runtime, the host and
// the codec plug-ins move bytes. Every operation returns a 32-bit status, 0 for success; counts and
// positions are 32-bit. The slot order is fixed (plug-ins rely on it).
//
// Access modes: 0 read only, 1 read and write, 2 write only. Seek modes: 0 sequential (no
// positioning, no length query), 1 and 2 positioning allowed.

#include <cstdint>

#include "plugins/runtime/IVekUnknown.h"

// Bytes 52 4D 73 AC 5D 00 2A 04 00 00 08 00 07 16 0D C3 in memory order.
inline constexpr VekClassID IID_IVekStream{0xAC734D52, 0x005D, 0x042A, {0x00, 0x00, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3}};

enum : int32_t {
  kVekAccessRead = 0,
  kVekAccessReadWrite = 1,
  kVekAccessWrite = 2,
  kVekSeekSequential = 0,
  kVekSeekPositioned = 2,
};

// Status codes of streams.
inline constexpr int32_t kVekStreamNotOpen = static_cast<int32_t>(0x80040050);
inline constexpr int32_t kVekEndOfStream = static_cast<int32_t>(0x80040054);
inline constexpr int32_t kVekNotPermitted = static_cast<int32_t>(0x80040055);
inline constexpr int32_t kVekNotSeekable = static_cast<int32_t>(0x80040056);
inline constexpr int32_t kVekUnexpected = static_cast<int32_t>(0x80040014);

class IVekStream : public IVekUnknown {
 public:
  // Validates the modes and rewinds to position 0.
  virtual int32_t Open(int32_t accessMode, int32_t seekMode) = 0;
  virtual int32_t Close() = 0;
  // Copy up to count bytes from the position and advance it. The optional out count receives the
  // bytes moved; callers take a non-zero count as data whatever the status.
  virtual int32_t Read(void* buffer, uint32_t count, uint32_t* countRead) = 0;
  // As Read, then the position is put back.
  virtual int32_t Peek(void* buffer, uint32_t count, uint32_t* countRead) = 0;
  virtual int32_t Write(const void* buffer, uint32_t count, uint32_t* countWritten) = 0;
  virtual int32_t GetPosition(uint32_t* position) = 0;
  virtual int32_t SetPosition(uint32_t position) = 0;
  virtual int32_t GetEnd(uint32_t* length) = 0;
  virtual int32_t Flush() = 0;
  virtual int32_t GetOpenModes(int32_t* accessMode, int32_t* seekMode) = 0;

 protected:
  ~IVekStream() = default;
};
