// Making and editing the palette of an 8-bit image: fixed palettes, exact colours, sorting,
// reduction, web-snap candidates and colour edits applied to the pixels.

#include <algorithm>
#include <utility>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/ColorQuantizer.h"
#include "document/pixels/ExportPaletteSort.h"
#include "document/pixels/Compositing.h"
#include "document/contours/PaletteMatching.h"
#include "document/pixels/LineAccess.h"
#include "document/services/CExportOptions.h"
#include "document/services/CProgressIndicator.h"
#include "base/IntRect.h"

namespace {

constexpr int32_t kMaxExactColors = 256;
// A requested transparent colour this close (RGB distance) to an entry makes that entry transparent.
constexpr int32_t kTransparentMatchDistance = 625;
// Farther than this from its entry a colour is no candidate for the entry's web-snap target.
constexpr int32_t kWebSnapReach = 107;
// Locked entries sort ahead of any pixel count when a palette is cut.
constexpr int64_t kLockedKeyBonus = 0x0FFFFFFF;

using namespace color_words;
uint32_t MakeColor(int32_t r, int32_t g, int32_t b, uint32_t a) {
  return a | static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(g) << 16 |
         static_cast<uint32_t>(b) << 24;
}


bool IsWebSafe(uint32_t c) {
  return Red(c) % 51 == 0 && Green(c) % 51 == 0 && Blue(c) % 51 == 0;
}

// matte + (value - matte) x alpha / 255 per channel, opaque.
uint32_t OverMatte(uint32_t color, uint32_t matte) {
  const uint32_t alpha = Alpha(color);
  const auto channel = [alpha](int32_t value, int32_t under) {
    const int32_t diff = value - under;
    const int32_t scaled = MulDiv255(static_cast<uint32_t>(diff < 0 ? -diff : diff), alpha);
    return under + (diff < 0 ? -scaled : scaled);
  };
  return MakeColor(channel(Red(color), Red(matte)), channel(Green(color), Green(matte)),
                   channel(Blue(color), Blue(matte)), 0xFF);
}

// Stable bubble order: neighbours swap only when strictly out of order.
template <typename Before>
void BubbleSort(T8BitPaletteEntry* entries, int32_t count, Before before) {
  for (int32_t end = count; end > 1; --end) {
    bool swapped = false;
    for (int32_t i = 1; i < end; ++i) {
      if (before(entries[i], entries[i - 1])) {
        std::swap(entries[i], entries[i - 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

}  // namespace

void CDb8BitImage::MakeUniformPalette(int32_t levels) {
  mHasher = nullptr;
  mAdaptiveFlag = mGrayFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
  levels = std::clamp(levels, 2, 6);
  mUniformLevels = static_cast<int16_t>(levels);
  mCount = static_cast<int16_t>(levels * levels * levels);
  size_t k = 0;
  for (int32_t r = levels - 1; r >= 0; --r)
    for (int32_t g = levels - 1; g >= 0; --g)
      for (int32_t b = levels - 1; b >= 0; --b)
        mPalette[k++].color = MakeColor(r * 255 / (levels - 1), g * 255 / (levels - 1),
                                        b * 255 / (levels - 1), 0xFF);
  if (mTransparencyKind == kTransparencyIndexAlpha && k < mPalette.size())
    mPalette[k].color = mMatteColor & 0xFFFFFF00;
}

void CDb8BitImage::MakeGrayPalette(int32_t n) {
  mHasher = nullptr;
  n = std::clamp(n, 2, 256);
  if (mTransparencyKind == kTransparencyIndexAlpha) {
    if (n == 256) n = 255;
    mPalette[static_cast<size_t>(n)].color = mMatteColor & 0xFFFFFF00;
  }
  mCount = static_cast<int16_t>(n);
  mGrayFlag = 1;
  mAdaptiveFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
  mUniformLevels = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t v = (255 * (n - 1 - k) + (n - 1) / 2) / (n - 1);
    mPalette[static_cast<size_t>(k)].color = MakeColor(v, v, v, 0xFF);
  }
}

bool CDb8BitImage::CollectExactColors(CDbElement* source, const IntRect& rect,
                                      CProgressIndicator* progress) {
  if (!source) throw EBadParam();
  if (progress) {
    progress->SetValue(progress->GetValue() + 1);
    progress->CheckCancel();
  }
  const bool matting = Alpha(mMatteColor) != 0;
  const IntRect work = IntersectIntRects(mWorkRect, rect);
  const int32_t width = work.right - work.left;
  mExactColorCount = 0;
  if (width <= 0) return true;
  CImageLineReader reader(source);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int32_t y = work.top; y < work.bottom && mExactColorCount <= kMaxExactColors; ++y) {
    reader.GetLine(y, row.data(), work.left, width);
    for (uint32_t color : row) {
      if (matting && Alpha(color) != 0xFF) color = OverMatte(color, mMatteColor);
      T8BitPaletteEntry* first = mPalette.data();
      T8BitPaletteEntry* last = first + mExactColorCount;
      T8BitPaletteEntry* at = std::lower_bound(
          first, last, color,
          [](const T8BitPaletteEntry& entry, uint32_t c) { return entry.color < c; });
      if (at != last && at->color == color) {
        ++at->pixelCount;
        continue;
      }
      if (mExactColorCount == kMaxExactColors) {
        mExactColorCount = kMaxExactColors + 1;  // stands for "more than 256"
        return false;
      }
      std::move_backward(at, last, last + 1);
      *at = T8BitPaletteEntry{};
      at->color = color;
      at->pixelCount = 1;
      ++mExactColorCount;
    }
  }
  return mExactColorCount <= kMaxExactColors;
}

bool CDb8BitImage::TakeExactPalette(CExportOptions* options) {
  if (mExactColorCount > kMaxExactColors) return false;
  mHasher = nullptr;
  mCount = static_cast<int16_t>(mExactColorCount);
  if (mCount == kMaxExactColors) ReducePalette(255);
  BubbleSort(mPalette.data(), mCount, [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
    return Luminance709(a.color) > Luminance709(b.color);
  });
  if (options) {
    for (int32_t i = 0; i < mCount; ++i)
      options->colors[static_cast<size_t>(i)] = mPalette[static_cast<size_t>(i)].color;
    options->entryCount = mCount;
    options->paletteValid = 1;
    options->paletteComputedFor = 6;
    // No room for the added transparent entry.
    if (options->transparencyKind == kTransparencyIndexAlpha && mCount == 256)
      options->transparencyKind = kTransparencyNone;
  }
  return true;
}

void CDb8BitImage::SortPalette() {
  if (mSortMode != 1 && mSortMode != 2) return;
  const int32_t fixed = mTransparencyKind == kTransparencyRgba ? 1 : 0;
  if (mCount - fixed < 2) return;
  mHasher = nullptr;
  T8BitPaletteEntry* entries = mPalette.data() + fixed;
  if (mSortMode == 2) {
    BubbleSort(entries, mCount - fixed, [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
      return a.pixelCount > b.pixelCount;
    });
  } else {
    BubbleSort(entries, mCount - fixed, [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
      return Luminance709(a.color) > Luminance709(b.color);
    });
  }
}

void SortExportPalette(CExportOptions& options) {
  if (options.sortMode != 1 && options.sortMode != 2) return;
  const int32_t fixed = options.transparencyKind == kTransparencyRgba ? 1 : 0;
  const int32_t count = std::clamp<int32_t>(options.entryCount, 0, 256);
  if (count - fixed < 2) return;
  std::vector<std::pair<uint32_t, TExportColorRecord>> entries;
  entries.reserve(static_cast<size_t>(count - fixed));
  for (int32_t i = fixed; i < count; ++i)
    entries.emplace_back(options.colors[static_cast<size_t>(i)],
                         options.colorRecords[static_cast<size_t>(i)]);
  if (options.sortMode == 2) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.second.pixelCount > b.second.pixelCount;
    });
  } else {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return Luminance709(a.first) > Luminance709(b.first);
    });
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    options.colors[static_cast<size_t>(fixed) + k] = entries[k].first;
    options.colorRecords[static_cast<size_t>(fixed) + k] = entries[k].second;
  }
}

