#pragma once
// Private to the row procedures: the wide (SIMD) form of blending over opaque destinations.
//
// Over an opaque destination pixel D, source-over of a blended colour T with effective alpha e is
// MixArgbColor(e, T, D, 255) in every case (e = 0 gives D and e = 255 gives T exactly), and every
// intermediate of that mix fits 16 bits: c*(255 - e) + t*e + 128 <= 65153 and t + (t >> 8) <=
// 65407. So 16-bit lanes give the same bits as the scalar definition. Groups whose destination
// pixels are not all opaque, and the tail of each row, go through the exact scalar step.
//
// A formula supplies its colour in 16-bit lanes (Wide::Sse2, Wide::Avx2) from the source and
// destination lanes; the alpha lane of its result is ignored. The effective alpha is the source
// alpha scaled by MulDiv255 with the pixel's coverage (m, MulDiv255(m, o) or o), as in normal
// blending and the generic procedures.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "document/pixels/CompositingRows_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define EMBERLANE_HAVE_AVX2_ROWS 1
#endif

namespace compositing_rows {

WidePath CurrentWidePath();

#if defined(__SSE2__)

inline __m128i MulDiv255x8(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i MixLanes(__m128i t16, __m128i d16, __m128i e16) {
  const __m128i g16 = _mm_sub_epi16(_mm_set1_epi16(255), e16);
  const __m128i t = _mm_add_epi16(
      _mm_add_epi16(_mm_mullo_epi16(d16, g16), _mm_mullo_epi16(t16, e16)), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels; answers false (writing nothing) unless all four destination pixels are opaque.
template <class Wide, bool HasMask, bool FullOpacity>
inline bool FourOverOpaque(const ArgbPixel* s, const ArgbPixel* d, const uint8_t* mask,
                           uint8_t opacity, ArgbPixel* out) {
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i alphaMask = _mm_set1_epi32(0xFF);
  const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(dv, alphaMask), alphaMask);
  if (_mm_movemask_epi8(opaque) != 0xFFFF) return false;
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i zero = _mm_setzero_si128();
  const __m128i sLo = _mm_unpacklo_epi8(sv, zero), sHi = _mm_unpackhi_epi8(sv, zero);
  const __m128i dLo = _mm_unpacklo_epi8(dv, zero), dHi = _mm_unpackhi_epi8(dv, zero);
  // Each pixel's alpha lane copied to its four lanes.
  __m128i eLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0), 0);
  __m128i eHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0), 0);
  if constexpr (HasMask) {
    int32_t bytes;
    std::memcpy(&bytes, mask, 4);
    __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    if constexpr (!FullOpacity) m = MulDiv255x8(m, _mm_set1_epi16(opacity));
    m = _mm_unpacklo_epi16(m, m);
    eLo = MulDiv255x8(eLo, _mm_unpacklo_epi32(m, m));
    eHi = MulDiv255x8(eHi, _mm_unpackhi_epi32(m, m));
  } else if constexpr (!FullOpacity) {
    eLo = MulDiv255x8(eLo, _mm_set1_epi16(opacity));
    eHi = MulDiv255x8(eHi, _mm_set1_epi16(opacity));
  }
  const __m128i mixed = _mm_packus_epi16(MixLanes(Wide::Sse2(sLo, dLo), dLo, eLo),
                                         MixLanes(Wide::Sse2(sHi, dHi), dHi, eHi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(mixed, alphaMask));
  return true;
}

#endif

#if defined(EMBERLANE_HAVE_AVX2_ROWS)

[[gnu::target("avx2")]] inline __m256i MulDiv255x16(__m256i x, __m256i y) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i MixLanes16(__m256i t16, __m256i d16, __m256i e16) {
  const __m256i g16 = _mm256_sub_epi16(_mm256_set1_epi16(255), e16);
  const __m256i t = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(d16, g16), _mm256_mullo_epi16(t16, e16)),
      _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels. The 256-bit unpacks work within each 128-bit half, so the low register holds
