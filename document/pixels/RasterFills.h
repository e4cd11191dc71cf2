#pragma once
// Small fills and marks over caller-owned memory given as a rectangle, a base address (the
// rectangle's first pixel) and a row byte count: byte and component fills, dotted fills, 8 x 8
// one-bit patterns, colour replacement, and the three overlays the bitmap views draw over an
// image (transparency checkerboard, pixel grid, marching-ants selection outline). Pattern
// positions are the rectangle's own (absolute) coordinates. Nothing is allocated except where
// said; callers pass rectangles inside their memory.

#include <cstdint>

#include "base/IntRect.h"
#include "document/pixels/Compositing.h"

class CDbMask;

// Phase p, row r: 0xF0 rotated left by (r - p) mod 8 bits. Stepping the phase makes the diagonal
// stripes of the selection outline crawl.
extern const uint8_t SelectionStripePatterns[8][8];

void FillRectBytes(const IntRect& r, uint8_t* bytes, int32_t stride, const uint8_t* value);
// Every step-th byte of each row (one component of 32-bit pixels when step is 4).
void FillRectComponent(const IntRect& r, uint8_t* bytes, int32_t stride, int32_t step,
                       const uint8_t* value);
void CopyRectBytes(const IntRect& r, const uint8_t* source, int32_t sourceStride,
                   uint8_t* destination, int32_t destinationStride);
// A dotted fill: with rows exactly 4 x width bytes apart the memory is one run of pixels and
// every other pixel (and the last one) is set; otherwise every other row, and in it every other
// pixel and the last one.
void FillRectEveryOther(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                        const ArgbPixel* value);
// The pixel at (x, y) takes `set` where bit x mod 8 (least significant first) of pattern byte
// y mod 8 is 1, else `clear`.
void FillRectWithPattern(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                         const uint8_t pattern[8], ArgbPixel set, ArgbPixel clear);
// True when any pixel was replaced.
bool ReplaceColorInRect(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes, ArgbPixel from,
                        ArgbPixel to);
// Every pixel not opaque composited over a checkerboard of squares of `square` pixels (a power
// of two), first colour where (x xor y) & square is 0; the pixels become opaque.
void CompositeOverCheckerboard(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                               const ArgbPixel* first, const ArgbPixel* second, int32_t square);
// Dotted grid lines every spacing document units from the origin, at the scale (pixels per
// unit), over the view bounds the memory covers; spacings double until lines are 5 pixels apart.
void DrawGridLines(const IntRect& bounds, double scale, ArgbPixel* pixels, int32_t rowBytes,
                   float originX, float originY, float spacingX, float spacingY,
                   const ArgbPixel* colour);
// Marks the inside edge of the mask's covered area (values of 128 and up) sampled at the scale
// over the view rectangle, in black and white diagonal stripes of the phase (0..7).
void DrawSelectionOutline(const IntRect& view, double scale, ArgbPixel* pixels, int32_t rowBytes,
                          const CDbMask& mask, int32_t phase);
