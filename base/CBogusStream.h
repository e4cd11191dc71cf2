#pragma once
// Output streams that only count: an export writer writes an image into a CBogusStream as into a
// file, and afterwards the stream's length is the byte size the file would have. No byte is kept.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IKpStreams.h"

// A new counting plug-in stream holding one reference for the caller: write-only (reading and
// opening for reading are refused with 0x80040055, writes never fail); it tracks a position and the
// highest position a write reached, and mode 0 opens are refused while others rewind to 0. EOutOfMem when it cannot be had.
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
