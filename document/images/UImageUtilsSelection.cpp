// Selecting pixels by colour (the magic wand, contiguous or over the whole image), softening the
// edges of such a selection, and the directional blurs and kernel convolution that write a
// filtered copy of one image's pixels into another.

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/images/UImageUtils.h"

namespace {

template <typename T>
std::vector<T> NewBuffer(int64_t count) {
  if (count < 0) throw EBadParam();
  return WithOutOfMem([&] { return std::vector<T>(static_cast<size_t>(count)); });
}

int64_t Area(const IntRect& r) {
  return r.IsEmpty() ? 0 : (int64_t{r.right} - r.left) * (int64_t{r.bottom} - r.top);
}

uint8_t Byte(ArgbPixel p, int32_t i) { return static_cast<uint8_t>(p >> (8 * i)); }

// The whole-image selection state of the seed fill: the image read once, and one byte per pixel
// that becomes the mask.
class SeedFill {
 public:
  SeedFill(const CDbImage& image, ArgbPixel seedColour, uint8_t tolerance)
      : bounds(image.GetPixelBounds()),
        width(bounds.right - bounds.left),
        pixels(NewBuffer<uint32_t>(Area(bounds))),
        selected(NewBuffer<uint8_t>(Area(bounds))),
        seedColour(seedColour),
        tolerance(tolerance) {
    image.GetPixels(bounds, pixels.data(), width * 4);
  }

  // Not yet selected and within tolerance of the seed colour.
  bool Belongs(int32_t x, int32_t y) const {
    const size_t i = Index(x, y);
    return selected[i] == 0 && UImageUtils::ColorDistance(pixels[i], seedColour) <= tolerance;
  }
  void Fill(int32_t x, int32_t y) { selected[Index(x, y)] = 255; }

  // Heckbert's scan-line seed fill over the window of the image (4-connected). The span stack
  // grows as far as the image needs: a selection is never cut short.
  void Run(int32_t seedX, int32_t seedY) {
    struct Span {
      int32_t y, xl, xr, dy;
    };
    const int32_t x0 = bounds.left, x1 = bounds.right - 1;
    const int32_t y0 = bounds.top, y1 = bounds.bottom - 1;
    std::vector<Span> stack;
    auto push = [&](int32_t y, int32_t xl, int32_t xr, int32_t dy) {
      if (int64_t{y} + dy >= y0 && int64_t{y} + dy <= y1)
        WithOutOfMem([&] { stack.push_back({y, xl, xr, dy}); });
    };
    push(seedY, seedX, seedX, 1);
    push(seedY + 1, seedX, seedX, -1);
    while (!stack.empty()) {
      const Span s = stack.back();
      stack.pop_back();
      const int32_t y = s.y + s.dy;
      int32_t x = s.xl;
      for (; x >= x0 && Belongs(x, y); --x) Fill(x, y);
      int32_t l = 0;
      bool skip = x >= s.xl;
      if (!skip) {
        l = x + 1;
        if (l < s.xl) push(y, l, s.xl - 1, -s.dy);  // leak on the left
        x = s.xl + 1;
      }
      do {
        if (!skip) {
          for (; x <= x1 && Belongs(x, y); ++x) Fill(x, y);
          push(y, l, x - 1, s.dy);
          if (x > s.xr + 1) push(y, s.xr + 1, x - 1, -s.dy);  // leak on the right
        }
        skip = false;
        for (++x; x <= s.xr && !Belongs(x, y); ++x) {
        }
        l = x;
      } while (x <= s.xr);
    }
  }

  P<CDbMask> MakeMask() const {
    P<CDbMask> mask = NewDbMask(bounds, 0);
    mask->SetValues(bounds, selected.data(), width);
    return mask;
  }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y - bounds.top) * static_cast<size_t>(width) +
           static_cast<size_t>(x - bounds.left);
  }

  IntRect bounds;
  int32_t width;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> selected;
  ArgbPixel seedColour;
  uint8_t tolerance;
};

// The most samples a radial or zoom blur takes per pixel: counts come from scripts, and a
// radial sample that never leaves the image would otherwise run as long as the count says.
constexpr int32_t kMaxBlurSamples = 1024;

}  // namespace

namespace UImageUtils {

int32_t ColorDistance(uint32_t a, uint32_t b) {
  if ((a & 0xFF) == 0 && (b & 0xFF) == 0) return 0;
  int32_t mx = INT32_MIN, mn = INT32_MAX;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t d = int32_t{Byte(a, i)} - int32_t{Byte(b, i)};
    mx = std::max(mx, d);
    mn = std::min(mn, d);
  }
  return std::max(mx, 0) - std::min(mn, 0);
}

uint8_t EdgeValue(uint8_t tolerance, int32_t distance) {
  if (distance <= tolerance) return 254;
  const int32_t over = distance - tolerance;
  return over <= 254 ? static_cast<uint8_t>(255 - over) : 0;
}

