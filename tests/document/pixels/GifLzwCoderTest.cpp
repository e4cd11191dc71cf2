// The GIF LZW coder against giflib's decoder: palettes of every code width, strings long enough
// to fill the table and start again, and single pixels.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/GifLzwCoder.h"
#include "tests/document/pixels/GifTestDecoding.h"

namespace {

struct Case {
  const char* name;
  int32_t paletteSize;
  int width;
  int height;
  int distinct;  // indices drawn from 0..distinct-1; 0 for a smooth ramp
};

TEST(GifLzwCoder, GiflibDecodesWhatWasEncoded) {
  const Case cases[] = {
      {"one pixel", 2, 1, 1, 2},
      {"two colours", 2, 37, 11, 2},
      {"sixteen colours", 16, 64, 40, 16},
      {"full palette, table resets", 256, 300, 200, 256},
      {"few colours, long strings", 256, 512, 64, 3},
      {"ramp", 200, 256, 32, 0},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<uint8_t> indices(static_cast<size_t>(c.width * c.height));
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = static_cast<uint8_t>(c.distinct ? random() % static_cast<uint32_t>(c.distinct)
                                                   : (i % static_cast<size_t>(c.width)) * 200 / c.width);
    std::vector<uint8_t> data;
    const int32_t codes = EncodeGifLzw(indices.data(), indices.size(), c.paletteSize, data);
    EXPECT_GT(codes, 0) << c.name;
    EXPECT_EQ(gif_test::DecodeImageData(data, c.width, c.height), indices) << c.name;
  }
}

TEST(GifLzwCoder, RunsCodeIntoFewStringsAndIndicesMustFitTheRoots) {
  std::vector<uint8_t> flat(4096, 1);
  std::vector<uint8_t> data;
  // A run of n pixels takes about sqrt(2n) strings.
  EXPECT_LT(EncodeGifLzw(flat.data(), flat.size(), 4, data), 100);
  std::vector<uint8_t> tooLarge = {0, 4};
  data.clear();
  EXPECT_THROW(EncodeGifLzw(tooLarge.data(), tooLarge.size(), 4, data), EBadParam);
}

}  // namespace
