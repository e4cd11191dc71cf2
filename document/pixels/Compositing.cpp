#include "document/pixels/Compositing.h"

#include <algorithm>
#include <atomic>

#include "document/pixels/CompositingRows_p.h"
#include "document/pixels/WideRows_p.h"

namespace compositing_detail {

const uint8_t* BuildAlphaRatioTable() {
  // Static storage: the table lives as long as the process and is never written again.
  static uint8_t table[256 * 256];
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t u = 0; u < 256; ++u)
      table[a * 256 + u] = (u >= a && u > 0) ? static_cast<uint8_t>(a * 255 / u) : 0;
  return table;
}

}  // namespace compositing_detail

namespace {

std::atomic<ArgbPixel> gEraseColor{NoPixelValue};

using compositing_rows::ForEachPixel;

}  // namespace

ArgbPixel ReplacePixel(uint8_t f, ArgbPixel s, ArgbPixel d) {
  if (f == 255) return s;
  if (f == 0) return d;
  const uint32_t sa = PixelAlpha(s);
  const uint32_t da = PixelAlpha(d);
  const uint32_t t = da * (255u - f) + sa * f + 128;
  const uint8_t g = static_cast<uint8_t>((t + (t >> 8)) >> 8);
  if (da == 0) return WithAlpha(s, g);
  if (sa == 0) return WithAlpha(d, g);
  const uint32_t h = MulDiv255(sa, f);
  const uint32_t l = MulDiv255(da, 255 - f);
  // h + l never exceeds 255: it is a mix of two alphas.
  return MixArgbColor(AlphaRatioTable()[h * 256 + h + l], s, d, g);
}

void ClipColor(int32_t& c1, int32_t& c2, int32_t& c3, int32_t l, int32_t max) {
  int32_t* const c[3] = {&c1, &c2, &c3};
  const int32_t n = std::min({c1, c2, c3});
  if (n < 0) {
    // l > n here: l is the luminance of these channels, so it lies above the smallest.
    const int32_t span = l - n;
    for (int32_t* v : c) *v = l + ((*v - l) * l + span / 2) / span;
  }
  const int32_t x = std::max({c1, c2, c3});
  if (x > max) {
    const int32_t span = x - l;
    for (int32_t* v : c) *v = l + ((*v - l) * (max - l) + span / 2) / span;
  }
}

void MixChannelsByAlpha(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t& p1, uint8_t& p2, uint8_t& p3,
                        uint8_t f) {
  auto mix = [f](uint8_t t, uint8_t& p) {
    const int32_t d = static_cast<int32_t>(t) - p;
    const int32_t v = f * d + (d < 0 ? -1 : 0) + 128;
    p = static_cast<uint8_t>(p + ((v + (v >> 8)) >> 8));
  };
  mix(t1, p1);
  mix(t2, p2);
  mix(t3, p3);
}

void CompositeParams::Set(ArgbPixel colour, uint8_t texture, uint8_t threshold, uint8_t stampOpacity,
                          uint8_t tint, uint8_t numerator, int32_t divisor) {
  textureAmount = texture;
  textureThreshold = threshold;
  opacity = stampOpacity;
  tintAmount = tint;
  if (tint == 0) return;
  const uint8_t ratio = static_cast<uint8_t>(static_cast<int32_t>(numerator) / divisor);
  const uint8_t channels[3] = {PixelRed(colour), PixelGreen(colour), PixelBlue(colour)};
  for (int k = 0; k < 3; ++k) {
    tintColor[k] = MulDiv255(channels[k], 255u - tint);
    tintLimit[k] = MulDiv255(static_cast<uint8_t>(channels[k] - tintColor[k]), ratio);
  }
}

void CompositeParams::SetTextureAndOpacity(uint8_t texture, uint8_t stampOpacity) {
  Set(0x000000FF, texture, 0, stampOpacity, 0, 0, 1);
}

