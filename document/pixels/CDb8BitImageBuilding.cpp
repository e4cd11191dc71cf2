// Building the palette of an 8-bit image: the fixed system palettes and the adaptive palette
// with its precision retries, locked colours and web-snap targets.

#include <algorithm>
#include <array>
#include <vector>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/PrecisionRetries_p.h"
#include "document/pixels/CDb8BitImageSource_p.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/ColorQuantizer.h"
#include "document/pixels/Compositing.h"
#include "document/services/CErrorReport.h"
#include "document/services/CExportOptions.h"
#include "document/services/DocumentPreferences.h"

namespace {

// As 0xRRGGBB.
constexpr uint32_t kWindowsSystemPalette[256] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0DCC0, 0xA6CAF0, 0x2A3FAA, 0x2A3FFF, 0x2A5F00, 0x2A5F55, 0x2A5FAA, 0x2A5FFF,
    0x2A7F00, 0x2A7F55, 0x2A7FAA, 0x2A7FFF, 0x2A9F00, 0x2A9F55, 0x2A9FAA, 0x2A9FFF,
    0x2ABF00, 0x2ABF55, 0x2ABFAA, 0x2ABFFF, 0x2ADF00, 0x2ADF55, 0x2ADFAA, 0x2ADFFF,
    0x2AFF00, 0x2AFF55, 0x2AFFAA, 0x2AFFFF, 0x550000, 0x550055, 0x5500AA, 0x5500FF,
    0x551F00, 0x551F55, 0x551FAA, 0x551FFF, 0x553F00, 0x553F55, 0x553FAA, 0x553FFF,
    0x555F00, 0x555F55, 0x555FAA, 0x555FFF, 0x557F00, 0x557F55, 0x557FAA, 0x557FFF,
    0x559F00, 0x559F55, 0x559FAA, 0x559FFF, 0x55BF00, 0x55BF55, 0x55BFAA, 0x55BFFF,
    0x55DF00, 0x55DF55, 0x55DFAA, 0x55DFFF, 0x55FF00, 0x55FF55, 0x55FFAA, 0x55FFFF,
    0x7F0000, 0x7F0055, 0x7F00AA, 0x7F00FF, 0x7F1F00, 0x7F1F55, 0x7F1FAA, 0x7F1FFF,
    0x7F3F00, 0x7F3F55, 0x7F3FAA, 0x7F3FFF, 0x7F5F00, 0x7F5F55, 0x7F5FAA, 0x7F5FFF,
    0x7F7F00, 0x7F7F55, 0x7F7FAA, 0x7F7FFF, 0x7F9F00, 0x7F9F55, 0x7F9FAA, 0x7F9FFF,
    0x7FBF00, 0x7FBF55, 0x7FBFAA, 0x7FBFFF, 0x7FDF00, 0x7FDF55, 0x7FDFAA, 0x7FDFFF,
    0x7FFF00, 0x7FFF55, 0x7FFFAA, 0x7FFFFF, 0xAA0000, 0xAA0055, 0xAA00AA, 0xAA00FF,
    0xAA1F00, 0xAA1F55, 0xAA1FAA, 0xAA1FFF, 0xAA3F00, 0xAA3F55, 0xAA3FAA, 0xAA3FFF,
    0xAA5F00, 0xAA5F55, 0xAA5FAA, 0xAA5FFF, 0xAA7F00, 0xAA7F55, 0xAA7FAA, 0xAA7FFF,
    0xAA9F00, 0xAA9F55, 0xAA9FAA, 0xAA9FFF, 0xAABF00, 0xAABF55, 0xAABFAA, 0xAABFFF,
    0xAADF00, 0xAADF55, 0xAADFAA, 0xAADFFF, 0xAAFF00, 0xAAFF55, 0xAAFFAA, 0xAAFFFF,
    0xD40000, 0xD40055, 0xD400AA, 0xD400FF, 0xD41F00, 0xD41F55, 0xD41FAA, 0xD41FFF,
    0xD43F00, 0xD43F55, 0xD43FAA, 0xD43FFF, 0xD45F00, 0xD45F55, 0xD45FAA, 0xD45FFF,
    0xD47F00, 0xD47F55, 0xD47FAA, 0xD47FFF, 0xD49F00, 0xD49F55, 0xD49FAA, 0xD49FFF,
    0xD4BF00, 0xD4BF55, 0xD4BFAA, 0xD4BFFF, 0xD4DF00, 0xD4DF55, 0xD4DFAA, 0xD4DFFF,
    0xD4FF00, 0xD4FF55, 0xD4FFAA, 0xD4FFFF, 0xFF0055, 0xFF00AA, 0xFF1F00, 0xFF1F55,
    0xFF1FAA, 0xFF1FFF, 0xFF3F00, 0xFF3F55, 0xFF3FAA, 0xFF3FFF, 0xFF5F00, 0xFF5F55,
    0xFF5FAA, 0xFF5FFF, 0xFF7F00, 0xFF7F55, 0xFF7FAA, 0xFF7FFF, 0xFF9F00, 0xFF9F55,
    0xFF9FAA, 0xFF9FFF, 0xFFBF00, 0xFFBF55, 0xFFBFAA, 0xFFBFFF, 0xFFDF00, 0xFFDF55,
    0xFFDFAA, 0xFFDFFF, 0xFFFF55, 0xFFFFAA, 0xCCCCFF, 0xFFCCFF, 0x33FFFF, 0x66FFFF,
    0x99FFFF, 0xCCFFFF, 0x007F00, 0x007F55, 0x007FAA, 0x007FFF, 0x009F00, 0x009F55,
    0x009FAA, 0x009FFF, 0x00BF00, 0x00BF55, 0x00BFAA, 0x00BFFF, 0x00DF00, 0x00DF55,
    0x00DFAA, 0x00DFFF, 0x00FF55, 0x00FFAA, 0x2A0000, 0x2A0055, 0x2A00AA, 0x2A00FF,
    0x2A1F00, 0x2A1F55, 0x2A1FAA, 0x2A1FFF, 0x2A3F00, 0x2A3F55, 0xFFFBF0, 0xA0A0A4,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// A locked colour this far from its nearest entry gets an entry of its own while there is room.
constexpr int32_t kLockedOwnEntryDistance = 108;
// An entry this close (RGB distance) to the feeder's background colour becomes that colour.
constexpr int32_t kBackgroundKeepDistance = 363;
constexpr int32_t kNoBestDistance = 0xFFFFF;
// Without web snapping asked for, colours this close to a web value are snapped anyway.
constexpr int32_t kDefaultSnapTolerance = 3;

using namespace color_words;
uint32_t MakeColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a | r << 8 | g << 16 | b << 24;
}
uint32_t FromRrggbb(uint32_t rgb) { return MakeColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF); }