void CDb8BitImage::SetSortMode(int32_t mode) {
  if (mode == mSortMode) return;
  mSortMode = mode;
  SortPalette();
}

bool CDb8BitImage::ReducePalette(int32_t n) {
  int32_t target = n > 1 ? n : 256;
  mReducedFlag = 1;
  const bool rgba = mTransparencyKind == kTransparencyRgba;
  if (mAdaptiveFlag && !rgba) return false;

  const int32_t first = rgba ? 1 : 0;
  int32_t kept = first;
  for (int32_t i = first; i < mCount; ++i) {
    T8BitPaletteEntry entry = mPalette[static_cast<size_t>(i)];
    if (entry.pixelCount <= 0 && !entry.locked) continue;
    bool append = true;
    for (int32_t k = first; k < kept && append; ++k) {
      T8BitPaletteEntry& other = mPalette[static_cast<size_t>(k)];
      if (other.color != entry.color) continue;
      if (!entry.locked) {
        append = false;
      } else if (!other.locked) {
        other.locked = 1;
        append = false;
      }
    }
    if (append) mPalette[static_cast<size_t>(kept++)] = entry;
  }
  if (kept < 2) kept = mTransparencyKind == kTransparencyIndexAlpha ? 1 : 2;

  int32_t locked = 0;
  for (int32_t k = 0; k < kept; ++k) locked += mPalette[static_cast<size_t>(k)].locked ? 1 : 0;
  target = std::max(target, locked);
  const auto putMatte = [this](int32_t at) {
    if (mTransparencyKind == kTransparencyIndexAlpha && at < 256)
      mPalette[static_cast<size_t>(at)].color = mMatteColor & 0xFFFFFF00;
  };
  putMatte(kept);

  if (kept <= target) {
    mCount = static_cast<int16_t>(kept);
    SortPalette();
    return false;
  }
  mHasher = nullptr;
  const auto key = [](const T8BitPaletteEntry& e) {
    return static_cast<int64_t>(e.pixelCount) + (e.locked ? kLockedKeyBonus : 0);
  };
  BubbleSort(mPalette.data() + first, kept - first,
             [&key](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
               return key(a) > key(b);
             });
  mCount = static_cast<int16_t>(target);
  SortPalette();
  putMatte(target);
  return true;
}