void SetEraseColor(ArgbPixel pixel) { gEraseColor.store(pixel, std::memory_order_relaxed); }
ArgbPixel GetEraseColor() { return gEraseColor.load(std::memory_order_relaxed); }

// --- Row procedures of modes 0, 6 and 17 and of the table-driven modes -------------------------

namespace compositing_rows {

namespace {
std::atomic<WidePath> gWidePath{WidePath::kBest};
}  // namespace

void SetWidePath(WidePath path) { gWidePath.store(path, std::memory_order_relaxed); }
WidePath CurrentWidePath() { return gWidePath.load(std::memory_order_relaxed); }

void BlendNormalRows(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                     int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                     ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                     uint8_t opacity) {
  WideRows<WideSource>(source, sourceStride, destination, destinationStride, mask, maskStride,
                       output, outputStride, rows, columns, opacity,
                       [](ArgbPixel s, ArgbPixel d, auto cov) {
                         return cov.full ? CompositePixel(s, d)
                                         : CompositePixelWithOpacity(s, cov.c, d);
                       });
}

}  // namespace compositing_rows

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormal) {
  (void)mode;
  compositing_rows::BlendNormalRows(source, sourceStride, destination, destinationStride, mask,
                                    maskStride, output, outputStride, rows, columns, opacity);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormalVector) {
  BlendRowsNormal(source, sourceStride, destination, destinationStride, mask, maskStride, output,
                  outputStride, rows, columns, opacity, mode);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsPreserveAlpha) {
  (void)mode;
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
                 const ArgbPixel r = coverage.full ? CompositePixel(s, d)
                                                   : CompositePixelWithOpacity(s, coverage.c, d);
                 return (d & 0xFF) | (r & 0xFFFFFF00u);
               });
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsInvert) {
  (void)mode;
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
                 const ArgbPixel inverted =
                     WithAlpha(~d, MulDiv255(PixelAlpha(d), PixelAlpha(s)));
                 return coverage.full ? CompositePixel(inverted, d)
                                      : CompositePixelWithOpacity(inverted, coverage.c, d);
               });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstNormal) {
  (void)mode;
  if (output == destination && (opacity == 0 || PixelAlpha(colour) == 0)) return;
  compositing_rows::ForEachConstPixel(
      colour, destination, destinationStride, mask, maskStride, output, outputStride, rows,
      columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
        return coverage.full ? CompositePixel(s, d) : CompositePixelWithOpacity(s, coverage.c, d);
      });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstPreserveAlpha) {
  (void)mode;
  compositing_rows::ForEachConstPixel(
      colour, destination, destinationStride, mask, maskStride, output, outputStride, rows,
      columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
        const ArgbPixel r =
            coverage.full ? CompositePixel(s, d) : CompositePixelWithOpacity(s, coverage.c, d);
        return (d & 0xFF) | (r & 0xFFFFFF00u);
      });
}

void BlendRowsByTable(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                      int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                      ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                      uint8_t opacity, const uint8_t* table) {
  auto channels = [table](ArgbPixel s, ArgbPixel d) {
    return static_cast<ArgbPixel>(table[PixelRed(s) * 256u + PixelRed(d)]) << 8 |
           static_cast<ArgbPixel>(table[PixelGreen(s) * 256u + PixelGreen(d)]) << 16 |
           static_cast<ArgbPixel>(table[PixelBlue(s) * 256u + PixelBlue(d)]) << 24;
  };
  compositing_rows::BlendSeparableRows(source, sourceStride, destination, destinationStride, mask,
                                       maskStride, output, outputStride, rows, columns, opacity,
                                       channels);
}

void ReplaceRowsConst(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,
                      ArgbPixel* output, int32_t outputStride, int32_t columns, uint8_t factor,
                      int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) output[c] = ReplacePixel(factor, colour, destination[c]);
    destination += destinationStride;
    output += outputStride;
  }
}
