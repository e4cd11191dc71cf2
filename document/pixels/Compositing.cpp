#include "document/pixels/Compositing.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "document/pixels/CompositingRows_p.h"

namespace compositing_detail {

const uint8_t* BuildAlphaRatioTable() {
  // Static storage: the table lives as long as the process and is never written again.
  static uint8_t table[256 * 256];
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t u = 0; u < 256; ++u)
      table[a * 256 + u] = (u >= a && u > 0) ? static_cast<uint8_t>(a * 255 / u) : 0;
  return table;
}

}  // namespace compositing_detail

namespace {

std::atomic<ArgbPixel> gEraseColor{NoPixelValue};

using compositing_rows::ForEachPixel;

}  // namespace

ArgbPixel ReplacePixel(uint8_t f, ArgbPixel s, ArgbPixel d) {
  if (f == 255) return s;
  if (f == 0) return d;
  const uint32_t sa = PixelAlpha(s);
  const uint32_t da = PixelAlpha(d);
  const uint32_t t = da * (255u - f) + sa * f + 128;
  const uint8_t g = static_cast<uint8_t>((t + (t >> 8)) >> 8);
  if (da == 0) return WithAlpha(s, g);
  if (sa == 0) return WithAlpha(d, g);
  const uint32_t h = MulDiv255(sa, f);
  const uint32_t l = MulDiv255(da, 255 - f);
  // h + l never exceeds 255: it is a mix of two alphas.
  return MixArgbColor(AlphaRatioTable()[h * 256 + h + l], s, d, g);
}

void ClipColor(int32_t& c1, int32_t& c2, int32_t& c3, int32_t l, int32_t max) {
  int32_t* const c[3] = {&c1, &c2, &c3};
  const int32_t n = std::min({c1, c2, c3});
  if (n < 0) {
    // l > n here: l is the luminance of these channels, so it lies above the smallest.
    const int32_t span = l - n;
    for (int32_t* v : c) *v = l + ((*v - l) * l + span / 2) / span;
  }
  const int32_t x = std::max({c1, c2, c3});
  if (x > max) {
    const int32_t span = x - l;
    for (int32_t* v : c) *v = l + ((*v - l) * (max - l) + span / 2) / span;
  }
}

void MixChannelsByAlpha(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t& p1, uint8_t& p2, uint8_t& p3,
                        uint8_t f) {
  auto mix = [f](uint8_t t, uint8_t& p) {
    const int32_t d = static_cast<int32_t>(t) - p;
    const int32_t v = f * d + (d < 0 ? -1 : 0) + 128;
    p = static_cast<uint8_t>(p + ((v + (v >> 8)) >> 8));
  };
  mix(t1, p1);
  mix(t2, p2);
  mix(t3, p3);
}

void CompositeParams::Set(ArgbPixel colour, uint8_t texture, uint8_t threshold, uint8_t stampOpacity,
                          uint8_t tint, uint8_t numerator, int32_t divisor) {
  textureAmount = texture;
  textureThreshold = threshold;
  opacity = stampOpacity;
  tintAmount = tint;
  if (tint == 0) return;
  const uint8_t ratio = static_cast<uint8_t>(static_cast<int32_t>(numerator) / divisor);
  const uint8_t channels[3] = {PixelRed(colour), PixelGreen(colour), PixelBlue(colour)};
  for (int k = 0; k < 3; ++k) {
    tintColor[k] = MulDiv255(channels[k], 255u - tint);
    tintLimit[k] = MulDiv255(static_cast<uint8_t>(channels[k] - tintColor[k]), ratio);
  }
}

void CompositeParams::SetTextureAndOpacity(uint8_t texture, uint8_t stampOpacity) {
  Set(0x000000FF, texture, 0, stampOpacity, 0, 0, 1);
}

void SetEraseColor(ArgbPixel pixel) { gEraseColor.store(pixel, std::memory_order_relaxed); }
ArgbPixel GetEraseColor() { return gEraseColor.load(std::memory_order_relaxed); }

// --- Row procedures of modes 0, 6 and 17 and of the table-driven modes -------------------------

