#pragma once
// Matching packed colours against the palettes of 8-bit indexed images: the colour buckets that
// file a palette for quick lookup, a small ring cache of recent matches, snapping to the web-safe
// cube and reducing channels to fewer bits. Nothing here keeps state: every structure belongs to
// its caller.
//
// A packed colour holds alpha in bits 0-7, red in 8-15, green in 16-23 and blue in 24-31.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int32_t kMaxPaletteEntries = 256;
inline constexpr int32_t kColorBucketCount = 512;

struct TPaletteEntry {
  uint32_t color = 0;
  uint16_t index = 0;  // the entry's own position in its palette
};

// A palette's colours filed by their top three bits of red, green and blue.
struct TColorBuckets {
  struct Bucket {
    std::vector<uint32_t> colors;
    std::vector<uint8_t> indices;  // palette index of each colour
  };
  std::array<Bucket, kColorBucketCount> buckets;
  int32_t paletteSize = 0;        // the palette the buckets were filed from
  int32_t transparentIndex = -1;  // the first entry with alpha 0, or -1
};

// Recent matches, overwritten as a ring.
struct TColorCache {
  struct Pair {
    uint32_t color = 0;
    int32_t index = -1;
  };
  std::vector<Pair> pairs;  // the capacity is its size
  int32_t validCount = 0;
  int32_t writePosition = 0;
};

struct TPaletteHolder {
  const TPaletteEntry* palette = nullptr;
  int32_t size = 0;
  bool hasTransparency = false;
};

inline int32_t ColorBucketOf(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<int32_t>((red >> 5) * 64 + (green >> 5) * 8 + (blue >> 5));
}

// Replaces red, green and blue by the nearest multiples of 51 when each lies less than `limit`
// from it; otherwise the colour stays. Alpha is kept.
void SnapToWebSafe(uint32_t& color, int32_t limit);
// The palette index of the colour nearest (by RGB) to (r, g, b) within its own bucket; -1 when
// the bucket is empty.
int32_t NearestColorInBucket(const TColorBuckets& lookup, uint32_t red, uint32_t green,
                             uint32_t blue);
// The palette index filed for exactly this packed colour, alpha included, or -1.
int32_t FindColorInBuckets(const TColorBuckets& lookup, uint32_t color);
// Appends the palette entry nearest to the colour (by RGB) to the collected colours and indices
// unless its index is there already; returns the new count. An empty palette collects nothing.
int32_t CollectNearestPaletteIndex(uint32_t color, uint32_t* colors, uint8_t* indices,
                                   int32_t count, const TPaletteEntry* palette, int32_t size);
// True when the buckets were filed from this palette as it stands (and the transparent index is
// brought up to date); false for another size or any changed colour.
bool BucketsMatchPalette(TColorBuckets& lookup, int32_t size, const TPaletteEntry* palette);
// The same, but colours within a squared RGB distance of 108 of their entry are taken over from
// the palette; the first colour beyond that answers false.
bool BucketsNearPalette(TColorBuckets& lookup, int32_t size, const TPaletteEntry* palette);
// (109 red + 366 green + 37 blue) >> 9: the Rec. 709 luma weights in 9-bit fixed point.
int32_t Luminance709(uint32_t color);
// The palette index for the colour through the cache; a colour of alpha below 9 is transparent
// (index 0, and the holder learns it has transparency). Misses search the palette over all four
// channels and are written to the cache.
int32_t NearestPaletteIndexCached(TPaletteHolder& holder, uint32_t color, TColorCache& cache);
// The level of a channel value reduced to `bits` (1 to 8; others act as 7).
int32_t QuantizeChannel(int32_t value, int32_t bits);
// All 256 entries black with alpha 0, each with its own position as index.
void ResetPaletteEntries(TPaletteEntry* palette);
