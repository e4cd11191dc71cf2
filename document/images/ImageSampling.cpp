// Reading a bitmap beyond its own rectangle or at other than whole pixels: padded and clamped
// reads, composite reads with the floating pixels, scaled nearest reads and the three point
// samplers of the image transform.

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/images/CDbImage.h"
#include "document/images/ImageAdapters.h"
#include "document/looks/BlendProcessors.h"
#include "document/pixels/PixelRectUtils.h"

namespace {

uint32_t* PixelAt(uint32_t* base, int32_t rowBytes, const IntRect& rect, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(base) +
                                     ptrdiff_t{y - rect.top} * rowBytes) +
         (x - rect.left);
}

// Fills the band of `rect`'s buffer when it is not empty.
void FillBand(const IntRect& rect, uint32_t* dst, int32_t rowBytes, const IntRect& band,
              ArgbPixel fill) {
  if (band.IsEmpty()) return;
  FillPixelRect(band, PixelAt(dst, rowBytes, rect, band.left, band.top), rowBytes, fill);
}

// The cubic of kernel a = -1 at x = -2 + i / 256, i in 0 .. 1279: the weights of the bicubic
// sampler indexed by the 8-bit fraction.
const double* BicubicTable() {
  static const std::vector<double> table = [] {
    std::vector<double> t(1280);
    for (size_t i = 0; i < t.size(); ++i) {
      const double x = std::fabs(-2.0 + static_cast<double>(i) / 256.0);
      t[i] = x <= 1.0 ? x * x * x - 2 * x * x + 1
             : x < 2.0 ? -x * x * x + 5 * x * x - 8 * x + 4
                       : 0.0;
    }
    return t;
  }();
  return table.data();
}

// A size x size block of the snapshot starting at (x, y), positions beyond 32 bits reading the
// outside value (one snapshot read when the block fits).
void ReadBlock(const ImagePixelSnapshot& source, int64_t x, int64_t y, int32_t size,
               uint32_t* block) {
  if (x >= INT32_MIN && y >= INT32_MIN && x + size <= INT32_MAX && y + size <= INT32_MAX) {
    const IntRect r{static_cast<int32_t>(x), static_cast<int32_t>(y),
                    static_cast<int32_t>(x + size), static_cast<int32_t>(y + size)};
    source.ReadPixels(r, block, size * 4);
    return;
  }
  for (int32_t j = 0; j < size; ++j)
    for (int32_t i = 0; i < size; ++i) {
      const int64_t px = x + i, py = y + j;
      const bool fits = px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX;
      block[j * size + i] = fits ? source.PixelAt(static_cast<int32_t>(px), static_cast<int32_t>(py))
                                 : source.GetOutsideValue();
    }
}

int64_t Whole(int32_t fixed) { return int64_t{fixed} >> 16; }

}  // namespace

void CDbImage::ReadPixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes,
                          ArgbPixel fill) const {
  if (rect.IsEmpty()) return;
  GetPixels(rect, dst, rowBytes);
  const IntRect b = mPixels.IsEmpty() ? IntRect{} : *mPixels.GetBounds();
  if (!b.IsEmpty() && rect.left >= b.left && rect.top >= b.top && rect.right <= b.right &&
      rect.bottom <= b.bottom)
    return;
  if (b.IsEmpty()) {
    FillBand(rect, dst, rowBytes, rect, fill);
    return;
  }
  const IntRect& r = rect;
  FillBand(r, dst, rowBytes, {r.left, r.top, r.right, std::min(r.bottom, b.top)}, fill);
  FillBand(r, dst, rowBytes, {r.left, std::max(r.top, b.bottom), r.right, r.bottom}, fill);
  FillBand(r, dst, rowBytes,
           {std::max(r.left, b.right), std::max(r.top, b.top), r.right, std::min(r.bottom, b.bottom)},
           fill);
  FillBand(r, dst, rowBytes,
           {r.left, std::max(r.top, b.top), std::min(r.right, b.left), std::min(r.bottom, b.bottom)},
           fill);
}

void CDbImage::ReadCompositePixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes,
                                   ArgbPixel fill) const {
  if (rect.IsEmpty()) return;
  ReadPixels(rect, dst, rowBytes, fill);
  if (mFloatingPixels.IsEmpty()) return;
  const IntRect overlap = IntersectIntRects(rect, *mFloatingPixels.GetBounds());
  if (overlap.IsEmpty()) return;
  TPtrAdapter<uint32_t> target(rect, dst, rowBytes);
  StBlendPixelsSrcNoMask over(255, kBlendNormal);
  RunAdapter(overlap, mFloatingPixels, target, over);
}

void CDbImage::ReadPixelsClamped(const IntRect& rect, uint32_t* dst, int32_t rowBytes) const {
  if (mPixels.IsEmpty()) throw EOutOfBounds();
  if (rect.IsEmpty()) return;
  mPixels.GetPixelsExtended(rect, dst, rowBytes);
}

