#pragma once
// The retry rule of adaptive palettes: the quantiser starts at a precision suited to the colour
// count asked for and goes finer while it finds fewer colours than asked and more than its best
// so far; a try that finds no more than the best (or every colour at the finest setting) steps
// back one setting and ends there.

#include <cstdint>

// Runs tryPrecision(bits) -> colours found; returns the colours of the last try.
template <typename Try>
int32_t QuantizeWithRetries(int32_t target, Try&& tryPrecision) {
  int32_t precision = target < 5 ? 2 : target < 13 ? 3 : target > 40 ? 5 : 4;
  int32_t bestCount = 0;
  int32_t h = tryPrecision(precision);
  for (;;) {
    const bool stepBack = h <= bestCount || (h == target && precision == 7);
    if (stepBack) {
      if (precision > 2) h = tryPrecision(--precision);
      break;
    }
    if (h == target) break;
    bestCount = h;
    if (h < target && precision < 7) {
      h = tryPrecision(++precision);
      continue;
    }
    break;
  }
  return h;
}
