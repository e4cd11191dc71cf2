// Animation frames: shrinking a frame to what changed since the previous one, and choosing how
// much of it to leave transparent by counting the LZW codes each choice costs.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/pixels/CDb8BitImage.h"
#include "document/pixels/ColorWords_p.h"
#include "document/pixels/GifLzwCoder.h"

namespace {

constexpr uint32_t kNoPixel = 0xFFFFFF00;

using namespace color_words;
uint32_t Transparent(uint32_t c) { return c & 0xFFFFFF00; }

// A row of the previous frame over the same columns; outside it (frames of other sizes, or no
// previous frame at all) transparent white.
void ReadPreviousRow(const CDb8BitImage* previous, const IntRect& line, uint32_t* row) {
  const int32_t width = line.right - line.left;
  if (!previous) {
    std::fill(row, row + width, kNoPixel);
    return;
  }
  previous->GetPixelBuffer().GetPixelsFilled(line, row, width * 4, kNoPixel);
}

// Equal words, or both transparent: one run for the coder.
bool SameRun(uint32_t a, uint32_t b) { return a == b || (Alpha(a) == 0 && Alpha(b) == 0); }

// Restores runs that making pixels transparent broke up where the run is long enough to be worth
// more than the transparent pixels. `step` is +1 (left to right) or -1. The pixels that could be
// set back are counted only when the run's length allows a repair, and then either set back and
// skipped or fewer than the run they follow, so the pass stays linear in the row's width.
void RepairRuns(std::vector<uint32_t>& row, const std::vector<uint32_t>& untouched,
                int32_t width, int32_t step) {
  const auto at = [&](int32_t i) { return static_cast<size_t>(step > 0 ? i : width - 1 - i); };
  int32_t runLength = 1;
  int32_t i = 1;
  while (i < width) {
    const uint32_t v = row[at(i - 1)];
    const uint32_t w = row[at(i)];
    if (SameRun(w, v)) {
      ++runLength;
      ++i;
      continue;
    }
    if (untouched[at(i)] == v) {
      int32_t following = 1;
      while (i + following < width && SameRun(row[at(i + following)], w)) ++following;
      if (following < 6 || following / 2 <= runLength) {
        int32_t restorable = 0;
        while (i + restorable < width &&
               (row[at(i + restorable)] == v || untouched[at(i + restorable)] == v))
          ++restorable;
        if (following <= restorable) {
          for (int32_t k = 0; k < restorable; ++k) row[at(i + k)] = v;
          i += restorable + 1;
          continue;
        }
      }
    }
    runLength = 1;
    ++i;
  }
}

}  // namespace

void CDb8BitImage::OptimizeFrame(const CDb8BitImage* previous, int32_t tolerance,
                                 int32_t paletteSize, bool differencing) {
  const FloatRect content = GetContentRect();
  SetWorkRect(&content);
  const IntRect work = GetWorkRect();
  const int32_t width = std::max(work.right - work.left, 0);
  const int32_t near = (tolerance + 4) * (tolerance + 4);
  const int32_t close = (tolerance + 8) * (tolerance + 8);

  // Changed-area bounds, in the work rectangle's integer coordinates, starting inside out.
  int32_t firstRow = work.bottom, endRow = work.top;
  int32_t firstColumn = work.right, endColumn = work.left;
  std::vector<uint32_t> row(static_cast<size_t>(width) + 1);
  std::vector<uint32_t> before(static_cast<size_t>(width) + 1);
  for (int32_t y = work.top; y < work.bottom; ++y) {
    const IntRect line{work.left, y, work.right, y + 1};
    GetPixelBuffer().GetPixelsFilled(line, row.data(), width * 4, kNoPixel);
    ReadPreviousRow(previous, line, before.data());
    for (int32_t i = 0; i < width; ++i) {
      uint32_t& p = row[static_cast<size_t>(i)];
      const uint32_t q = before[static_cast<size_t>(i)];
      if (Alpha(p) == 0) continue;
      if (differencing && p == q) continue;
      if (previous) {
        const int32_t d = RgbDistance(p, q);
        if (d < near) {
          p = q;
          if (differencing) continue;
        } else if (d < close && differencing) {
          continue;
        }
      }
      const int32_t x = work.left + i;
      firstRow = std::min(firstRow, y);
      endRow = std::max(endRow, y + 1);
      firstColumn = std::min(firstColumn, x);
      endColumn = std::max(endColumn, x + 1);
    }
    GetPixelBuffer().SetPixels(line, row.data(), width * 4);
  }
  MarkPixelsChanged();

  // Nothing changed: a single pixel at the corner stays, as a frame cannot be empty.
  const bool anyRow = endRow > firstRow;
  const bool anyColumn = endColumn > firstColumn;
  int32_t left = std::min(firstColumn, endColumn);
  if (left == 1 && content.left < 1.0f) left = 0;
  const int32_t top = std::min(firstRow, endRow);
  const int32_t bottom = anyRow ? endRow : top + 1;
  const int32_t right = anyColumn ? endColumn : left + 1;
  const FloatRect changed{static_cast<float>(left), static_cast<float>(top),
                          static_cast<float>(right), static_cast<float>(bottom)};
  SetContentRect(&changed);

  if (!previous) return;
  if (!differencing) {
    CountLzwCodes(previous, tolerance, paletteSize, 2, true);
    return;
  }
  const int32_t plain = CountLzwCodes(previous, tolerance, paletteSize, 0, false);
  const int32_t repaired = CountLzwCodes(previous, tolerance, paletteSize, 1, false);
  const int32_t chosen = CountLzwCodes(previous, tolerance, paletteSize, 2, false);
  const int32_t coding = plain < repaired && plain < chosen ? 0 : repaired < chosen ? 1 : 2;
  CountLzwCodes(previous, tolerance, paletteSize, coding, true);
}

