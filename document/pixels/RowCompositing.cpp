#include "document/pixels/RowCompositing.h"

#include <atomic>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/EVekErr.h"
#include "document/pixels/BevelProfiles.h"
#include "document/pixels/BlendFormulas_p.h"
#include "document/pixels/BlendModes.h"
#include "document/pixels/BlendPixelByMode.h"
#include "document/pixels/CompositingRows_p.h"
#include "document/pixels/WideRows_p.h"

namespace {

namespace bf = blend_formulas;
using compositing_rows::ForEachConstPixel;
using compositing_rows::ForEachCoverage;
using compositing_rows::ForEachPixel;

// Source-over of u by the coverage of the four cases.
template <class Cov>
inline ArgbPixel OverByCoverage(ArgbPixel u, ArgbPixel d, Cov cov) {
  return cov.full ? CompositePixel(u, d) : CompositePixelWithOpacity(u, cov.c, d);
}

// One procedure per channel-formula mode, its formula fixed at build time. Where the formula has
// a wide form, rows over opaque destinations run eight or four pixels at a time, except with a
// mask below full opacity, whose single rounding of opacity x alpha x mask the wide form does not
// share.
template <class Formula, class Wide = void>
EMBERLANE_SOURCE_ROW_PROC(BlendRowsByChannelFn) {
  (void)mode;
  if constexpr (!std::is_void_v<Wide>) {
    if (!mask || opacity == 255) {
      compositing_rows::WideRows<Wide>(
          source, sourceStride, destination, destinationStride, mask, maskStride, output,
          outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto cov) {
            Formula channels;
            return compositing_rows::BlendSeparablePixel(s, d, cov, channels);
          });
      return;
    }
  }
  compositing_rows::BlendSeparableRows(source, sourceStride, destination, destinationStride, mask,
                                       maskStride, output, outputStride, rows, columns, opacity,
                                       Formula());
}

// Overlay, the generic procedure with its per-pixel function fixed at build time, and eight or
// four pixels at a time over opaque destinations (the same bits as BlendRowsGeneric).
EMBERLANE_SOURCE_ROW_PROC(BlendRowsOverlay) {
  (void)mode;
  compositing_rows::WideRows<compositing_rows::WideOverlay>(
      source, sourceStride, destination, destinationStride, mask, maskStride, output,
      outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto cov) {
        return OverByCoverage(bf::Weighted<bf::Separable<bf::Overlay>>(s, PixelAlpha(s), d), d,
                              cov);
      });
}

// Copies rows of pixels, as one block when both strides equal the width.
void CopyRows(const ArgbPixel* source, int32_t sourceStride, ArgbPixel* output,
              int32_t outputStride, int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0 || source == output) return;
  if (sourceStride == columns && outputStride == columns) {
    std::memmove(output, source, sizeof(ArgbPixel) * static_cast<size_t>(rows) * columns);
    return;
  }
  for (int32_t r = 0; r < rows; ++r) {
    std::memmove(output, source, sizeof(ArgbPixel) * static_cast<size_t>(columns));
    source += sourceStride;
    output += outputStride;
  }
}

void FillRows(ArgbPixel value, ArgbPixel* output, int32_t outputStride, int32_t rows,
              int32_t columns) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) output[c] = value;
    output += outputStride;
  }
}

// Replacing over a transparent colour: full coverage takes the pixel, none leaves no pixel, and
// anything between keeps the pixel's colour with its alpha scaled.
inline ArgbPixel ReplaceOverTransparent(ArgbPixel s, uint8_t c) {
  if (c == 255) return s;
  if (c == 0) return NoPixelValue;
  return WithAlpha(s, MulDiv255(c, PixelAlpha(s)));
}

template <bool OutsideMask>
void ConstReplace(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,
                  const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                  int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity) {
  if (rows <= 0 || columns <= 0) return;
  if (!mask) {
    if (opacity == 255) FillRows(colour, output, outputStride, rows, columns);
    else ReplaceRowsConst(colour, destination, destinationStride, output, outputStride, columns,
                          opacity, rows);
    return;
  }
  ForEachConstPixel(colour, destination, destinationStride, mask, maskStride, output,
                    outputStride, rows, columns, opacity,
                    [](ArgbPixel s, ArgbPixel d, auto cov) {
                      uint8_t c = cov.c;
                      if constexpr (OutsideMask)
                        c = cov.fullOpacity ? 255 - cov.m : MulDiv255(255 - cov.m, cov.o);
                      return ReplacePixel(c, s, d);
                    });
}

