#include "document/pixels/WebSafeLevels.h"

void SnapToWebSafeLevels(uint32_t& color) {
  uint32_t result = color & 0xFF;
  for (int shift = 8; shift <= 24; shift += 8)
    result |= static_cast<uint32_t>(NearestWebSafeLevel((color >> shift) & 0xFF)) << shift;
  color = result;
}
