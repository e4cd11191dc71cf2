// Operations that change or read many pixels of a bitmap at once: noise, Gaussian blur, the
// crossed box, averages and samples of colours, the single-colour test and the inverted-luminance
// copy.

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/EVekErr.h"
#include "base/OutOfMem.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "base/FloatRect.h"
#include "document/pixels/CCompBuffer.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/LineDrawing.h"
#include "document/pixels/StampRows.h"
#include "document/root/CRenderRequest.h"
#include "document/pixels/PixelWorker.h"

namespace {

int64_t Area(const IntRect& r) {
  return r.IsEmpty() ? 0 : (int64_t{r.right} - r.left) * (int64_t{r.bottom} - r.top);
}

template <typename T>
std::vector<T> NewBuffer(int64_t count) {
  return WithOutOfMem([&] { return std::vector<T>(static_cast<size_t>(count)); });
}

uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// One step of the minimal-standard generator (multiplier 48271, modulus 2^31 - 1) in Schrage's
// form.
int64_t NoiseStep(int64_t state) {
  int64_t next = 48271 * (state % 44488) - 3399 * (state / 44488);
  if (next <= 0) next += 2147483647;
  return next;
}

// Stamps a colour through a coverage mask, run by run, in bands of rows small enough that the
// coverage (and texture) bytes of a band stay in one small buffer.
class StStampProcessor final : public TPixelReadWriteProcessor {
 public:
  StStampProcessor(ArgbPixel colour, const CDbMask& coverage, const CCompBuffer* texture,
                   int32_t originX, int32_t originY, StampRowProc proc,
                   const CompositeParams& params)
      : colour(colour), coverage(coverage), texture(texture), originX(originX),
        originY(originY), proc(proc), params(params) {}

  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    const int32_t width = part.right - part.left;
    const int32_t bandValues = texture ? 32768 : 65536;
    const int32_t bandRows = std::max(1, bandValues / width);
    if (coverageBytes.size() < static_cast<size_t>(int64_t{width} * bandRows)) {
      coverageBytes = NewBuffer<uint8_t>(int64_t{width} * bandRows);
      if (texture) textureBytes = NewBuffer<uint8_t>(int64_t{width} * bandRows);
    }
    for (int32_t top = part.top; top < part.bottom; top += bandRows) {
      const IntRect band{part.left, top, part.right, std::min(part.bottom, top + bandRows)};
      coverage.ReadValuesFill(band, coverageBytes.data(), width, 0);
      if (texture) ReadTexture(band, width);
      auto* first = reinterpret_cast<ArgbPixel*>(reinterpret_cast<unsigned char*>(pixels) +
                                                 ptrdiff_t{top - part.top} * rowBytes);
      proc(colour, coverageBytes.data(), width, texture ? textureBytes.data() : nullptr, width,
           first, rowBytes / static_cast<int32_t>(sizeof(ArgbPixel)), band.bottom - band.top,
           width, band.left, band.top, params);
    }
    return true;
  }

 private:
  // The texture plane repeats across the image with its first value at the origin.
  void ReadTexture(const IntRect& band, int32_t width) {
    const IntRect& t = texture->GetBounds();
    const int64_t tw = int64_t{t.right} - t.left, th = int64_t{t.bottom} - t.top;
    for (int32_t y = band.top; y < band.bottom; ++y) {
      const int64_t ty = ((int64_t{y} - originY) % th + th) % th;
      int64_t tx = ((int64_t{band.left} - originX) % tw + tw) % tw;
      uint8_t* out = textureBytes.data() + int64_t{y - band.top} * width;
      for (int32_t i = 0; i < width; ++i) {
        out[i] = texture->GetComp(static_cast<int32_t>(t.left + tx),
                                  static_cast<int32_t>(t.top + ty));
        if (++tx == tw) tx = 0;
      }
    }
  }

  ArgbPixel colour;
  const CDbMask& coverage;
  const CCompBuffer* texture;
  int32_t originX, originY;
  StampRowProc proc;
  const CompositeParams& params;
  std::vector<uint8_t> coverageBytes, textureBytes;
};

// Adds noise from a table of signed values; the run's corner chooses where in the table a run
// starts, so the same region in the same tiling gets the same noise.
class StAddNoiseProcessor final : public TPixelReadWriteProcessor {
 public:
  static constexpr int32_t kCapacity = 32768;