P<CDbMask> SelectContiguousColor(const CDbImage& image, const IntPoint& seed, uint8_t tolerance,
                                 bool antiAlias) {
  const IntRect b = image.GetPixelBounds();
  if (b.IsEmpty() || seed.x < b.left || seed.x >= b.right || seed.y < b.top || seed.y >= b.bottom)
    return nullptr;
  const ArgbPixel colour = image.GetPixel(seed.x, seed.y);
  SeedFill fill(image, colour, tolerance);
  fill.Run(seed.x, seed.y);
  P<CDbMask> mask = fill.MakeMask();
  if (antiAlias) {
    // All four outer edges: the centres run over the selection's bounds, so the neighbours just
    // outside them on every side are reached.
    const IntRect s = mask->CalcBounds(0);
    if (!s.IsEmpty())
      SoftenSelectionEdges(image, *mask, s.left - 1, s.right, s.top - 1, s.bottom, tolerance,
                           colour);
  }
  return mask;
}

P<CDbMask> SelectColor(const CDbImage& image, uint32_t colour, uint8_t tolerance,
                       bool antiAlias) {
  const IntRect b = image.GetPixelBounds();
  if (b.IsEmpty()) throw EBadParam();
  const int32_t width = b.right - b.left;
  std::vector<uint32_t> row = NewBuffer<uint32_t>(width);
  std::vector<uint8_t> values = NewBuffer<uint8_t>(width);
  P<CDbMask> mask = NewDbMask(b, 0);
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const IntRect line{b.left, y, b.right, y + 1};
    image.GetPixels(line, row.data(), width * 4);
    for (int32_t x = 0; x < width; ++x)
      values[static_cast<size_t>(x)] =
          ColorDistance(row[static_cast<size_t>(x)], colour) <= tolerance ? 255 : 0;
    mask->SetValues(line, values.data(), width);
  }
  if (antiAlias)
    SoftenSelectionEdges(image, *mask, b.left, b.right - 1, b.top, b.bottom - 1, tolerance,
                         colour);
  return mask;
}

void SoftenSelectionEdges(const CDbImage& image, CDbMask& mask, int32_t x0, int32_t x1,
                          int32_t y0, int32_t y1, uint8_t tolerance, uint32_t colour) {
  if (x1 - int64_t{x0} < 2 && y1 - int64_t{y0} < 2) return;
  auto edge = [&](int32_t x, int32_t y) {
    return EdgeValue(tolerance, ColorDistance(image.GetPixel(x, y), colour));
  };
  // Each line is read before it changes: a value set in this pass is not read again in it.
  if (x1 - int64_t{x0} >= 2) {
    const int32_t n = x1 - x0 + 1;
    std::vector<uint8_t> line = NewBuffer<uint8_t>(n);
    for (int32_t y = y0; y <= y1; ++y) {
      mask.ReadValuesFill({x0, y, x0 + n, y + 1}, line.data(), n, 0);
      for (int32_t x = x0 + 1; x <= x1 - 1; ++x) {
        if (line[static_cast<size_t>(x - x0)] != 255) continue;
        for (const int32_t nx : {x - 1, x + 1})
          if (line[static_cast<size_t>(nx - x0)] == 0) mask.SetValue(nx, y, edge(nx, y));
      }
    }
  }
  if (y1 - int64_t{y0} >= 2) {
    const int32_t n = y1 - y0 + 1;
    std::vector<uint8_t> line = NewBuffer<uint8_t>(n);
    for (int32_t x = x0; x <= x1; ++x) {
      mask.ReadValuesFill({x, y0, x + 1, y0 + n}, line.data(), 1, 0);
      for (int32_t y = y0 + 1; y <= y1 - 1; ++y) {
        if (line[static_cast<size_t>(y - y0)] != 255) continue;
        for (const int32_t ny : {y - 1, y + 1})
          if (line[static_cast<size_t>(ny - y0)] == 0) mask.SetValue(x, ny, edge(x, ny));
      }
    }
  }
}

