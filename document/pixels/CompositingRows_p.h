#pragma once
// Private to the row procedures: the loops that settle the mask and opacity case once per call
// and hand each pixel's values to a per-pixel step, and the separable blend that the channel and
// table modes share.

#include <cstdint>
#include <type_traits>

#include "document/pixels/Compositing.h"

namespace compositing_rows {

// The coverage of one pixel in one of the four cases, which are fixed at compile time so that
// each case gets its own loop. m is the mask byte (255 without a mask), o the opacity, c the
// combined coverage: m, MulDiv255(m, o) or o.
template <bool HasMask, bool FullOpacity>
struct Coverage {
  static constexpr bool hasMask = HasMask;
  static constexpr bool fullOpacity = FullOpacity;
  // No mask at full opacity: nothing scales the source.
  static constexpr bool full = !HasMask && FullOpacity;
  uint8_t m;
  uint8_t o;
  uint8_t c;
};

template <bool HasMask, bool FullOpacity>
inline Coverage<HasMask, FullOpacity> MakeCoverage(const uint8_t* mask, int32_t column,
                                                   uint8_t opacity) {
  if constexpr (HasMask) {
    const uint8_t m = mask[column];
    return {m, opacity, FullOpacity ? m : MulDiv255(m, opacity)};
  } else {
    return {255, opacity, opacity};
  }
}

// The source alpha scaled by the coverage, with one rounding where mask and opacity both apply.
template <class Cov>
inline uint8_t ScaledAlphaOnce(uint32_t sa, Cov cov) {
  if constexpr (Cov::full) return static_cast<uint8_t>(sa);
  else if constexpr (!Cov::hasMask) return MulDiv255(sa, cov.o);
  else if constexpr (Cov::fullOpacity) return MulDiv255(sa, cov.m);
  else return MulDiv255Squared(cov.o, sa, cov.m);
}

// The source alpha scaled by the mask and then by the opacity, rounding after each.
template <class Cov>
inline uint8_t ScaledAlphaTwice(uint32_t sa, Cov cov) {
  if constexpr (Cov::full) return static_cast<uint8_t>(sa);
  else if constexpr (!Cov::hasMask) return MulDiv255(sa, cov.o);
  else if constexpr (Cov::fullOpacity) return MulDiv255(sa, cov.m);
  else return MulDiv255(MulDiv255(sa, cov.m), cov.o);
}

template <bool HasMask, bool FullOpacity, class Step>
void RowsLoop(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
              int32_t destinationStride, const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
              int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity, Step& step) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const auto cov = MakeCoverage<HasMask, FullOpacity>(mask, c, opacity);
      output[c] = step(source[c], destination[c], cov);
    }
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if constexpr (HasMask) mask += maskStride;
  }
}

// Runs step(source pixel, destination pixel, coverage) for every pixel and writes its result.
template <class Step>
void ForEachPixel(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                  int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                  ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                  uint8_t opacity, Step step) {
  if (rows <= 0 || columns <= 0) return;
  if (mask) {
    if (opacity == 255)
      RowsLoop<true, true>(source, sourceStride, destination, destinationStride, mask, maskStride,
                           output, outputStride, rows, columns, opacity, step);
    else
      RowsLoop<true, false>(source, sourceStride, destination, destinationStride, mask,
                            maskStride, output, outputStride, rows, columns, opacity, step);
  } else {
    if (opacity == 255)
      RowsLoop<false, true>(source, sourceStride, destination, destinationStride, mask,
                            maskStride, output, outputStride, rows, columns, opacity, step);
    else
      RowsLoop<false, false>(source, sourceStride, destination, destinationStride, mask,
                             maskStride, output, outputStride, rows, columns, opacity, step);
  }
}

// The same with every source pixel equal to one colour (a source stride of 0).
template <class Step>
void ForEachConstPixel(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,
                       const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                       int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                       Step step) {
  // The destination stands in as the source rows; the step ignores them.
  auto constStep = [colour, &step](ArgbPixel, ArgbPixel d, auto cov) { return step(colour, d, cov); };
  if (rows <= 0 || columns <= 0) return;
  ForEachPixel(destination, destinationStride, destination, destinationStride, mask, maskStride,
               output, outputStride, rows, columns, opacity, constStep);
}

// Writes step(row, column, coverage) to every output pixel: for the procedures whose destination
// is a single colour and that read no destination rows.
template <class Step>
void ForEachCoverage(const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                     int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                     Step step) {
  auto loop = [&](auto hasMask, auto fullOpacity) {
    constexpr bool kMask = decltype(hasMask)::value;
    constexpr bool kFull = decltype(fullOpacity)::value;
    const uint8_t* m = mask;
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c)
        output[c] = step(r, c, MakeCoverage<kMask, kFull>(m, c, opacity));
      output += outputStride;
      if constexpr (kMask) m += maskStride;
    }
  };
  if (rows <= 0 || columns <= 0) return;
  if (mask) {
    if (opacity == 255) loop(std::true_type{}, std::true_type{});
    else loop(std::true_type{}, std::false_type{});
  } else {
    if (opacity == 255) loop(std::false_type{}, std::true_type{});
    else loop(std::false_type{}, std::false_type{});
  }
}

// The separable blend of non-premultiplied pixels: the mode's channel values t = channels(S, D)
// count in proportion to the destination's coverage, and the mixture is put over the
// destination. channels is evaluated only where both alphas are nonzero.
template <class Cov, class Channels>
inline ArgbPixel BlendSeparablePixel(ArgbPixel s, ArgbPixel d, Cov cov, Channels& channels) {
  const uint32_t a = ScaledAlphaOnce(s & 0xFF, cov);
  const uint32_t da = d & 0xFF;
  if (da == 0) return WithAlpha(s, static_cast<uint8_t>(a));
  if (a == 0) return d;
  const ArgbPixel t = channels(s, d);
  if (da == 255) return MixArgbColor(a, t, d, 255);
  if (a == 255) return MixArgbColor(da, t, s, 255);
  const ArgbPixel u = BlendArgbPixels(da, t, s);
  const uint32_t v = a + da - MulDiv255(a, da);
  return MixArgbColor(AlphaRatioTable()[a * 256 + v], u, d, static_cast<uint8_t>(v));
}

template <class Channels>
void BlendSeparableRows(const ArgbPixel* source, int32_t sourceStride,
                        const ArgbPixel* destination, int32_t destinationStride,
                        const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                        int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                        Channels channels) {
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity,
               [&channels](ArgbPixel s, ArgbPixel d, auto cov) {
                 return BlendSeparablePixel(s, d, cov, channels);
               });
}

// Which wide instructions the rows of mode 0 may use: the best the processor has, SSE2 only, or
// none. Every choice gives the same pixels; tests pin each path against the definition.
enum class WidePath { kBest, kSse2, kNone };
void SetWidePath(WidePath path);

// Mode 0 for pixel sources (BlendRowsNormal and its start-up form).
void BlendNormalRows(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                     int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                     ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                     uint8_t opacity);

// Chooses the start-up form of mode 0 for pixel sources.
void UseVectorNormalRows(bool vector);

}  // namespace compositing_rows