// Modes 15 and 25 through the table's shape: the erase target comes with the entry.
EMBERLANE_SOURCE_ROW_PROC(BlendRowsEraseToNoPixel) {
  BlendRowsErase(NoPixelValue, source, sourceStride, destination, destinationStride, mask,
                 maskStride, output, outputStride, rows, columns, opacity, mode);
}
EMBERLANE_SOURCE_ROW_PROC(BlendRowsEraseToEraseColor) {
  BlendRowsErase(GetEraseColor(), source, sourceStride, destination, destinationStride, mask,
                 maskStride, output, outputStride, rows, columns, opacity, mode);
}
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstEraseToNoPixel) {
  BlendRowsConstErase(NoPixelValue, colour, destination, destinationStride, mask, maskStride,
                      output, outputStride, rows, columns, opacity, mode);
}
EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstEraseToEraseColor) {
  BlendRowsConstErase(GetEraseColor(), colour, destination, destinationStride, mask, maskStride,
                      output, outputStride, rows, columns, opacity, mode);
}

// The table-driven modes, each with its plane.
template <uint8_t Mode>
EMBERLANE_SOURCE_ROW_PROC(BlendRowsByPlane) {
  (void)mode;
  BlendRowsByTable(source, sourceStride, destination, destinationStride, mask, maskStride, output,
                   outputStride, rows, columns, opacity, BlendLutPlane(Mode));
}

}  // namespace

EMBERLANE_SOURCE_ROW_PROC(BlendRowsGeneric) {
  const BlendPixelProc blend = GetBlendPixelProc(mode);
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity, [blend](ArgbPixel s, ArgbPixel d, auto cov) {
                 return OverByCoverage(blend(s, PixelAlpha(s), d), d, cov);
               });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstGeneric) {
  const BlendPixelProc blend = GetBlendPixelProc(mode);
  ForEachConstPixel(colour, destination, destinationStride, mask, maskStride, output,
                    outputStride, rows, columns, opacity,
                    [blend](ArgbPixel s, ArgbPixel d, auto cov) {
                      return OverByCoverage(blend(s, PixelAlpha(s), d), d, cov);
                    });
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsReplace) {
  (void)mode;
  if (!mask && opacity == 255) {
    CopyRows(source, sourceStride, output, outputStride, rows, columns);
    return;
  }
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity,
               [](ArgbPixel s, ArgbPixel d, auto cov) { return ReplacePixel(cov.c, s, d); });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstReplace) {
  (void)mode;
  if (opacity == 0 && output == destination) return;
  ConstReplace<false>(colour, destination, destinationStride, mask, maskStride, output,
                      outputStride, rows, columns, opacity);
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstReplaceOutsideMask) {
  (void)mode;
  ConstReplace<true>(colour, destination, destinationStride, mask, maskStride, output,
                     outputStride, rows, columns, opacity);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsUnsupported) {
  (void)source, (void)sourceStride, (void)destination, (void)destinationStride, (void)mask;
  (void)maskStride, (void)output, (void)outputStride, (void)rows, (void)columns, (void)opacity;
  (void)mode;
  throw EVekErr(kEInternalError);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsDissolve) {
  (void)mode;
  const auto dissolve = [](ArgbPixel s, ArgbPixel d) { return DissolvePixel(s, d); };
  if (!mask && opacity < 255) {
    // The opacity becomes the probability of the random choice, and what is drawn is opaque.
    ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
                 outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto cov) {
                   const uint32_t da = d & 0xFF;
                   if (PixelAlpha(s) == 0) return da == 0 ? s : d;
                   if (da == 0) return WithAlpha(s, 255);
                   const ArgbPixel t = DissolvePixel(WithAlpha(s, cov.o), d);
                   return da == 255 ? WithAlpha(t, 255) : MixArgbColor(da, t, s, 255);
                 });
    return;
  }
  compositing_rows::BlendSeparableRows(source, sourceStride, destination, destinationStride, mask,
                                       maskStride, output, outputStride, rows, columns, opacity,
                                       dissolve);
}

