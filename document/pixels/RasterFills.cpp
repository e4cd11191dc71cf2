// Raster fills and view overlays.

#include "document/pixels/RasterFills.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/images/CDbMask.h"

namespace {

constexpr uint8_t RotateLeft(uint8_t v, int bits) {
  return static_cast<uint8_t>((v << bits) | (v >> ((8 - bits) & 7)));
}

struct StripeTable {
  uint8_t rows[8][8];
};

constexpr StripeTable MakeStripes() {
  StripeTable t{};
  for (int p = 0; p < 8; ++p)
    for (int r = 0; r < 8; ++r) t.rows[p][r] = RotateLeft(0xF0, ((r - p) % 8 + 8) % 8);
  return t;
}
constexpr StripeTable kStripes = MakeStripes();

int32_t WidthOf(const IntRect& r) { return r.IsEmpty() ? 0 : r.right - r.left; }
int32_t HeightOf(const IntRect& r) { return r.IsEmpty() ? 0 : r.bottom - r.top; }

ArgbPixel* RowAt(ArgbPixel* pixels, int32_t rowBytes, int32_t y) {
  return reinterpret_cast<ArgbPixel*>(reinterpret_cast<uint8_t*>(pixels) +
                                      static_cast<ptrdiff_t>(y) * rowBytes);
}

}  // namespace

const uint8_t SelectionStripePatterns[8][8] = {
#define STRIPE_ROW(p)                                                                         \
  {kStripes.rows[p][0], kStripes.rows[p][1], kStripes.rows[p][2], kStripes.rows[p][3],       \
   kStripes.rows[p][4], kStripes.rows[p][5], kStripes.rows[p][6], kStripes.rows[p][7]}
    STRIPE_ROW(0), STRIPE_ROW(1), STRIPE_ROW(2), STRIPE_ROW(3),
    STRIPE_ROW(4), STRIPE_ROW(5), STRIPE_ROW(6), STRIPE_ROW(7),
#undef STRIPE_ROW
};

void FillRectBytes(const IntRect& r, uint8_t* bytes, int32_t stride, const uint8_t* value) {
  const int32_t w = WidthOf(r), h = HeightOf(r);
  if (w == 0 || h == 0) return;
  if (w == stride) {
    std::memset(bytes, *value, static_cast<size_t>(w) * static_cast<size_t>(h));
    return;
  }
  for (int32_t y = 0; y < h; ++y)
    std::memset(bytes + static_cast<ptrdiff_t>(y) * stride, *value, static_cast<size_t>(w));
}

void FillRectComponent(const IntRect& r, uint8_t* bytes, int32_t stride, int32_t step,
                       const uint8_t* value) {
  if (step <= 1) return FillRectBytes(r, bytes, stride, value);
  const int32_t w = WidthOf(r), h = HeightOf(r);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = bytes + static_cast<ptrdiff_t>(y) * stride;
    for (int32_t x = 0; x < w; ++x) row[static_cast<ptrdiff_t>(x) * step] = *value;
  }
}

void CopyRectBytes(const IntRect& r, const uint8_t* source, int32_t sourceStride,
                   uint8_t* destination, int32_t destinationStride) {
  const int32_t w = WidthOf(r), h = HeightOf(r);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(destination + static_cast<ptrdiff_t>(y) * destinationStride,
                source + static_cast<ptrdiff_t>(y) * sourceStride, static_cast<size_t>(w));
}

void FillRectEveryOther(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                        const ArgbPixel* value) {
  const int32_t w = WidthOf(r), h = HeightOf(r);
  if (w == 0 || h == 0) return;
  if (rowBytes == 4 * w) {
    const int64_t n = static_cast<int64_t>(w) * h;
    for (int64_t i = 0; i < n; i += 2) pixels[i] = *value;
    if (n & 1) pixels[n - 1] = *value;
    return;
  }
  for (int32_t y = 0; y < h; y += 2) {
    ArgbPixel* row = RowAt(pixels, rowBytes, y);
    for (int32_t x = 0; x < w; x += 2) row[x] = *value;
    if (w & 1) row[w - 1] = *value;
  }
}

void FillRectWithPattern(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                         const uint8_t pattern[8], ArgbPixel set, ArgbPixel clear) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    ArgbPixel* row = RowAt(pixels, rowBytes, y - r.top);
    const uint8_t bits = pattern[y & 7];
    for (int32_t x = r.left; x < r.right; ++x) row[x - r.left] = (bits >> (x & 7)) & 1 ? set : clear;
  }
}

bool ReplaceColorInRect(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes, ArgbPixel from,
                        ArgbPixel to) {
  bool replaced = false;
  const int32_t w = WidthOf(r), h = HeightOf(r);
  for (int32_t y = 0; y < h; ++y) {
    ArgbPixel* row = RowAt(pixels, rowBytes, y);
    for (int32_t x = 0; x < w; ++x)
      if (row[x] == from) {
        row[x] = to;
        replaced = true;
      }
  }
  return replaced;
}