namespace compositing_rows {

namespace {

std::atomic<WidePath> gWidePath{WidePath::kBest};

template <class Cov>
inline ArgbPixel NormalPixel(ArgbPixel s, ArgbPixel d, Cov cov) {
  return cov.full ? CompositePixel(s, d) : CompositePixelWithOpacity(s, cov.c, d);
}

#if defined(__SSE2__)

// Four pixels over four opaque destination pixels at once. Over an opaque pixel every case of
// source-over reduces to MixArgbColor(e, S, D, 255) with e the source alpha scaled by the
// coverage (e = 0 gives D and e = 255 gives S exactly), and every intermediate of that mix fits
// 16 bits: c*(255 - e) + s*e + 128 <= 65153 and t + (t >> 8) <= 65407. So eight 16-bit lanes
// give the same bits as the scalar definition.
inline __m128i MulDiv255x8(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha lane (lane 0 of its four) copied to all four lanes.
inline __m128i BroadcastAlpha(__m128i twoPixels) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(twoPixels, 0), 0);
}

inline __m128i MixTwo(__m128i s16, __m128i d16, __m128i e16) {
  const __m128i g16 = _mm_sub_epi16(_mm_set1_epi16(255), e16);
  const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(d16, g16), _mm_mullo_epi16(s16, e16)),
                                  _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Writes four output pixels and answers true when all four destination pixels are opaque; else
// writes nothing and answers false. coverage16 holds each pixel's coverage in its four lanes
// (low half pixels 0 and 1, high half 2 and 3); unused in the full case.
template <bool Full>
inline bool NormalFourOverOpaque(const ArgbPixel* s, const ArgbPixel* d, __m128i coverageLo,
                                 __m128i coverageHi, ArgbPixel* out) {
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i alphaMask = _mm_set1_epi32(0xFF);
  const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(dv, alphaMask), alphaMask);
  if (_mm_movemask_epi8(opaque) != 0xFFFF) return false;
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i zero = _mm_setzero_si128();
  const __m128i sLo = _mm_unpacklo_epi8(sv, zero), sHi = _mm_unpackhi_epi8(sv, zero);
  const __m128i dLo = _mm_unpacklo_epi8(dv, zero), dHi = _mm_unpackhi_epi8(dv, zero);
  __m128i eLo = BroadcastAlpha(sLo), eHi = BroadcastAlpha(sHi);
  if constexpr (!Full) {
    eLo = MulDiv255x8(eLo, coverageLo);
    eHi = MulDiv255x8(eHi, coverageHi);
  }
  const __m128i mixed = _mm_packus_epi16(MixTwo(sLo, dLo, eLo), MixTwo(sHi, dHi, eHi));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(mixed, alphaMask));
  return true;
}

// The coverage of four pixels, each in four 16-bit lanes.
template <bool HasMask, bool FullOpacity>
inline void FourCoverages(const uint8_t* mask, uint8_t opacity, __m128i& lo, __m128i& hi) {
  if constexpr (!HasMask) {
    lo = hi = _mm_set1_epi16(opacity);
  } else {
    int32_t bytes;
    std::memcpy(&bytes, mask, 4);
    __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
    if constexpr (!FullOpacity) m = MulDiv255x8(m, _mm_set1_epi16(opacity));
    m = _mm_unpacklo_epi16(m, m);
    lo = _mm_unpacklo_epi32(m, m);
    hi = _mm_unpackhi_epi32(m, m);
  }
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define EMBERLANE_HAVE_AVX2_ROWS 1

// The same mix eight pixels at a time where the processor has AVX2 (chosen at run time). The
// 256-bit unpacks work within each 128-bit half, so the low register holds pixels 0, 1, 4 and 5
// and the high one 2, 3, 6 and 7; packing puts them back in order.
[[gnu::target("avx2")]] inline __m256i MulDiv255x16(__m256i x, __m256i y) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

[[gnu::target("avx2")]] inline __m256i MixFour(__m256i s16, __m256i d16, __m256i e16) {
  const __m256i g16 = _mm256_sub_epi16(_mm256_set1_epi16(255), e16);
  const __m256i t = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(d16, g16), _mm256_mullo_epi16(s16, e16)),
      _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

template <bool HasMask, bool FullOpacity>
[[gnu::target("avx2")]] inline bool NormalEightOverOpaque(const ArgbPixel* s, const ArgbPixel* d,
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
    const __m256i cLo = _mm256_set_m128i(_mm_unpacklo_epi32(b, b), _mm_unpacklo_epi32(a, a));
    const __m256i cHi = _mm256_set_m128i(_mm_unpackhi_epi32(b, b), _mm_unpackhi_epi32(a, a));
    eLo = MulDiv255x16(eLo, cLo);
    eHi = MulDiv255x16(eHi, cHi);
  } else if constexpr (!FullOpacity) {
    eLo = MulDiv255x16(eLo, _mm256_set1_epi16(opacity));
    eHi = MulDiv255x16(eHi, _mm256_set1_epi16(opacity));
  }
  const __m256i mixed = _mm256_packus_epi16(MixFour(sLo, dLo, eLo), MixFour(sHi, dHi, eHi));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(mixed, alphaMask));
  return true;
}