  StAddNoiseProcessor(int32_t amount, bool perChannel, int64_t pixelCount)
      : amplitude(std::clamp(amount, 0, 100) * 255 / 100), perChannel(perChannel) {
    const int32_t used = pixelCount == -1 ? kCapacity
                                          : static_cast<int32_t>(std::min<int64_t>(kCapacity, pixelCount));
    table = NewBuffer<int16_t>(std::max(used, 1));
    int64_t state = 128991;
    const uint32_t span = static_cast<uint32_t>(2 * amplitude + 1);
    for (int16_t& value : table) {
      state = NoiseStep(state);
      value = static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(state) % span) -
                                   amplitude);
    }
  }

  bool Process(const IntRect& part, uint32_t* pixels, int32_t rowBytes) override {
    const int64_t n = static_cast<int64_t>(table.size());
    const int64_t seed = static_cast<int32_t>(static_cast<uint32_t>(part.left) << 16 |
                                              static_cast<uint32_t>(part.top));
    // A remainder that stays an index also for seeds whose step is negative.
    size_t cursor = static_cast<size_t>(((NoiseStep(seed) % n) + n) % n);
    auto next = [&] {
      const int32_t v = table[cursor];
      if (++cursor == table.size()) cursor = 0;
      return v;
    };
    for (int32_t y = part.top; y < part.bottom; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                              ptrdiff_t{y - part.top} * rowBytes);
      for (int32_t x = 0; x < part.right - part.left; ++x) {
        const ArgbPixel p = row[x];
        const int32_t r = next();
        const int32_t g = perChannel ? next() : r;
        const int32_t b = perChannel ? next() : r;
        row[x] = MakeArgbPixel(PixelAlpha(p), ClampByte(PixelRed(p) + r),
                               ClampByte(PixelGreen(p) + g), ClampByte(PixelBlue(p) + b));
      }
    }
    return true;
  }

 private:
  std::vector<int16_t> table;
  int32_t amplitude;
  bool perChannel;
};

// Whether every pixel walked equals the first one met.
class StCheckForMonoProcessor final : public TPixelReadOnlyProcessor {
 public:
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool constant,
               uint32_t value) override {
    if (constant) return Check(value);
    for (int32_t y = 0; y < part.bottom - part.top; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          reinterpret_cast<const unsigned char*>(pixels) + ptrdiff_t{y} * rowBytes);
      for (int32_t x = 0; x < part.right - part.left; ++x)
        if (!Check(row[x])) return false;
    }
    return true;
  }
  bool Check(uint32_t p) {
    if (!seen) {
      seen = true;
      colour = p;
    }
    if (p != colour) mono = false;
    return mono;
  }

  bool seen = false;
  bool mono = true;
  uint32_t colour = NoPixelValue;
};

// Channel sums of the pixels under a mask (0 outside it). Sums are 64-bit: a 32-bit sum of a
// large image's channel would wrap.
class StCalcAverageProcessor final : public TPixelReadOnlyProcessor {
 public:
  StCalcAverageProcessor(const CDbMask& mask, bool weighted) : mask(mask), weighted(weighted) {}
  bool Process(const IntRect& part, const uint32_t* pixels, int32_t rowBytes, bool constant,
               uint32_t value) override {
    const int32_t width = part.right - part.left;
    std::vector<uint8_t> values = NewBuffer<uint8_t>(Area(part));
    mask.ReadValuesFill(part, values.data(), width, 0);
    for (int32_t y = 0; y < part.bottom - part.top; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          reinterpret_cast<const unsigned char*>(pixels) + ptrdiff_t{y} * rowBytes);
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t m = values[static_cast<size_t>(y) * width + x];
        if (m == 0) continue;
        const ArgbPixel p = constant ? value : row[x];
        const uint8_t channels[4] = {PixelRed(p), PixelGreen(p), PixelBlue(p), PixelAlpha(p)};
        for (int i = 0; i < 4; ++i) sums[i] += weighted ? MulDiv255(channels[i], m) : channels[i];
        ++count;
      }
    }
    return true;
  }
  ArgbPixel GetAverage() const {
    if (count == 0) return NoPixelValue;
    auto mean = [&](int i) { return static_cast<uint8_t>(std::min<uint64_t>(sums[i] / count, 255)); };
    return MakeArgbPixel(mean(3), mean(0), mean(1), mean(2));
  }

 private:
  const CDbMask& mask;
  bool weighted;
  uint64_t sums[4] = {};
  uint64_t count = 0;
};

ArgbPixel InvertedGrey(ArgbPixel p) {
  const uint8_t g = static_cast<uint8_t>(255 - PixelGrey(p));
  return MakeArgbPixel(PixelAlpha(p), g, g, g);
}

