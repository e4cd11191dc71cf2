#include "document/contours/PaletteMatching.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t Alpha(uint32_t c) { return c & 0xFF; }
uint32_t Red(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Blue(uint32_t c) { return (c >> 24) & 0xFF; }

// Larger than any distance of two colours, so that a search always finds something.
constexpr int32_t kNoDistance = 0xFFFFF;
// How far a filed colour may drift from its palette entry and still be followed.
constexpr int32_t kNearPaletteDistance = 108;

int32_t Square(int32_t v) { return v * v; }

int32_t RgbDistance(uint32_t a, uint32_t b) {
  return Square(static_cast<int32_t>(Red(a)) - static_cast<int32_t>(Red(b))) +
         Square(static_cast<int32_t>(Green(a)) - static_cast<int32_t>(Green(b))) +
         Square(static_cast<int32_t>(Blue(a)) - static_cast<int32_t>(Blue(b)));
}

int32_t RgbaDistance(uint32_t a, uint32_t b) {
  return RgbDistance(a, b) + Square(static_cast<int32_t>(Alpha(a)) - static_cast<int32_t>(Alpha(b)));
}

// The position of the first entry nearest to the colour; -1 for an empty palette.
template <typename Distance>
int32_t NearestEntry(uint32_t color, const TPaletteEntry* palette, int32_t size, Distance distance) {
  int32_t best = kNoDistance;
  int32_t found = -1;
  for (int32_t i = 0; i < size && best > 0; ++i) {
    const int32_t d = distance(color, palette[i].color);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

int32_t FirstTransparentEntry(const TPaletteEntry* palette, int32_t size) {
  for (int32_t i = 0; i < size; ++i)
    if (Alpha(palette[i].color) == 0) return i;
  return -1;
}

// The common walk of the two palette checks: `accept` says whether a filed colour may stay.
template <typename Accept>
bool CheckBuckets(TColorBuckets& lookup, int32_t size, const TPaletteEntry* palette, Accept accept) {
  if (lookup.paletteSize != size || palette == nullptr) return false;
  for (TColorBuckets::Bucket& bucket : lookup.buckets) {
    const size_t count = std::min(bucket.colors.size(), bucket.indices.size());
    for (size_t k = 0; k < count; ++k) {
      const int32_t index = bucket.indices[k];
      if (index >= size || !accept(bucket.colors[k], palette[index].color)) return false;
    }
  }
  lookup.transparentIndex = FirstTransparentEntry(palette, size);
  return true;
}

int32_t LevelFromThresholds(int32_t value, const int32_t* thresholds, int32_t count) {
  return static_cast<int32_t>(std::upper_bound(thresholds, thresholds + count, value) - thresholds);
}

}  // namespace

void SnapToWebSafe(uint32_t& color, int32_t limit) {
  uint32_t snapped[3];
  const uint32_t channels[3] = {Red(color), Green(color), Blue(color)};
  for (int i = 0; i < 3; ++i) {
    snapped[i] = (channels[i] + 25) / 51 * 51;
    if (std::abs(static_cast<int32_t>(snapped[i]) - static_cast<int32_t>(channels[i])) >= limit) return;
  }
  color = Alpha(color) | snapped[0] << 8 | snapped[1] << 16 | snapped[2] << 24;
}

int32_t NearestColorInBucket(const TColorBuckets& lookup, uint32_t red, uint32_t green,
                             uint32_t blue) {
  const TColorBuckets::Bucket& bucket =
      lookup.buckets[static_cast<size_t>(ColorBucketOf(red & 0xFF, green & 0xFF, blue & 0xFF))];
  const uint32_t wanted = (red & 0xFF) << 8 | (green & 0xFF) << 16 | (blue & 0xFF) << 24;
  const size_t count = std::min(bucket.colors.size(), bucket.indices.size());
  int32_t best = kNoDistance;
  int32_t found = -1;
  for (size_t k = 0; k < count && best > 0; ++k) {
    const int32_t d = RgbDistance(wanted, bucket.colors[k]);
    if (d < best) {
      best = d;
      found = bucket.indices[k];
    }
  }
  return found;
}

int32_t FindColorInBuckets(const TColorBuckets& lookup, uint32_t color) {
  const TColorBuckets::Bucket& bucket =
      lookup.buckets[static_cast<size_t>(ColorBucketOf(Red(color), Green(color), Blue(color)))];
  const size_t count = std::min(bucket.colors.size(), bucket.indices.size());
  for (size_t k = 0; k < count; ++k)
    if (bucket.colors[k] == color) return bucket.indices[k];
  return -1;
}

int32_t CollectNearestPaletteIndex(uint32_t color, uint32_t* colors, uint8_t* indices,
                                   int32_t count, const TPaletteEntry* palette, int32_t size) {
  const int32_t nearest = NearestEntry(color, palette, std::min(size, kMaxPaletteEntries), RgbDistance);
  if (nearest < 0) return count;
  const uint8_t index = static_cast<uint8_t>(nearest);
  if (std::find(indices, indices + count, index) != indices + count) return count;
  colors[count] = palette[nearest].color;
  indices[count] = index;
  return count + 1;
}

bool BucketsMatchPalette(TColorBuckets& lookup, int32_t size, const TPaletteEntry* palette) {
  return CheckBuckets(lookup, size, palette,
                      [](uint32_t filed, uint32_t entry) { return filed == entry; });
}

bool BucketsNearPalette(TColorBuckets& lookup, int32_t size, const TPaletteEntry* palette) {
  return CheckBuckets(lookup, size, palette, [](uint32_t& filed, uint32_t entry) {
    if (RgbDistance(filed, entry) > kNearPaletteDistance) return false;
    filed = entry;
    return true;
  });
}

int32_t Luminance709(uint32_t color) {
  return static_cast<int32_t>((109 * Red(color) + 366 * Green(color) + 37 * Blue(color)) >> 9);
}

int32_t NearestPaletteIndexCached(TPaletteHolder& holder, uint32_t color, TColorCache& cache) {
  if (Alpha(color) < 9) {
    holder.hasTransparency = true;
    return 0;
  }
  const int32_t capacity = static_cast<int32_t>(cache.pairs.size());
  const int32_t valid = std::clamp(cache.validCount, 0, capacity);
  for (int32_t k = 0; k < valid; ++k) {
    const TColorCache::Pair& pair = cache.pairs[static_cast<size_t>(k)];
    if (pair.color == color && pair.index >= 0) return pair.index;
  }
  const int32_t index = std::max(
      NearestEntry(color, holder.palette, std::min(holder.size, kMaxPaletteEntries), RgbaDistance), 0);
  if (capacity > 0) {
    if (cache.writePosition >= capacity || cache.writePosition < 0) cache.writePosition = 0;
    cache.pairs[static_cast<size_t>(cache.writePosition)] = {color, index};
    ++cache.writePosition;
    cache.validCount = std::max(cache.validCount, cache.writePosition);
  }
  return index;
}

int32_t QuantizeChannel(int32_t value, int32_t bits) {
  static constexpr int32_t kTwoBits[] = {44, 128, 212};
  static constexpr int32_t kThreeBits[] = {8, 48, 88, 128, 168, 208, 248};
  static constexpr int32_t kSixBits[] = {
      1,   5,   9,   13,  17,  21,  25,  29,  33,  38,  42,  46,  50,  54,  58,  62,
      66,  70,  75,  79,  83,  87,  91,  95,  99,  103, 107, 112, 116, 120, 124, 128,
      132, 136, 140, 144, 149, 153, 157, 161, 165, 169, 173, 177, 182, 186, 190, 194,
      198, 202, 206, 210, 214, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};
  value = std::clamp(value, 0, 255);
  switch (bits) {
    case 1:
    case 4:
    case 5: {
      const int32_t top = (1 << bits) - 1;
      return (value * top + 127) / 255;
    }
    case 2: return LevelFromThresholds(value, kTwoBits, 3);
    case 3: return LevelFromThresholds(value, kThreeBits, 7);
    case 6: return LevelFromThresholds(value, kSixBits, 63);
    case 8: return value;
    default: return value >> 1;
  }
}

void ResetPaletteEntries(TPaletteEntry* palette) {
  for (int32_t i = 0; i < kMaxPaletteEntries; ++i) palette[i] = {0, static_cast<uint16_t>(i)};
}
