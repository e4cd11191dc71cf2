#include "document/images/ImageAdapters.h"

#include <algorithm>
#include <cstring>

#include "base/OutOfMem.h"
#include "document/pixels/PixelRectUtils.h"

namespace {

int32_t SpanWidth(const IntRect& r) { return r.right - r.left; }
int32_t SpanHeight(const IntRect& r) { return r.bottom - r.top; }
size_t SpanArea(const IntRect& r) {
  return static_cast<size_t>(SpanWidth(r)) * static_cast<size_t>(SpanHeight(r));
}

template <typename T>
std::vector<T> NewSpanBuffer(size_t count) {
  return WithOutOfMem([&] { return std::vector<T>(count); });
}

const uint32_t* RowAt(const uint32_t* pixels, int32_t rowBytes, int32_t row) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                           ptrdiff_t{row} * rowBytes);
}

uint8_t GreyTimesAlpha(ArgbPixel p) {
  return PixelAlpha(p) == 0 ? 0 : MulDiv255(PixelGrey(p), PixelAlpha(p));
}

}  // namespace

bool StSamplePixelsProcessor::Process(const IntRect& part, const uint32_t* pixels,
                                      int32_t pixelRowBytes, bool constant, uint32_t value) {
  const int32_t width = SpanWidth(target);
  const int32_t height = SpanHeight(target);
  for (int32_t j = 0; j < height; ++j) {
    const int32_t y = rows[j];
    if (y < part.top) continue;
    if (y >= part.bottom) break;
    uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(output) +
                                                ptrdiff_t{j} * rowBytes);
    const uint32_t* in = constant ? nullptr : RowAt(pixels, pixelRowBytes, y - part.top);
    for (int32_t i = 0; i < width; ++i) {
      const int32_t x = columns[i];
      if (x < part.left) continue;
      if (x >= part.right) break;
      out[i] = constant ? value : in[x - part.left];
    }
  }
  return true;
}

bool StCompareMaskProcessor::Process(const IntRect& part, const uint32_t* pixels,
                                     int32_t rowBytes, bool constant, uint32_t value) {
  std::vector<uint8_t> values = NewSpanBuffer<uint8_t>(SpanArea(part));
  const int32_t width = SpanWidth(part);
  mask.ReadValuesFill(part, values.data(), width, 0);
  for (int32_t y = 0; y < SpanHeight(part); ++y) {
    const uint32_t* row = constant ? nullptr : RowAt(pixels, rowBytes, y);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t alpha = PixelAlpha(constant ? value : row[x]);
      if (alpha != values[static_cast<size_t>(y) * width + x]) {
        equal = false;
        return false;
      }
    }
  }
  return true;
}

bool StSetCompsFromMergedProcessor::Process(const IntRect& part, uint8_t* values,
                                            int32_t rowBytes) {
  std::vector<uint32_t> merged = NewSpanBuffer<uint32_t>(SpanArea(part));
  const int32_t width = SpanWidth(part);
  image.ReadCompositePixels(part, merged.data(), width * 4, outside);
  for (int32_t y = 0; y < SpanHeight(part); ++y) {
    uint8_t* out = values + ptrdiff_t{y} * rowBytes;
    const uint32_t* in = merged.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x)
      out[x] = mode == -1 ? GreyTimesAlpha(in[x]) : PixelAlpha(in[x]);
  }
  return true;
}

StCopyComponentProcessor::StCopyComponentProcessor(int32_t shift, P<CDbMask> mask)
    : shift(shift), mask(std::move(mask)) {}

StCopyComponentProcessor::~StCopyComponentProcessor() = default;

bool StCopyComponentProcessor::Process(const IntRect& part, const uint32_t* pixels,
                                       int32_t rowBytes, bool constant, uint32_t value) {
  auto component = [&](ArgbPixel p) -> uint8_t {
    return shift < 0 ? GreyTimesAlpha(p) : static_cast<uint8_t>((p >> shift) & 0xFF);
  };
  if (constant) {
    mask->Fill(part, component(value));
    return true;
  }
  // A row at a time keeps the work buffer small whatever the span.
  const int32_t width = SpanWidth(part);
  std::vector<uint8_t> row = NewSpanBuffer<uint8_t>(static_cast<size_t>(width));
  for (int32_t y = 0; y < SpanHeight(part); ++y) {
    const uint32_t* in = RowAt(pixels, rowBytes, y);
    for (int32_t x = 0; x < width; ++x) row[static_cast<size_t>(x)] = component(in[x]);
    mask->SetValues({part.left, part.top + y, part.right, part.top + y + 1}, row.data(), width);
  }
  return true;
}

ImagePixelSnapshot::ImagePixelSnapshot(const CDbImage& image, ArgbPixel outside)
    : image(image), bounds(image.GetPixelBounds()), outside(outside) {
  if (bounds.IsEmpty()) return;
  width = bounds.right - bounds.left;
  try {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(bounds.bottom - bounds.top));
    image.GetPixels(bounds, pixels.data(), width * 4);
  } catch (...) {
    // Reads fall back to the live image.
    pixels.clear();
  }
}

ArgbPixel ImagePixelSnapshot::PixelAt(int32_t x, int32_t y) const {
  if (bounds.IsEmpty() || x < bounds.left || x >= bounds.right || y < bounds.top ||
      y >= bounds.bottom)
    return outside;
  if (pixels.empty()) return image.GetPixel(x, y);
  return pixels[static_cast<size_t>(y - bounds.top) * static_cast<size_t>(width) +
                static_cast<size_t>(x - bounds.left)];
}

void ImagePixelSnapshot::ReadPixels(const IntRect& r, uint32_t* buf, int32_t rowBytes) const {
  if (pixels.empty()) {
    image.ReadPixels(r, buf, rowBytes, outside);
    return;
  }
  if (r.IsEmpty()) return;
  const IntRect inside = IntersectIntRects(r, bounds);
  if (inside != r) FillPixelRect(r, buf, rowBytes, outside);
  if (inside.IsEmpty()) return;
  CopyPixelSubRect(bounds, pixels.data(), width * 4, r, buf, rowBytes, inside, inside);
}