uint32_t OverMatte(uint32_t color, uint32_t matte, uint32_t alphaOut) {
  const uint32_t alpha = Alpha(color);
  const auto channel = [alpha](int32_t value, int32_t under) {
    const int32_t diff = value - under;
    const int32_t scaled = MulDiv255(static_cast<uint32_t>(diff < 0 ? -diff : diff), alpha);
    return static_cast<uint32_t>(under + (diff < 0 ? -scaled : scaled));
  };
  return MakeColor(channel(Red(color), Red(matte)), channel(Green(color), Green(matte)),
                   channel(Blue(color), Blue(matte)), alphaOut);
}

// Releases the quantiser's pass if a try is left unfinished.
struct StQuantizerPass {
  ~StQuantizerPass() { ReleaseQuantizerBuffers(); }
};

}  // namespace

void CDb8BitImage::FillSystemPalette(int32_t kind, uint32_t* colors) {
  if (kind == 5) {
    for (int32_t i = 0; i < 256; ++i) colors[i] = FromRrggbb(kWindowsSystemPalette[i]);
    return;
  }
  if (kind != 4) throw EBadParam();
  int32_t k = 0;
  for (int32_t r = 5; r >= 0; --r)
    for (int32_t g = 5; g >= 0; --g)
      for (int32_t b = 5; b >= 0; --b)
        if (r + g + b > 0) colors[k++] = MakeColor(r * 51, g * 51, b * 51, 0xFF);
  constexpr uint32_t kRamp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
  for (uint32_t v : kRamp) colors[k++] = MakeColor(v, 0, 0, 0xFF);
  for (uint32_t v : kRamp) colors[k++] = MakeColor(0, v, 0, 0xFF);
  for (uint32_t v : kRamp) colors[k++] = MakeColor(0, 0, v, 0xFF);
  for (uint32_t v : kRamp) colors[k++] = MakeColor(v, v, v, 0xFF);
  colors[k] = MakeColor(0, 0, 0, 0xFF);
}

