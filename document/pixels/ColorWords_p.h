#pragma once
// The channels of a pixel word (alpha in the low byte, then red, green, blue), the RGB distance
// between two words and sorted colour lists, as the 8-bit image code uses them.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace color_words {

inline uint32_t Alpha(uint32_t c) { return c & 0xFF; }
inline int32_t Red(uint32_t c) { return static_cast<int32_t>((c >> 8) & 0xFF); }
inline int32_t Green(uint32_t c) { return static_cast<int32_t>((c >> 16) & 0xFF); }
inline int32_t Blue(uint32_t c) { return static_cast<int32_t>(c >> 24); }
// Squared distance over red, green and blue.
inline int32_t RgbDistance(uint32_t a, uint32_t b) {
  const int32_t dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return dr * dr + dg * dg + db * db;
}

// Inserts the colour into a list kept sorted by colour word; false when it was there already.
inline bool InsertSorted(std::vector<uint32_t>& list, uint32_t color) {
  const auto at = std::lower_bound(list.begin(), list.end(), color);
  if (at != list.end() && *at == color) return false;
  list.insert(at, color);
  return true;
}

}  // namespace color_words
