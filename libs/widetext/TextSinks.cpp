// The sinks of formatted output: a caller's buffer, or a byte stream taking 2-byte units.

#include <algorithm>
#include <cstring>

#include "libs/widetext/widetext_engine.h"

namespace widetext {

void* __wStringWrite(void* sink, const WideChar* text, uint32_t count) {
  auto* state = static_cast<string_sink*>(sink);
  const uint32_t room = state->written < state->capacity ? state->capacity - state->written : 0;
  const uint32_t stored = std::min(count, room);
  if (stored > 0) std::memcpy(state->buffer + state->written, text, stored * sizeof(WideChar));
  state->written += stored;
  return sink;
}

void* __wFileWrite(void* stream, const WideChar* text, uint32_t count) {
  auto* file = static_cast<FILE*>(stream);
  // Units go out least significant byte first, whatever the host's order, in chunks of a
  // stack buffer.
  unsigned char bytes[512];
  constexpr uint32_t kUnitsPerChunk = sizeof(bytes) / 2;
  while (count > 0) {
    const uint32_t units = std::min(count, kUnitsPerChunk);
    for (uint32_t i = 0; i < units; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    if (std::fwrite(bytes, 2, units, file) != units) return nullptr;
    text += units;
    count -= units;
  }
  return stream;
}

}  // namespace widetext
