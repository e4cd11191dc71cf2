#pragma once
// Blend modes: the 56 mode numbers an element's blend-mode byte may hold, the names scripts know
// them by, the lookup tables some modes read, and the start-up builder of every compositing table.
//
// Mode bytes come from documents and scripts; CheckElementBlendMode is the gate they pass through,
// so that drawing never meets a byte it cannot composite.

#include <cstdint>
#include <string_view>

#include "document/pixels/Compositing.h"

inline constexpr uint8_t kBlendMultiply = 2;
inline constexpr uint8_t kBlendDifference = 3;
inline constexpr uint8_t kBlendOverlay = 4;
inline constexpr uint8_t kBlendScreen = 5;
inline constexpr uint8_t kBlendPreserveAlpha = 6;
inline constexpr uint8_t kBlendDissolve = 7;
inline constexpr uint8_t kBlendLinearBurn = 8;
inline constexpr uint8_t kBlendDarken = 9;
inline constexpr uint8_t kBlendLighten = 10;
inline constexpr uint8_t kBlendHue = 11;
inline constexpr uint8_t kBlendSaturation = 12;
inline constexpr uint8_t kBlendColor = 13;
inline constexpr uint8_t kBlendLuminosity = 14;
inline constexpr uint8_t kBlendEraseToNoPixel = 15;
inline constexpr uint8_t kBlendReplaceOutsideMask = 16;
inline constexpr uint8_t kBlendInvert = 17;
inline constexpr uint8_t kBlendLinearDodge = 18;
inline constexpr uint8_t kBlendVividLight = 19;
inline constexpr uint8_t kBlendLinearLight = 20;
inline constexpr uint8_t kBlendPinLight = 21;
inline constexpr uint8_t kBlendHardMix = 22;
inline constexpr uint8_t kBlendNormalScalar = 24;
inline constexpr uint8_t kBlendErase = 25;
inline constexpr uint8_t kBlendBevelProfile = 28;
inline constexpr uint8_t kBlendTint = 29;
inline constexpr uint8_t kBlendSoftLight1 = 34;
inline constexpr uint8_t kBlendSoftLight2 = 35;
inline constexpr uint8_t kBlendColorDodge = 36;
inline constexpr uint8_t kBlendColorBurn = 37;
inline constexpr uint8_t kBlendSoftDodge = 40;
inline constexpr uint8_t kBlendSoftBurn = 41;
inline constexpr uint8_t kBlendHeat = 45;
inline constexpr uint8_t kBlendInterpolation = 48;
inline constexpr uint8_t kBlendSubtract = 54;

// A mode number with its script name; the table ends with {0, nullptr}.
struct BlendModeName {
  int32_t value;
  const char16_t* name;
};
// The 46 modes scripts know by name (lower case except "colorBurn"), then the terminator.
extern const BlendModeName kBlendModeNames[47];

// The script name of a mode; throws EBadParam for a mode without one (such as 1).
std::u16string_view BlendModeToName(uint8_t mode);
// The mode of a script name (names only, not numbers); throws EBadParam for any other text.
uint8_t BlendModeFromName(std::u16string_view name);

// The gate for an element's blend-mode byte read from a document or set by a script: the value
// when it is a mode elements can be drawn in, else EBadParam. Refused are numbers outside 0..55
// (a row lookup would silently turn them into replace) and 16, which composites only constant
// colours and fails for every pixel source an element is drawn from.
uint8_t CheckElementBlendMode(int32_t value);

// Builds every compositing table (alpha ratios, interpolation curve, the twelve blend planes, the
// repeat opacities and the bevel profiles) and chooses the row procedure of mode 0 from the
// preference "TryToUseVecOps". Called once at start-up; the tables also build themselves on first
// use, so calling it is never required for correct pixels.
void InitCompositingTables();

// 256 entries: the nearest integer (halves away from zero) to 64 - 64 cos(i pi / 255).
const int32_t* InterpolationCurve();

// The 256 x 256 plane ([s * 256 + d]) of a table-driven mode, 34 to 45; null for other modes.
const uint8_t* BlendLutPlane(uint8_t mode);

// Dissolve: s when its alpha is 255, d when it is 0, else s or d chosen at random with the
// probability of s's alpha, opaque. Each thread draws from its own generator.
ArgbPixel DissolvePixel(ArgbPixel s, ArgbPixel d);
// The same with a in place of s's alpha.
ArgbPixel DissolvePixelWithAlpha(ArgbPixel s, uint8_t a, ArgbPixel d);
// Reseeds the calling thread's dissolve generator, so that a test can repeat a sequence.
void SeedDissolveRandom(uint32_t seed);