int32_t CDb8BitImage::CountLzwCodes(const CDb8BitImage* previous, int32_t tolerance,
                                    int32_t paletteSize, int32_t coding, bool write) {
  int32_t transparent = GetTransparentIndex();
  if (transparent < 0) {
    if (mCount >= 256) return GetPixelBuffer().GetWidth() * GetPixelBuffer().GetHeight();
    transparent = std::max(paletteSize - 1, 0);
  }
  if (!previous) coding = 0;
  int32_t t = tolerance + 4;
  if (t < 14) t = t / 2 + 7;
  const int32_t nearLimit = t * t;
  const bool opaqueKind = mTransparencyKind == kTransparencyNone;

  const IntRect work = GetWorkRect();
  const int32_t width = std::max(work.right - work.left, 0);
  const int32_t count = std::clamp<int32_t>(mCount, 0, 256);
  // Index of a pixel's exact word: the first entry holding it, `count` when none does.
  std::unordered_map<uint32_t, int32_t> firstEntry;
  for (int32_t k = count - 1; k >= 0; --k) firstEntry[mPalette[static_cast<size_t>(k)].color] = k;
  const auto indexOf = [&](uint32_t p) {
    if (Alpha(p) == 0) return transparent;
    const auto found = firstEntry.find(p);
    return found == firstEntry.end() ? count : found->second;
  };

  TLzwStringTable table(paletteSize);
  std::vector<uint32_t> row(static_cast<size_t>(width) + 1);
  std::vector<uint32_t> untouched(static_cast<size_t>(width) + 1);
  std::vector<uint32_t> before(static_cast<size_t>(width) + 1);
  bool first = true;
  int32_t prefix = 0;
  int32_t codes = 0;
  for (int32_t y = work.top; y < work.bottom; ++y) {
    const IntRect line{work.left, y, work.right, y + 1};
    GetPixelBuffer().GetPixelsFilled(line, row.data(), width * 4, kNoPixel);
    ReadPreviousRow(previous, line, before.data());
    if (opaqueKind)
      for (int32_t i = 0; i < width; ++i) before[static_cast<size_t>(i)] |= 0xFF;
    if (coding == 0 && opaqueKind)
      for (int32_t i = 0; i < width; ++i) row[static_cast<size_t>(i)] |= 0xFF;

    if (coding == 1) {
      for (int32_t i = 0; i < width; ++i) {
        const uint32_t own = row[static_cast<size_t>(i)] | 0xFF;
        const uint32_t under = before[static_cast<size_t>(i)] | 0xFF;
        untouched[static_cast<size_t>(i)] = own;
        if (own == under || RgbDistance(own, under) < nearLimit)
          row[static_cast<size_t>(i)] = Transparent(row[static_cast<size_t>(i)]);
      }
      RepairRuns(row, untouched, width, 1);
      RepairRuns(row, untouched, width, -1);
    }

    for (int32_t i = 0; i < width; ++i) {
      uint32_t& p = row[static_cast<size_t>(i)];
      const uint32_t q = before[static_cast<size_t>(i)];
      const bool near = coding == 2 && (p == q || RgbDistance(p, q) < nearLimit);
      int32_t u = indexOf(p);
      if (first) {
        if (near) {
          p = Transparent(p);
          u = transparent;
        }
        prefix = u;
        first = false;
        continue;
      }
      int32_t exactCode = -1;
      int32_t transparentCode = -1;
      const int32_t slot = table.Probe(prefix, [&](int32_t code, int32_t suffix) {
        if (suffix == u) exactCode = code;
        if (near && suffix == transparent) transparentCode = code;
        return !(exactCode >= 0 && (!near || transparentCode >= 0));
      });
      if (transparentCode >= 0 && (coding == 2 || exactCode < 0)) {
        p = Transparent(p);
        prefix = transparentCode;
        continue;
      }
      if (exactCode >= 0) {
        prefix = exactCode;
        continue;
      }
      if (near) {
        p = Transparent(p);
        u = transparent;
      }
      if (slot >= 0) table.Add(slot, u, prefix);
      prefix = u;
      ++codes;
    }
    if (write) GetPixelBuffer().SetPixels(line, row.data(), width * 4);
  }
  if (write) MarkPixelsChanged();
  return codes;
}