void CDb8BitImage::BuildAdaptivePalette(int32_t n, const uint32_t* lockedColors,
                                        int32_t lockedCount, int32_t webSnapTolerance) {
  if (lockedCount < 0 || (lockedCount > 0 && !lockedColors)) throw EBadParam();
  const int32_t tolerance =
      webSnapTolerance >= 0 ? webSnapTolerance / 2 : kDefaultSnapTolerance;
  mHasher = nullptr;
  n = std::clamp(n, 2, 256);
  mAdaptiveFlag = 1;
  mGrayFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
  mUniformLevels = 0;
  const bool matting = Alpha(mMatteColor) != 0 && mTransparencyKind != kTransparencyRgba;
  const bool anyTransparency =
      mTransparencyKind == kTransparencyIndex || mTransparencyKind == kTransparencyIndexAlpha;
  int32_t target = anyTransparency && n == 256 ? 255 : n;
  target = std::min(std::max(target, lockedCount), 256);

  const IntRect work = mWorkRect;
  const int32_t width = std::max(work.right - work.left, 0);
  const int32_t height = std::max(work.bottom - work.top, 0);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  const auto prepare = [&](uint32_t pixel, uint32_t alphaOut) {
    if (matting && Alpha(pixel) != 0xFF) pixel = OverMatte(pixel, mMatteColor, alphaOut);
    SnapToWebSafe(pixel, tolerance);
    return pixel;
  };

  try {
    uint8_t red[256], green[256], blue[256];
    uint8_t* const map[3] = {red, green, blue};
    std::vector<uint8_t> sr, sg, sb;
    sr.reserve(static_cast<size_t>(width));
    sg.reserve(static_cast<size_t>(width));
    sb.reserve(static_cast<size_t>(width));

    const auto tryPrecision = [&](int32_t bits) {
      StQuantizerPass pass;
      colorquant(nullptr, nullptr, nullptr, 0, nullptr, target, bits, nullptr, kQuantNoIndexMap,
                 kQuantStart);
      if (lockedCount > 0) {
        // Each locked colour weighs as much as an average palette slot.
        const int64_t slots = std::max(target - lockedCount, 1);
        const int64_t repeats = int64_t{width} * height / slots;
        std::vector<uint8_t> lr, lg, lb;
        for (int32_t i = 0; i < lockedCount; ++i) {
          lr.push_back(static_cast<uint8_t>(QuantizeChannel(Red(lockedColors[i]), bits)));
          lg.push_back(static_cast<uint8_t>(QuantizeChannel(Green(lockedColors[i]), bits)));
          lb.push_back(static_cast<uint8_t>(QuantizeChannel(Blue(lockedColors[i]), bits)));
        }
        for (int64_t k = 0; k < repeats; ++k)
          colorquant(lr.data(), lg.data(), lb.data(), static_cast<uint32_t>(lockedCount), nullptr,
                     target, bits, nullptr, kQuantNoIndexMap, kQuantAdd);
      }
      TSourceRows rows(*this, true);
      while (rows.Next(row.data())) {
        sr.clear();
        sg.clear();
        sb.clear();
        for (uint32_t pixel : row) {
          if (mTransparencyKind != kTransparencyNone && Alpha(pixel) <= 16) continue;
          const uint32_t c = prepare(pixel, 0xFF);
          sr.push_back(static_cast<uint8_t>(QuantizeChannel(Red(c), bits)));
          sg.push_back(static_cast<uint8_t>(QuantizeChannel(Green(c), bits)));
          sb.push_back(static_cast<uint8_t>(QuantizeChannel(Blue(c), bits)));
        }
        colorquant(sr.data(), sg.data(), sb.data(), static_cast<uint32_t>(sr.size()), nullptr,
                   target, bits, nullptr, kQuantNoIndexMap, kQuantAdd);
      }
      return colorquant(nullptr, nullptr, nullptr, 0, map, target, bits, nullptr,
                        kQuantNoIndexMap, kQuantFinish);
    };

    const int32_t h = QuantizeWithRetries(target, tryPrecision);

    mCount = static_cast<int16_t>(h);
    for (int32_t i = 0; i < h; ++i)
      mPalette[static_cast<size_t>(i)].color = MakeColor(red[i], green[i], blue[i], 0xFF);
    // The colour behind the rendered document is kept exactly when an entry is near it.
    if (const auto* feeder = dynamic_cast<const CPixelFeeder*>(mFeeder.get());
        feeder && Alpha(feeder->GetBackground()) != 0 && mCount > 0) {
      const uint32_t background = feeder->GetBackground();
      const int32_t k = FindUnlockedColorIndex(background);
      if (k >= 0 && RgbDistance(mPalette[static_cast<size_t>(k)].color, background) <=
                        kBackgroundKeepDistance) {
        mPalette[static_cast<size_t>(k)].color = background;
        mHasher = nullptr;
      }
    }
    if (mCount <= 1) {
      for (int32_t i = mCount; i < 2; ++i) mPalette[static_cast<size_t>(i)].color = 0xFFFFFFFF;
      mCount = 2;
    }
    std::vector<int32_t> best(256, kNoBestDistance);
    for (int32_t i = 0; i < mCount; ++i) {
      T8BitPaletteEntry& entry = mPalette[static_cast<size_t>(i)];
      SnapToWebSafe(entry.color, tolerance);
      mSnapTargets[static_cast<size_t>(i)] = entry.color;
      entry.locked = 0;
    }

    for (int32_t l = 0; l < lockedCount; ++l) {
      const uint32_t c = lockedColors[l] | 0xFF;
      int32_t k = FindUnlockedColorIndex(c);
      if (mCount < target &&
          RgbDistance(mSnapTargets[static_cast<size_t>(k)], c) > kLockedOwnEntryDistance) {
        k = mCount++;
        mPalette[static_cast<size_t>(k)] = T8BitPaletteEntry{};
      }
      mSnapTargets[static_cast<size_t>(k)] = c;
      mPalette[static_cast<size_t>(k)].color = c;
      mPalette[static_cast<size_t>(k)].locked = 1;
      best[static_cast<size_t>(k)] = 0;
      mHasher = nullptr;
    }

    UpdateHasher();
    TSourceRows rows(*this, false);
    while (rows.Next(row.data())) {
      ColorIndexCache cache;
      for (uint32_t pixel : row) NoteWebSnapCandidate(prepare(pixel, Alpha(pixel)), cache, best.data());
    }
    for (int32_t i = 0; i < mCount; ++i)
      mPalette[static_cast<size_t>(i)].color = mSnapTargets[static_cast<size_t>(i)] | 0xFF;
    // The entries moved by little: the hasher follows them when every filed colour is still
    // close to its entry, and is filed again on the next lookup otherwise.
    if (mHasher) {
      TPaletteEntry entries[kMaxPaletteEntries];
      for (int32_t i = 0; i < mCount; ++i)
        entries[i] = {mPalette[static_cast<size_t>(i)].color, static_cast<uint16_t>(i)};
      if (!mHasher->RefreshColors(mCount, entries)) mHasher = nullptr;
    }

    if (mTransparencyKind == kTransparencyIndexAlpha) {
      if (mCount == 256) mCount = 255;
      mPalette[static_cast<size_t>(mCount)].color = mMatteColor & 0xFFFFFF00;
    }
  } catch (...) {
    mStaleFlag = 1;
    ReleaseQuantizerBuffers();
    mHasher = nullptr;
    mCount = 1;
    mPalette[0].color = 0x000000FF;
    throw;
  }
}

