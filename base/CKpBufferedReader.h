#pragma once
// Line-oriented reading of 8-bit text from an open file or an input stream, 1024 bytes at a time.
// Export settings files, resource text and other small text files are read this way.
//
// ReadLine hands out one line per call: a line ends at LF, CR or CR LF (the end is consumed and
// not stored), at a NUL byte (consumed) and at the end of the input. At most n - 1 bytes and a
// terminating NUL are stored; a longer line is handed out in pieces, each piece answered 2 and the
// rest of the line kept for the next call. The buffer counts as full only when another byte of the
// same line follows, so a line of exactly n - 1 bytes is answered 0 and no empty piece is handed
// out after it (abcdef in a buffer of 4 gives abc with 2, then def with 0). The answer is 0 for a
// line (also a last line without an end), 1 when the input had nothing more, 2 for a piece of a
// longer line.

#include <cstdint>

#include "base/CKpObject.h"

class CKpFileRef;
class IKpInputStream;

class CKpBufferedReader {
 public:
  // Reads the open file from its current position.
  explicit CKpBufferedReader(CKpFileRef* file);
  CKpBufferedReader(const CKpBufferedReader&) = delete;
  CKpBufferedReader& operator=(const CKpBufferedReader&) = delete;
  virtual ~CKpBufferedReader();

  // When no byte is left in the buffer, reads up to 1024 bytes into it. For a file, any failure
  // ends the input (nothing is thrown).
  virtual void Refill();
  // The next byte, consumed; 0 when none is left.
  uint8_t GetByte();
  // The next byte, not consumed; 0 when none is left.
  uint8_t PeekByte();
  // One line (see above). EBadParam for no buffer or n below 2.
  int32_t ReadLine(char* buffer, int32_t n);

  int32_t GetAvailable() const { return available; }

 protected:
  CKpBufferedReader();

  static constexpr int32_t kBufferSize = 1024;
  P<CKpFileRef> file;
  uint8_t buffer[kBufferSize];
  uint8_t* cursor = nullptr;
  int32_t available = 0;
};

// The same over an input stream; the stream's errors pass to the caller.
class CKpBufferedInputStreamReader : public CKpBufferedReader {
 public:
  explicit CKpBufferedInputStreamReader(IKpInputStream* stream);
  ~CKpBufferedInputStreamReader() override;

  void Refill() override;

 private:
  P<IKpInputStream> stream;
};