void CDb8BitImage::NoteWebSnapCandidate(uint32_t color, ColorIndexCache& cache, int32_t* best) {
  const int32_t i = MapColor(color, cache);
  if (i < 0 || i >= 256) return;
  const T8BitPaletteEntry& entry = mPalette[static_cast<size_t>(i)];
  if (Alpha(entry.color) < 16 || entry.locked) return;
  const int32_t d = RgbDistance(entry.color, color);
  if (d > kWebSnapReach) return;
  // The builders set every target to its entry's colour before offering candidates; an entry of
  // opaque white has the word 0xFFFFFFFF, which must count as the web colour it is rather than
  // as no target, or a near non-web colour would pull the entry off white.
  uint32_t& target = mSnapTargets[static_cast<size_t>(i)];
  const bool colorWeb = IsWebSafe(color);
  const bool targetWeb = IsWebSafe(target);
  if (colorWeb && !targetWeb) {
    target = color;
    best[i] = d;
  } else if (!colorWeb && targetWeb) {
    return;
  } else if (d < best[i]) {
    target = color;
    best[i] = d;
  }
}

void CDb8BitImage::SetSelectedColors(const uint8_t* flags, int32_t index) {
  for (int32_t k = 0; k < 256; ++k) {
    mPalette[static_cast<size_t>(k)].selected =
        flags ? (k < mCount ? flags[k] : 0) : static_cast<uint8_t>(k == index);
  }
}

void CDb8BitImage::ReplaceColors(const uint32_t* oldColors, const uint32_t* newColors, int32_t n) {
  if (n <= 0) return;
  const auto replacement = [&](uint32_t color, uint32_t& out) {
    for (int32_t k = 0; k < n; ++k) {
      if (oldColors[k] == color) {
        out = newColors[k];
        return true;
      }
    }
    return false;
  };
  const IntRect work = mWorkRect;
  const int32_t width = work.right - work.left;
  if (width > 0 && work.bottom > work.top) {
    CImageLineReader reader(this);
    CImageLineWriter writer(this);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int32_t y = work.top; y < work.bottom; ++y) {
      reader.GetLine(y, row.data(), work.left, width);
      bool changed = false;
      for (uint32_t& pixel : row) changed |= replacement(pixel, pixel);
      if (changed) writer.SetLine(y, row.data(), work.left, width);
    }
    MarkPixelsChanged();
  }
  for (T8BitPaletteEntry& entry : mPalette) replacement(entry.color, entry.color);
  mHasher = nullptr;
}

