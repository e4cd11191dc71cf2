#pragma once
// Compositing primitives over 32-bit straight (not premultiplied) ARGB pixels: alpha in bits 0-7,
// red 8-15, green 16-23, blue 24-31, so the bytes in memory read alpha, red, green, blue.
//
// Every result is fixed to the bit: documents store the pixels these functions make, so the
// rounding of each step is part of the contract. Row procedures blend a rectangle of source rows
// (or one constant colour) into destination rows through an optional 8-bit mask and an opacity;
// strides count pixels (mask strides bytes), and the output may be the destination itself. Each
// output pixel is written once, after its source and destination pixels were read.
//
// All functions here are pure: they allocate nothing, take no locks and only read tables that are
// built once (on first use, or by InitCompositingTables at start-up) and never change afterwards.

#include <cstdint>

using ArgbPixel = uint32_t;

// The missing pixel: white with alpha 0, the fill of new transparent images.
inline constexpr ArgbPixel NoPixelValue = 0xFFFFFF00;

// Blend modes are one byte, 0 to 55 (the full list is in BlendModes.h). A row-procedure lookup
// treats any byte of 56 or more as replace.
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
// The colour bytes of p with the alpha byte a.
inline ArgbPixel WithAlpha(ArgbPixel p, uint8_t a) { return (p & 0xFFFFFF00u) | a; }

// x * y / 255 rounded to nearest, for bytes: t = x*y + 128, (t + (t >> 8)) >> 8.
inline uint8_t MulDiv255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// x * y * z / 65025 for bytes. The largest intermediate, 4,286,382,846, fits in 32 bits.
inline uint8_t MulDiv255Squared(uint32_t x, uint32_t y, uint32_t z) {
  return static_cast<uint8_t>(((x * y * z + 0x7F00u) * 258u) >> 24);
}

// The grey value of a pixel, (red*109 + green*366 + blue*37) >> 9.
inline uint8_t PixelGrey(ArgbPixel p) {
  return static_cast<uint8_t>((PixelRed(p) * 109u + PixelGreen(p) * 366u + PixelBlue(p) * 37u) >>
                              9);
}

namespace compositing_detail {
const uint8_t* BuildAlphaRatioTable();
}  // namespace compositing_detail

// 256 x 256 bytes, entry [a][u] at a * 256 + u: floor(a * 255 / u) when u >= a and u > 0, else 0,
// the share of a source of alpha a in a pixel whose union alpha u came from compositing it.
// Built on first use (thread-safe) and only read afterwards.
inline const uint8_t* AlphaRatioTable() {
  static const uint8_t* const table = compositing_detail::BuildAlphaRatioTable();
  return table;
}
inline uint8_t AlphaRatio(uint8_t a, uint8_t u) { return AlphaRatioTable()[a * 256u + u]; }

// Colour bytes moved from c toward b by f/255, rounded; the alpha byte of the result is `alpha`.
inline ArgbPixel MixArgbColor(uint32_t f, ArgbPixel b, ArgbPixel c, uint8_t alpha) {
  // Per channel t = 255*c + (b - c)*f + 128, written as c*(255 - f) + b*f + 128 so that no term
  // is negative.
  const uint32_t g = 255 - f;
  const uint32_t t1 = (c >> 8 & 0xFF) * g + (b >> 8 & 0xFF) * f + 128;
  const uint32_t t2 = (c >> 16 & 0xFF) * g + (b >> 16 & 0xFF) * f + 128;
  const uint32_t t3 = (c >> 24) * g + (b >> 24) * f + 128;
  return alpha | ((t1 + (t1 >> 8)) >> 8) << 8 | ((t2 + (t2 >> 8)) >> 8) << 16 |
         ((t3 + (t3 >> 8)) >> 8) << 24;
}

