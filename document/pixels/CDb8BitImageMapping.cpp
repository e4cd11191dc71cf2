// Mapping the source rows of an 8-bit image onto its palette: nearest colour (with run smoothing
// for LZW), a 2 x 2 pattern, serpentine error diffusion and error diffusion with alpha; reducing
// the palette and mapping again; and the lossy pass that bends pixels toward the LZW string.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/GifLzwCoder.h"
#include "document/services/CExportOptions.h"
#include "document/services/CProgressIndicator.h"
#include "base/CKpDict.h"
#include "document/services/DocumentPreferences.h"

namespace {

constexpr uint32_t kNoPixel = 0xFFFFFF00;

using namespace color_words;
int32_t Channel(uint32_t c, int i) { return static_cast<int32_t>((c >> (8 * (i + 1))) & 0xFF); }
int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }
uint32_t MakeColor(int32_t r, int32_t g, int32_t b, uint32_t a) {
  return a | static_cast<uint32_t>(Clamp255(r)) << 8 | static_cast<uint32_t>(Clamp255(g)) << 16 |
         static_cast<uint32_t>(Clamp255(b)) << 24;
}
int32_t ManhattanDistance(uint32_t a, uint32_t b) {
  return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
}

// The source over the matte colour; the alpha byte of the result is `alpha`.
uint32_t OverMatte(uint32_t color, uint32_t matte, uint32_t alpha) {
  return MixArgbColor(Alpha(color), color, matte, static_cast<uint8_t>(alpha));
}

// The ordered term of the diffusion modes, by [row mod 4][column mod 4]: it breaks up the worm
// patterns plain diffusion leaves in flat areas.
constexpr int32_t kModulation[4][4] = {{6, 0, -6, 0}, {0, 0, 0, 0}, {-6, 0, 6, 0}, {0, 0, 0, 0}};

// Percent 10..100 and the error magnitude below which an error is dropped.
void DiffusionPercent(int32_t& percent, int32_t& threshold) {
  if (percent <= 9) {
    percent = 10;
    threshold = 5;
  } else if (percent >= 101) {
    percent = 100;
    threshold = 2;
  } else {
    threshold = percent == 100 ? 2 : 5;
  }
}

// The carried error of one channel, seen from the pixel.
int32_t DiffusedError(int32_t percent, int32_t carried, int32_t above) {
  return percent * ((carried * 170 + above * 86) / 256) / 100;
}

// The error the next pixel carries, from the one carried so far and the new difference v.
int32_t NextError(int32_t carried, int32_t v, int32_t threshold) {
  const int32_t blended = carried / 2 + v - carried;
  int32_t e = std::abs(v) >= std::abs(blended) ? blended : v;
  if (std::abs(e) < threshold) e = 0;
  return std::clamp(e, -255, 255);
}

void StepProgress(CProgressIndicator* progress, int32_t amount) {
  if (!progress) return;
  progress->CheckCancel();
  progress->SetValue(progress->GetValue() + amount);
}

}  // namespace

int32_t CDb8BitImage::MapColorWithAlpha(uint32_t color, ColorIndexCache& cache) {
  // Recent colours are answered before the palette is gathered for a search.
  int32_t cached = -1;
  if (Alpha(color) >= 9 && cache.Find(color, cached) && cached >= 0) return cached;
  TPaletteEntry entries[kMaxPaletteEntries];
  const int32_t count = std::clamp<int32_t>(mCount, 0, kMaxPaletteEntries);
  for (int32_t i = 0; i < count; ++i)
    entries[i] = {mPalette[static_cast<size_t>(i)].color, static_cast<uint16_t>(i)};
  TPaletteHolder holder{entries, count, false};
  const int32_t index = NearestPaletteIndexCached(holder, color, cache.GetRing());
  if (holder.hasTransparency) mSawTransparentFlag = 1;
  return index;
}

namespace {

// One mapping run: feeds the source rows of the content rectangle top down, hands each row with
// its destination row to `mapRow`, writes the destination back and counts the entries chosen.
class MappingRun {
 public:
  MappingRun(CDb8BitImage& image, CProgressIndicator* progress)
      : image(image), progress(progress), work(image.GetWorkRect()) {
    width = std::max(work.right - work.left, 0);
  }

