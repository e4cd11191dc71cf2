// PNG data as the bitmap reader decodes it: any bytes give an image or nothing, never a read or a
// write outside the file or the pixels, and a decoded image is as large as it says.
#include <cstddef>
#include <cstdint>

#include "document/images/CGImageWithBuffer.h"
#include "document/images/UImageUtils.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = UImageUtils::NewCGImageFromPngData(data, size);
  if (!image) return 0;
  FUZZ_CHECK(image->GetWidth() > 0 && image->GetHeight() > 0);
  FUZZ_CHECK(image->GetRowBytes() >= image->GetWidth() * 4);
  FUZZ_CHECK(uint64_t(image->GetRowBytes()) * uint64_t(image->GetHeight()) <=
             UImageUtils::kMaxPngPixelBytes);
  // Every pixel byte is read, so memory that was never made shows up under the sanitizers.
  unsigned sum = 0;
  const uint8_t* row = image->GetPixels();
  for (int32_t y = 0; y < image->GetHeight(); ++y, row += image->GetRowBytes())
    for (int32_t x = 0; x < image->GetWidth() * 4; ++x) sum += row[x];
  volatile unsigned keep = sum;
  (void)keep;
  return 0;
}
