#pragma once
// A palette filed by colour cube: for each of the 512 cubes of 32 values per side, the palette
// entries that can be nearest to any colour inside it. A nearest-colour search then looks at a
// handful of entries instead of the whole palette.

#include <cstdint>

#include "base/CKpObject.h"
#include "document/contours/PaletteMatching.h"

class ZQHasher : public virtual CKpObject {
 public:
  // The palette entry nearest by RGB to (red, green, blue); the first listed candidate wins ties.
  int32_t Nearest(uint32_t red, uint32_t green, uint32_t blue) const;
  // The entry whose colour word equals `color`, alpha included, or -1.
  int32_t FindExact(uint32_t color) const { return FindColorInBuckets(mBuckets, color); }
  int32_t GetTransparentIndex() const { return mBuckets.transparentIndex; }
  int32_t GetPaletteSize() const { return mBuckets.paletteSize; }
  // True when every filed colour still equals its palette entry (the transparent index is then
  // brought up to date).
  bool Matches(int32_t count, const TPaletteEntry* palette) {
    return BucketsMatchPalette(mBuckets, count, palette);
  }
  // Follows small palette edits: true when every filed colour lies within RGB distance 108 of
  // its entry, and the filed colours then take the entries' colours. A false answer may leave
  // some colours taken over: the hasher is then to be dropped.
  bool RefreshColors(int32_t count, const TPaletteEntry* palette) {
    return BucketsNearPalette(mBuckets, count, palette);
  }
  const TColorBuckets& GetBuckets() const { return mBuckets; }

 private:
  friend P<ZQHasher> NewTHasher(int32_t count, const TPaletteEntry* palette);
  TColorBuckets mBuckets;
};

// Files `count` (1..256) entries; EOutOfMem when it cannot be allocated, EBadParam for a count
// out of range.
P<ZQHasher> NewTHasher(int32_t count, const TPaletteEntry* palette);