  template <typename MapRow>
  void Run(MapRow&& mapRow) {
    try {
      if (!image.mFeeder) throw EInternalError();  // nothing renders the source
      if (auto* feeder = dynamic_cast<CPixelFeeder*>(image.mFeeder.get()))
        feeder->BeginTopDown(image.GetContentRect());
      else
        image.mFeeder->Rewind();
      // The feeder fills its own row length, which may be counted in bytes.
      const int32_t capacity = std::max(width, image.mFeeder->GetRowLength()) + 1;
      std::vector<uint32_t> source(static_cast<size_t>(capacity));
      std::vector<uint32_t> destination(static_cast<size_t>(width) + 1);
      for (int32_t y = work.top; y < work.bottom; ++y) {
        StepProgress(progress, 2 * width / 3);
        if (image.mFeeder->NextRow(source.data(), nullptr) < width) throw EInternalError();
        const IntRect line{work.left, y, work.right, y + 1};
        image.GetPixelBuffer().GetPixelsFilled(line, destination.data(), width * 4, kNoPixel);
        mapRow(y, source.data(), destination.data());
        image.GetPixelBuffer().SetPixels(line, destination.data(), width * 4);
      }
      image.MarkPixelsChanged();
    } catch (...) {
      image.mStaleFlag = 1;
      image.MarkPixelsChanged();
      throw;
    }
  }

  // The colour of entry k, counted.
  uint32_t Take(int32_t k) {
    if (k < 0 || k >= kMaxPaletteEntries) throw EInternalError();
    T8BitPaletteEntry& entry = image.mPalette[static_cast<size_t>(k)];
    ++entry.pixelCount;
    return entry.color;
  }

  CDb8BitImage& image;
  CProgressIndicator* progress;
  IntRect work;
  int32_t width;
  ColorIndexCache cache{8};
  bool matting = Alpha(image.mMatteColor) != 0;
};

}  // namespace

void CDb8BitImage::MapPixels(const CExportOptions& options, CProgressIndicator* progress) {
  const bool webSnap = options.paletteKind == 1 && options.webSnapAdaptive != 0;
  const int32_t tolerance = options.webSnapTolerance / 2;
  if (mTransparencyKind == kTransparencyRgba) {
    MapWithAlphaDiffusion(options.ditherKind != 0, webSnap, tolerance, options.diffusionAmount,
                          progress);
  } else if (options.ditherKind == 1) {
    MapWithDiffusion(webSnap, tolerance, options.diffusionAmount, progress);
  } else if (options.ditherKind == 2) {
    MapWithPattern(progress);
  } else if (options.formatKind == kExportGIFAnimation) {
    MapNearest(progress);
  } else {
    MapNearestSmoothed(options.optimize != 0, options.lossyAmount, progress);
  }
  mDitherKindUsed = static_cast<uint32_t>(options.ditherKind);
}

void CDb8BitImage::MapNearest(CProgressIndicator* progress) {
  UpdateHasher();
  MappingRun run(*this, progress);
  run.Run([&](int32_t, const uint32_t* source, uint32_t* destination) {
    for (int32_t x = 0; x < run.width; ++x) {
      uint32_t p = source[x];
      if (run.matting && Alpha(p) != 0xFF) p = OverMatte(p, mMatteColor, Alpha(p));
      destination[x] = run.Take(MapColor(p, run.cache));
    }
  });
}