void CDb8BitImage::ApplyColorEdits() {
  std::vector<uint32_t> oldColors;
  std::vector<uint32_t> newColors;
  for (int32_t i = 0; i < 256; ++i) {
    T8BitPaletteEntry& entry = mPalette[static_cast<size_t>(i)];
    if (!entry.modified) continue;
    oldColors.push_back(entry.color);
    newColors.push_back(entry.newColorValue);
    entry.color = entry.newColorValue;
    mSnapTargets[static_cast<size_t>(i)] = entry.newColorValue;
    for (int32_t k = 0; k < 256; ++k) {
      T8BitPaletteEntry& other = mPalette[static_cast<size_t>(k)];
      if (k == i || other.color != entry.color) continue;
      entry.pixelCount += other.pixelCount;
      other.pixelCount = 0;
    }
  }
  if (!oldColors.empty())
    ReplaceColors(oldColors.data(), newColors.data(), static_cast<int32_t>(oldColors.size()));
}

uint32_t CDb8BitImage::SnapToWeb(uint32_t color) {
  SnapToWebSafe(color, 256);
  return color;
}

namespace {

void RecordFromOptions(T8BitPaletteEntry& entry, const TExportColorRecord& record) {
  entry.newColorValue = record.newColorValue;
  entry.pixelCount = record.pixelCount;
  entry.indexWord = record.indexWord;
  entry.modified = record.modified;
  entry.locked = record.locked;
  entry.transparent = record.transparent;
  entry.selected = record.selected;
  entry.notInPalette = record.notInPalette;
}

void RecordToOptions(TExportColorRecord& record, const T8BitPaletteEntry& entry) {
  record.newColorValue = entry.newColorValue;
  record.pixelCount = entry.pixelCount;
  record.indexWord = entry.indexWord;
  record.modified = entry.modified;
  record.locked = entry.locked;
  record.transparent = entry.transparent;
  record.selected = entry.selected;
  record.notInPalette = entry.notInPalette;
}

bool IsGray(uint32_t c) { return Red(c) == Green(c) && Green(c) == Blue(c); }

}  // namespace

void CDb8BitImage::ApplyExportPaletteSettings(CExportOptions& options) {
  bool transparentRequested = false;
  bool transparentMatched = false;
  const int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  for (int32_t k = 0; k < entries; ++k) {
    TExportColorRecord& record = options.colorRecords[static_cast<size_t>(k)];
    if (!(record.modified || record.locked || record.transparent || record.selected)) continue;
    if (options.transparencyKind == kTransparencyNone) record.transparent = 0;
    const uint32_t c = (options.colors[static_cast<size_t>(k)] & ~0xFFu) | 0xFF;
    const int32_t i = FindColorIndexFast(c);
    T8BitPaletteEntry& e = mPalette[static_cast<size_t>(std::clamp(i, 0, 255))];
    const bool exact = c == ((e.color & ~0xFFu) | 0xFF);
    if (mGrayFlag && !IsGray(c)) {
      if (record.locked) continue;
      mGrayFlag = 0;
    }
    if (record.locked) {
      if (exact) {
        e.locked = 1;
      } else if (mCount <= 255) {
        T8BitPaletteEntry& added = mPalette[static_cast<size_t>(mCount)];
        added.color = c;
        RecordFromOptions(added, record);
        ++mCount;
        mExtendedFlag = 1;
        mHasher = nullptr;  // the new entry must be found by later lookups
        continue;
      }
    }
    if (record.transparent && mTransparencyKind != kTransparencyNone) {
      transparentRequested = true;
      if (RgbDistance(c, e.color) <= kTransparentMatchDistance) {
        e.transparent = 1;
        transparentMatched = true;
        if (record.selected) e.selected = 1;
      } else if (record.selected && exact) {
        e.selected = 1;
      }
    } else if (record.selected && exact) {
      e.selected = 1;
    }
    if (record.modified && exact) {
      e.modified = 1;
      e.newColorValue = record.newColorValue | 0xFF;
    }
  }

  if (mTransparencyKind == kTransparencyIndex) {
    if (transparentRequested && !transparentMatched) {
      int32_t first = -1;
      for (int32_t k = 0; k < entries && first < 0; ++k) {
        if (options.colorRecords[static_cast<size_t>(k)].transparent) first = k;
      }
      if (first >= 0 && mCount <= 255) {
        T8BitPaletteEntry& added = mPalette[static_cast<size_t>(mCount)];
        added.color = (options.colors[static_cast<size_t>(first)] & ~0xFFu) | 0xFF;
        RecordFromOptions(added, options.colorRecords[static_cast<size_t>(first)]);
        added.transparent = 1;
        ++mCount;
        mHasher = nullptr;
      } else {
        mTransparencyKind = kTransparencyNone;
      }
    } else if (!transparentRequested) {
      const uint32_t matte = mMatteColor | 0xFF;
      int32_t i = mCount > 0 ? FindColorIndexFast(matte) : -1;
      if ((i < 0 || RgbDistance(mPalette[static_cast<size_t>(i)].color, matte) >
                        kTransparentMatchDistance) &&
          mCount < 256) {
        i = mCount;
        mPalette[static_cast<size_t>(i)].color = matte;
        ++mCount;
        mHasher = nullptr;
      }
      if (i >= 0) {
        mPalette[static_cast<size_t>(i)].transparent = 1;
        options.colorRecords[static_cast<size_t>(i)].transparent = 1;
      }
    }
  }
  if (mTransparencyKind != kTransparencyNone) {
    for (T8BitPaletteEntry& e : mPalette) {
      if (!e.transparent) continue;
      e.color &= ~0xFFu;
      if (e.modified) e.newColorValue &= ~0xFFu;
    }
  }

  options.transparencyKind = mTransparencyKind;
  options.entryCount = mCount;
  for (size_t k = 0; k < 256; ++k) {
    options.colors[k] = mPalette[k].color;
    RecordToOptions(options.colorRecords[k], mPalette[k]);
  }
  mSnapTargets.fill(0xFFFFFFFF);
}

