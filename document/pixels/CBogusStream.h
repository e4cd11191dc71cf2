#pragma once
// Output streams that only count: an export writer writes an image into a CBogusStream as into a
// file, and afterwards the stream's length is the byte size the file would have. No byte is kept.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IKpStreams.h"
#include "plugins/runtime/IVekStream.h"

// A write-only plug-in stream that tracks a position and the highest position a write reached.
// Reading, and opening for reading, are refused with 0x80040055; writes never fail. Reference
// counted in the plug-in runtime's own way: destroyed when Release brings the count to 0.
class CBogusVekStream final : public IVekStream {
 public:
  int32_t QueryInterface(const VekClassID& iid, void** out) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  // Mode 0 (reading) is refused; any other mode rewinds to 0 and keeps the length.
  int32_t Open(int32_t accessMode, int32_t seekMode) override;
  int32_t Close() override { return 0; }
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
  friend IVekStream* NewBogusVekStream();
  CBogusVekStream() = default;
  ~CBogusVekStream() = default;

  int32_t refCount = 1;
  uint32_t position = 0;
  uint32_t length = 0;
  int32_t writeCount = 0;
};

// A new counting stream holding one reference for the caller. EOutOfMem when it cannot be had.
IVekStream* NewBogusVekStream();

// The application's output stream over a counting stream; every call forwards to it unchecked
// (the counting stream never fails).
class CBogusStream final : public IKpOutputStream {
 public:
  CBogusStream() = default;
  VekPtr<IVekStream> GetVekStream() override { return inner; }
  void SetPosition(uint32_t position) override { inner->SetPosition(position); }
  uint32_t GetPosition() override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override { inner->Flush(); }

 private:
  friend P<CBogusStream> NewBogusStream();

  VekPtr<IVekStream> inner;
};

// A new counting output stream (count 1). EOutOfMem when it cannot be had; nothing is left over.
P<CBogusStream> NewBogusStream();
