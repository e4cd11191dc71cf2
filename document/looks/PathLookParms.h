#pragma once
// The standard parameter records of brush and fill looks, and the interfaces through which a look
// fills them in. Callers clear a record, ask the look to fill it and read what they need.

#include <cstddef>
#include <cstdint>

#include "base/CKpObject.h"
#include "document/elements/CDbPattern.h"
#include "document/looks/CDbGradientLook.h"

// The brushed quantities, in the order of the sensitivity entries.
enum EBrushQuantity : int32_t {
  kBrushSize,
  kBrushAngle,
  kBrushScatter,
  kBrushHue,
  kBrushLightness,
  kBrushSaturation,
  kBrushOpacity,
  kBrushBlackness,
  kBrushQuantityCount
};

// The inputs a quantity may follow, in the order of an entry's input bytes.
enum EBrushInput : int32_t {
  kInputPressure,
  kInputSpeed,
  kInputHorizontal,
  kInputVertical,
  kInputRandom,
  kBrushInputCount
};

// How strongly one brushed quantity follows each input: a mask byte, then one byte per input
// (0 none; 128 the full amount, so value * 1000 / 128 is the amount in thousandths).
struct TBrushSensitivity {
  uint8_t mask = 0;
  uint8_t inputs[kBrushInputCount] = {0, 0, 0, 0, 0};

  friend bool operator==(const TBrushSensitivity&, const TBrushSensitivity&) = default;
};
static_assert(sizeof(TBrushSensitivity) == 6, "a mask byte and five input bytes");

struct TBrushParms {
  TBrushSensitivity sensitivity[kBrushQuantityCount];
  // Tip settings; the diameter, in pixels, comes first.
  uint16_t tipDiameter = 0;
  uint8_t antiAliased = 0;
  // The brush keeps depositing while the pointer dwells.
  uint8_t buildUp = 0;
  // Pixel snapping must leave the stroke where it is.
  uint8_t noPixelSnap = 0;

  friend bool operator==(const TBrushParms&, const TBrushParms&) = default;
};
static_assert(offsetof(TBrushParms, tipDiameter) == 48, "eight entries, then the tip settings");

// The default brush description: a hard round tip one pixel across, anti-aliased, following no
// input.
TBrushParms DefaultBrushParms();

class IDbStdBrushParms : public virtual CKpObject {
 public:
  virtual void GetStdBrushParms(TBrushParms& out) const = 0;

  ~IDbStdBrushParms() override = default;
};

struct TFillParms {
  // The width of the soft edge, in pixels; 0 is a hard (or anti-aliased) edge.
  uint8_t feather = 0;
  uint8_t antiAliased = 0;
  // The pattern a pattern fill tiles and the ramp a gradient fill spreads, each shared by
  // reference; none for a solid fill.
  P<CDbPattern> pattern;
  P<CDbGradientLook> gradient;

  // Patterns compare by their own comparison and ramps by content, so that two fills read from
  // different documents are equal when they paint alike.
  friend bool operator==(const TFillParms& a, const TFillParms& b) {
    auto samePattern = [](const CDbPattern* x, const CDbPattern* y) {
      return x == y || (x && y && x->Equals(y));
    };
    auto sameRamp = [](const CDbGradientLook* x, const CDbGradientLook* y) {
      return x == y || (x && y && x->IsEqual(y));
    };
    return a.feather == b.feather && a.antiAliased == b.antiAliased &&
           samePattern(a.pattern.get(), b.pattern.get()) &&
           sameRamp(a.gradient.get(), b.gradient.get());
  }
};

class IDbStdFillParms : public virtual CKpObject {
 public:
  virtual void GetStdFillParms(TFillParms& out) const = 0;

  ~IDbStdFillParms() override = default;
};