void CDb8BitImage::TrimExportPalette(CExportOptions& options) {
  if (options.paletteKind != 1 && options.paletteKind != 6) return;
  const int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  int32_t kept = 0;
  for (int32_t k = 0; k < entries; ++k) {
    const TExportColorRecord record = options.colorRecords[static_cast<size_t>(k)];
    if (!(record.modified || record.locked || record.transparent)) continue;
    options.colors[static_cast<size_t>(kept)] = options.colors[static_cast<size_t>(k)];
    options.colorRecords[static_cast<size_t>(kept)] = record;
    ++kept;
  }
  const size_t end = static_cast<size_t>(std::min(kept, 255));
  options.colors[end] = 0x000000FF;
  options.colorRecords[end].modified = 0;
  options.colorRecords[end].locked = 0;
  options.colorRecords[end].transparent = 0;
  options.entryCount = static_cast<int16_t>(end + 1);
}

namespace {

// The stepwise adaptive palette's quantiser settings, shared by its three steps.
struct TAdaptiveState {
  int32_t precision = 5;
  int32_t target = 0;
  uint8_t red[256] = {};
  uint8_t green[256] = {};
  uint8_t blue[256] = {};
};
TAdaptiveState gAdaptive;

uint8_t Reduced(int32_t value) {
  return static_cast<uint8_t>(QuantizeChannel(value, gAdaptive.precision));
}

}  // namespace

void CDb8BitImage::SetAdaptivePrecision(int32_t bits) { gAdaptive.precision = bits; }

void CDb8BitImage::BeginAdaptivePalette(int32_t n, const CExportOptions& options) {
  n = std::clamp(n, 1, 256);
  gAdaptive.target = n == 256 && mTransparencyKind == kTransparencyIndexAlpha ? 255 : n;
  mHasher = nullptr;
  mAdaptiveFlag = 1;
  mGrayFlag = mExtendedFlag = mAlphaPaletteFlag = 0;
  mUniformLevels = 0;
  uint8_t* const map[3] = {gAdaptive.red, gAdaptive.green, gAdaptive.blue};
  colorquant(nullptr, nullptr, nullptr, 0, map, gAdaptive.target, gAdaptive.precision, nullptr,
             kQuantNoIndexMap, kQuantStart);
  std::vector<uint8_t> lr, lg, lb;
  const int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  for (int32_t k = 0; k < entries; ++k) {
    if (!options.colorRecords[static_cast<size_t>(k)].locked) continue;
    const uint32_t c = options.colors[static_cast<size_t>(k)];
    lr.push_back(Reduced(Red(c)));
    lg.push_back(Reduced(Green(c)));
    lb.push_back(Reduced(Blue(c)));
  }
  const auto locked = static_cast<int32_t>(lr.size());
  if (locked == 0) return;
  const int64_t area = int64_t{std::max(mWorkRect.right - mWorkRect.left, 0)} *
                       std::max(mWorkRect.bottom - mWorkRect.top, 0);
  const int64_t repeats = area / (n > locked ? n - locked : 1);
  for (int64_t k = 0; k < repeats; ++k)
    colorquant(lr.data(), lg.data(), lb.data(), static_cast<uint32_t>(locked), map,
               gAdaptive.target, gAdaptive.precision, nullptr, kQuantNoIndexMap, kQuantAdd);
}

