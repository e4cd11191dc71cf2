#include "document/pixels/ZQHasher.h"

#include <algorithm>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"

namespace {

// A bucket's candidates are the entries within its cube widened by this much on every side,
// plus the entries nearest to its corners.
constexpr int32_t kBucketMargin = 7;
constexpr int32_t kCubeSide = 32;

bool InRange(uint32_t value, int32_t base) {
  const int32_t v = static_cast<int32_t>(value);
  return v >= std::max(base - kBucketMargin, 0) &&
         v <= std::min(base + kCubeSide - 1 + kBucketMargin + 1, 255);
}

}  // namespace

int32_t ZQHasher::Nearest(uint32_t red, uint32_t green, uint32_t blue) const {
  const int32_t found = NearestColorInBucket(mBuckets, red, green, blue);
  if (found >= 0) return found;
  const auto& bucket = mBuckets.buckets[static_cast<size_t>(
      ColorBucketOf(red & 0xFF, green & 0xFF, blue & 0xFF))];
  return bucket.indices.empty() ? 0 : bucket.indices.front();
}

P<ZQHasher> NewTHasher(int32_t count, const TPaletteEntry* palette) {
  if (count < 1 || count > kMaxPaletteEntries || palette == nullptr) throw EBadParam();
  P<ZQHasher> hasher = MakeObject<ZQHasher>();
  TColorBuckets& buckets = hasher->mBuckets;
  buckets.paletteSize = count;
  uint32_t colors[kMaxPaletteEntries + 8];
  uint8_t indices[kMaxPaletteEntries + 8];
  WithOutOfMem([&] {
    for (int32_t r = 0; r < 8; ++r) {
      for (int32_t g = 0; g < 8; ++g) {
        for (int32_t b = 0; b < 8; ++b) {
          const int32_t r0 = r * kCubeSide, g0 = g * kCubeSide, b0 = b * kCubeSide;
          int32_t found = 0;
          for (int32_t i = 0; i < count; ++i) {
            const uint32_t c = palette[i].color;
            if (InRange((c >> 8) & 0xFF, r0) && InRange((c >> 16) & 0xFF, g0) &&
                InRange(c >> 24, b0)) {
              colors[found] = c;
              indices[found] = static_cast<uint8_t>(i);
              ++found;
            }
          }
          for (int32_t cr : {r0, r0 + kCubeSide - 1})
            for (int32_t cg : {g0, g0 + kCubeSide - 1})
              for (int32_t cb : {b0, b0 + kCubeSide - 1}) {
                const uint32_t corner = static_cast<uint32_t>(cr) << 8 |
                                        static_cast<uint32_t>(cg) << 16 |
                                        static_cast<uint32_t>(cb) << 24 | 0xFF;
                // At most 256 entries plus 8 corners: the arrays have room.
                found = CollectNearestPaletteIndex(corner, colors, indices, found, palette, count);
              }
          auto& bucket = buckets.buckets[static_cast<size_t>(r * 64 + g * 8 + b)];
          bucket.colors.assign(colors, colors + found);
          bucket.indices.assign(indices, indices + found);
        }
      }
    }
    return 0;
  });
  buckets.transparentIndex = -1;
  for (int32_t i = 0; i < count; ++i) {
    if ((palette[i].color & 0xFF) == 0) {
      buckets.transparentIndex = i;
      break;
    }
  }
  return hasher;
}
