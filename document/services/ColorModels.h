#pragma once
// Conversions between packed colours and the HSL and HSV models, and the web-safe palette.
//
// A packed colour has blue in bits 24-31, green in 16-23, red in 8-15 and alpha in 0-7 (255
// opaque). Packed HSL and HSV words keep hue in the red byte, lightness or value in the green
// byte and saturation in the blue byte; alpha is carried over. The double forms and the packed
// forms measure hue in 1/255 of a turn; the integer forms in whole degrees.

#include <cstdint>

// Channels 0-255 in and out; outputs clamped to 0..255.
void RgbToHsl(double red, double green, double blue, double* hue, double* lightness, double* saturation);
void HslToRgb(double hue, double lightness, double saturation, double* red, double* green, double* blue);
void RgbToHsv(double red, double green, double blue, double* hue, double* saturation, double* value);
void HsvToRgb(double hue, double saturation, double value, double* red, double* green, double* blue);

// Each output component is truncated toward zero.
uint32_t PackedRgbToHsl(uint32_t color);
uint32_t PackedHslToRgb(uint32_t color);
uint32_t PackedRgbToHsv(uint32_t color);
uint32_t PackedHsvToRgb(uint32_t color);

// Hue in whole degrees (360 and above count as 0), saturation and value 0-255.
uint32_t HsvDegreesToColor(int32_t hue, int32_t saturation, int32_t value, uint8_t alpha);
// 0-359; 0 for greys.
int32_t HueDegreesOfColor(uint32_t color);

// Whether any of red, green and blue is off the multiples of 51.
bool IsNotWebSafeColor(uint32_t color);
// Snaps a colour that is not web-safe to the nearest levels; true when it changed.
bool SnapToWebSafeColor(uint32_t& color);
// The 2 x 2 dither of web-safe colours standing for a colour, as A, B, B, A (row 0: A B; row 1:
// B A). With `snapOnly` all four are the snapped colour.
void GetWebSafeDitherPattern(uint32_t color, uint32_t out[4], bool snapOnly);
// The opaque mean of the entries whose alpha is 255 (with `diagonalOnly` only the first and
// fourth), channels rounded half away from zero; opaque black when none counts.
uint32_t AverageOpaqueColors(const uint32_t colors[4], bool diagonalOnly);

// All three channels at least 224, or all below 64.
bool IsNearWhite(uint32_t color);
bool IsNearBlack(uint32_t color);
// 0xDFDFDFFF for a near-white colour, else the colour.
uint32_t ClampNearWhite(uint32_t color);
