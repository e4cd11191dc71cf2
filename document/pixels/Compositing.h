#pragma once
// Compositing primitives over 32-bit straight (not premultiplied) ARGB pixels: alpha in bits 0-7,
// red 8-15, green 16-23, blue 24-31, so the bytes in memory read alpha, red, green, blue.
//
// Every result is fixed to the bit: documents store the pixels these functions make, so the
// rounding of each step is part of the contract. Row procedures blend a rectangle of source rows
// into destination rows through an optional 8-bit mask and an opacity; strides count pixels
// (mask strides bytes), and the output may be the destination itself.
//
// Blend modes are one byte. Mode 0 is source-over and mode 1 replace; a mode of 56 or more acts
// as mode 1. The remaining modes keep plain source-over here until their channel procedures are
// added beside these.

#include <cstdint>

using ArgbPixel = uint32_t;

// The missing pixel: white with alpha 0, the fill of new transparent images.
inline constexpr ArgbPixel NoPixelValue = 0xFFFFFF00;

inline constexpr uint8_t kBlendNormal = 0;
inline constexpr uint8_t kBlendReplace = 1;
inline constexpr uint8_t kBlendModeCount = 56;

inline uint8_t PixelAlpha(ArgbPixel p) { return static_cast<uint8_t>(p & 0xFF); }
inline uint8_t PixelRed(ArgbPixel p) { return static_cast<uint8_t>((p >> 8) & 0xFF); }
inline uint8_t PixelGreen(ArgbPixel p) { return static_cast<uint8_t>((p >> 16) & 0xFF); }
inline uint8_t PixelBlue(ArgbPixel p) { return static_cast<uint8_t>(p >> 24); }
inline ArgbPixel MakeArgbPixel(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<ArgbPixel>(alpha) | static_cast<ArgbPixel>(red) << 8 |
         static_cast<ArgbPixel>(green) << 16 | static_cast<ArgbPixel>(blue) << 24;
}

// x * y / 255 rounded to nearest, for bytes: t = x*y + 128, (t + (t >> 8)) >> 8.
inline uint8_t MulDiv255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// floor(a * 255 / u) when u >= a and u > 0, else 0: the share of a source of alpha a in a pixel
// whose union alpha is u. Read from a table built once.
uint8_t AlphaRatio(uint8_t a, uint8_t u);

// The grey value of a pixel, (red*109 + green*366 + blue*37) >> 9.
inline uint8_t PixelGrey(ArgbPixel p) {
  return static_cast<uint8_t>((PixelRed(p) * 109u + PixelGreen(p) * 366u + PixelBlue(p) * 37u) >>
                              9);
}

// Colour bytes moved from c toward b by f/255, rounded; the alpha byte of the result is `alpha`.
ArgbPixel MixArgbColor(uint8_t f, ArgbPixel b, ArgbPixel c, uint8_t alpha);
// s over d.
ArgbPixel CompositePixel(ArgbPixel s, ArgbPixel d);
// s over d with the source alpha scaled by the opacity o.
ArgbPixel CompositePixelWithOpacity(ArgbPixel s, uint8_t o, ArgbPixel d);
// d moved toward s by f/255, colour and alpha.
ArgbPixel ReplacePixel(uint8_t f, ArgbPixel s, ArgbPixel d);

using SourceRowProc = void (*)(const ArgbPixel* source, int32_t sourceStride,
                               const ArgbPixel* destination, int32_t destinationStride,
                               const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                               int32_t outputStride, int32_t rows, int32_t columns,
                               uint8_t opacity, uint8_t mode);

void BlendRowsNormal(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                     int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                     ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                     uint8_t opacity, uint8_t mode);
void BlendRowsReplace(const ArgbPixel* source, int32_t sourceStride,
                      const ArgbPixel* destination, int32_t destinationStride,
                      const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                      int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                      uint8_t mode);

// The row procedure of a blend mode with a pixel source.
SourceRowProc GetSourceRowProc(uint8_t mode);
