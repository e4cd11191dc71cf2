#pragma once
// Private to the compositing code: the colour formula of every blend mode, written once. The row
// procedures, the table planes and the per-pixel blend all evaluate these, so the pixel-source,
// constant-source and single-pixel routes give equal colours.
//
// Each channel formula takes the source channel s first and the destination channel d second.
// Each pixel formula takes (source S, destination D) and returns a word whose red, green and blue
// bytes hold the result; its alpha byte means nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/pixels/BlendModes.h"
#include "document/pixels/Compositing.h"

namespace blend_formulas {

inline int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline int32_t Multiply(int32_t s, int32_t d) { return MulDiv255(s, d); }
inline int32_t Difference(int32_t s, int32_t d) { return s > d ? s - d : d - s; }
inline int32_t Overlay(int32_t s, int32_t d) {
  // Both halves computed and one chosen: the choice follows the pixels, which no branch predicts.
  const int32_t dark = 2 * MulDiv255(s, d);
  const int32_t light = 255 - 2 * MulDiv255(255 - s, 255 - d);
  return d < 128 ? dark : light;
}
inline int32_t Screen(int32_t s, int32_t d) { return 255 - MulDiv255(255 - s, 255 - d); }
inline int32_t LinearBurn(int32_t s, int32_t d) { return std::max(s + d - 255, 0); }
inline int32_t Darken(int32_t s, int32_t d) { return std::min(s, d); }
inline int32_t Lighten(int32_t s, int32_t d) { return std::max(s, d); }
inline int32_t LinearDodge(int32_t s, int32_t d) { return std::min(s + d, 255); }
inline int32_t VividLight(int32_t s, int32_t d) {
  if (s == 0) return 0;
  if (s < 128) return std::max(255 - (256 * (255 - d)) / (2 * s), 0);
  // A source of exactly 128 keeps 128 whatever lies beneath (as documents already store it).
  if (s == 128) return 128;
  if (s < 255) return std::min((256 * d) / (2 * (255 - s)), 255);
  return 255;
}
inline int32_t LinearLight(int32_t s, int32_t d) { return Clamp255(d + 2 * s - 255); }
inline int32_t PinLight(int32_t s, int32_t d) {
  return s < 128 ? std::min(d, 2 * s) : std::max(d, 2 * s - 256);
}
inline int32_t HardMix(int32_t s, int32_t d) { return s >= 255 - d ? 255 : 0; }
inline int32_t Average(int32_t s, int32_t d) { return (s + d) >> 1; }
inline int32_t Negation(int32_t s, int32_t d) { return 255 - Difference(255, s + d); }
inline int32_t Exclusion(int32_t s, int32_t d) { return (s + d - (s * d) / 128) & 0xFF; }
inline int32_t HardLight(int32_t s, int32_t d) {
  return s < 128 ? (s * d) / 128 : 255 - ((255 - s) * (255 - d)) / 128;
}
inline int32_t SoftLight1(int32_t s, int32_t d) {
  const double a = d / 255.0, b = s / 255.0;
  const double v = b >= 0.5 ? std::sqrt(a) * (2 * b - 1) + 2 * a * (1 - b)
                            : 2 * a * b + a * a * (1 - 2 * b);
  return static_cast<int32_t>(v * 255) & 0xFF;
}
inline int32_t SoftLight2(int32_t s, int32_t d) {
  const double a = d / 255.0, b = s / 255.0;
  const double v = a * a + 2 * a * b - 2 * a * a * b;
  return static_cast<int32_t>(v * 255) & 0xFF;
}
inline int32_t ColorDodge(int32_t s, int32_t d) {
  return s == 255 ? 255 : std::min(256 * d / (255 - s), 255);
}
inline int32_t ColorBurn(int32_t s, int32_t d) {
  return s == 0 ? 0 : std::max(255 - 256 * (255 - d) / s, 0);
}
inline int32_t InverseColorDodge(int32_t s, int32_t d) { return ColorDodge(d, s); }
inline int32_t InverseColorBurn(int32_t s, int32_t d) { return ColorBurn(d, s); }
inline int32_t SoftDodge(int32_t s, int32_t d) {
  if (s + d >= 256) return std::max(255 - 128 * (255 - s) / d, 0);
  return s == 255 ? 255 : std::min(128 * d / (255 - s), 255);
}
inline int32_t SoftBurn(int32_t s, int32_t d) {
  if (s + d >= 256) return std::max(255 - 128 * (255 - d) / s, 0);
  return d == 255 ? 255 : std::min(128 * s / (255 - d), 255);
}
inline int32_t Reflect(int32_t s, int32_t d) {
  return s == 255 ? 255 : std::min(d * d / (255 - s), 255);
}
inline int32_t Glow(int32_t s, int32_t d) { return Reflect(d, s); }
inline int32_t Freeze(int32_t s, int32_t d) {
  return s == 0 ? 0 : std::max(255 - (255 - d) * (255 - d) / s, 0);
}
inline int32_t Heat(int32_t s, int32_t d) { return Freeze(d, s); }
inline int32_t Additive(int32_t s, int32_t d) { return std::min(s + d, 255); }
inline int32_t Subtractive(int32_t s, int32_t d) { return std::max(s + d - 256, 0); }
inline int32_t Interpolation(int32_t s, int32_t d) {
  const int32_t* curve = InterpolationCurve();
  return std::min(curve[s] + curve[d], 255);
}
inline int32_t Stamp(int32_t s, int32_t d) { return Clamp255(d + 2 * s - 256); }
inline int32_t Xor(int32_t s, int32_t d) { return s ^ d; }
inline int32_t Subtract(int32_t s, int32_t d) { return std::max(d - s, 0); }

// A pixel formula made of one channel formula applied to red, green and blue.
template <int32_t (*F)(int32_t, int32_t)>
struct Separable {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    return static_cast<ArgbPixel>(F(PixelRed(s), PixelRed(d))) << 8 |
           static_cast<ArgbPixel>(F(PixelGreen(s), PixelGreen(d))) << 16 |
           static_cast<ArgbPixel>(F(PixelBlue(s), PixelBlue(d))) << 24;
  }
};

