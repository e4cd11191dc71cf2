#pragma once
// What the path looks share when they paint: coverage turned into coloured pixels, and the
// compositing of a look's image into a destination.

#include <cstdint>

#include "base/FloatRect.h"
#include "base/IntRect.h"

class CDbImage;
class CDbMask;

// The pixel area a look paints in: the image's pixels, within the clip when one is given.
IntRect LookPaintArea(const CDbImage& image, const FloatRect* clip);

// Paints the colour (red, green and blue; alpha = the coverage) source-over into the image's
// pixels of the area wherever the mask covers them.
void PaintCoverage(CDbImage& image, const CDbMask& coverage, uint32_t color, const IntRect& area);

// The image blended into the destination over the area at the opacity with normal blending,
// through the mask when one is given.
void CompositeLookImage(const CDbImage& image, CDbImage& destination, const CDbMask* mask,
                        const IntRect& area, uint8_t opacity);

// Grows a rectangle by d on every side; an empty rectangle stays empty.
void GrowRect(FloatRect& rect, double d);