// One pass of the blur over every step-th line (rows when horizontal, else columns) of a w x h
// plane from `first`, the kernel cut at the plane's edges. Colour channels average only the taps
// that have alpha. Plain data and no allocation: a pixel job may run it.
struct BlurLines {
  const uint32_t* in;
  uint32_t* out;
  int32_t w, h;
  const double* kernel;
  int32_t radius;
  bool horizontal;
  int32_t first, step;
};

bool RunBlurLines(void* record) {
  const BlurLines& job = *static_cast<const BlurLines*>(record);
  const int32_t lines = job.horizontal ? job.h : job.w;
  const int32_t length = job.horizontal ? job.w : job.h;
  for (int32_t line = job.first; line < lines; line += job.step) {
    auto at = [&](int32_t i) -> size_t {
      return job.horizontal ? static_cast<size_t>(line) * job.w + i
                            : static_cast<size_t>(i) * job.w + line;
    };
    for (int32_t i = 0; i < length; ++i) {
      double wAll = 0, a = 0, wColour = 0, r = 0, g = 0, b = 0;
      const int32_t from = std::max(0, i - job.radius), to = std::min(length - 1, i + job.radius);
      for (int32_t k = from; k <= to; ++k) {
        const ArgbPixel p = job.in[at(k)];
        const double weight = job.kernel[k - i + job.radius];
        wAll += weight;
        a += weight * PixelAlpha(p);
        if (PixelAlpha(p) == 0) continue;
        wColour += weight;
        r += weight * PixelRed(p);
        g += weight * PixelGreen(p);
        b += weight * PixelBlue(p);
      }
      // Truncated, but a weighted mean of equal values must give that value back: the quotient
      // can land just below a whole number, which would darken flat areas by a level per pass.
      const auto channel = [](double sum, double weights) {
        return weights > 0 ? static_cast<uint8_t>(std::clamp(sum / weights + 1e-9, 0.0, 255.0))
                           : 0;
      };
      job.out[at(i)] = MakeArgbPixel(channel(a, wAll), channel(r, wColour), channel(g, wColour),
                                     channel(b, wColour));
    }
  }
  return true;
}

// A pass over all lines; with two threads the even lines go to the pixel worker (or run here
// first when it is busy) while this thread does the odd ones, and the pass waits for both.
void BlurPass(const std::vector<uint32_t>& in, std::vector<uint32_t>& out, int32_t w, int32_t h,
              const std::vector<double>& kernel, int32_t radius, bool horizontal,
              bool twoThreads) {
  BlurLines all{in.data(), out.data(), w, h, kernel.data(), radius, horizontal, 0, 1};
  if (!twoThreads) {
    RunBlurLines(&all);
    return;
  }
  BlurLines even = all, odd = all;
  even.step = odd.step = 2;
  odd.first = 1;
  bool posted = false;
  RunPixelJob(&RunBlurLines, &even, posted);
  RunBlurLines(&odd);
  if (posted) WaitPixelJob();
}

void Blur(const CDbImage& source, CDbImage& destination, const IntRect& rect, double sigma,
          bool twoThreads) {
  if (rect.IsEmpty()) throw EBadParam();
  // A negative or non-finite sigma has no kernel: its weights would be infinite or NaN.
  if (!(sigma >= 0) || !std::isfinite(sigma)) throw EBadParam();
  const IntRect& b = source.GetPixelBounds();
  const IntRect inside = IntersectIntRects(rect, b);
  if (inside.IsEmpty()) throw EBadParam();
  // Taps never reach past the source, so a radius past its size changes nothing.
  const double wanted = std::ceil(3 * sigma);
  const int32_t radius = static_cast<int32_t>(std::min(
      wanted, static_cast<double>(std::max(int64_t{b.right} - b.left, int64_t{b.bottom} - b.top))));
  if (radius == 0) {
    // Radius 0 is the identity.
    std::vector<uint32_t> pixels = NewBuffer<uint32_t>(Area(inside));
    const int32_t rowBytes = (inside.right - inside.left) * 4;
    source.GetPixels(inside, pixels.data(), rowBytes);
    destination.SetPixels(inside, pixels.data(), rowBytes);
    return;
  }
  const IntRect grown{
      static_cast<int32_t>(std::max<int64_t>(int64_t{inside.left} - radius, b.left)),
      static_cast<int32_t>(std::max<int64_t>(int64_t{inside.top} - radius, b.top)),
      static_cast<int32_t>(std::min<int64_t>(int64_t{inside.right} + radius, b.right)),
      static_cast<int32_t>(std::min<int64_t>(int64_t{inside.bottom} + radius, b.bottom))};
  const int32_t w = grown.right - grown.left, h = grown.bottom - grown.top;
  std::vector<uint32_t> a = NewBuffer<uint32_t>(Area(grown));
  std::vector<uint32_t> scratch = NewBuffer<uint32_t>(Area(grown));
  source.GetPixels(grown, a.data(), w * 4);

  std::vector<double> kernel = NewBuffer<double>(2 * int64_t{radius} + 1);
  const double scale = std::sqrt(1 / (6.28318 * sigma));
  for (int32_t i = -radius; i <= 0; ++i) {
    const double v = scale * std::exp(-(double(i) * i) / (2 * sigma * sigma));
    kernel[static_cast<size_t>(i + radius)] = v;
    kernel[static_cast<size_t>(radius - i)] = v;
  }
  BlurPass(a, scratch, w, h, kernel, radius, true, twoThreads);
  BlurPass(scratch, a, w, h, kernel, radius, false, twoThreads);
  destination.SetPixels(grown, a.data(), w * 4);
}

}  // namespace

