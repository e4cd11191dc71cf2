#pragma once
// The web-safe palette's six channel levels, the multiples of 51.

#include <cstdint>

// The level nearest to a channel value (0-25 to 0, 26-76 to 51, ... 230-255 to 255).
constexpr uint8_t NearestWebSafeLevel(uint32_t value) { return static_cast<uint8_t>((value + 25) / 51 * 51); }

// Replaces red, green and blue of a packed colour (blue in bits 24-31, green 16-23, red 8-15,
// alpha 0-7) each by its nearest level; alpha is kept.
void SnapToWebSafeLevels(uint32_t& color);
