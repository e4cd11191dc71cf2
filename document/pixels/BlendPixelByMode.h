#pragma once
// The single-pixel form of the blend modes: one source pixel recoloured against one destination
// pixel, for filters that blend a colour over pixels one at a time and then composite the
// returned colour over the pixel themselves.
//
// Modes without a function of their own (0, 1, 6, 15, 16, 18 to 24, 26 to 28, and 55 or more)
// return the source unchanged, so the caller composites plain source-over; in particular modes 18
// to 22 blend as normal here although their pixel-source row procedures do not.

#include <cstdint>

#include "document/pixels/Compositing.h"

// (source pixel s, source alpha a, destination pixel d) -> pixel. Callers pass a = s's alpha.
// Only the colour bytes of the result are meaningful; for most modes its alpha byte is a.
using BlendPixelProc = ArgbPixel (*)(ArgbPixel s, uint8_t a, ArgbPixel d);

BlendPixelProc GetBlendPixelProc(uint8_t mode);
ArgbPixel BlendPixelByMode(ArgbPixel s, ArgbPixel d, uint8_t mode);

// Pin light in the per-pixel form. Not entered for any mode: mode 21 keeps the default function.
ArgbPixel PinLightPixel(ArgbPixel s, uint8_t a, ArgbPixel d);