// Every byte of the word, alpha included, moved from c toward b by f/255; f = 0 gives c and
// f = 255 gives b. Two lanes per word: bytes 0 and 2, then bytes 1 and 3.
inline ArgbPixel BlendArgbPixels(uint32_t f, ArgbPixel b, ArgbPixel c) {
  // Each lane's value stays within 0..65535, so carries that cross lanes in the intermediate
  // sums cancel.
  const uint32_t b02 = b & 0x00FF00FFu, c02 = c & 0x00FF00FFu;
  const uint32_t b13 = (b >> 8) & 0x00FF00FFu, c13 = (c >> 8) & 0x00FF00FFu;
  const uint32_t bf02 = b02 * f, cf02 = c02 * f;
  const uint32_t bf13 = b13 * f, cf13 = c13 * f;
  const uint32_t lo = (c02 << 8 | 0x007F007Fu) + bf02 + ((bf02 & 0xFF00FF00u) >> 8) - cf02 -
                      ((cf02 & 0xFF00FF00u) >> 8);
  const uint32_t hi = (c13 << 8 | 0x007F007Fu) + bf13 + ((bf13 & 0xFF00FF00u) >> 8) - cf13 -
                      ((cf13 & 0xFF00FF00u) >> 8);
  return ((lo & 0xFF00FF00u) >> 8) | (hi & 0xFF00FF00u);
}

// s over d.
inline ArgbPixel CompositePixel(ArgbPixel s, ArgbPixel d) {
  const uint32_t sa = s & 0xFF, da = d & 0xFF;
  if (da == 0 || sa == 255) return s;
  if (sa == 0) return d;
  if (da == 255) return MixArgbColor(sa, s, d, 255);
  const uint32_t u = sa + da - MulDiv255(da, sa);
  return MixArgbColor(AlphaRatioTable()[sa * 256 + u], s, d, static_cast<uint8_t>(u));
}

// s over d, taking a as the source alpha. No shortcuts: with a = 0 the result is d's colour with
// d's alpha.
inline ArgbPixel CompositePixelWithAlpha(ArgbPixel s, uint8_t a, ArgbPixel d) {
  const uint32_t u = a + PixelAlpha(d) - MulDiv255(PixelAlpha(d), a);
  return MixArgbColor(AlphaRatioTable()[a * 256u + u], s, d, static_cast<uint8_t>(u));
}

// As CompositePixelWithAlpha, with the result alpha at most cap.
inline ArgbPixel CompositePixelCapped(ArgbPixel s, uint8_t a, ArgbPixel d, uint8_t cap) {
  const uint32_t u = a + PixelAlpha(d) - MulDiv255(PixelAlpha(d), a);
  return MixArgbColor(AlphaRatioTable()[a * 256u + u], s, d,
                      static_cast<uint8_t>(u < cap ? u : cap));
}

// s over d with the source alpha scaled by the opacity o.
inline ArgbPixel CompositePixelWithOpacity(ArgbPixel s, uint8_t o, ArgbPixel d) {
  const uint32_t e = MulDiv255(PixelAlpha(s), o);
  const uint32_t da = d & 0xFF;
  if (da == 0 || e == 255) return WithAlpha(s, static_cast<uint8_t>(e));
  if (e == 0) return d;
  if (da == 255) return MixArgbColor(e, s, d, 255);
  const uint32_t u = e + da - MulDiv255(e, da);
  return MixArgbColor(AlphaRatioTable()[e * 256 + u], s, d, static_cast<uint8_t>(u));
}

// d moved toward s by f/255, colour and alpha: f = 255 gives s (even a transparent s: erasing).
ArgbPixel ReplacePixel(uint8_t f, ArgbPixel s, ArgbPixel d);

// Brings three channel values back into 0..max around the luminance l.
void ClipColor(int32_t& c1, int32_t& c2, int32_t& c3, int32_t l, int32_t max);

// Moves each channel p toward its target t by f/255.
void MixChannelsByAlpha(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t& p1, uint8_t& p2, uint8_t& p3,
                        uint8_t f);

// The parameters of a stamp: texture, opacity and the tint of the darkening stamp.
class CFillColorCalculator;
struct CompositeParams {
  CompositeParams() = default;