template <bool HasMask, bool FullOpacity>
[[gnu::target("avx2")]] void NormalRowsAvx2(const ArgbPixel* source, int32_t sourceStride,
                                            const ArgbPixel* destination,
                                            int32_t destinationStride, const uint8_t* mask,
                                            int32_t maskStride, ArgbPixel* output,
                                            int32_t outputStride, int32_t rows, int32_t columns,
                                            uint8_t opacity) {
  for (int32_t r = 0; r < rows; ++r) {
    int32_t c = 0;
    for (; c + 8 <= columns; c += 8) {
      if (NormalEightOverOpaque<HasMask, FullOpacity>(source + c, destination + c,
                                                       HasMask ? mask + c : nullptr, opacity,
                                                       output + c))
        continue;
      // A destination that is not opaque needs the ratio table: pixel by pixel, all eight read
      // before any is written, since the output may be the destination.
      ArgbPixel s[8], d[8];
      for (int32_t k = 0; k < 8; ++k) s[k] = source[c + k], d[k] = destination[c + k];
      for (int32_t k = 0; k < 8; ++k)
        output[c + k] =
            NormalPixel(s[k], d[k], MakeCoverage<HasMask, FullOpacity>(mask, c + k, opacity));
    }
    for (; c < columns; ++c)
      output[c] = NormalPixel(source[c], destination[c],
                              MakeCoverage<HasMask, FullOpacity>(mask, c, opacity));
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if constexpr (HasMask) mask += maskStride;
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

template <bool HasMask, bool FullOpacity>
void NormalRows(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                uint8_t opacity) {
  const WidePath path = gWidePath.load(std::memory_order_relaxed);
#if defined(EMBERLANE_HAVE_AVX2_ROWS)
  if (path == WidePath::kBest && HasAvx2()) {
    NormalRowsAvx2<HasMask, FullOpacity>(source, sourceStride, destination, destinationStride,
                                         mask, maskStride, output, outputStride, rows, columns,
                                         opacity);
    return;
  }
#endif
  for (int32_t r = 0; r < rows; ++r) {
    int32_t c = 0;
#if defined(__SSE2__)
    for (; path != WidePath::kNone && c + 4 <= columns; c += 4) {
      __m128i lo = _mm_setzero_si128(), hi = lo;
      if constexpr (HasMask || !FullOpacity)
        FourCoverages<HasMask, FullOpacity>(mask + c, opacity, lo, hi);
      if (NormalFourOverOpaque<!HasMask && FullOpacity>(source + c, destination + c, lo, hi,
                                                         output + c))
        continue;
      // A destination that is not opaque needs the ratio table: pixel by pixel.
      const ArgbPixel s[4] = {source[c], source[c + 1], source[c + 2], source[c + 3]};
      const ArgbPixel d[4] = {destination[c], destination[c + 1], destination[c + 2],
                              destination[c + 3]};
      for (int32_t k = 0; k < 4; ++k)
        output[c + k] = NormalPixel(s[k], d[k], MakeCoverage<HasMask, FullOpacity>(mask, c + k, opacity));
    }
#endif
    for (; c < columns; ++c)
      output[c] = NormalPixel(source[c], destination[c],
                              MakeCoverage<HasMask, FullOpacity>(mask, c, opacity));
    source += sourceStride;
    destination += destinationStride;
    output += outputStride;
    if constexpr (HasMask) mask += maskStride;
  }
}

}  // namespace

void SetWidePath(WidePath path) { gWidePath.store(path, std::memory_order_relaxed); }

void BlendNormalRows(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                     int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                     ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                     uint8_t opacity) {
  if (rows <= 0 || columns <= 0) return;
  if (mask) {
    if (opacity == 255)
      NormalRows<true, true>(source, sourceStride, destination, destinationStride, mask,
                             maskStride, output, outputStride, rows, columns, opacity);
    else
      NormalRows<true, false>(source, sourceStride, destination, destinationStride, mask,
                              maskStride, output, outputStride, rows, columns, opacity);
  } else {
    if (opacity == 255)
      NormalRows<false, true>(source, sourceStride, destination, destinationStride, mask,
                              maskStride, output, outputStride, rows, columns, opacity);
    else
      NormalRows<false, false>(source, sourceStride, destination, destinationStride, mask,
                               maskStride, output, outputStride, rows, columns, opacity);
  }
}

}  // namespace compositing_rows

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormal) {
  (void)mode;
  compositing_rows::BlendNormalRows(source, sourceStride, destination, destinationStride, mask,
                                    maskStride, output, outputStride, rows, columns, opacity);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsNormalVector) {
  BlendRowsNormal(source, sourceStride, destination, destinationStride, mask, maskStride, output,
                  outputStride, rows, columns, opacity, mode);
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsPreserveAlpha) {
  (void)mode;
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
                 const ArgbPixel r = coverage.full ? CompositePixel(s, d)
                                                   : CompositePixelWithOpacity(s, coverage.c, d);
                 return (d & 0xFF) | (r & 0xFFFFFF00u);
               });
}

