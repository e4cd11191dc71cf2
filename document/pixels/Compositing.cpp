#include "document/pixels/Compositing.h"

#include <array>
#include <cstring>

namespace {

// Row-major, entry [a][u] at a * 256 + u; built on first use and only read afterwards.
const std::array<uint8_t, 256 * 256>& AlphaRatioTable() {
  static const std::array<uint8_t, 256 * 256> table = [] {
    std::array<uint8_t, 256 * 256> t{};
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t u = 0; u < 256; ++u)
        t[a * 256 + u] = (u >= a && u > 0) ? static_cast<uint8_t>(a * 255 / u) : 0;
    return t;
  }();
  return table;
}

uint8_t MixChannel(uint32_t f, uint32_t b, uint32_t c) {
  // 255*c + (b - c)*f + 128 never goes below 0: it is at least 255*c - c*f + 128.
  const int32_t t = static_cast<int32_t>(255 * c) +
                    (static_cast<int32_t>(b) - static_cast<int32_t>(c)) * static_cast<int32_t>(f) +
                    128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// The coverage of one pixel by the four cases of mask and opacity.
inline uint8_t Coverage(const uint8_t* mask, int32_t column, uint8_t opacity) {
  if (!mask) return opacity;
  return opacity == 255 ? mask[column] : MulDiv255(mask[column], opacity);
}

}  // namespace

uint8_t AlphaRatio(uint8_t a, uint8_t u) { return AlphaRatioTable()[a * 256u + u]; }

ArgbPixel MixArgbColor(uint8_t f, ArgbPixel b, ArgbPixel c, uint8_t alpha) {
  return MakeArgbPixel(alpha, MixChannel(f, PixelRed(b), PixelRed(c)),
                       MixChannel(f, PixelGreen(b), PixelGreen(c)),
                       MixChannel(f, PixelBlue(b), PixelBlue(c)));
}

ArgbPixel CompositePixel(ArgbPixel s, ArgbPixel d) {
  const uint8_t sa = PixelAlpha(s);
  const uint8_t da = PixelAlpha(d);
  if (da == 0 || sa == 255) return s;
  if (sa == 0) return d;
  if (da == 255) return MixArgbColor(sa, s, d, 255);
  const uint8_t u = static_cast<uint8_t>(sa + da - MulDiv255(da, sa));
  return MixArgbColor(AlphaRatio(sa, u), s, d, u);
}

ArgbPixel CompositePixelWithOpacity(ArgbPixel s, uint8_t o, ArgbPixel d) {
  const uint8_t e = MulDiv255(PixelAlpha(s), o);
  const uint8_t da = PixelAlpha(d);
  if (da == 0 || e == 255) return (s & 0xFFFFFF00u) | e;
  if (e == 0) return d;
  if (da == 255) return MixArgbColor(e, s, d, 255);
  const uint8_t u = static_cast<uint8_t>(e + da - MulDiv255(e, da));
  return MixArgbColor(AlphaRatio(e, u), s, d, u);
}

ArgbPixel ReplacePixel(uint8_t f, ArgbPixel s, ArgbPixel d) {
  if (f == 255) return s;
  if (f == 0) return d;
  const uint8_t sa = PixelAlpha(s);
  const uint8_t da = PixelAlpha(d);
  const uint8_t g = MixChannel(f, sa, da);
  if (da == 0) return (s & 0xFFFFFF00u) | g;
  if (sa == 0) return (d & 0xFFFFFF00u) | g;
  const uint8_t h = MulDiv255(sa, f);
  const uint8_t l = MulDiv255(da, 255 - f);
  // h + l never exceeds 255: it is a mix of two alphas.
  return MixArgbColor(AlphaRatio(h, static_cast<uint8_t>(h + l)), s, d, g);
}

void BlendRowsNormal(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                     int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                     ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                     uint8_t opacity, uint8_t) {
  for (int32_t row = 0; row < rows; ++row) {
    if (!mask && opacity == 255) {
      for (int32_t c = 0; c < columns; ++c) output[c] = CompositePixel(source[c], destination[c]);
    } else {
      for (int32_t c = 0; c < columns; ++c)
        output[c] = CompositePixelWithOpacity(source[c], Coverage(mask, c, opacity), destination[c]);
    }
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if (mask) mask += maskStride;
  }
}

void BlendRowsReplace(const ArgbPixel* source, int32_t sourceStride,
                      const ArgbPixel* destination, int32_t destinationStride,
                      const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                      int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                      uint8_t) {
  for (int32_t row = 0; row < rows; ++row) {
    if (!mask && opacity == 255) {
      std::memmove(output, source, static_cast<size_t>(columns) * sizeof(ArgbPixel));
    } else {
      for (int32_t c = 0; c < columns; ++c)
        output[c] = ReplacePixel(Coverage(mask, c, opacity), source[c], destination[c]);
    }
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if (mask) mask += maskStride;
  }
}

SourceRowProc GetSourceRowProc(uint8_t mode) {
  if (mode == kBlendReplace || mode >= kBlendModeCount) return BlendRowsReplace;
  return BlendRowsNormal;
}