// pixels 0, 1, 4 and 5 and the high one 2, 3, 6 and 7; packing puts them back in order.
template <class Wide, bool HasMask, bool FullOpacity>
[[gnu::target("avx2")]] inline bool EightOverOpaque(const ArgbPixel* s, const ArgbPixel* d,
                                                    const uint8_t* mask, uint8_t opacity,
                                                    ArgbPixel* out) {
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i alphaMask = _mm256_set1_epi32(0xFF);
  const __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(dv, alphaMask), alphaMask);
  if (_mm256_movemask_epi8(opaque) != -1) return false;
  const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sLo = _mm256_unpacklo_epi8(sv, zero), sHi = _mm256_unpackhi_epi8(sv, zero);
  const __m256i dLo = _mm256_unpacklo_epi8(dv, zero), dHi = _mm256_unpackhi_epi8(dv, zero);
  __m256i eLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0), 0);
  __m256i eHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0), 0);
  if constexpr (HasMask) {
    __m128i m = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)),
                                  _mm_setzero_si128());
    if constexpr (!FullOpacity) m = MulDiv255x8(m, _mm_set1_epi16(opacity));
    const __m128i a = _mm_unpacklo_epi16(m, m);  // pixels 0 to 3, each twice
    const __m128i b = _mm_unpackhi_epi16(m, m);  // pixels 4 to 7
    eLo = MulDiv255x16(eLo, _mm256_set_m128i(_mm_unpacklo_epi32(b, b), _mm_unpacklo_epi32(a, a)));
    eHi = MulDiv255x16(eHi, _mm256_set_m128i(_mm_unpackhi_epi32(b, b), _mm_unpackhi_epi32(a, a)));
  } else if constexpr (!FullOpacity) {
    eLo = MulDiv255x16(eLo, _mm256_set1_epi16(opacity));
    eHi = MulDiv255x16(eHi, _mm256_set1_epi16(opacity));
  }
  const __m256i mixed = _mm256_packus_epi16(MixLanes16(Wide::Avx2(sLo, dLo), dLo, eLo),
                                            MixLanes16(Wide::Avx2(sHi, dHi), dHi, eHi));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(mixed, alphaMask));
  return true;
}

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

// Runs `group` over blocks of Width pixels of each row, and the exact scalar step wherever a
// block is refused and over the tail. All pixels of a refused block are read before any is
// written, since the output may be the destination.
template <int32_t Width, bool HasMask, bool FullOpacity, class Group, class Scalar>
inline void WideRowsLoop(const ArgbPixel* source, int32_t sourceStride,
                         const ArgbPixel* destination, int32_t destinationStride,
                         const uint8_t* mask, int32_t maskStride, ArgbPixel* output,
                         int32_t outputStride, int32_t rows, int32_t columns, uint8_t opacity,
                         Group group, Scalar& scalar) {
  for (int32_t r = 0; r < rows; ++r) {
    int32_t c = 0;
    for (; Width > 1 && c + Width <= columns; c += Width) {
      if (group(source + c, destination + c, HasMask ? mask + c : nullptr, output + c)) continue;
      ArgbPixel s[Width], d[Width];
      for (int32_t k = 0; k < Width; ++k) s[k] = source[c + k], d[k] = destination[c + k];
      for (int32_t k = 0; k < Width; ++k)
        output[c + k] = scalar(s[k], d[k], MakeCoverage<HasMask, FullOpacity>(mask, c + k, opacity));
    }
    for (; c < columns; ++c)
      output[c] = scalar(source[c], destination[c],
                         MakeCoverage<HasMask, FullOpacity>(mask, c, opacity));
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if constexpr (HasMask) mask += maskStride;
  }
}

#if defined(EMBERLANE_HAVE_AVX2_ROWS)
template <class Wide, bool HasMask, bool FullOpacity, class Scalar>
[[gnu::target("avx2")]] void WideRowsAvx2(const ArgbPixel* source, int32_t sourceStride,
                                          const ArgbPixel* destination, int32_t destinationStride,
                                          const uint8_t* mask, int32_t maskStride,
                                          ArgbPixel* output, int32_t outputStride, int32_t rows,
                                          int32_t columns, uint8_t opacity, Scalar& scalar) {
  WideRowsLoop<8, HasMask, FullOpacity>(
      source, sourceStride, destination, destinationStride, mask, maskStride, output,
      outputStride, rows, columns, opacity,
      [opacity](const ArgbPixel* s, const ArgbPixel* d, const uint8_t* m, ArgbPixel* out)
          __attribute__((target("avx2"))) {
            return EightOverOpaque<Wide, HasMask, FullOpacity>(s, d, m, opacity, out);
          },
      scalar);
}
#endif

