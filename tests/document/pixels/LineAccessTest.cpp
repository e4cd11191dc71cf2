// Line readers and writers over bitmaps and masks, and the tile pinning scope.

#include "document/pixels/LineAccess.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/CTile.h"

namespace {

// A bitmap that counts how often its renderings are dropped.
class CountingImage : public CDbImage {
 public:
  using CDbImage::CDbImage;
  void InvalidateCache(uint32_t bits) override {
    ++invalidations;
    lastBits = bits;
    CDbImage::InvalidateCache(bits);
  }
  int invalidations = 0;
  uint32_t lastBits = 0;
};

P<CountingImage> Numbered(const IntRect& r) {
  P<CountingImage> image = MakeObject<CountingImage>(r, 0u);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      image->SetPixel(x, y, static_cast<uint32_t>(100 * (y - r.top) + (x - r.left)));
  return image;
}

TEST(LineAccess, RowsAndColumnsStopAtTheFarEdge) {
  P<CountingImage> image = Numbered({5, 5, 15, 15});
  CImageLineReader reader(image.get());
  std::vector<uint32_t> line(20, 0xFFFF);
  reader.GetLine(0, line.data(), 0, 50);  // count beyond the width: one row of 10
  EXPECT_EQ(line[9], 9u);
  EXPECT_EQ(line[10], 0xFFFFu);

  std::fill(line.begin(), line.end(), 0xFFFF);
  reader.SetColumnMode(true);
  reader.GetLine(3, line.data(), 8, 5);  // rows 8 and 9 of column 3, as consecutive words
  EXPECT_EQ(line[0], 803u);
  EXPECT_EQ(line[1], 903u);
  EXPECT_EQ(line[2], 0xFFFFu);

  EXPECT_THROW(CImageLineReader().GetLine(0, line.data(), 0, 1), EBadParam);
}

TEST(LineAccess, WritingALineAlwaysDropsTheRenderings) {
  P<CountingImage> image = Numbered({0, 0, 4, 4});
  CImageLineWriter writer(image.get());
  const uint32_t row[4] = {7, 7, 7, 7};
  writer.SetLine(2, row, 1, 2);
  EXPECT_EQ(image->GetPixel(1, 2), 7u);
  EXPECT_EQ(image->GetPixel(3, 2), 203u);
  EXPECT_EQ(image->invalidations, 1);
  EXPECT_EQ(image->lastBits, kAllRenderings);  // the raw rendering too: the pixels changed
  writer.SetLine(0, row, 0, 0);  // nothing written, still invalidated
  EXPECT_EQ(image->invalidations, 2);
}

TEST(LineAccess, MaskLines) {
  P<CDbMask> mask = NewDbMask({10, 10, 13, 12}, 0);
  CMaskLineWriter writer(mask.get());
  const uint8_t values[3] = {1, 2, 3};
  writer.SetLine(1, values, 3, 0, 3);
  writer.SetValue(0, 0, 9);
  writer.SetValue(-1, 0, 8);  // outside: ignored
  CMaskLineReader reader(mask.get());
  uint8_t out[8] = {};
  EXPECT_EQ(reader.GetLine(1, 2, out, 8, 0, 10), 3);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[4], 3);
  // Below the mask: the line is not empty, so its size is answered, though nothing lies inside.
  EXPECT_EQ(reader.GetLine(5, 0, out, 8, 0, 3), 3);
  EXPECT_EQ(reader.GetLine(0, 0, out, 8, 5, 3), 0);  // starts past the right edge
  EXPECT_EQ(reader.GetValue(0, 0), 9);
  EXPECT_EQ(reader.GetValue(-1, 0), 0);
  EXPECT_EQ(reader.GetValue(3, 0), 0);
}

TEST(LineAccess, PinningSkipsRepeatsAndRefusesTooManyTiles) {
  P<CTile> a = MakeObject<CTile>(0x01020304u, false);
  P<CTile> b = MakeObject<CTile>(0x7Fu, true);
  {
    CTile* list[] = {a.get(), nullptr, a.get(), b.get()};
    StPinTiles pins(list, 4, 0, 0);
    EXPECT_EQ(pins.GetCount(), 2);
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_EQ(a->GetWords()[0], 0x01020304u);
    EXPECT_EQ(b->GetWords()[5], 0x7F7F7F7Fu);
  }
  EXPECT_EQ(a->GetUseCount(), 0);
  EXPECT_EQ(CTile::GetPurgeCount(), 2);
  EXPECT_EQ(CTile::GetOldestPurgeable(), a.get());

  std::vector<CTile*> many(129, a.get());
  EXPECT_THROW(StPinTiles(many.data(), 129, 0, 0), EBadParam);

  P<CTile> fresh = MakeObject<CTile>(0u, false);
  StPinTiles skipping(fresh.get(), 1, 0);
  EXPECT_FALSE(skipping.IsPinned(0));
  EXPECT_EQ(fresh->GetUseCount(), 0);
}

}  // namespace