void CompositeOverCheckerboard(const IntRect& r, ArgbPixel* pixels, int32_t rowBytes,
                               const ArgbPixel* first, const ArgbPixel* second, int32_t square) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    ArgbPixel* row = RowAt(pixels, rowBytes, y - r.top);
    for (int32_t x = r.left; x < r.right; ++x) {
      ArgbPixel& p = row[x - r.left];
      const uint32_t alpha = PixelAlpha(p);
      if (alpha == 255) continue;
      const ArgbPixel m = ((x ^ y) & square) ? *second : *first;
      if (alpha == 0) {
        p = WithAlpha(m, 255);
        continue;
      }
      ArgbPixel out = 0xFF;
      for (int shift = 8; shift < 32; shift += 8) {
        const uint32_t c = (p >> shift) & 0xFF, mc = (m >> shift) & 0xFF;
        const uint32_t v = c < mc ? c + MulDiv255(255 - alpha, mc - c) : c - MulDiv255(255 - alpha, c - mc);
        out |= v << shift;
      }
      p = out;
    }
  }
}

void DrawGridLines(const IntRect& bounds, double scale, ArgbPixel* pixels, int32_t rowBytes,
                   float originX, float originY, float spacingX, float spacingY,
                   const ArgbPixel* colour) {
  // Spacings or a scale that are not positive numbers would double forever or draw nothing.
  if (!(scale > 0) || !std::isfinite(scale) || !(spacingX > 0) || !(spacingY > 0) ||
      !std::isfinite(spacingX) || !std::isfinite(spacingY) || !std::isfinite(originX) ||
      !std::isfinite(originY))
    return;
  double dx = spacingX, dy = spacingY;
  while ((dy > dx ? dx : dy) * scale < 5.0) {
    dx *= 2;
    dy *= 2;
  }
  if (dx < 1.0 || dy < 1.0) return;
  const IntRect fullHeight{0, bounds.top, 1, bounds.bottom};
  const IntRect fullWidth{bounds.left, 0, bounds.right, 1};
  // Lines at floor((origin + k x spacing) x scale) for every whole k, taken only where they fall
  // inside the bounds: start at the first k that can reach them. Lines are at least five pixels
  // apart, so the bounds hold fewer lines than pixels; counting the steps keeps an origin so far
  // off that k + 1 rounds back to k from looping forever.
  auto eachLine = [](double origin, double spacing, double s, int32_t low, int32_t high,
                     auto draw) {
    double k = std::floor((low / s - origin) / spacing) - 1;
    double previous = -HUGE_VAL;
    const int64_t steps = static_cast<int64_t>(high) - low + 3;
    for (int64_t i = 0; i < steps; ++i, k += 1) {
      const double at = std::floor((origin + k * spacing) * s);
      if (at >= high) break;
      if (at >= low && at > previous) draw(static_cast<int32_t>(at));
      previous = at;
    }
  };
  eachLine(originX, dx, scale, bounds.left, bounds.right, [&](int32_t column) {
    FillRectEveryOther(fullHeight, pixels + (column - bounds.left), rowBytes, colour);
  });
  eachLine(originY, dy, scale, bounds.top, bounds.bottom, [&](int32_t line) {
    FillRectEveryOther(fullWidth, RowAt(pixels, rowBytes, line - bounds.top), rowBytes, colour);
  });
}

void DrawSelectionOutline(const IntRect& view, double scale, ArgbPixel* pixels, int32_t rowBytes,
                          const CDbMask& mask, int32_t phase) {
  const int32_t w = WidthOf(view), h = HeightOf(view);
  if (w == 0 || h == 0 || !(scale > 0)) return;
  const int32_t stride = w + 2;
  // The mask over the view grown by one pixel, nearest sample at the scale, 0 outside it.
  // A tiny scale sends the samples far outside any mask: kept within 32 bits they read 0.
  auto sample = [scale](int32_t v) {
    return static_cast<int32_t>(std::clamp(std::floor((v + 0.5) / scale), -2.0e9, 2.0e9));
  };
  std::vector<uint8_t> samples(static_cast<size_t>(stride) * static_cast<size_t>(h + 2));
  for (int32_t y = 0; y < h + 2; ++y) {
    const int32_t my = sample(view.top - 1 + y);
    for (int32_t x = 0; x < stride; ++x) {
      const int32_t mx = sample(view.left - 1 + x);
      samples[static_cast<size_t>(y) * stride + x] = mask.ValueAt(mx, my);
    }
  }
  const uint8_t* stripes = SelectionStripePatterns[phase & 7];
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* above = samples.data() + static_cast<size_t>(y) * stride + 1;
    const uint8_t* here = above + stride;
    const uint8_t* below = here + stride;
    ArgbPixel* row = RowAt(pixels, rowBytes, y);
    const int32_t ay = view.top + y;
    for (int32_t x = 0; x < w; ++x) {
      if (here[x] < 128) continue;
      if (above[x] >= 128 && below[x] >= 128 && here[x - 1] >= 128 && here[x + 1] >= 128)
        continue;
      const int32_t ax = view.left + x;
      row[x] = (stripes[ay & 7] >> (ax & 7)) & 1 ? 0x000000FFu : 0xFFFFFFFFu;
    }
  }
}
