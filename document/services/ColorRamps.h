#pragma once
// The colour mixer's ramps, painted over a whole image.
//
// Kinds: 0 the colour field (hue across, saturation rising down the first half of the rows and
// value falling down the second), 1 the same snapped to web-safe levels (multiples of 51),
// 2 a grey ramp falling from white across. Other kinds paint nothing.

#include <cstdint>

class CDbImage;
class CKpObject;

inline constexpr int32_t kColorFieldRamp = 0;
inline constexpr int32_t kWebSafeColorFieldRamp = 1;
inline constexpr int32_t kGreyRamp = 2;

// Paints the ramp over the image's geometric bounds (whole pixels, truncated). The second
// argument is not used.
void PaintColorRamp(CDbImage* image, CKpObject* unused, int32_t kind);