CDbImage::GaussianBlurProc CDbImage::GaussianBlurSlot = &CDbImage::GaussianBlur;

void CDbImage::Stamp(CDbImage& image, const IntRect& rect, ArgbPixel colour,
                     const CDbMask& coverage, uint8_t kind, const CDbMask* pattern,
                     int32_t originX, int32_t originY, const CompositeParams* params) {
  const IntRect r = IntersectIntRects(rect, image.GetPixelBounds());
  if (r.IsEmpty()) return;
  CompositeParams full;
  full.SetTextureAndOpacity(0, 255);
  const CompositeParams& p = params ? *params : full;
  // A texture without values has nothing to repeat.
  const CCompBuffer* texture = pattern && !pattern->IsEmpty() ? &pattern->GetValues() : nullptr;
  const StampRowProc proc = GetStampRowProc(kind, p.colorSourceKind != 0, texture != nullptr);
  if (!proc) throw EBadParam();
  StStampProcessor stamp(colour, coverage, texture, originX, originY, proc, p);
  image.ProcessPixelsReadWrite(r, stamp);
}

void CDbImage::AddNoise(CDbImage& image, const IntRect& rect, int32_t amount, bool perChannel) {
  const IntRect r = IntersectIntRects(rect, image.GetPixelBounds());
  if (r.IsEmpty()) return;
  StAddNoiseProcessor noise(amount, perChannel, Area(r));
  image.ProcessPixelsReadWrite(r, noise);
}

void CDbImage::GaussianBlur(const CDbImage& source, CDbImage& destination, const IntRect& rect,
                            double sigma) {
  Blur(source, destination, rect, sigma, false);
}

void CDbImage::GaussianBlurTwoThreads(const CDbImage& source, CDbImage& destination,
                                      const IntRect& rect, double sigma) {
  Blur(source, destination, rect, sigma, true);
}

void CDbImage::DrawCrossedBox(CDbImage& image, const IntRect& rect, ArgbPixel colour) {
  if (rect.IsEmpty()) return;
  const IntPoint tl{rect.left, rect.top}, tr{rect.right - 1, rect.top},
      br{rect.right - 1, rect.bottom - 1}, bl{rect.left, rect.bottom - 1};
  StLineDrawingProcessor lines;
  lines.AddSegment(tl, tr, colour);
  lines.AddSegment(tr, br, colour);
  lines.AddSegment(bl, br, colour);
  lines.AddSegment(tl, bl, colour);
  lines.AddSegment(tl, br, colour);
  lines.AddSegment(tr, bl, colour);
  lines.DrawInto(image, rect);
}

ArgbPixel CDbImage::AverageColorUnderMask(const CDbImage& image, const CDbMask& mask,
                                          bool weighted) {
  const IntRect overlap = IntersectIntRects(mask.GetBounds(), image.GetPixelBounds());
  if (overlap.IsEmpty()) return NoPixelValue;
  StCalcAverageProcessor average(mask, weighted);
  image.ProcessPixels(overlap, average);
  return average.GetAverage();
}

