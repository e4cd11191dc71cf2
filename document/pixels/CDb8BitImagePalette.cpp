// Making and editing the palette of an 8-bit image: fixed palettes, exact colours, sorting,
// reduction, web-snap candidates and colour edits applied to the pixels.

#include <algorithm>
#include <utility>
#include <vector>

#include "base/EVekErr.h"
#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/LineAccess.h"

namespace {

constexpr int32_t kMaxExactColors = 256;
// Farther than this from its entry a colour is no candidate for the entry's web-snap target.
constexpr int32_t kWebSnapReach = 107;
// Locked entries sort ahead of any pixel count when a palette is cut.
constexpr int64_t kLockedKeyBonus = 0x0FFFFFFF;

uint32_t Alpha(uint32_t c) { return c & 0xFF; }
int32_t Red(uint32_t c) { return static_cast<int32_t>((c >> 8) & 0xFF); }
int32_t Green(uint32_t c) { return static_cast<int32_t>((c >> 16) & 0xFF); }
int32_t Blue(uint32_t c) { return static_cast<int32_t>(c >> 24); }
uint32_t MakeColor(int32_t r, int32_t g, int32_t b, uint32_t a) {
  return a | static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(g) << 16 |
         static_cast<uint32_t>(b) << 24;
}

int32_t RgbDistance(uint32_t a, uint32_t b) {
  const int32_t dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return dr * dr + dg * dg + db * db;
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

bool CDb8BitImage::CollectExactColors(CDbElement* source) {
  if (!source) throw EBadParam();
  const bool matting = Alpha(mMatteColor) != 0;
  const IntRect work = mWorkRect;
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

bool CDb8BitImage::TakeExactPalette() {
  if (mExactColorCount > kMaxExactColors) return false;
  mHasher = nullptr;
  mCount = static_cast<int16_t>(mExactColorCount);
  if (mCount == kMaxExactColors) ReducePalette(255);
  BubbleSort(mPalette.data(), mCount, [](const T8BitPaletteEntry& a, const T8BitPaletteEntry& b) {
    return Luminance709(a.color) > Luminance709(b.color);
  });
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
  uint32_t& target = mSnapTargets[static_cast<size_t>(i)];
  const bool targetSet = target != 0xFFFFFFFF;
  const bool colorWeb = IsWebSafe(color);
  const bool targetWeb = targetSet && IsWebSafe(target);
  if (colorWeb && !targetWeb) {
    target = color;
    best[i] = d;
  } else if (!colorWeb && targetWeb) {
    return;
  } else if (!targetSet || d < best[i]) {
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
