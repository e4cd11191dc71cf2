#include "document/contours/PaletteMatching.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return a | r << 8 | g << 16 | b << 24;
}

// A palette of grey levels 0, 16, 32 ... 240, all opaque.
std::vector<TPaletteEntry> Greys() {
  std::vector<TPaletteEntry> palette(16);
  for (uint16_t i = 0; i < 16; ++i) palette[i] = {Rgba(i * 16, i * 16, i * 16), i};
  return palette;
}

TColorBuckets FiledFrom(const std::vector<TPaletteEntry>& palette) {
  TColorBuckets lookup;
  lookup.paletteSize = static_cast<int32_t>(palette.size());
  for (const TPaletteEntry& e : palette) {
    const uint32_t c = e.color;
    auto& bucket = lookup.buckets[ColorBucketOf((c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24)];
    bucket.colors.push_back(c);
    bucket.indices.push_back(static_cast<uint8_t>(e.index));
  }
  return lookup;
}

TEST(PaletteMatching, SnapToWebSafeOnlyWhenEveryChannelIsClose) {
  uint32_t color = Rgba(200, 100, 50);
  SnapToWebSafe(color, 6);
  EXPECT_EQ(color, Rgba(204, 102, 51));
  color = Rgba(200, 100, 50, 7);
  SnapToWebSafe(color, 4);  // red is 4 away: not below the limit
  EXPECT_EQ(color, Rgba(200, 100, 50, 7));
  color = Rgba(26, 0, 255, 7);
  SnapToWebSafe(color, 26);
  EXPECT_EQ(color, Rgba(51, 0, 255, 7));
}

TEST(PaletteMatching, QuantizeChannelLevels) {
  struct Case {
    int32_t value, bits, level;
  } cases[] = {{127, 1, 0}, {128, 1, 1}, {43, 2, 0},  {44, 2, 1},   {255, 2, 3},  {7, 3, 0},
               {8, 3, 1},   {255, 3, 7}, {8, 4, 0},   {9, 4, 1},    {255, 5, 31}, {0, 6, 0},
               {1, 6, 1},   {37, 6, 9},  {38, 6, 10},  {255, 6, 63}, {255, 7, 127}, {200, 8, 200},
               {200, 0, 100}, {200, 12, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(QuantizeChannel(c.value, c.bits), c.level) << c.value << " " << c.bits;
}

TEST(PaletteMatching, Luminance) {
  EXPECT_EQ(Luminance709(Rgba(255, 255, 255)), 255);
  EXPECT_EQ(Luminance709(Rgba(0, 255, 0)), 182);
  EXPECT_EQ(Luminance709(Rgba(0, 0, 0, 0)), 0);
}

TEST(PaletteMatching, BucketLookups) {
  const std::vector<TPaletteEntry> palette = Greys();
  TColorBuckets lookup = FiledFrom(palette);
  EXPECT_EQ(FindColorInBuckets(lookup, Rgba(48, 48, 48)), 3);
  EXPECT_EQ(FindColorInBuckets(lookup, Rgba(48, 48, 48, 0)), -1);  // alpha counts
  // Only its own bucket is searched: 64 is nearer but filed in the next bucket.
  EXPECT_EQ(NearestColorInBucket(lookup, 60, 60, 60), 3);
  EXPECT_EQ(NearestColorInBucket(lookup, 40, 40, 40), 2);
  EXPECT_EQ(NearestColorInBucket(lookup, 255, 0, 0), -1);          // an empty bucket

  EXPECT_TRUE(BucketsMatchPalette(lookup, 16, palette.data()));
  EXPECT_EQ(lookup.transparentIndex, -1);
  EXPECT_FALSE(BucketsMatchPalette(lookup, 15, palette.data()));

  // A small palette edit is followed by the near check, a large one refused by both.
  std::vector<TPaletteEntry> edited = palette;
  edited[3].color = Rgba(54, 48, 48);
  edited[5].color = Rgba(80, 80, 80, 0);
  EXPECT_FALSE(BucketsMatchPalette(lookup, 16, edited.data()));
  EXPECT_TRUE(BucketsNearPalette(lookup, 16, edited.data()));
  EXPECT_EQ(FindColorInBuckets(lookup, Rgba(54, 48, 48)), 3);
  EXPECT_EQ(lookup.transparentIndex, 5);
  edited[7].color = Rgba(130, 112, 112);
  EXPECT_FALSE(BucketsNearPalette(lookup, 16, edited.data()));
}

TEST(PaletteMatching, CollectEachNearestEntryOnce) {
  std::vector<TPaletteEntry> palette(256);
  ResetPaletteEntries(palette.data());
  EXPECT_EQ(palette[200].index, 200);
  palette[200].color = Rgba(10, 200, 30);
  for (int i = 0; i < 256; ++i)
    if (i != 200) palette[i].color = Rgba(255, 255, 255);
  uint32_t colors[4];
  uint8_t indices[4];
  int32_t count = CollectNearestPaletteIndex(Rgba(12, 198, 30), colors, indices, 0, palette.data(), 256);
  count = CollectNearestPaletteIndex(Rgba(9, 201, 29), colors, indices, count, palette.data(), 256);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(indices[0], 200);
  EXPECT_EQ(colors[0], Rgba(10, 200, 30));
  EXPECT_EQ(CollectNearestPaletteIndex(Rgba(1, 1, 1), colors, indices, count, palette.data(), 0), 1);
}

TEST(PaletteMatching, CachedNearestIndex) {
  const std::vector<TPaletteEntry> palette = Greys();
  TPaletteHolder holder{palette.data(), 16, false};
  TColorCache cache;
  cache.pairs.resize(4);
  EXPECT_EQ(NearestPaletteIndexCached(holder, Rgba(255, 0, 0, 8), cache), 0);
  EXPECT_TRUE(holder.hasTransparency);
  EXPECT_EQ(cache.validCount, 0);

  for (uint32_t v : {16u, 33u, 50u, 66u, 100u})
    EXPECT_EQ(NearestPaletteIndexCached(holder, Rgba(v, v, v), cache), static_cast<int32_t>((v + 8) / 16));
  // The fifth pair went round to the first slot.
  EXPECT_EQ(cache.pairs[0].color, Rgba(100, 100, 100));
  EXPECT_EQ(cache.validCount, 4);
  EXPECT_EQ(cache.writePosition, 1);
  // A cached answer is used as it stands.
  cache.pairs[1].index = 9;
  EXPECT_EQ(NearestPaletteIndexCached(holder, Rgba(33, 33, 33), cache), 9);
}

}  // namespace