template <class Wide, bool HasMask, bool FullOpacity, class Scalar>
void WideRowsCase(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                  int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                  ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                  uint8_t opacity, Scalar& scalar) {
  const WidePath path = CurrentWidePath();
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  if (path == WidePath::kBest && HasAvx2()) {
    WideRowsAvx2<Wide, HasMask, FullOpacity>(source, sourceStride, destination, destinationStride,
                                             mask, maskStride, output, outputStride, rows,
                                             columns, opacity, scalar);
    return;
  }
#endif
#if defined(__SSE2__)
  if (path != WidePath::kNone) {
    WideRowsLoop<4, HasMask, FullOpacity>(
        source, sourceStride, destination, destinationStride, mask, maskStride, output,
        outputStride, rows, columns, opacity,
        [opacity](const ArgbPixel* s, const ArgbPixel* d, const uint8_t* m, ArgbPixel* out) {
          return FourOverOpaque<Wide, HasMask, FullOpacity>(s, d, m, opacity, out);
        },
        scalar);
    return;
  }
#endif
  WideRowsLoop<1, HasMask, FullOpacity>(
      source, sourceStride, destination, destinationStride, mask, maskStride, output,
      outputStride, rows, columns, opacity,
      [](const ArgbPixel*, const ArgbPixel*, const uint8_t*, ArgbPixel*) { return false; },
      scalar);
}

// Blends rows in the four mask and opacity cases; scalar(s, d, coverage) is the exact pixel
// definition, which the wide form reproduces over opaque destinations.
template <class Wide, class Scalar>
void WideRows(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
              int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
              ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
              uint8_t opacity, Scalar scalar) {
  if (rows <= 0 || columns <= 0) return;
  if (mask) {
    if (opacity == 255)
      WideRowsCase<Wide, true, true>(source, sourceStride, destination, destinationStride, mask,
                                     maskStride, output, outputStride, rows, columns, opacity,
                                     scalar);
    else
      WideRowsCase<Wide, true, false>(source, sourceStride, destination, destinationStride, mask,
                                      maskStride, output, outputStride, rows, columns, opacity,
                                      scalar);
  } else {
    if (opacity == 255)
      WideRowsCase<Wide, false, true>(source, sourceStride, destination, destinationStride, mask,
                                      maskStride, output, outputStride, rows, columns, opacity,
                                      scalar);
    else
      WideRowsCase<Wide, false, false>(source, sourceStride, destination, destinationStride,
                                       mask, maskStride, output, outputStride, rows, columns,
                                       opacity, scalar);
  }
}

// The colour of source-over is the source's own.
struct WideSource {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i) { return s16; }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i) { return s16; }
#endif
};

// Overlay: d < 128: 2 MulDiv255(s, d); else 255 - 2 MulDiv255(255 - s, 255 - d).
struct WideOverlay {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i dark = _mm_slli_epi16(MulDiv255x8(s16, d16), 1);
    const __m128i light = _mm_sub_epi16(
        full, _mm_slli_epi16(MulDiv255x8(_mm_sub_epi16(full, s16), _mm_sub_epi16(full, d16)), 1));
    const __m128i isDark = _mm_cmplt_epi16(d16, _mm_set1_epi16(128));
    return _mm_or_si128(_mm_and_si128(isDark, dark), _mm_andnot_si128(isDark, light));
  }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i dark = _mm256_slli_epi16(MulDiv255x16(s16, d16), 1);
    const __m256i light = _mm256_sub_epi16(
        full, _mm256_slli_epi16(
                  MulDiv255x16(_mm256_sub_epi16(full, s16), _mm256_sub_epi16(full, d16)), 1));
    const __m256i isDark = _mm256_cmpgt_epi16(_mm256_set1_epi16(128), d16);
    return _mm256_blendv_epi8(light, dark, isDark);
  }
#endif
};

// The separable formulas of multiply, screen, darken, lighten and difference.
struct WideMultiply {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) { return MulDiv255x8(s16, d16); }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    return MulDiv255x16(s16, d16);
  }
#endif
};

struct WideScreen {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) {
    const __m128i full = _mm_set1_epi16(255);
    return _mm_sub_epi16(full, MulDiv255x8(_mm_sub_epi16(full, s16), _mm_sub_epi16(full, d16)));
  }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    const __m256i full = _mm256_set1_epi16(255);
    return _mm256_sub_epi16(
        full, MulDiv255x16(_mm256_sub_epi16(full, s16), _mm256_sub_epi16(full, d16)));
  }
#endif
};

struct WideDarken {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) { return _mm_min_epi16(s16, d16); }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    return _mm256_min_epi16(s16, d16);
  }
#endif
};

struct WideLighten {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) { return _mm_max_epi16(s16, d16); }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    return _mm256_max_epi16(s16, d16);
  }
#endif
};

struct WideDifference {
#if defined(__SSE2__)
  static __m128i Sse2(__m128i s16, __m128i d16) {
    return _mm_sub_epi16(_mm_max_epi16(s16, d16), _mm_min_epi16(s16, d16));
  }
#endif
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  [[gnu::target("avx2")]] static __m256i Avx2(__m256i s16, __m256i d16) {
    return _mm256_sub_epi16(_mm256_max_epi16(s16, d16), _mm256_min_epi16(s16, d16));
  }
#endif
};

}  // namespace compositing_rows
