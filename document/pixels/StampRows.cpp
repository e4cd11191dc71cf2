// The twelve stamp row procedures, generated from one loop per stamp kind.

#include "document/pixels/StampRows.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/EVekErr.h"
#include "document/pixels/CFillColorCalculator.h"

uint8_t TextureCoverage(uint8_t c, uint8_t x, uint8_t k, uint8_t h) {
  uint32_t e;
  if (h == 0) {
    e = x + k - MulDiv255(k, x);  // the union of the texture and k
  } else {
    e = x;
    if (h < c) {
      // The part of the coverage above the threshold, rescaled to 0..255, times k.
      const uint32_t g = MulDiv255(AlphaRatio(static_cast<uint8_t>(c - h), 255 - h), k);
      e = x + g - MulDiv255(g, x);
    }
  }
  return MulDiv255(e, c);
}

ArgbPixel StampPixel(ArgbPixel s, uint8_t a, ArgbPixel d, uint8_t cap, uint8_t t, uint8_t c,
                     const uint8_t tintColor[3], const uint8_t tintLimit[3]) {
  const uint32_t da = PixelAlpha(d);
  const uint32_t u = a + da - MulDiv255(a, da);
  const ArgbPixel mixed = BlendArgbPixels(AlphaRatio(a, static_cast<uint8_t>(u)), s, d);
  const auto alpha = static_cast<uint8_t>(std::min<uint32_t>(u, cap));
  if (t == 0) return WithAlpha(mixed, alpha);
  ArgbPixel out = alpha;
  for (int k = 0; k < 3; ++k) {
    const int shift = 8 * (k + 1);
    const int32_t sk = (s >> shift) & 0xFF, dk = (d >> shift) & 0xFF, mk = (mixed >> shift) & 0xFF;
    const int32_t tc = tintColor[k] * c;
    const int32_t x = (tc + (tc >> 8) + 127) >> 8;
    const int32_t v = dk <= sk ? std::min(mk, std::max(dk - x, static_cast<int32_t>(tintLimit[k])))
                               : mk;
    out |= static_cast<ArgbPixel>(v) << shift;
  }
  return out;
}

namespace {

// Screens the colour with the grey v: each channel q becomes v + q x (255 - v) / 255.
ArgbPixel Lighten(ArgbPixel colour, uint8_t v) {
  ArgbPixel out = colour & 0xFF;
  for (int shift = 8; shift < 32; shift += 8) {
    const uint32_t q = (colour >> shift) & 0xFF;
    out |= static_cast<ArgbPixel>(v + MulDiv255(q, 255 - v)) << shift;
  }
  return out;
}

// The colours of the rectangle from the colour source, asked for once before any pixel changes.
std::unique_ptr<ArgbPixel[]> SourceColours(const CompositeParams& params, ArgbPixel colour,
                                           int32_t rows, int32_t columns, int32_t originX,
                                           int32_t originY) {
  std::unique_ptr<ArgbPixel[]> buffer;
  try {
    buffer.reset(new ArgbPixel[static_cast<size_t>(rows) * static_cast<size_t>(columns)]);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  if (!params.colorSource) throw EBadParam();
  params.colorSource->FillColors(
      IntRect{originX, originY, originX + columns, originY + rows}, buffer.get(),
      columns * static_cast<int32_t>(sizeof(ArgbPixel)), colour);
  return buffer;
}

template <uint8_t kKind, bool kSourced, bool kTextured>
void StampRows(ArgbPixel colour, const uint8_t* coverage, int32_t coverageStride,
               const uint8_t* texture, int32_t textureStride, ArgbPixel* destination,
               int32_t destinationStride, int32_t rows, int32_t columns, int32_t originX,
               int32_t originY, const CompositeParams& p) {
  if (rows <= 0 || columns <= 0) return;
  std::unique_ptr<ArgbPixel[]> sourced;
  if constexpr (kSourced) sourced = SourceColours(p, colour, rows, columns, originX, originY);
  const uint8_t o = p.opacity;
  const uint8_t t = p.tintAmount;
  const uint8_t cap = kKind == 0 ? o : 255;
  const auto k = static_cast<uint8_t>(255 - p.textureAmount);

  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* cov = coverage + static_cast<ptrdiff_t>(r) * coverageStride;
    const uint8_t* tex = kTextured ? texture + static_cast<ptrdiff_t>(r) * textureStride : nullptr;
    ArgbPixel* dst = destination + static_cast<ptrdiff_t>(r) * destinationStride;
    const ArgbPixel* src = kSourced ? sourced.get() + static_cast<ptrdiff_t>(r) * columns : nullptr;
    for (int32_t i = 0; i < columns; ++i) {
      const uint8_t c = cov[i];
      ArgbPixel& d = dst[i];
      if constexpr (kKind == 2 && kTextured) {
        // The texture lightens the colour instead of thinning the coverage.
        if (c == 0) continue;  // uncovered: left alone
        const ArgbPixel base = kSourced ? src[i] : colour;
        const ArgbPixel lit = Lighten(base, MulDiv255(255 - tex[i], p.textureAmount));
        const uint8_t a = kSourced ? MulDiv255Squared(c, o, PixelAlpha(base)) : MulDiv255(o, c);
        d = StampPixel(lit, a, d, 255, t, c, p.tintColor, p.tintLimit);
      } else if constexpr (kSourced) {
        // Kind 2 without texture computes what kind 1 does.
        if (c == 0) continue;  // uncovered: not even capped
        const uint8_t w = kTextured ? TextureCoverage(c, tex[i], k, p.textureThreshold) : c;
        d = StampPixel(src[i], MulDiv255Squared(w, o, PixelAlpha(src[i])), d, cap, t, c,
                       p.tintColor, p.tintLimit);
      } else if constexpr (kKind == 2) {
        if (c == 0) continue;  // leaves the pixel as it was in every case
        d = StampPixel(colour, MulDiv255(o, c), d, 255, t, c, p.tintColor, p.tintLimit);
      } else {
        const uint8_t w = kTextured ? TextureCoverage(c, tex[i], k, p.textureThreshold) : c;
        if (t != 0) {
          if (c == 0) continue;  // uncovered: not even capped
          d = StampPixel(colour, MulDiv255(w, o), d, cap, t, c, p.tintColor, p.tintLimit);
        } else if (o == 255) {
          if (w == 255)
            d = WithAlpha(colour, 255);
          else if (w != 0)
            d = CompositePixelWithAlpha(colour, w, d);
        } else {
          const uint8_t m = MulDiv255(w, o);
          if (m == 0) continue;
          d = kKind == 0 ? CompositePixelCapped(colour, m, d, o) : CompositePixelWithAlpha(colour, m, d);
        }
      }
    }
  }
}

// Rows: kind; columns: constant, constant textured, sourced, sourced textured.
constexpr StampRowProc kStampProcs[3][4] = {
    {StampRows<0, false, false>, StampRows<0, false, true>, StampRows<0, true, false>,
     StampRows<0, true, true>},
    {StampRows<1, false, false>, StampRows<1, false, true>, StampRows<1, true, false>,
     StampRows<1, true, true>},
    {StampRows<2, false, false>, StampRows<2, false, true>, StampRows<2, true, false>,
     StampRows<2, true, true>},
};

}  // namespace

StampRowProc GetStampRowProc(uint8_t kind, bool sourced, bool textured) {
  if (kind > 2) return nullptr;
  return kStampProcs[kind][(sourced ? 2 : 0) + (textured ? 1 : 0)];
}