void CDb8BitImage::BuildAlphaPalette(int32_t n, int32_t levels, const uint32_t* lockedColors,
                                     int32_t lockedCount, int32_t webSnapTolerance) {
  mHasher = nullptr;
  if (levels <= 0) {
    mTransparencyKind = kTransparencyNone;
  } else if (levels == 1) {
    mTransparencyKind = kTransparencyIndexAlpha;
  } else {
    mTransparencyKind = kTransparencyRgba;
    levels = std::min(levels, 15);
    n = std::min(n, levels == 2 ? 245 : levels == 3 ? 231 : 200);
  }
  BuildAdaptivePalette(n, lockedColors, lockedCount, webSnapTolerance);
  if (mTransparencyKind != kTransparencyRgba) return;

  // How many pixels use each entry at each alpha level.
  std::vector<int32_t> counters(size_t{15} * 256, 0);
  const IntRect work = mWorkRect;
  const int32_t width = std::max(work.right - work.left, 0);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  TSourceRows rows(*this, false);
  while (rows.Next(row.data())) {
    for (uint32_t pixel : row) {
      const int32_t level = (levels * static_cast<int32_t>(Alpha(pixel)) + 128) / 255;
      if (level < 1) continue;
      const int32_t k = FindColorIndexFast(pixel);
      if (k < 0 || k >= 256) continue;
      ++counters[static_cast<size_t>(level - 1) * 256 + static_cast<size_t>(k)];
    }
  }

  std::array<T8BitPaletteEntry, 256> made{};
  int32_t count = 0;
  made[static_cast<size_t>(count++)].color = 0xFFFFFF00;
  while (count < 256) {
    const auto most = std::max_element(counters.begin(), counters.end());  // first wins ties
    if (*most <= 0) break;
    const auto cell = static_cast<int32_t>(most - counters.begin());
    const int32_t level = cell / 256 + 1;
    const uint32_t alpha = static_cast<uint32_t>((level * 255 + levels / 2 - 1) / levels);
    made[static_cast<size_t>(count)] = mPalette[static_cast<size_t>(cell % 256)];
    made[static_cast<size_t>(count)].color =
        (mPalette[static_cast<size_t>(cell % 256)].color & 0xFFFFFF00) | alpha;
    ++count;
    *most = 0;
  }
  mAlphaLevels = static_cast<int16_t>(levels);
  mAlphaPaletteFlag = 1;
  mSortMode = 0;
  mPalette = made;
  mCount = static_cast<int16_t>(count);
  mHasher = nullptr;
  // Ascending alpha, brighter first among equal alpha; neighbours swap only when out of order.
  const auto before = [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
    if (Alpha(a.color) != Alpha(b.color)) return Alpha(a.color) < Alpha(b.color);
    return Luminance709(a.color) > Luminance709(b.color);
  };
  for (int32_t end = count; end > 1; --end) {
    bool swapped = false;
    for (int32_t i = 1; i < end; ++i) {
      if (before(mPalette[static_cast<size_t>(i)], mPalette[static_cast<size_t>(i - 1)])) {
        std::swap(mPalette[static_cast<size_t>(i)], mPalette[static_cast<size_t>(i - 1)]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

namespace {

constexpr int32_t kMaxExactColors = 256;
constexpr size_t kMaxStatisticsColors = 4096;
// Context of the out-of-memory report when an adaptive palette cannot be made.
constexpr int32_t kPaletteErrorContext = 22019;

void ResetRecords(std::array<T8BitPaletteEntry, 256>& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    T8BitPaletteEntry& e = palette[i];
    e.newColorValue = 0xFFFFFFFF;
    e.modified = e.locked = e.transparent = e.selected = e.notInPalette = 0;
    e.indexWord = static_cast<uint16_t>(i);
  }
}

bool HasUserSetting(const TExportColorRecord& r) { return r.modified || r.locked || r.transparent; }


}  // namespace

bool CDb8BitImage::BuildExactPalette(CExportOptions& options) {
  mCount = 0;
  mHasher = nullptr;
  const bool matting = Alpha(mMatteColor) != 0;
  std::vector<uint32_t> list;
  list.reserve(kMaxExactColors + 1);
  const int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  for (int32_t k = 0; k < entries; ++k) {
    if (options.colorRecords[static_cast<size_t>(k)].locked)
      InsertSorted(list, options.colors[static_cast<size_t>(k)] | 0xFF);
  }
  const IntRect work = mWorkRect;
  const int32_t width = std::max(work.right - work.left, 0);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  TSourceRows rows(*this, false);
  while (list.size() <= kMaxExactColors && rows.Next(row.data())) {
    for (uint32_t pixel : row) {
      if (matting && Alpha(pixel) != 0xFF) pixel = OverMatte(pixel, mMatteColor, 0xFF);
      if (InsertSorted(list, pixel) && list.size() > kMaxExactColors) break;
    }
  }
  if (list.size() <= kMaxExactColors) {
    mCount = static_cast<int16_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) mPalette[i].color = list[i];
    // Brightest first; neighbours swap only when strictly out of order.
    for (int32_t end = mCount; end > 1; --end) {
      bool swapped = false;
      for (int32_t i = 1; i < end; ++i) {
        T8BitPaletteEntry& a = mPalette[static_cast<size_t>(i - 1)];
        T8BitPaletteEntry& b = mPalette[static_cast<size_t>(i)];
        if (Luminance709(b.color) > Luminance709(a.color)) {
          std::swap(a, b);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
    if (mTransparencyKind == kTransparencyIndexAlpha && mCount <= 255)
      mPalette[static_cast<size_t>(mCount)].color = mMatteColor & 0xFFFFFF00;
  }
  return mCount > 0;
}

void CDb8BitImage::BuildPalette(CExportOptions& options, CProgressIndicator* progress) {
  mReducedFlag = 0;
  mTransparencyKind = options.transparencyKind;
  int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  bool anyTransparentRequest = false;
  for (int32_t k = 0; k < entries; ++k)
    anyTransparentRequest |= options.colorRecords[static_cast<size_t>(k)].transparent != 0;
  if (mTransparencyKind == kTransparencyIndex && Alpha(mMatteColor) < 128 &&
      !anyTransparentRequest && mSawTransparentFlag)
    mTransparencyKind = kTransparencyIndexAlpha;
  mAdaptiveFlag = mGrayFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
  mUniformLevels = 0;

  const auto takeOptionsPalette = [&] {
    mHasher = nullptr;
    for (size_t i = 0; i < 256; ++i) mPalette[i].color = options.colors[i] | 0xFF;
    mExtendedFlag = 1;
    mCount = static_cast<int16_t>(std::clamp<int32_t>(options.entryCount, 0, 256));
    if (mTransparencyKind == kTransparencyIndexAlpha) {
      if (mCount == 256)
        mTransparencyKind = kTransparencyIndex;
      else
        mPalette[static_cast<size_t>(mCount)].color = mMatteColor & 0xFFFFFF00;
    }
  };

  const auto buildAdaptive = [&] {
    const bool reserve =
        (!options.webSnapAdaptive && options.formatKind == kExportCustom) ||
        ReadBooleanPreference(GetDocumentPreferences().get(), u"BlackAndWhiteForStagewright",
                              false);
    const int32_t colours =
        options.paletteSize - (mTransparencyKind == kTransparencyIndexAlpha ? 1 : 0);
    std::vector<size_t> reserved;
    if (reserve) {
      const uint32_t whiteBlack[2] = {0xFFFFFFFF, 0x000000FF};
      if (options.entryCount <= 253) {
        for (uint32_t c : whiteBlack) {
          const auto k = static_cast<size_t>(std::max<int16_t>(options.entryCount, 0));
          options.colors[k] = c;
          options.colorRecords[k].locked = 1;
          reserved.push_back(k);
          ++options.entryCount;
        }
      } else {
        for (size_t k = 0; k < 256 && reserved.size() < 2; ++k) {
          if (HasUserSetting(options.colorRecords[k])) continue;
          options.colors[k] = whiteBlack[reserved.size()];
          options.colorRecords[k].locked = 1;
          reserved.push_back(k);
        }
      }
    }
    std::vector<uint32_t> locked;
    for (int32_t k = 0; k < std::clamp<int32_t>(options.entryCount, 0, 256); ++k) {
      if (options.colorRecords[static_cast<size_t>(k)].locked)
        locked.push_back(options.colors[static_cast<size_t>(k)]);
    }
    const int32_t tolerance = options.webSnapAdaptive ? options.webSnapTolerance : kWebSnapOff;
    try {
      if (options.formatKind == kExportPNG && mTransparencyKind == kTransparencyRgba)
        BuildAlphaPalette(colours, 15, locked.data(), static_cast<int32_t>(locked.size()),
                          tolerance);
      else
        BuildAdaptivePalette(colours, locked.data(), static_cast<int32_t>(locked.size()),
                             tolerance);
    } catch (const EOutOfMem& error) {
      mStaleFlag = 1;
      ReportErrorWithStringId(error, kPaletteErrorContext);
    } catch (const EUserCanceled&) {
      mStaleFlag = 1;
      for (size_t k : reserved) options.colorRecords[k].locked = 0;
      throw;
    } catch (const EUserInterrupted&) {
      mStaleFlag = 1;
      for (size_t k : reserved) options.colorRecords[k].locked = 0;
      throw;
    } catch (...) {
      mStaleFlag = 1;
      ReportUnexpectedError();
    }
    for (size_t k : reserved) options.colorRecords[k].locked = 0;
  };
  (void)progress;  // the palette kinds here report no progress of their own

  if (options.paletteValid) {
    takeOptionsPalette();
  } else {
    ResetRecords(mPalette);
    options.paletteValid = 0;
    switch (options.paletteKind) {
      case 0:
        takeOptionsPalette();
        break;
      case 1:
        buildAdaptive();
        break;
      case 2:
        MakeUniformPalette(options.colorLevels);
        break;
      case 3:
        MakeGrayPalette(options.paletteSize -
                        (mTransparencyKind == kTransparencyIndexAlpha ? 1 : 0));
        break;
      case 4:
      case 5: {
        mHasher = nullptr;
        uint32_t colors[256];
        FillSystemPalette(options.paletteKind, colors);
        for (size_t i = 0; i < 256; ++i) mPalette[i].color = colors[i];
        mCount = 256;
        if (mTransparencyKind == kTransparencyIndexAlpha) mTransparencyKind = kTransparencyIndex;
        break;
      }
      case 7:
        MakeUniformPalette(6);
        break;
      default:  // exact, and unknown kinds
        if (BuildExactPalette(options)) {
          if (mTransparencyKind == kTransparencyIndexAlpha && mCount == 256)
            mTransparencyKind = kTransparencyIndex;
          options.paletteSize = 256;
        } else {
          options.paletteKind = 1;
          options.paletteSize = 256;
          buildAdaptive();
        }
        break;
    }
  }

  if (mExtendedFlag) {
    mGrayFlag = 1;
    for (int32_t i = 0; i < mCount && mGrayFlag; ++i) {
      const uint32_t c = mPalette[static_cast<size_t>(i)].color;
      if (Alpha(c) != 0 && (Red(c) != Blue(c) || Red(c) != Green(c))) mGrayFlag = 0;
    }
  }
  ResetRecords(mPalette);
  ApplyExportPaletteSettings(options);
  options.colorListWritten = 1;
  if (options.paletteSize > mCount && options.paletteKind != 1 && options.paletteKind != 3)
    options.paletteSize = mCount;
}

int32_t CDb8BitImage::RebuildPalette(CExportOptions& options) {
  BuildPalette(options, nullptr);
  if (options.paletteKind != 1 && options.paletteKind != 6) BuildPalette(options, nullptr);
  for (T8BitPaletteEntry& e : mPalette) {
    if (e.modified) e.color = e.newColorValue;
  }
  mHasher = nullptr;
  options.paletteValid = 0;
  return mCount;
}

void BuildOptionsPalette(CExportOptions& options) {
  if (options.paletteKind == 1 || options.paletteKind == 6 || options.bitDepth != 0) return;
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage({0, 0, 1, 1}, nullptr);
  image->BuildPalette(options, nullptr);
}

void CDb8BitImage::GatherColorStatistics() {
  if (!mFeeder) return;
  const bool matting = Alpha(mMatteColor) != 0;
  const int32_t width = GetPixelBuffer().GetWidth();
  const int32_t height = GetPixelBuffer().GetHeight();
  if (auto* feeder = dynamic_cast<CPixelFeeder*>(mFeeder.get())) {
    feeder->BeginTopDown({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
  } else {
    mFeeder->Rewind();
  }
  mPixelsCounted = mWebSafePixels = mTransparentWhitePixels = 0;
  mStatisticsValid = 1;
  std::vector<uint32_t> list;
  std::vector<uint32_t> row(static_cast<size_t>(std::max(width, 0)));
  for (int32_t y = 0; y < height; ++y) {
    if (mFeeder->NextRow(row.data(), nullptr) < width) break;
    for (uint32_t raw : row) {
      uint32_t c = raw;
      if (matting && Alpha(c) != 0xFF) c = OverMatte(c, mMatteColor, 0xFF);
      ++mPixelsCounted;
      if (Red(c) % 51 == 0 && Green(c) % 51 == 0 && Blue(c) % 51 == 0) ++mWebSafePixels;
      if (raw == 0xFFFFFF00) ++mTransparentWhitePixels;
      const auto at = std::lower_bound(list.begin(), list.end(), c);
      if (at != list.end() && *at == c) continue;
      if (list.size() >= kMaxStatisticsColors) break;  // the rest of this row is skipped
      list.insert(at, c);
    }
  }
  mDistinctColors = static_cast<int32_t>(list.size());
  mExactColorCount = mDistinctColors;
  mTooManyColors = list.size() > kMaxStatisticsColors - 1;
}
