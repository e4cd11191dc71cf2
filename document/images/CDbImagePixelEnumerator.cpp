#include "document/images/CDbImagePixelEnumerator.h"

#include <algorithm>
#include <cstring>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/pixels/RasterFills.h"

namespace {

// Bands hold at least this many pixels, so that small rectangles are read once.
constexpr int64_t kBandPixels = 65536;

constexpr ArgbPixel kCheckerLight = 0xFFFFFFFF;
constexpr ArgbPixel kCheckerGrey = 0xDFDFDFFF;

}  // namespace

CDbImagePixelEnumerator::CDbImagePixelEnumerator(P<CDbImage> image, const IntRect& rect,
                                                 int32_t checkerSize, ArgbPixel fill)
    : image(std::move(image)), checkerSize(checkerSize), fill(fill), rect(rect), nextRow(rect.top) {
  if (rect.IsEmpty() || !this->image || checkerSize < 0 ||
      (checkerSize & (checkerSize - 1)) != 0)
    throw EBadParam();
  const int64_t width = int64_t{rect.right} - rect.left;
  // Row bytes are 32-bit: a wider row cannot be described.
  if (width > INT32_MAX / 4) throw EBadParam();
  rowBytes = static_cast<int32_t>(width * 4);
  const int64_t capacity = std::max(width, kBandPixels);
  rowsPerBand = static_cast<int32_t>(
      std::clamp<int64_t>(capacity / width, 1, int64_t{rect.bottom} - rect.top));
  WithOutOfMem([&] { band.resize(static_cast<size_t>(width) * rowsPerBand); });
  ReadBand(rect.top);
}

void CDbImagePixelEnumerator::ReadBand(int32_t top) {
  bandRect = {rect.left, top, rect.right,
              static_cast<int32_t>(std::min<int64_t>(int64_t{top} + rowsPerBand, rect.bottom))};
  image->ReadPixels(bandRect, band.data(), rowBytes, fill);
}

int32_t CDbImagePixelEnumerator::NextRow(uint32_t* dst, const uint32_t*) {
  const int32_t y = nextRow;
  if (y >= rect.bottom) return 0;
  if (y < bandRect.top || y >= bandRect.bottom) ReadBand(y);
  const int32_t width = rowBytes / 4;
  std::memcpy(dst, band.data() + static_cast<size_t>(y - bandRect.top) * width,
              static_cast<size_t>(rowBytes));
  nextRow = y + 1;
  if (checkerSize != 0)
    CompositeOverCheckerboard({rect.left, y, rect.right, y + 1}, dst, rowBytes, &kCheckerLight,
                              &kCheckerGrey, checkerSize);
  return width;
}

P<IPixelEnumerator> NewPixelEnumeratorEx(P<CDbImage> image, const IntRect& rect,
                                         int32_t checkerSize, ArgbPixel fill) {
  return MakeObject<CDbImagePixelEnumerator>(std::move(image), rect, checkerSize, fill);
}

P<IPixelEnumerator> NewPixelEnumerator(P<CDbImage> image, const IntRect& rect, ArgbPixel fill) {
  return NewPixelEnumeratorEx(std::move(image), rect, 0, fill);
}

P<IPixelEnumerator> NewCheckeredPixelEnumerator(P<CDbImage> image, const IntRect& rect,
                                                ArgbPixel fill) {
  return NewPixelEnumeratorEx(std::move(image), rect, 8, fill);
}
