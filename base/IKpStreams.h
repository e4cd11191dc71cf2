#pragma once
// IKpInputStream and IKpOutputStream: the application's byte streams. Readers and writers of every
// file format, the property-list and preference code, the document manager, the clipboard and the
// remote-scripting server read and write through them. Each wraps one plug-in stream (IVekStream)
// and carries a format word naming the file format of its data (0 when none). Statuses of the
// wrapped stream arrive as EVekErr exceptions, so callers see plain counts and positions.
//
// Classes of other subsystems implement the same interfaces over their own sources and inherit
// GetLength.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "plugins/runtime/IVekStream.h"

class IKpInputStream : public virtual CKpObject {
 public:
  // The wrapped stream, with a new reference for the caller.
  virtual VekPtr<IVekStream> GetVekStream() = 0;
  virtual uint32_t GetPosition() = 0;
  virtual void SetPosition(uint32_t position) = 0;
  // The bytes read: fewer than asked, or 0, at the end of the data; never more than asked.
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  // Moves the position by count (nothing clamps it to the length); the distance it moved.
  virtual int32_t Skip(int32_t count) = 0;
  virtual int32_t GetMode() = 0;
  // The length of the data, whatever the position.
  virtual uint32_t GetLength();
};

class IKpOutputStream : public virtual CKpObject {
 public:
  virtual VekPtr<IVekStream> GetVekStream() = 0;
  virtual void SetPosition(uint32_t position) = 0;
  virtual uint32_t GetPosition() = 0;
  // The bytes written.
  virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
  virtual void Flush() = 0;
  virtual uint32_t GetLength();
};

// The bytes from the stream's position to its length, at most `limit` of them (EOutOfMem beyond
// it). The buffer grows with what the stream delivers, a bounded piece at a time, so a length the
// stream only claims costs nothing; a stream that answers a read with more bytes than were asked
// for throws kStreamReadFailed instead of being trusted.
std::vector<char> ReadRestOfStream(IKpInputStream* stream, uint32_t limit);
