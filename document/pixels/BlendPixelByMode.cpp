#include "document/pixels/BlendPixelByMode.h"

#include "document/pixels/BlendFormulas_p.h"
#include "document/pixels/BlendModes.h"

namespace {

namespace bf = blend_formulas;

ArgbPixel Unchanged(ArgbPixel s, uint8_t, ArgbPixel) { return s; }

using bf::Weighted;

// The table-driven modes read the same planes as their row procedures.
template <uint8_t Mode>
struct FromPlane {
  ArgbPixel operator()(ArgbPixel s, ArgbPixel d) const {
    const uint8_t* plane = BlendLutPlane(Mode);
    return static_cast<ArgbPixel>(plane[PixelRed(s) * 256u + PixelRed(d)]) << 8 |
           static_cast<ArgbPixel>(plane[PixelGreen(s) * 256u + PixelGreen(d)]) << 16 |
           static_cast<ArgbPixel>(plane[PixelBlue(s) * 256u + PixelBlue(d)]) << 24;
  }
};

ArgbPixel Dissolve(ArgbPixel s, uint8_t a, ArgbPixel d) { return DissolvePixelWithAlpha(s, a, d); }

ArgbPixel Invert(ArgbPixel s, uint8_t a, ArgbPixel d) {
  (void)s;
  return WithAlpha(~d, MulDiv255(PixelAlpha(d), a));
}

ArgbPixel Erase(ArgbPixel s, uint8_t a, ArgbPixel d) { return ReplacePixel(a, s, d); }

constexpr BlendPixelProc kProcs[kBlendModeCount] = {
    Unchanged,                                   // 0
    Unchanged,                                   // 1
    Weighted<bf::Separable<bf::Multiply>>,       // 2
    Weighted<bf::Separable<bf::Difference>>,     // 3
    Weighted<bf::Separable<bf::Overlay>>,        // 4
    Weighted<bf::Separable<bf::Screen>>,         // 5
    Unchanged,                                   // 6
    Dissolve,                                    // 7
    Weighted<bf::Separable<bf::LinearBurn>>,     // 8
    Weighted<bf::Separable<bf::Darken>>,         // 9
    Weighted<bf::Separable<bf::Lighten>>,        // 10
    Weighted<bf::Hue>,                           // 11
    Weighted<bf::Saturation>,                    // 12
    Weighted<bf::Color>,                         // 13
    Weighted<bf::Luminosity>,                    // 14
    Unchanged,                                   // 15
    Unchanged,                                   // 16
    Invert,                                      // 17
    Unchanged,                                   // 18
    Unchanged,                                   // 19
    Unchanged,                                   // 20
    Unchanged,                                   // 21
    Unchanged,                                   // 22
    Unchanged,                                   // 23
    Unchanged,                                   // 24
    Erase,                                       // 25
    Unchanged,                                   // 26
    Unchanged,                                   // 27
    Unchanged,                                   // 28
    Weighted<bf::Tint>,                          // 29
    Weighted<bf::Separable<bf::Average>>,        // 30
    Weighted<bf::Separable<bf::Negation>>,       // 31
    Weighted<bf::Separable<bf::Exclusion>>,      // 32
    Weighted<bf::Separable<bf::HardLight>>,      // 33
    Weighted<FromPlane<34>>,                     // 34
    Weighted<FromPlane<35>>,                     // 35
    Weighted<FromPlane<36>>,                     // 36
    Weighted<FromPlane<37>>,                     // 37
    Weighted<FromPlane<38>>,                     // 38
    Weighted<FromPlane<39>>,                     // 39
    Weighted<FromPlane<40>>,                     // 40
    Weighted<FromPlane<41>>,                     // 41
    Weighted<FromPlane<42>>,                     // 42
    Weighted<FromPlane<43>>,                     // 43
    Weighted<FromPlane<44>>,                     // 44
    Weighted<FromPlane<45>>,                     // 45
    Weighted<bf::Separable<bf::Additive>>,       // 46
    Weighted<bf::Separable<bf::Subtractive>>,    // 47
    Weighted<bf::Separable<bf::Interpolation>>,  // 48
    Weighted<bf::Separable<bf::Stamp>>,          // 49
    Weighted<bf::Separable<bf::Xor>>,            // 50
    Weighted<bf::ChannelFromSource<0x0000FF00u>>,  // 51
    Weighted<bf::ChannelFromSource<0x00FF0000u>>,  // 52
    Weighted<bf::ChannelFromSource<0xFF000000u>>,  // 53
    Weighted<bf::Separable<bf::Subtract>>,       // 54
    Unchanged,                                   // 55
};

}  // namespace

BlendPixelProc GetBlendPixelProc(uint8_t mode) {
  return mode < kBlendModeCount ? kProcs[mode] : Unchanged;
}

ArgbPixel BlendPixelByMode(ArgbPixel s, ArgbPixel d, uint8_t mode) {
  return GetBlendPixelProc(mode)(s, PixelAlpha(s), d);
}

ArgbPixel PinLightPixel(ArgbPixel s, uint8_t a, ArgbPixel d) {
  return Weighted<bf::Separable<bf::PinLight>>(s, a, d);
}