  // Stores the byte fields; with a nonzero tint amount also derives the tint colour and limit
  // from the colour (an ArgbPixel) and the ratio numerator / divisor. The divisor must not be 0
  // then.
  void Set(ArgbPixel colour, uint8_t textureAmount, uint8_t textureThreshold, uint8_t opacity,
           uint8_t tintAmount, uint8_t numerator, int32_t divisor);
  void SetTextureAndOpacity(uint8_t textureAmount, uint8_t opacity);

  uint8_t textureAmount = 0;
  uint8_t textureThreshold = 0;
  uint8_t opacity = 0;
  uint8_t tintAmount = 0;
  uint8_t tintColor[3] = {0, 0, 0};
  uint8_t tintLimit[3] = {0, 0, 0};
  uint8_t colorSourceKind = 0;
  CFillColorCalculator* colorSource = nullptr;  // fills rows with the fill's colours; not owned
};

// The colour the "erase" mode (25) erases toward; NoPixelValue until the renderer sets it.
void SetEraseColor(ArgbPixel pixel);
ArgbPixel GetEraseColor();

// Row procedure with a pixel source.
using SourceRowProc = void (*)(const ArgbPixel* source, int32_t sourceStride,
                               const ArgbPixel* destination, int32_t destinationStride,
                               const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                               int32_t outputStride, int32_t rows, int32_t columns,
                               uint8_t opacity, uint8_t mode);
// Row procedure whose every source pixel is one colour.
using ConstSourceRowProc = void (*)(ArgbPixel colour, const ArgbPixel* destination,
                                    int32_t destinationStride, const uint8_t* mask,
                                    int32_t maskStride, ArgbPixel* output, int32_t outputStride,
                                    int32_t rows, int32_t columns, uint8_t opacity, uint8_t mode);
// Row procedures whose destination is one colour b (no destination buffer is read).
using ConstOverColorRowProc = void (*)(ArgbPixel colour, ArgbPixel b, const uint8_t* mask,
                                       int32_t maskStride, ArgbPixel* output,
                                       int32_t outputStride, int32_t rows, int32_t columns,
                                       uint8_t opacity, uint8_t mode);
using OverColorRowProc = void (*)(const ArgbPixel* source, int32_t sourceStride, ArgbPixel b,
                                  const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                                  int32_t outputStride, int32_t rows, int32_t columns,
                                  uint8_t opacity, uint8_t mode);

// The procedures of a blend mode, read from the four mode tables; a mode of 56 or more reads the
// entry of mode 1. Entries a mode does not have are null.
ConstSourceRowProc GetConstSourceRowProc(uint8_t mode);
ConstOverColorRowProc GetRowProcTable2Entry(uint8_t mode);
SourceRowProc GetSourceRowProc(uint8_t mode);
OverColorRowProc GetRowProcTable4Entry(uint8_t mode);

#define EMBERLANE_SOURCE_ROW_PROC(name)                                                        \
  void name(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,       \
            int32_t destinationStride, const uint8_t* mask, int32_t maskStride,                \
            ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,            \
            uint8_t opacity, uint8_t mode)
#define EMBERLANE_CONST_SOURCE_ROW_PROC(name)                                                  \
  void name(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,         \
            const uint8_t* mask, int32_t maskStride, ArgbPixel* output, int32_t outputStride,  \
            int32_t rows, int32_t columns, uint8_t opacity, uint8_t mode)

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormal);
// Mode 0 as chosen at start-up. It gives exactly the pixels of BlendRowsNormal: its wide path
// is used only where it rounds the same.
EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormalVector);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsPreserveAlpha);
EMBERLANE_SOURCE_ROW_PROC(BlendRowsInvert);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstNormal);
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstPreserveAlpha);

// The table-driven modes: each colour channel is table[s * 256 + d].
void BlendRowsByTable(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                      int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                      ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                      uint8_t opacity, const uint8_t* table);

// Every output pixel is ReplacePixel(factor, colour, destination pixel).
void ReplaceRowsConst(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,
                      ArgbPixel* output, int32_t outputStride, int32_t columns, uint8_t factor,
                      int32_t rows);