ArgbPixel CDbImage::SampleColor(const CDbImage& image, int32_t x, int32_t y, int32_t radius,
                                bool& found) {
  const IntRect& b = image.GetPixelBounds();
  found = false;
  if (b.IsEmpty() || x < b.left || x >= b.right || y < b.top || y >= b.bottom) return NoPixelValue;
  if (radius <= 0) {
    found = true;
    return image.GetPixel(x, y);
  }
  const IntRect square{
      static_cast<int32_t>(std::max<int64_t>(int64_t{x} - radius, b.left)),
      static_cast<int32_t>(std::max<int64_t>(int64_t{y} - radius, b.top)),
      static_cast<int32_t>(std::min<int64_t>(int64_t{x} + radius + 1, b.right)),
      static_cast<int32_t>(std::min<int64_t>(int64_t{y} + radius + 1, b.bottom))};
  if (square.IsEmpty()) return NoPixelValue;
  std::vector<uint32_t> pixels = NewBuffer<uint32_t>(Area(square));
  image.GetPixels(square, pixels.data(), (square.right - square.left) * 4);
  uint64_t sums[4] = {};
  for (ArgbPixel p : pixels) {
    sums[0] += PixelAlpha(p);
    sums[1] += PixelRed(p);
    sums[2] += PixelGreen(p);
    sums[3] += PixelBlue(p);
  }
  const uint64_t n = pixels.size();
  found = true;
  return MakeArgbPixel(static_cast<uint8_t>(sums[0] / n), static_cast<uint8_t>(sums[1] / n),
                       static_cast<uint8_t>(sums[2] / n), static_cast<uint8_t>(sums[3] / n));
}

bool CDbImage::IsSingleColor(const CDbImage& image, const IntRect& rect, ArgbPixel& colour) {
  const IntRect clip = IntersectIntRects(rect, image.GetPixelBounds());
  if (clip.IsEmpty()) {
    colour = NoPixelValue;
    return true;
  }
  StCheckForMonoProcessor mono;
  image.ProcessPixels(clip, mono);
  if (mono.mono) colour = mono.colour;
  return mono.mono;
}

P<CDbImage> CDbImage::NewInvertedLuminanceCopy(const CDbImage& image) {
  const IntRect& b = image.GetPixelBounds();
  ArgbPixel single = NoPixelValue;
  if (IsSingleColor(image, b, single)) return NewImageBuffer(b, InvertedGrey(single));
  P<CDbImage> copy = NewDbImage(image);
  const int32_t width = b.right - b.left;
  // Bands of about 64 KiB, at least one row.
  const int32_t rows =
      static_cast<int32_t>(std::max<int64_t>(65536, int64_t{width} * 4) / (int64_t{width} * 4));
  std::vector<uint32_t> band = NewBuffer<uint32_t>(int64_t{width} * rows);
  for (int32_t top = b.top; top < b.bottom; top += rows) {
    const IntRect r{b.left, top, b.right, static_cast<int32_t>(std::min<int64_t>(int64_t{top} + rows, b.bottom))};
    copy->GetPixels(r, band.data(), width * 4);
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(r.bottom - r.top);
    for (size_t i = 0; i < n; ++i) band[i] = InvertedGrey(band[i]);
    copy->SetPixels(r, band.data(), width * 4);
  }
  return copy;
}

P<CDbImage> CDbImage::NewWithElementMerged(const CDbImage& image, CDbElement* element,
                                           const CDbMask* mask) {
  if (!element || image.GetDingleberry()) throw EBadParam();
  auto* bitmap = dynamic_cast<CDbImage*>(element);
  IntRect rect;
  if (bitmap) {
    rect = bitmap->GetAlphaBounds(0);
  } else {
    FloatRect painted;
    element->GetBounds(kBoundsPainted, painted, nullptr);
    rect = FloatRectToIntRect(painted);
  }
  P<CDbMask> mergeMask = image.GetPixelSelection();
  if (mask) mergeMask = mergeMask ? mergeMask->Intersect(*mask) : mask->Duplicate(nullptr);

  P<CDbImage> result = NewDbImage(image);
  result->CommitFloatingPixels();
  if (bitmap) {
    if (mergeMask)
      BlendIntoWithMask(*bitmap, *result, *mergeMask, rect, bitmap->GetOpacity(),
                        bitmap->GetBlendMode());
    else
      BlendInto(*bitmap, *result, rect, bitmap->GetOpacity(), bitmap->GetBlendMode());
  } else if (!rect.IsEmpty()) {
    CRenderRequest request(rect, result.get(), mergeMask.get(), nullptr, nullptr, false, nullptr,
                           false, 255, false);
    element->Draw(request, 0, true);
  }
  return result;
}