void CDb8BitImage::MapNearestSmoothed(bool optimize, int32_t lossyAmount,
                                      CProgressIndicator* progress) {
  const int32_t allowance =
      ReadIntegerPreference(GetDocumentPreferences().get(), u"LZWSmoothingAmount", 0);
  const bool smoothing = optimize && !mGrayFlag && lossyAmount <= allowance;
  UpdateHasher();
  MappingRun run(*this, progress);
  std::vector<uint32_t> composited(static_cast<size_t>(run.width) + 1);
  std::vector<uint32_t> mapped(static_cast<size_t>(run.width) + 1);
  uint32_t previous = 0;  // the last pixel put out, across rows
  run.Run([&](int32_t, const uint32_t* source, uint32_t* destination) {
    const int32_t width = run.width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = source[x];
      if (run.matting && !mAlphaPaletteFlag && Alpha(p) != 0xFF)
        p = OverMatte(p, mMatteColor, Alpha(p));
      composited[static_cast<size_t>(x)] = p;
      mapped[static_cast<size_t>(x)] = destination[x] = run.Take(MapColor(p, run.cache));
    }
    if (!smoothing) {
      if (width > 0) previous = destination[width - 1];
      return;
    }
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t f = mapped[static_cast<size_t>(x)];
      const uint32_t e = composited[static_cast<size_t>(x)];
      const bool startsRun = x + 2 < width && mapped[static_cast<size_t>(x + 1)] == f &&
                             mapped[static_cast<size_t>(x + 2)] == f;
      if (f != previous && Alpha(e) == Alpha(previous) && !startsRun &&
          ManhattanDistance(f, e) + allowance >= ManhattanDistance(previous, e))
        destination[x] = previous;
      previous = destination[x];
    }
  });
}

void CDb8BitImage::MapWithPattern(CProgressIndicator* progress) {
  UpdateHasher();
  MappingRun run(*this, progress);
  run.Run([&](int32_t y, const uint32_t* source, uint32_t* destination) {
    for (int32_t x = 0; x < run.width; ++x) {
      uint32_t p = source[x];
      if (run.matting && !mAlphaPaletteFlag && Alpha(p) != 0xFF)
        p = OverMatte(p, mMatteColor, Alpha(p));
      // Each further candidate aims at the colour that cancels the error of those before it.
      int32_t c[4];
      c[0] = MapColor(p, run.cache);
      int32_t r = Red(p), g = Green(p), b = Blue(p);
      for (int i = 1; i < 4; ++i) {
        const uint32_t q = mPalette[static_cast<size_t>(c[i - 1])].color;
        r += Red(p) - Red(q);
        g += Green(p) - Green(q);
        b += Blue(p) - Blue(q);
        c[i] = MapColor(MakeColor(r, g, b, Alpha(p)), run.cache);
      }
      if (c[0] == c[2]) std::swap(c[2], c[3]);
      destination[x] = run.Take(c[(y & 1) * 2 + (x & 1)]);
    }
  });
}

void CDb8BitImage::MapWithDiffusion(bool webSnap, int32_t tolerance, int32_t percent,
                                    CProgressIndicator* progress) {
  int32_t threshold = 5;
  DiffusionPercent(percent, threshold);
  UpdateHasher();
  MappingRun run(*this, progress);
  const size_t slots = static_cast<size_t>(run.width) + 1;
  std::vector<int16_t> above[3] = {std::vector<int16_t>(slots), std::vector<int16_t>(slots),
                                   std::vector<int16_t>(slots)};
  int32_t row = 0;
  run.Run([&](int32_t y, const uint32_t* source, uint32_t* destination) {
    const bool leftToRight = (row++ & 1) == 0;
    int32_t carried[3] = {0, 0, 0};
    for (int32_t i = 0; i < run.width; ++i) {
      const int32_t x = leftToRight ? i : run.width - 1 - i;
      const uint32_t raw = source[x];
      int32_t value[3];
      if (mGrayFlag) {
        const int32_t v = Luminance709(raw);
        value[0] = value[1] = value[2] = v;
      } else {
        uint32_t p = raw;
        if (webSnap) SnapToWebSafe(p, tolerance);
        if (run.matting && !mAlphaPaletteFlag && Alpha(p) != 0xFF) p = OverMatte(p, mMatteColor, 0xFF);
        for (int c = 0; c < 3; ++c) value[c] = Channel(p, c);
      }
      const int32_t m = kModulation[y & 3][x & 3];
      int32_t wanted[3];
      for (int c = 0; c < 3; ++c) {
        const int32_t e = DiffusedError(percent, carried[c], above[c][static_cast<size_t>(x)]);
        wanted[c] = percent * e / 100 + m * e / 10 + value[c];
      }
      const int32_t k = MapColor(MakeColor(wanted[0], wanted[1], wanted[2], Alpha(raw)), run.cache);
      const uint32_t chosen = run.Take(k);
      destination[x] = chosen;
      const bool keepsError =
          Alpha(chosen) != 0 ||
          (Alpha(raw) != 0 && !mAdaptiveFlag && mTransparencyKind != kTransparencyIndexAlpha);
      for (int c = 0; c < 3; ++c) {
        carried[c] = keepsError ? NextError(carried[c], wanted[c] - Channel(chosen, c), threshold) : 0;
        above[c][static_cast<size_t>(x)] = static_cast<int16_t>(carried[c]);
      }
    }
  });
}