void BlendRowsErase(ArgbPixel eraseTarget, const ArgbPixel* source, int32_t sourceStride,
                    const ArgbPixel* destination, int32_t destinationStride, const uint8_t* mask,
                    int32_t maskStride, ArgbPixel* output, int32_t outputStride, int32_t rows,
                    int32_t columns, uint8_t opacity, uint8_t) {
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity,
               [eraseTarget](ArgbPixel s, ArgbPixel d, auto cov) {
                 return ReplacePixel(compositing_rows::ScaledAlphaTwice(PixelAlpha(s), cov),
                                     eraseTarget, d);
               });
}

void BlendRowsConstErase(ArgbPixel eraseTarget, ArgbPixel colour, const ArgbPixel* destination,
                         int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                         ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                         uint8_t opacity, uint8_t) {
  ForEachConstPixel(colour, destination, destinationStride, mask, maskStride, output,
                    outputStride, rows, columns, opacity,
                    [eraseTarget](ArgbPixel s, ArgbPixel d, auto cov) {
                      return ReplacePixel(compositing_rows::ScaledAlphaTwice(PixelAlpha(s), cov),
                                          eraseTarget, d);
                    });
}

namespace {

template <class Cov>
inline ArgbPixel OverThroughProfile(ArgbPixel s, ArgbPixel d, Cov cov, const uint8_t* profile) {
  uint8_t a = compositing_rows::ScaledAlphaTwice(PixelAlpha(s), cov);
  if (profile) a = profile[a];
  return CompositePixel(WithAlpha(s, a), d);
}

}  // namespace

EMBERLANE_SOURCE_ROW_PROC(BlendRowsBevelProfile) {
  (void)mode;
  const uint8_t* profile = CurrentBevelProfile();
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity,
               [profile](ArgbPixel s, ArgbPixel d, auto cov) {
                 return OverThroughProfile(s, d, cov, profile);
               });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstBevelProfile) {
  (void)mode;
  const uint8_t* profile = CurrentBevelProfile();
  ForEachConstPixel(colour, destination, destinationStride, mask, maskStride, output,
                    outputStride, rows, columns, opacity,
                    [profile](ArgbPixel s, ArgbPixel d, auto cov) {
                      return OverThroughProfile(s, d, cov, profile);
                    });
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormalScalar) {
  (void)mode;
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity,
               [](ArgbPixel s, ArgbPixel d, auto cov) { return OverByCoverage(s, d, cov); });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstNormalScalar) {
  (void)mode;
  ForEachConstPixel(colour, destination, destinationStride, mask, maskStride, output,
                    outputStride, rows, columns, opacity,
                    [](ArgbPixel s, ArgbPixel d, auto cov) { return OverByCoverage(s, d, cov); });
}

void BlendRowsConstReplaceOverColor(ArgbPixel colour, ArgbPixel b, const uint8_t* mask,
                                    int32_t maskStride, ArgbPixel* output, int32_t outputStride,
                                    int32_t rows, int32_t columns, uint8_t opacity, uint8_t) {
  if (opacity == 0) return;
  if (PixelAlpha(b) != 0) {
    if (!mask && opacity == 255) {
      FillRows(colour, output, outputStride, rows, columns);
      return;
    }
    ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                    [colour, b](int32_t, int32_t, auto cov) { return ReplacePixel(cov.c, colour, b); });
    return;
  }
  ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                  [colour](int32_t, int32_t, auto cov) {
                    return ReplaceOverTransparent(colour, cov.c);
                  });
}

void BlendRowsConstOverColor(ArgbPixel colour, ArgbPixel b, const uint8_t* mask,
                             int32_t maskStride, ArgbPixel* output, int32_t outputStride,
                             int32_t rows, int32_t columns, uint8_t opacity, uint8_t mode) {
  if (opacity == 0 || PixelAlpha(colour) == 0) return;
  if (PixelAlpha(b) == 0) {
    BlendRowsConstReplaceOverColor(colour, b, mask, maskStride, output, outputStride, rows,
                                   columns, opacity, mode);
    return;
  }
  if (!mask) {
    const ArgbPixel value =
        opacity == 255 ? CompositePixel(colour, b) : CompositePixelWithOpacity(colour, opacity, b);
    FillRows(value, output, outputStride, rows, columns);
    return;
  }
  ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                  [colour, b](int32_t, int32_t, auto cov) {
                    return CompositePixelWithOpacity(colour, cov.c, b);
                  });
}

