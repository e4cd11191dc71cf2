#include "base/CKpBufferedReader.h"

#include "base/CKpFileRef.h"
#include "base/EVekErr.h"
#include "base/IKpStreams.h"

CKpBufferedReader::CKpBufferedReader() = default;

CKpBufferedReader::CKpBufferedReader(CKpFileRef* file) : file(file) {}

CKpBufferedReader::~CKpBufferedReader() = default;

void CKpBufferedReader::Refill() {
  if (available > 0) return;
  cursor = buffer;
  available = 0;
  if (!file) return;
  try {
    const int32_t read = file->Read(buffer, kBufferSize);
    available = read > 0 && read <= kBufferSize ? read : 0;  // -1 is the end of the file
  } catch (...) {
    // A read failure ends the input.
  }
}

uint8_t CKpBufferedReader::GetByte() {
  Refill();
  if (available <= 0) return 0;
  --available;
  return *cursor++;
}

uint8_t CKpBufferedReader::PeekByte() {
  Refill();
  return available > 0 ? *cursor : 0;
}

int32_t CKpBufferedReader::ReadLine(char* line, int32_t n) {
  // A buffer of one unit holds only the terminator: no piece of a line would ever fit, and every
  // call would answer 2 without consuming anything.
  if (!line || n < 2) throw EBadParam();
  int32_t stored = 0;
  for (;;) {
    Refill();
    if (available <= 0) break;
    const uint8_t byte = *cursor;
    if (byte == 0) {
      GetByte();
      break;
    }
    if (byte == '\n') {
      GetByte();
      line[stored] = 0;
      return 0;
    }
    if (byte == '\r') {
      GetByte();
      if (PeekByte() == '\n') GetByte();
      line[stored] = 0;
      return 0;
    }
    if (stored == n - 1) {
      // The buffer is full; the byte and the rest of the line stay for the next call.
      line[stored] = 0;
      return 2;
    }
    line[stored++] = static_cast<char>(GetByte());
  }
  line[stored] = 0;
  return stored == 0 ? 1 : 0;
}

CKpBufferedInputStreamReader::CKpBufferedInputStreamReader(IKpInputStream* stream) : stream(stream) {
  if (!stream) throw EBadParam();
}

CKpBufferedInputStreamReader::~CKpBufferedInputStreamReader() = default;

void CKpBufferedInputStreamReader::Refill() {
  if (available > 0) return;
  cursor = buffer;
  available = 0;
  const uint32_t read = stream->Read(buffer, kBufferSize);
  // A count beyond the buffer would be bytes that were never put in it.
  if (read > static_cast<uint32_t>(kBufferSize)) throw EVekErr(kStreamReadFailed);
  available = static_cast<int32_t>(read);
}