void CDbImage::GetPixelsScaled(const IntRect& rect, double scale, uint32_t* dst,
                               int32_t rowBytes) const {
  if (rect.IsEmpty()) return;
  if (scale == 1.0) {
    GetPixels(rect, dst, rowBytes);
    return;
  }
  if (!(scale > 0.0) || !std::isfinite(scale)) throw EBadParam();
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  std::vector<int32_t> xs, ys;
  WithOutOfMem([&] {
    xs.resize(static_cast<size_t>(width));
    ys.resize(static_cast<size_t>(height));
  });
  // The numerator goes through single precision first, as the drawing code always did.
  auto source = [scale](int64_t v) {
    const double s = std::floor(static_cast<double>(static_cast<float>(v)) / scale);
    return static_cast<int32_t>(std::clamp(s, double{INT32_MIN}, double{INT32_MAX}));
  };
  for (int64_t i = 0; i < width; ++i) xs[static_cast<size_t>(i)] = source(rect.left + i);
  for (int64_t j = 0; j < height; ++j) ys[static_cast<size_t>(j)] = source(rect.top + j);
  const IntRect wanted{xs.front(), ys.front(),
                       static_cast<int32_t>(std::min<int64_t>(int64_t{xs.back()} + 1, INT32_MAX)),
                       static_cast<int32_t>(std::min<int64_t>(int64_t{ys.back()} + 1, INT32_MAX))};
  const IntRect s = IntersectIntRects(wanted, *mPixels.GetBounds());
  if (s.IsEmpty()) return;
  StSamplePixelsProcessor sample(rect, dst, rowBytes, xs.data(), ys.data());
  mPixels.ProcessReadOnly(s, sample);
}

int32_t CDbImage::ToSamplerFixed(double pixels) {
  const double fixed = std::floor(pixels * 65536.0);
  if (!(fixed >= double{INT32_MIN} && fixed <= double{INT32_MAX})) throw EBadParam();
  return static_cast<int32_t>(fixed);
}

ArgbPixel CDbImage::SampleNearest(int32_t fx, int32_t fy, const ImagePixelSnapshot& source) {
  const IntRect& b = source.GetBounds();
  // Halves go up; 64 bits so that a position near the top of the range does not wrap.
  const int64_t x = ((int64_t{fx} + 0x8000) >> 16) + b.left;
  const int64_t y = ((int64_t{fy} + 0x8000) >> 16) + b.top;
  uint32_t pixel;
  ReadBlock(source, x, y, 1, &pixel);
  return pixel;
}

ArgbPixel CDbImage::SampleBilinear(int32_t fx, int32_t fy, const ImagePixelSnapshot& source) {
  const IntRect& b = source.GetBounds();
  uint32_t block[4];
  ReadBlock(source, Whole(fx) + b.left, Whole(fy) + b.top, 2, block);
  const uint8_t tx = static_cast<uint8_t>((fx >> 8) & 0xFF);
  const uint8_t ty = static_cast<uint8_t>((fy >> 8) & 0xFF);
  const ArgbPixel top = ReplacePixel(tx, block[1], block[0]);
  const ArgbPixel bottom = ReplacePixel(tx, block[3], block[2]);
  return ReplacePixel(ty, bottom, top);
}

ArgbPixel CDbImage::SampleBicubic(int32_t fx, int32_t fy, const ImagePixelSnapshot& source) {
  const IntRect& b = source.GetBounds();
  uint32_t block[16];
  ReadBlock(source, Whole(fx) + b.left - 1, Whole(fy) + b.top - 1, 4, block);
  const double* table = BicubicTable();
  const int32_t tx = (fx >> 8) & 0xFF;
  const int32_t ty = (fy >> 8) & 0xFF;
  double wx[4], wy[4];
  for (int32_t k = 0; k < 4; ++k) {
    wx[k] = table[256 * (k + 1) - tx];
    wy[k] = table[256 * (k + 1) - ty];
  }
  double a = 0, r = 0, g = 0, bl = 0;
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) {
      const ArgbPixel p = block[row * 4 + column];
      const double w = wx[column] * wy[row];
      const double alpha = PixelAlpha(p);
      a += alpha * w;
      r += PixelRed(p) * alpha * w;
      g += PixelGreen(p) * alpha * w;
      bl += PixelBlue(p) * alpha * w;
    }
  if (a <= 0) return NoPixelValue;
  auto channel = [](double v) {
    return static_cast<uint8_t>(std::clamp(std::trunc(v + 0.5), 0.0, 255.0));
  };
  const double divisor = a == 1.0 ? 1.0 : a;
  return MakeArgbPixel(channel(a), channel(r / divisor), channel(g / divisor),
                       channel(bl / divisor));
}

const CDbImage::Sampler CDbImage::kSamplers[3] = {&CDbImage::SampleNearest,
                                                  &CDbImage::SampleBilinear,
                                                  &CDbImage::SampleBicubic};
