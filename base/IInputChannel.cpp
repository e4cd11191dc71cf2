#include "base/IInputChannel.h"

#include <algorithm>

int32_t IInputChannel::Skip(int32_t count) {
  unsigned char scratch[1024];
  int32_t skipped = 0;
  while (skipped < count) {
    const int32_t piece = std::min<int32_t>(count - skipped, static_cast<int32_t>(sizeof scratch));
    const int32_t read = Read(scratch, piece);
    if (read <= 0) break;
    skipped += read;
  }
  return skipped;
}