void CDb8BitImage::MapWithAlphaDiffusion(bool dither, bool webSnap, int32_t tolerance,
                                         int32_t percent, CProgressIndicator* progress) {
  int32_t threshold = 5;
  DiffusionPercent(percent, threshold);
  SetSortMode(0);
  MappingRun run(*this, progress);
  const size_t slots = static_cast<size_t>(run.width) + 1;
  std::vector<int16_t> above[4] = {std::vector<int16_t>(slots), std::vector<int16_t>(slots),
                                   std::vector<int16_t>(slots), std::vector<int16_t>(slots)};
  run.Run([&](int32_t y, const uint32_t* source, uint32_t* destination) {
    int32_t carried[4] = {0, 0, 0, 0};
    for (int32_t x = 0; x < run.width; ++x) {
      uint32_t p = source[x];
      if (webSnap) SnapToWebSafe(p, tolerance);
      const int32_t m = kModulation[y & 3][x & 3];
      int32_t wanted[4];
      for (int c = 0; c < 3; ++c) {
        const int32_t e = DiffusedError(percent, carried[c], above[c][static_cast<size_t>(x)]);
        wanted[c] = percent * e / 100 + m * e / 10 + Channel(p, c);
      }
      const int32_t alpha = static_cast<int32_t>(Alpha(p));
      wanted[3] = alpha == 0 || alpha == 255
                      ? alpha
                      : percent * DiffusedError(percent, carried[3], above[3][static_cast<size_t>(x)]) /
                                100 +
                            alpha;
      const int32_t k = MapColorWithAlpha(
          MakeColor(wanted[0], wanted[1], wanted[2], static_cast<uint32_t>(Clamp255(wanted[3]))),
          run.cache);
      const uint32_t chosen = run.Take(k);
      destination[x] = chosen;
      const bool clear = (Alpha(chosen) == 0 && alpha == 0) || !dither;
      for (int c = 0; c < 4; ++c) {
        const int32_t entry = c < 3 ? Channel(chosen, c) : static_cast<int32_t>(Alpha(chosen));
        carried[c] = clear ? 0 : NextError(carried[c], wanted[c] - entry, threshold);
        above[c][static_cast<size_t>(x)] = static_cast<int16_t>(carried[c]);
      }
    }
  });
}

void CDb8BitImage::ReduceAndRemap(CExportOptions& options, CProgressIndicator* progress) {
  int32_t locked = 0;
  for (int32_t k = 0; k < std::clamp<int32_t>(options.entryCount, 0, 256); ++k)
    locked += options.colorRecords[static_cast<size_t>(k)].locked != 0;
  const bool cut = options.optimize != 0 ||
                   (locked + options.paletteSize < mCount && options.paletteSize > 1);
  if (options.formatKind != kExportGIFAnimation && !options.paletteValid && cut) {
    if (!ReducePalette(options.paletteSize)) return;
    mExtendedFlag = 1;
    if (progress && !progress->GetAlwaysUpdate()) {
      const IntRect work = GetWorkRect();
      progress->SetRange(progress->GetMinimum(),
                         progress->GetMaximum() + work.Height() * work.Width() * 2 / 3,
                         progress->GetValue());
      progress->Update();
    }
    // The counts describe the palette before the cut; the new mapping counts afresh.
    for (T8BitPaletteEntry& entry : mPalette) entry.pixelCount = 0;
    MapPixels(options, progress);
  } else {
    SortPalette();
  }
}

