// JPEG coding through libjpeg: a round trip lands near the source and clips to the buffer;
// damaged data and pictures larger than their image are refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/pixels/JpegCoding.h"
#include "tests/TestData.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF | r << 8 | g << 16 | b << 24; }
int32_t Channel(uint32_t c, int i) { return static_cast<int32_t>((c >> (8 * (i + 1))) & 0xFF); }

TEST(JpegCoding, RoundTripStaysCloseAndClips) {
  P<CDbImage> source = MakeObject<CDbImage>(IntRect{0, 0, 20, 12}, 0xFFFFFF00);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 20; ++x)
      source->GetPixelBuffer().SetPixel(x, y, Rgb(static_cast<uint32_t>(x * 12), static_cast<uint32_t>(y * 20), 90));
  std::vector<uint8_t> bytes;
  EncodeJpeg(*source, {0, 0, 20, 12}, 95, 0, bytes);
  ASSERT_GT(bytes.size(), 100u);

  P<CDbImage> back = MakeObject<CDbImage>(IntRect{0, 0, 20, 12}, 0xFFFFFF00);
  DecodeJpeg(bytes.data(), bytes.size(), *back, 0, 0);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_LE(std::abs(Channel(back->GetPixelBuffer().GetPixel(x, y), c) -
                           Channel(source->GetPixelBuffer().GetPixel(x, y), c)),
                  12);

  // Placed off the corner: the rows and columns beyond the buffer are dropped.
  P<CDbImage> shifted = MakeObject<CDbImage>(IntRect{0, 0, 20, 12}, 0xFFFFFF00);
  DecodeJpeg(bytes.data(), bytes.size(), *shifted, 15, 9);
  EXPECT_EQ(shifted->GetPixelBuffer().GetPixel(14, 8), 0xFFFFFF00u);
  EXPECT_EQ(shifted->GetPixelBuffer().GetPixel(15, 9) & 0xFF, 0xFFu);
}

TEST(JpegCoding, RefusesDamagedDataAndOversizedPictures) {
  P<CDbImage> image = MakeObject<CDbImage>(IntRect{0, 0, 10, 10}, 0xFFFFFF00);
  const uint8_t garbage[] = {0xFF, 0xD8, 0x00, 0x01, 0x02};
  EXPECT_THROW(DecodeJpeg(garbage, sizeof garbage, *image, 0, 0), EBadParam);
  EXPECT_THROW(DecodeJpeg(nullptr, 0, *image, 0, 0), EBadParam);

  P<CDbImage> source = MakeObject<CDbImage>(IntRect{0, 0, 20, 12}, 0xFFFFFFFF);
  std::vector<uint8_t> bytes;
  EncodeJpeg(*source, {0, 0, 20, 12}, 80, 0, bytes);
  EXPECT_THROW(DecodeJpeg(bytes.data(), bytes.size(), *image, 0, 0), EBadParam);

  // Regression: a progressive file claiming 65488 x 65488 pixels made libjpeg allocate
  // gigabytes before a row was read.
  const std::string huge = ReadTestData("fuzz/jpeg_decoding/progressive-claims-huge-size.jpg");
  ASSERT_FALSE(huge.empty());
  EXPECT_THROW(DecodeJpeg(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), *image, 0, 0),
               EBadParam);
}

}  // namespace