void CDb8BitImage::ScanColors(int32_t mode, CDbElement* source, const IntRect& rect, bool snap,
                              int32_t tolerance, ColorIndexCache& cache, int32_t* best,
                              CProgressIndicator* progress) {
  if (!source || (mode == 0 && !best)) throw EBadParam();
  const bool matting = Alpha(mMatteColor) != 0;
  const int32_t width = rect.right - rect.left;
  if (width <= 0) return;
  CImageLineReader reader(source);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  std::vector<uint8_t> sr, sg, sb;
  uint32_t recent[8];
  int32_t recentCount = 0, recentNext = 0;
  uint8_t* const map[3] = {gAdaptive.red, gAdaptive.green, gAdaptive.blue};
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    if (progress) {
      progress->SetValue(progress->GetValue() + 1);
      progress->CheckCancel();
    }
    reader.GetLine(y, row.data(), rect.left, width);
    sr.clear();
    sg.clear();
    sb.clear();
    for (uint32_t pixel : row) {
      if (mode == 0) {
        if (std::find(recent, recent + recentCount, pixel) != recent + recentCount) continue;
        recent[recentNext] = pixel;
        recentNext = (recentNext + 1) % 8;
        recentCount = std::min(recentCount + 1, 8);
      }
      uint32_t c = pixel;
      if (matting && Alpha(c) != 0xFF && c != 0x03020100) c = OverMatte(c, mMatteColor);
      if (snap) SnapToWebSafe(c, tolerance);
      if (mode == 1) {
        if (Alpha(pixel) <= 16 && mTransparencyKind != kTransparencyNone) continue;
        sr.push_back(Reduced(Red(c)));
        sg.push_back(Reduced(Green(c)));
        sb.push_back(Reduced(Blue(c)));
      } else if (mode == 0) {
        NoteWebSnapCandidate(c, cache, best);
      }
    }
    if (mode == 1 && !sr.empty())
      colorquant(sr.data(), sg.data(), sb.data(), static_cast<uint32_t>(sr.size()), map,
                 gAdaptive.target, gAdaptive.precision, nullptr, kQuantNoIndexMap, kQuantAdd);
  }
}

int32_t CDb8BitImage::FinishAdaptivePalette(CExportOptions& options) {
  uint8_t* const map[3] = {gAdaptive.red, gAdaptive.green, gAdaptive.blue};
  const int32_t h = colorquant(nullptr, nullptr, nullptr, 0, map, gAdaptive.target,
                               gAdaptive.precision, nullptr, kQuantNoIndexMap, kQuantFinish);
  mHasher = nullptr;
  mCount = static_cast<int16_t>(h);
  for (int32_t i = 0; i < h; ++i) {
    uint32_t c = MakeColor(gAdaptive.red[i], gAdaptive.green[i], gAdaptive.blue[i], 0xFF);
    if (options.webSnapAdaptive) SnapToWebSafe(c, options.webSnapTolerance / 2);
    mPalette[static_cast<size_t>(i)].color = c;
  }
  // Each locked colour replaces the entry nearest to it (first of equals).
  const int32_t entries = std::clamp<int32_t>(options.entryCount, 0, 256);
  for (int32_t k = 0; k < entries && h > 0; ++k) {
    if (!options.colorRecords[static_cast<size_t>(k)].locked) continue;
    const uint32_t c = options.colors[static_cast<size_t>(k)] | 0xFF;
    int32_t nearest = 0;
    for (int32_t i = 1; i < h; ++i) {
      if (RgbDistance(mPalette[static_cast<size_t>(i)].color, c) <
          RgbDistance(mPalette[static_cast<size_t>(nearest)].color, c))
        nearest = i;
    }
    mPalette[static_cast<size_t>(nearest)].color = c;
  }
  BubbleSort(mPalette.data(), mCount, [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
    return Luminance709(a.color) > Luminance709(b.color);
  });
  for (int32_t i = 0; i < mCount; ++i) mPalette[static_cast<size_t>(i)].color |= 0xFF;
  if (mTransparencyKind == kTransparencyIndexAlpha) {
    mCount = std::min<int16_t>(mCount, 255);
    mPalette[static_cast<size_t>(mCount)].color = mMatteColor & ~0xFFu;
  }
  options.paletteValid = 1;
  options.paletteComputedFor = 1;
  return h;
}