void BlendRowsReplaceOverColor(const ArgbPixel* source, int32_t sourceStride, ArgbPixel b,
                               const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                               int32_t outputStride, int32_t rows, int32_t columns,
                               uint8_t opacity, uint8_t) {
  if (!mask && opacity == 255) {
    CopyRows(source, sourceStride, output, outputStride, rows, columns);
    return;
  }
  const auto at = [source, sourceStride](int32_t r, int32_t c) {
    return source[static_cast<ptrdiff_t>(r) * sourceStride + c];
  };
  if (PixelAlpha(b) != 0) {
    ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                    [&at, b](int32_t r, int32_t c, auto cov) { return ReplacePixel(cov.c, at(r, c), b); });
    return;
  }
  ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                  [&at](int32_t r, int32_t c, auto cov) {
                    return ReplaceOverTransparent(at(r, c), cov.c);
                  });
}

void BlendRowsOverColor(const ArgbPixel* source, int32_t sourceStride, ArgbPixel b,
                        const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                        int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                        uint8_t mode) {
  if (PixelAlpha(b) == 0) {
    BlendRowsReplaceOverColor(source, sourceStride, b, mask, maskStride, output, outputStride,
                              rows, columns, opacity, mode);
    return;
  }
  ForEachCoverage(mask, maskStride, output, outputStride, rows, columns, opacity,
                  [source, sourceStride, b](int32_t r, int32_t c, auto cov) {
                    return OverByCoverage(source[static_cast<ptrdiff_t>(r) * sourceStride + c], b,
                                          cov);
                  });
}

// --- The four mode tables ----------------------------------------------------------------------