void CDb8BitImage::ApplyLossyCompression(int32_t lossyAmount, int32_t paletteSize,
                                         CProgressIndicator* progress) {
  const IntRect work = GetWorkRect();
  const int32_t width = std::max(work.right - work.left, 0);
  if (width == 0 || work.Height() <= 0) return;
  TLzwStringTable table(paletteSize);
  const int32_t transparent = GetTransparentIndex();
  const int32_t accept = lossyAmount * lossyAmount;
  const int32_t runLimit = (lossyAmount - 4) * (lossyAmount - 4);
  const bool matting = Alpha(mMatteColor) != 0;
  const int32_t count = std::clamp<int32_t>(mCount, 0, 255);
  // The colour of a suffix index; the added "index alpha" entry sits at `count`.
  const auto colorOf = [&](int32_t index) {
    return mPalette[static_cast<size_t>(std::clamp(index, 0, count))].color;
  };
  // Whether the string is a run of `u` all the way down to its root, of at least three pixels.
  const auto isRunOf = [&](int32_t code, int32_t u) {
    int32_t length = 1;
    while (!table.IsRoot(code)) {
      if (table.SuffixOf(code) != u) return false;
      code = table.PrefixOf(code);
      ++length;
    }
    return code == u && length >= 3;
  };

  std::vector<uint32_t> source(static_cast<size_t>(std::max(width, mFeeder ? mFeeder->GetRowLength() : 0)) + 1);
  std::vector<uint32_t> mapped(static_cast<size_t>(width) + 1);
  if (mFeeder) {
    if (auto* feeder = dynamic_cast<CPixelFeeder*>(mFeeder.get()))
      feeder->BeginTopDown(GetContentRect());
    else
      mFeeder->Rewind();
  }
  bool first = true;
  int32_t prefix = 0;
  for (int32_t y = work.top; y < work.bottom; ++y) {
    if (progress) progress->CheckCancel();
    const IntRect line{work.left, y, work.right, y + 1};
    GetPixelBuffer().GetPixelsFilled(line, mapped.data(), width * 4, kNoPixel);
    // Without a source the mapped pixels stand in for it: nothing then moves.
    if (!mFeeder || mFeeder->NextRow(source.data(), nullptr) < width)
      std::copy(mapped.begin(), mapped.begin() + width, source.begin());
    for (int32_t x = 0; x < width; ++x) {
      uint32_t s = source[static_cast<size_t>(x)];
      if (matting && Alpha(s) != 0xFF) s = OverMatte(s, mMatteColor, Alpha(s));
      const uint32_t m = mapped[static_cast<size_t>(x)];
      const int32_t u = Alpha(m) != 0 || transparent < 0 ? FindColorIndexFast(m) : transparent;
      if (first) {
        prefix = u;
        first = false;
        continue;
      }
      bool exact = false;
      int32_t best = accept + 1;
      int32_t bestCode = -1;
      int32_t bestSuffix = -1;
      const int32_t slot = table.Probe(prefix, [&](int32_t code, int32_t suffix) {
        if (suffix == u) {
          exact = true;
          prefix = code;
          return false;
        }
        const int32_t d = RgbDistance(s, colorOf(suffix));
        if (d < best) {
          best = d;
          bestCode = code;
          bestSuffix = suffix;
        }
        return true;
      });
      if (exact) continue;
      if (bestCode >= 0 && best < accept && !(isRunOf(prefix, u) && best >= runLimit)) {
        mapped[static_cast<size_t>(x)] = colorOf(bestSuffix);
        prefix = bestCode;
        continue;
      }
      table.Add(slot, u, prefix);
      prefix = u;
    }
    GetPixelBuffer().SetPixels(line, mapped.data(), width * 4);
  }
  MarkPixelsChanged();
}