void ApplyDirectionalBlur(const CDbImage& src, CDbImage& dst, const IntRect& rect, int32_t type,
                          int32_t angleDegrees, double amount, int32_t samples) {
  const IntRect r = rect.IsEmpty() ? src.GetPixelBounds() : rect;
  if (r.IsEmpty()) return;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> s = NewBuffer<uint32_t>(Area(r));
  std::vector<uint32_t> d = NewBuffer<uint32_t>(Area(r));
  src.GetPixels(r, s.data(), w * 4);
  int32_t angle = angleDegrees % 360;
  if (angle < 0) angle += 360;
  const double a = angle / 360.0 * 6.28318;
  const double sn = std::sin(a), cs = std::cos(a);
  const int32_t cx = w / 2, cy = h / 2;
  const int32_t count = std::min(samples, kMaxBlurSamples);
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) {
      uint64_t sums[4] = {};
      int64_t n = 0;
      auto take = [&](double px, double py) {
        if (!(px >= 0 && px < w && py >= 0 && py < h)) return false;
        const uint32_t p = s[static_cast<size_t>(static_cast<int64_t>(py) * w + static_cast<int64_t>(px))];
        for (int32_t c = 0; c < 4; ++c) sums[c] += Byte(p, c);
        ++n;
        return true;
      };
      const int32_t dx = j - w / 2, dy = i - h / 2;
      if (type == 0) {
        // The walk ends at the image's edge, so a huge amount costs at most its width and height.
        for (int64_t k = 0; k <= amount; ++k)
          if (!take(j + std::trunc(cs * static_cast<double>(k)),
                    i - std::trunc(static_cast<double>(k) * sn)))
            break;
      } else if (type == 1 || type == 2) {
        if (count >= 1 && take(j, i)) {
          const double rho = std::sqrt(double(dx) * dx + double(dy) * dy);
          const double theta = std::atan2(double(dy), double(dx));
          for (int32_t k = 1; k < count; ++k) {
            double px, py;
            if (type == 1) {
              const double t = theta + (k - count / 2) * amount / 3.14159 / 10;
              px = std::trunc(std::cos(t) * rho + cx);
              py = std::trunc(std::sin(t) * rho + cy);
            } else {
              const double f = 1 - k * amount / 100;
              px = std::trunc(dx * f + cx);
              py = std::trunc(dy * f + cy);
            }
            if (!take(px, py)) break;
          }
        }
      }
      const size_t at = static_cast<size_t>(int64_t{i} * w + j);
      if (n == 0) {
        d[at] = s[at];
        continue;
      }
      uint32_t p = 0;
      for (int32_t c = 0; c < 4; ++c)
        p |= static_cast<uint32_t>(std::min<uint64_t>(sums[c] / static_cast<uint64_t>(n), 255))
             << (8 * c);
      d[at] = p;
    }
  dst.SetPixels(r, d.data(), w * 4);
}

void ApplyConvolution(const CDbImage& src, CDbImage& dst, const IntRect& rect,
                      int32_t kernelWidth, int32_t kernelHeight,
                      const std::vector<double>& kernelValues, bool affectsAlpha) {
  const int32_t kw = kernelWidth, kh = kernelHeight;
  // Sizes come from scripts: the kernel must hold what it claims, within a sane window.
  if (kw < 1 || kh < 1 || kw > 1024 || kh > 1024 ||
      kernelValues.size() < static_cast<size_t>(kw) * static_cast<size_t>(kh))
    throw EBadParam();
  const IntRect r = rect.IsEmpty() ? src.GetPixelBounds() : rect;
  if (r.IsEmpty()) throw EOutOfBounds();
  const int64_t el = int64_t{r.left} - kw / 2, et = int64_t{r.top} - kh / 2;
  const int64_t er = int64_t{r.right} + kw - kw / 2 - 1, eb = int64_t{r.bottom} + kh - kh / 2 - 1;
  if (el < INT32_MIN || et < INT32_MIN || er > INT32_MAX || eb > INT32_MAX) throw EBadParam();
  const IntRect e{static_cast<int32_t>(el), static_cast<int32_t>(et), static_cast<int32_t>(er),
                  static_cast<int32_t>(eb)};
  const int32_t ew = e.right - e.left;
  std::vector<uint32_t> in = NewBuffer<uint32_t>(Area(e));
  src.ReadPixelsClamped(e, in.data(), ew * 4);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> out = NewBuffer<uint32_t>(Area(r));
  // A kernel from a script may hold NaN: it gives 0 rather than an undefined conversion.
  auto clampByte = [](double v) { return v > 0 ? static_cast<uint32_t>(std::min(v, 255.0)) : 0u; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Window top-left in e: output (x, y) of r sits at (x + kw / 2, y + kh / 2) of e.
      double sums[4] = {};
      for (int32_t v = 0; v < kh; ++v) {
        const uint32_t* row = in.data() + int64_t{y + v} * ew + x;
        const double* k = kernelValues.data() + int64_t{v} * kw;
        for (int32_t u = 0; u < kw; ++u)
          for (int32_t c = 0; c < 4; ++c) sums[c] += k[u] * Byte(row[u], c);
      }
      const uint32_t centre = in[static_cast<size_t>(int64_t{y + kh / 2} * ew + x + kw / 2)];
      uint32_t p;
      if (affectsAlpha) {
        p = clampByte(sums[0]) | clampByte(sums[1]) << 8 | clampByte(sums[2]) << 16 |
            clampByte(sums[3]) << 24;
      } else if ((centre & 0xFF) == 0) {
        p = centre;
      } else {
        p = (centre & 0xFF) | clampByte(sums[1]) << 8 | clampByte(sums[2]) << 16 |
            clampByte(sums[3]) << 24;
      }
      out[static_cast<size_t>(int64_t{y} * w + x)] = p;
    }
  dst.SetPixels(r, out.data(), w * 4);
}

}  // namespace UImageUtils