// One colour channel from the source (bits 8, 16 or 24), the others from the destination.
template <uint32_t Mask>
struct ChannelFromSource {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const { return (s & Mask) | (d & ~Mask); }
};

// Tint: the darker the destination, the more of the source colour it takes.
struct Tint {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    return BlendArgbPixels(255u - PixelGrey(d), s, d);
  }
};

// --- Non-separable modes, on the three channels as signed integers ---------------------------

struct Rgb {
  int32_t c[3];
};

inline Rgb ToRgb(ArgbPixel p) { return {{PixelRed(p), PixelGreen(p), PixelBlue(p)}}; }
inline ArgbPixel FromRgb(const Rgb& c) {
  return static_cast<ArgbPixel>(c.c[0] & 0xFF) << 8 | static_cast<ArgbPixel>(c.c[1] & 0xFF) << 16 |
         static_cast<ArgbPixel>(c.c[2] & 0xFF) << 24;
}
inline int32_t Lum(const Rgb& c) { return (4915 * c.c[0] + 9667 * c.c[1] + 1802 * c.c[2] + 8192) >> 14; }
inline int32_t Sat(const Rgb& c) {
  return std::max({c.c[0], c.c[1], c.c[2]}) - std::min({c.c[0], c.c[1], c.c[2]});
}
inline Rgb SetSat(Rgb c, int32_t x) {
  int32_t* hi = &c.c[0];
  int32_t* mid = &c.c[1];
  int32_t* lo = &c.c[2];
  if (*hi < *mid) std::swap(hi, mid);
  if (*mid < *lo) std::swap(mid, lo);
  if (*hi < *mid) std::swap(hi, mid);
  const int32_t span = *hi - *lo;
  if (span == 0) return {{0, 0, 0}};
  *mid = ((*mid - *lo) * x + span / 2) / span;
  *hi = x;
  *lo = 0;
  return c;
}
// The channels shifted to the luminance l and clipped into 0..255 (unclipped values stay in
// range after ClipColor, so the low bytes are the values).
inline Rgb SetLum(Rgb c, int32_t l) {
  const int32_t delta = l - Lum(c);
  for (int32_t& v : c.c) v += delta;
  ClipColor(c.c[0], c.c[1], c.c[2], l, 255);
  return c;
}

struct Hue {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    const Rgb dc = ToRgb(d);
    return FromRgb(SetLum(SetSat(ToRgb(s), Sat(dc)), Lum(dc)));
  }
};
struct Saturation {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    const Rgb dc = ToRgb(d);
    return FromRgb(SetLum(SetSat(dc, Sat(ToRgb(s))), Lum(dc)));
  }
};
struct Color {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    return FromRgb(SetLum(ToRgb(s), Lum(ToRgb(d))));
  }
};
struct Luminosity {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    return FromRgb(SetLum(ToRgb(d), Lum(ToRgb(s))));
  }
};

// The per-pixel form of a mode with a colour formula (see BlendPixelByMode.h). The common
// shape: the blended colour b, given the alpha a, counts in proportion to the
// destination's alpha; over a transparent destination the source stays as it is. Every mode with
// a colour formula takes this shape, the luminance modes and tint included: the caller puts the
// result over the destination by a, so weighting by a here as well would apply the source alpha
// twice, and skipping the weighting would tint transparent pixels by colour bytes nobody sees.
// Either way a constant colour would composite differently from a pixel source of that colour.
template <class Formula>
inline ArgbPixel Weighted(ArgbPixel s, uint8_t a, ArgbPixel d) {
  return BlendArgbPixels(PixelAlpha(d), WithAlpha(Formula()(s, d), a), s);
}

}  // namespace blend_formulas
