#include "document/services/ColorModels.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "document/pixels/WebSafeLevels.h"

namespace {

constexpr double kByteScale = 0.00392156862745098;  // 1 / 255

struct Channels {
  uint32_t red, green, blue, alpha;
};

Channels Unpack(uint32_t color) {
  return {(color >> 8) & 0xFF, (color >> 16) & 0xFF, (color >> 24) & 0xFF, color & 0xFF};
}

uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return (blue << 24) | (green << 16) | (red << 8) | (alpha & 0xFF);
}

double Clamp255(double value) { return std::clamp(value, 0.0, 255.0); }

// Truncated toward zero and kept inside its byte, so a stray value never spills into a neighbour.
uint32_t ToByte(double value) { return static_cast<uint32_t>(std::clamp(std::trunc(value), 0.0, 255.0)); }

int32_t ClampInt255(int32_t value) { return std::clamp(value, 0, 255); }

// One channel of HslToRgb from its angle in degrees.
double HslChannel(double m1, double m2, double angle) {
  if (angle > 360) angle -= 360;
  if (angle < 0) angle += 360;
  if (angle < 60) return m1 + (m2 - m1) * angle / 60;
  if (angle < 180) return m2;
  if (angle < 240) return m1 + (m2 - m1) * (240 - angle) / 60;
  return m1;
}

// Red, green and blue of each hue sector from the value v and the three ramps p, q and t.
template <typename T>
void SectorChannels(int sector, T v, T p, T q, T t, T* red, T* green, T* blue) {
  const T table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  *red = table[sector][0];
  *green = table[sector][1];
  *blue = table[sector][2];
}

// The two dither levels (A cells, B cells) of a channel value: the upper end of each band.
struct DitherBand {
  uint8_t upTo, a, b;
};
constexpr DitherBand kDitherBands[] = {
    {12, 0, 0},       {38, 0, 51},      {63, 51, 51},     {89, 51, 102},    {114, 102, 102}, {140, 102, 153},
    {165, 153, 153},  {191, 153, 204},  {216, 204, 204},  {242, 204, 255},  {255, 255, 255},
};

const DitherBand& DitherBandOf(uint32_t value) {
  for (const DitherBand& band : kDitherBands)
    if (value <= band.upTo) return band;
  return kDitherBands[std::size(kDitherBands) - 1];
}

}  // namespace

void RgbToHsl(double red, double green, double blue, double* hue, double* lightness, double* saturation) {
  const double r = red * kByteScale, g = green * kByteScale, b = blue * kByteScale;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double l = (max + min) * 0.5;
  double h = 0, s = 0;
  if (max != min) {
    const double d = max - min;
    s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max)
      h = (g - b) / d;
    else if (g == max)
      h = (b - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h *= 60;
    if (h < 0) h += 360;
  }
  *hue = Clamp255(h / 360 * 255);
  *lightness = Clamp255(l * 255);
  *saturation = Clamp255(s * 255);
}

void HslToRgb(double hue, double lightness, double saturation, double* red, double* green, double* blue) {
  const double l = lightness * kByteScale;
  const double s = saturation * kByteScale;
  if (s == 0) {
    *red = *green = *blue = Clamp255(l * 255);
    return;
  }
  const double m2 = l >= 0.5 ? l + s - l * s : l * (1 + s);
  const double m1 = 2 * l - m2;
  const double h = hue / 255 * 360;
  *red = Clamp255(HslChannel(m1, m2, h + 120) * 255);
  *green = Clamp255(HslChannel(m1, m2, h) * 255);
  *blue = Clamp255(HslChannel(m1, m2, h - 120) * 255);
}

void RgbToHsv(double red, double green, double blue, double* hue, double* saturation, double* value) {
  const double max = std::max({red, green, blue});
  const double min = std::min({red, green, blue});
  double h = 0, s = 0;
  if (max != 0) s = (max - min) * 255 / max;
  if (s != 0) {
    const double d = max - min;
    if (red == max)
      h = (green - blue) * 42 / d;
    else if (green == max)
      h = (blue - red) * 42 / d + 85;
    else
      h = (red - green) * 42 / d + 170;
    if (h < 0) h += 255;
  }
  *hue = h;
  *saturation = s;
  *value = max;
}

void HsvToRgb(double hue, double saturation, double value, double* red, double* green, double* blue) {
  if (saturation == 0) {
    *red = *green = *blue = value;
    return;
  }
  const double p = (255 - saturation) * value / 255;
  // Sector starts of the 255-step hue circle; hue 255 is hue 0.
  static constexpr double kStarts[6] = {0, 42, 85, 127, 170, 212};
  int sector = 0;
  double f = 0;
  if (hue < 255) {
    while (sector < 5 && hue >= kStarts[sector + 1]) ++sector;
    f = hue - kStarts[sector];
  }
  if (f >= 42) f = std::trunc(f);
  const double q = (255 - saturation * f / 42) * value / 255;
  const double t = (255 - saturation * (42 - f) / 42) * value / 255;
  SectorChannels(sector, value, p, q, t, red, green, blue);
}

