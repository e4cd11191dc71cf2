#pragma once
// Stamp row procedures: a colour painted into pixels through a coverage plane (a brush dab, a
// filled path, a swatch), optionally modulated by a texture plane, optionally with per-pixel
// colours from a colour source, optionally darkened where the new colour is lighter (the tint).
//
// Stamp kinds: 0 caps the alpha a stamp leaves at the opacity (repeated dabs of one stroke do not
// build up beyond it); 1 builds up as normal compositing; 2 is 1 with the texture lightening the
// colour toward white instead of reducing the coverage.

#include <cstdint>

#include "document/pixels/Compositing.h"

// Byte-plane strides are in bytes, the destination stride in pixels; (originX, originY) is the
// image position of the first pixel, also the colour source's coordinates. Procedures without a
// texture or colour source ignore those arguments. Nothing outside rows x columns is touched.
using StampRowProc = void (*)(ArgbPixel colour, const uint8_t* coverage, int32_t coverageStride,
                              const uint8_t* texture, int32_t textureStride,
                              ArgbPixel* destination, int32_t destinationStride, int32_t rows,
                              int32_t columns, int32_t originX, int32_t originY,
                              const CompositeParams& params);

// Null for a kind other than 0, 1 and 2.
StampRowProc GetStampRowProc(uint8_t kind, bool sourced, bool textured);

// The coverage c modulated by the texture value x, with k = 255 - texture amount and threshold h.
uint8_t TextureCoverage(uint8_t c, uint8_t x, uint8_t k, uint8_t h);
// S over D at alpha a, the result alpha at most cap; with a tint amount t, channels where S is not
// darker than D go no lighter than D darkened by the tint colour times the coverage c, floored at
// the tint limits.
ArgbPixel StampPixel(ArgbPixel s, uint8_t a, ArgbPixel d, uint8_t cap, uint8_t t, uint8_t c,
                     const uint8_t tintColor[3], const uint8_t tintLimit[3]);

