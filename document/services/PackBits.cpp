#include "document/services/PackBits.h"

#include <algorithm>
#include <cstring>

#include "base/EVekErr.h"

namespace {

constexpr int32_t kMaxUnit = 127;

void WriteLiteral(uint8_t*& out, const uint8_t* bytes, int32_t length) {
  if (length < 1 || length > kMaxUnit) throw EInternalError();
  *out++ = static_cast<uint8_t>(length - 1);
  std::memcpy(out, bytes, static_cast<size_t>(length));
  out += length;
}

void WriteRepeat(uint8_t*& out, uint8_t byte, int32_t length) {
  if (length < 2 || length > kMaxUnit) throw EInternalError();
  *out++ = static_cast<uint8_t>(1 - length);
  *out++ = byte;
}

// Pending pairs go out as two-byte repeat units: as short as one literal, and they keep a later
// repeat from splitting a literal.
void WritePairs(uint8_t*& out, const uint8_t* bytes, int32_t length) {
  for (int32_t i = 0; i < length; i += 2) WriteRepeat(out, bytes[i], 2);
}

void PackChunk(const uint8_t* chunk, int32_t size, uint8_t*& out) {
  uint8_t runs[kMaxUnit];
  int32_t runCount = 0;
  for (int32_t i = 0; i < size;) {
    int32_t j = i + 1;
    while (j < size && chunk[j] == chunk[i]) ++j;
    if (runCount >= kMaxUnit) throw EInternalError();
    runs[runCount++] = static_cast<uint8_t>(j - i);
    i = j;
  }

  enum class Pending { kNone, kLiteral, kPairs } pending = Pending::kNone;
  const uint8_t* pendingStart = chunk;
  int32_t pendingLength = 0;
  const uint8_t* at = chunk;
  for (int32_t r = 0; r < runCount; ++r) {
    const int32_t run = runs[r];
    if (run < 1 || run > kMaxUnit) throw EInternalError();
    switch (pending) {
      case Pending::kNone:
        if (run >= 3) {
          WriteRepeat(out, *at, run);
        } else {
          pending = run == 1 ? Pending::kLiteral : Pending::kPairs;
          pendingStart = at;
          pendingLength = run;
        }
        break;
      case Pending::kLiteral:
        if (run <= 2) {
          pendingLength += run;
        } else {
          WriteLiteral(out, pendingStart, pendingLength);
          WriteRepeat(out, *at, run);
          pending = Pending::kNone;
        }
        break;
      case Pending::kPairs:
        if (run == 1) {
          pendingLength += 1;
          pending = Pending::kLiteral;
        } else if (run == 2) {
          pendingLength += 2;
        } else {
          WritePairs(out, pendingStart, pendingLength);
          WriteRepeat(out, *at, run);
          pending = Pending::kNone;
        }
        break;
    }
    at += run;
  }
  if (pending == Pending::kLiteral) WriteLiteral(out, pendingStart, pendingLength);
  if (pending == Pending::kPairs) WritePairs(out, pendingStart, pendingLength);
}

}  // namespace

void PackBits(const uint8_t*& source, uint8_t*& destination, int32_t count) {
  while (count > 0) {
    const int32_t chunk = std::min(count, kMaxUnit);
    PackChunk(source, chunk, destination);
    source += chunk;
    count -= chunk;
  }
}

int32_t UnpackBits(const uint8_t*& source, const uint8_t* sourceEnd, uint8_t*& destination, int32_t count) {
  if (count < 0 || !source || sourceEnd < source) throw EBadParam();
  const uint8_t* in = source;
  uint8_t* out = destination;
  int32_t produced = 0;
  while (produced < count) {
    if (in >= sourceEnd) throw EBadParam();  // the input ends before the output is complete
    const int32_t header = static_cast<int8_t>(*in++);
    if (header == 127 || header < -126) throw EBadParam();
    const int32_t length = header < 0 ? 1 - header : header + 1;
    if (length > count - produced) throw EBadParam();
    const int32_t dataSize = header < 0 ? 1 : length;
    if (sourceEnd - in < dataSize) throw EBadParam();
    if (header < 0)
      std::memset(out, *in, static_cast<size_t>(length));
    else
      std::memcpy(out, in, static_cast<size_t>(length));
    in += dataSize;
    out += length;
    produced += length;
  }
  source = in;
  destination = out;
  return produced;
}
