#include "document/images/CDbImagePixelEnumerator.h"

#include <algorithm>
#include <cstring>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"

namespace {

// Bands hold at least this many pixels, so that small rectangles are read once.
constexpr int64_t kBandPixels = 65536;

constexpr ArgbPixel kCheckerLight = 0xFFFFFFFF;
constexpr ArgbPixel kCheckerGrey = 0xDFDFDFFF;

// Each pixel of the row (at absolute y, columns from left) that is not opaque laid over the
// checker square under it: its colour moved toward the checker colour by 255 - alpha, alpha 255.
void LayOverCheckerboard(uint32_t* row, int32_t left, int32_t y, int32_t width, int32_t size) {
  for (int32_t i = 0; i < width; ++i) {
    const ArgbPixel p = row[i];
    const uint32_t alpha = PixelAlpha(p);
    if (alpha == 255) continue;
    const int32_t x = left + i;
    const ArgbPixel m = ((x ^ y) & size) ? kCheckerGrey : kCheckerLight;
    if (alpha == 0) {
      row[i] = m;
      continue;
    }
    const auto toward = [alpha](uint8_t c, uint8_t t) -> uint8_t {
      return c < t ? static_cast<uint8_t>(c + MulDiv255(255 - alpha, t - c))
                   : static_cast<uint8_t>(c - MulDiv255(255 - alpha, c - t));
    };
    row[i] = MakeArgbPixel(255, toward(PixelRed(p), PixelRed(m)), toward(PixelGreen(p), PixelGreen(m)),
                           toward(PixelBlue(p), PixelBlue(m)));
  }
}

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
  if (checkerSize != 0) LayOverCheckerboard(dst, rect.left, y, width, checkerSize);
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