uint32_t PackedRgbToHsl(uint32_t color) {
  const Channels c = Unpack(color);
  double h, l, s;
  RgbToHsl(c.red, c.green, c.blue, &h, &l, &s);
  return Pack(ToByte(h), ToByte(l), ToByte(s), c.alpha);
}

uint32_t PackedHslToRgb(uint32_t color) {
  const Channels c = Unpack(color);  // hue, lightness, saturation in the red, green, blue bytes
  double r, g, b;
  HslToRgb(c.red, c.green, c.blue, &r, &g, &b);
  return Pack(ToByte(r), ToByte(g), ToByte(b), c.alpha);
}

uint32_t PackedRgbToHsv(uint32_t color) {
  const Channels c = Unpack(color);
  double h, s, v;
  RgbToHsv(c.red, c.green, c.blue, &h, &s, &v);
  return Pack(ToByte(h), ToByte(v), ToByte(s), c.alpha);
}

uint32_t PackedHsvToRgb(uint32_t color) {
  const Channels c = Unpack(color);  // hue in red, value in green, saturation in blue
  double r, g, b;
  HsvToRgb(c.red, c.blue, c.green, &r, &g, &b);
  return Pack(ToByte(r), ToByte(g), ToByte(b), c.alpha);
}

uint32_t HsvDegreesToColor(int32_t hue, int32_t saturation, int32_t value, uint8_t alpha) {
  const int32_t s = ClampInt255(saturation);
  const int32_t v = ClampInt255(value);
  if (s == 0) return Pack(static_cast<uint32_t>(v), static_cast<uint32_t>(v), static_cast<uint32_t>(v), alpha);
  int sector = 0;
  int32_t f = 0;
  if (hue >= 0 && hue <= 359) {
    sector = hue / 60;
    f = hue - sector * 60;
  }
  const int32_t p = (255 - s) * v / 255;
  const int32_t q = (255 - f * s / 60) * v / 255;
  const int32_t t = (255 - (60 - f) * s / 60) * v / 255;
  int32_t r, g, b;
  SectorChannels(sector, v, p, q, t, &r, &g, &b);
  return Pack(static_cast<uint32_t>(ClampInt255(r)), static_cast<uint32_t>(ClampInt255(g)),
              static_cast<uint32_t>(ClampInt255(b)), alpha);
}

int32_t HueDegreesOfColor(uint32_t color) {
  const Channels c = Unpack(color);
  const int32_t r = static_cast<int32_t>(c.red), g = static_cast<int32_t>(c.green), b = static_cast<int32_t>(c.blue);
  const int32_t max = std::max({r, g, b});
  const int32_t min = std::min({r, g, b});
  if (max <= 0 || (max - min) * 255 / max <= 0) return 0;
  const int32_t d = max - min;
  int32_t hue;
  if (r == max)
    hue = (g - b) * 60 / d;
  else if (g == max)
    hue = (b - r) * 60 / d + 120;
  else
    hue = (r - g) * 60 / d + 240;
  return hue < 0 ? hue + 360 : hue;
}

bool IsNotWebSafeColor(uint32_t color) {
  const Channels c = Unpack(color);
  return c.red % 51 != 0 || c.green % 51 != 0 || c.blue % 51 != 0;
}

bool SnapToWebSafeColor(uint32_t& color) {
  if (!IsNotWebSafeColor(color)) return false;
  SnapToWebSafeLevels(color);
  return true;
}

void GetWebSafeDitherPattern(uint32_t color, uint32_t out[4], bool snapOnly) {
  if (snapOnly) {
    SnapToWebSafeColor(color);
    out[0] = out[1] = out[2] = out[3] = color;
    return;
  }
  const Channels c = Unpack(color);
  const DitherBand& red = DitherBandOf(c.red);
  const DitherBand& green = DitherBandOf(c.green);
  const DitherBand& blue = DitherBandOf(c.blue);
  const uint32_t a = Pack(red.a, green.a, blue.a, c.alpha);
  const uint32_t b = Pack(red.b, green.b, blue.b, c.alpha);
  out[0] = a;
  out[1] = b;
  out[2] = b;
  out[3] = a;
}

uint32_t AverageOpaqueColors(const uint32_t colors[4], bool diagonalOnly) {
  double red = 0, green = 0, blue = 0;
  int counted = 0;
  for (int i = 0; i < 4; ++i) {
    if (diagonalOnly && i != 0 && i != 3) continue;
    const Channels c = Unpack(colors[i]);
    if (c.alpha != 255) continue;
    red += c.red;
    green += c.green;
    blue += c.blue;
    ++counted;
  }
  if (counted == 0) return 0x000000FF;
  // std::round rounds halves away from zero.
  return Pack(static_cast<uint32_t>(std::round(red / counted)), static_cast<uint32_t>(std::round(green / counted)),
              static_cast<uint32_t>(std::round(blue / counted)), 255);
}

bool IsNearWhite(uint32_t color) {
  const Channels c = Unpack(color);
  return c.red >= 224 && c.green >= 224 && c.blue >= 224;
}

bool IsNearBlack(uint32_t color) {
  const Channels c = Unpack(color);
  return c.red < 64 && c.green < 64 && c.blue < 64;
}

uint32_t ClampNearWhite(uint32_t color) { return IsNearWhite(color) ? 0xDFDFDFFFu : color; }