namespace {

std::atomic<SourceRowProc> gNormalSourceRowProc{BlendRowsNormal};

template <class Formula, class Wide = void>
constexpr SourceRowProc ByChannel() {
  return &BlendRowsByChannelFn<Formula, Wide>;
}

// Entry 0 is read from gNormalSourceRowProc; the others never change.
constexpr SourceRowProc kSourceRowProcs[kBlendModeCount] = {
    BlendRowsNormal,                                  // 0
    BlendRowsReplace,                                 // 1
    ByChannel<bf::Separable<bf::Multiply>, compositing_rows::WideMultiply>(),  // 2
    ByChannel<bf::Separable<bf::Difference>, compositing_rows::WideDifference>(),  // 3
    BlendRowsOverlay,                                 // 4
    ByChannel<bf::Separable<bf::Screen>, compositing_rows::WideScreen>(),  // 5
    BlendRowsPreserveAlpha,                           // 6
    BlendRowsDissolve,                                // 7
    ByChannel<bf::Separable<bf::LinearBurn>>(),       // 8
    ByChannel<bf::Separable<bf::Darken>, compositing_rows::WideDarken>(),  // 9
    ByChannel<bf::Separable<bf::Lighten>, compositing_rows::WideLighten>(),  // 10
    ByChannel<bf::Hue>(),                             // 11
    ByChannel<bf::Saturation>(),                      // 12
    ByChannel<bf::Color>(),                           // 13
    ByChannel<bf::Luminosity>(),                      // 14
    BlendRowsEraseToNoPixel,                          // 15
    BlendRowsUnsupported,                             // 16
    BlendRowsInvert,                                  // 17
    ByChannel<bf::Separable<bf::LinearDodge>>(),      // 18
    ByChannel<bf::Separable<bf::VividLight>>(),       // 19
    ByChannel<bf::Separable<bf::LinearLight>>(),      // 20
    ByChannel<bf::Separable<bf::PinLight>>(),         // 21
    ByChannel<bf::Separable<bf::HardMix>>(),          // 22
    BlendRowsGeneric,                                 // 23
    BlendRowsNormalScalar,                            // 24
    BlendRowsEraseToEraseColor,                       // 25
    BlendRowsGeneric,                                 // 26
    BlendRowsGeneric,                                 // 27
    BlendRowsBevelProfile,                            // 28
    ByChannel<bf::Tint>(),                            // 29
    ByChannel<bf::Separable<bf::Average>>(),          // 30
    ByChannel<bf::Separable<bf::Negation>>(),         // 31
    ByChannel<bf::Separable<bf::Exclusion>>(),        // 32
    ByChannel<bf::Separable<bf::HardLight>>(),        // 33
    BlendRowsByPlane<34>,                             // 34
    BlendRowsByPlane<35>,                             // 35
    BlendRowsByPlane<36>,                             // 36
    BlendRowsByPlane<37>,                             // 37
    BlendRowsByPlane<38>,                             // 38
    BlendRowsByPlane<39>,                             // 39
    BlendRowsByPlane<40>,                             // 40
    BlendRowsByPlane<41>,                             // 41
    BlendRowsByPlane<42>,                             // 42
    BlendRowsByPlane<43>,                             // 43
    BlendRowsByPlane<44>,                             // 44
    BlendRowsByPlane<45>,                             // 45
    ByChannel<bf::Separable<bf::Additive>>(),         // 46
    ByChannel<bf::Separable<bf::Subtractive>>(),      // 47
    ByChannel<bf::Separable<bf::Interpolation>>(),    // 48
    ByChannel<bf::Separable<bf::Stamp>>(),            // 49
    ByChannel<bf::Separable<bf::Xor>>(),              // 50
    ByChannel<bf::ChannelFromSource<0x0000FF00u>>(),  // 51
    ByChannel<bf::ChannelFromSource<0x00FF0000u>>(),  // 52
    ByChannel<bf::ChannelFromSource<0xFF000000u>>(),  // 53
    ByChannel<bf::Separable<bf::Subtract>>(),         // 54
    BlendRowsGeneric,                                 // 55
};

constexpr ConstSourceRowProc ConstSourceEntry(int32_t mode) {
  switch (mode) {
    case 0: return BlendRowsConstNormal;
    case 1: return BlendRowsConstReplace;
    case 6: return BlendRowsConstPreserveAlpha;
    case 15: return BlendRowsConstEraseToNoPixel;
    case 16: return BlendRowsConstReplaceOutsideMask;
    case 24: return BlendRowsConstNormalScalar;
    case 25: return BlendRowsConstEraseToEraseColor;
    case 28: return BlendRowsConstBevelProfile;
    default: return BlendRowsConstGeneric;
  }
}

template <size_t... I>
constexpr auto MakeConstSourceTable(std::index_sequence<I...>) {
  return std::array<ConstSourceRowProc, sizeof...(I)>{ConstSourceEntry(I)...};
}

constexpr auto kConstSourceRowProcs =
    MakeConstSourceTable(std::make_index_sequence<kBlendModeCount>());

// Modes of 56 or more read the entry of mode 1.
inline uint8_t TableIndex(uint8_t mode) { return mode < kBlendModeCount ? mode : kBlendReplace; }

}  // namespace

namespace compositing_rows {

void UseVectorNormalRows(bool vector) {
  gNormalSourceRowProc.store(vector ? BlendRowsNormalVector : BlendRowsNormal,
                             std::memory_order_relaxed);
}

}  // namespace compositing_rows

ConstSourceRowProc GetConstSourceRowProc(uint8_t mode) {
  return kConstSourceRowProcs[TableIndex(mode)];
}

ConstOverColorRowProc GetRowProcTable2Entry(uint8_t mode) {
  switch (TableIndex(mode)) {
    case 0: return BlendRowsConstOverColor;
    case 1: return BlendRowsConstReplaceOverColor;
    default: return nullptr;
  }
}

SourceRowProc GetSourceRowProc(uint8_t mode) {
  const uint8_t index = TableIndex(mode);
  return index == kBlendNormal ? gNormalSourceRowProc.load(std::memory_order_relaxed)
                               : kSourceRowProcs[index];
}

OverColorRowProc GetRowProcTable4Entry(uint8_t mode) {
  switch (TableIndex(mode)) {
    case 0: return BlendRowsOverColor;
    case 1: return BlendRowsReplaceOverColor;
    default: return nullptr;
  }
}