EMBERLANE_SOURCE_ROW_PROC(BlendRowsInvert) {
  (void)mode;
  ForEachPixel(source, sourceStride, destination, destinationStride, mask, maskStride, output,
               outputStride, rows, columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
                 const ArgbPixel inverted =
                     WithAlpha(~d, MulDiv255(PixelAlpha(d), PixelAlpha(s)));
                 return coverage.full ? CompositePixel(inverted, d)
                                      : CompositePixelWithOpacity(inverted, coverage.c, d);
               });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstNormal) {
  (void)mode;
  if (output == destination && (opacity == 0 || PixelAlpha(colour) == 0)) return;
  compositing_rows::ForEachConstPixel(
      colour, destination, destinationStride, mask, maskStride, output, outputStride, rows,
      columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
        return coverage.full ? CompositePixel(s, d) : CompositePixelWithOpacity(s, coverage.c, d);
      });
}

EMBERLANE_CONST_SOURCE_ROW_PROC(BlendRowsConstPreserveAlpha) {
  (void)mode;
  compositing_rows::ForEachConstPixel(
      colour, destination, destinationStride, mask, maskStride, output, outputStride, rows,
      columns, opacity, [](ArgbPixel s, ArgbPixel d, auto coverage) {
        const ArgbPixel r =
            coverage.full ? CompositePixel(s, d) : CompositePixelWithOpacity(s, coverage.c, d);
        return (d & 0xFF) | (r & 0xFFFFFF00u);
      });
}

void BlendRowsByTable(const ArgbPixel* source, int32_t sourceStride, const ArgbPixel* destination,
                      int32_t destinationStride, const uint8_t* mask, int32_t maskStride,
                      ArgbPixel* output, int32_t outputStride, int32_t rows, int32_t columns,
                      uint8_t opacity, const uint8_t* table) {
  auto channels = [table](ArgbPixel s, ArgbPixel d) {
    return static_cast<ArgbPixel>(table[PixelRed(s) * 256u + PixelRed(d)]) << 8 |
           static_cast<ArgbPixel>(table[PixelGreen(s) * 256u + PixelGreen(d)]) << 16 |
           static_cast<ArgbPixel>(table[PixelBlue(s) * 256u + PixelBlue(d)]) << 24;
  };
  compositing_rows::BlendSeparableRows(source, sourceStride, destination, destinationStride, mask,
                                       maskStride, output, outputStride, rows, columns, opacity,
                                       channels);
}

void ReplaceRowsConst(ArgbPixel colour, const ArgbPixel* destination, int32_t destinationStride,
                      ArgbPixel* output, int32_t outputStride, int32_t columns, uint8_t factor,
                      int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) output[c] = ReplacePixel(factor, colour, destination[c]);
    destination += destinationStride;
    output += outputStride;
  }
}
