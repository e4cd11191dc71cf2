#pragma once
// Small previews of a fill or a stroke for the inspector, the stroke and gradient editors and the
// colour controls. Each preview builds a throw-away path with the look and renders it into the
// caller's image with the ordinary renderer, so it looks exactly as the look does on the canvas.
// The path never enters a document; its random seed is fixed (12345), so a preview is the same
// every time it is drawn.
//
// The dark flag chooses the background: opaque black when set, opaque white otherwise; where a
// contrasting colour is needed, the opposite shade is used.

#include <cstdint>

#include "base/FloatRect.h"
#include "document/looks/PathLookParms.h"

class CDbImage;
class CDbTexture;

// The fixed random seed of preview paths.
inline constexpr int32_t kSwatchRandomSeed = 12345;

// A rectangle over `rect`, filled with the fill. With `clear`, the rectangle's pixels first take
// the background colour. With `silhouette`, the fill's luminance becomes a mask through which the
// contrasting colour is painted, instead of the fill itself.
void DrawFillSwatch(CDbImage* target, const TFillParms& fill, CDbTexture* texture, uint32_t fillColor,
                    const FloatRect& rect, bool dark, bool clear, bool silhouette);

// A horizontal stroke across the middle of `rect`, on the background colour. A stroke too tall
// for the rectangle is thinned (to 0.95 of the fitting ratio, three times at most); one too wide
// is moved inwards by half the overflow and a pixel, never beyond half the width. Pressure falls
// from full to none along the stroke, so pressure-sensitive strokes show their taper.
void DrawStrokeSwatch(CDbImage* target, TBrushParms stroke, CDbTexture* texture, uint32_t strokeColor,
                      const FloatRect& rect, bool dark);
