// JPEG data as the export preview reads it back: any bytes decode into the image or fail with the
// system's error, never reading or writing outside the data or the pixels.
#include <cstddef>
#include <cstdint>

#include "base/EVekErr.h"
#include "document/images/CDbImage.h"
#include "document/pixels/JpegCoding.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  P<CDbImage> image = MakeObject<CDbImage>(IntRect{0, 0, 160, 120}, 0xFFFFFF00);
  // Placed off the origin, so rows and columns are clipped on every side.
  try {
    DecodeJpeg(data, size, *image, -5, 3);
  } catch (const EVekErr&) {
    return 0;
  }
  unsigned sum = 0;
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 160; ++x) sum += image->GetPixelBuffer().GetPixel(x, y);
  volatile unsigned keep = sum;
  (void)keep;
  return 0;
}
