#include "base/IntRegion.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

const IntRegion kEmptyIntRegion;

namespace {

// Word offsets inside a band record.
constexpr int32_t kBandHeight = 0;
constexpr int32_t kBandCount = 1;
constexpr int32_t kBandRuns = 2;

int32_t BandWords(const int32_t* band) { return kBandRuns + band[kBandCount]; }

}  // namespace

IntRegion::IntRegion(const IntRegion& other) : fBounds(other.fBounds), fRows(other.fRows) {
  if (fRows != nullptr) ++fRows[0];
}

IntRegion::IntRegion(IntRegion&& other) noexcept : fBounds(other.fBounds), fRows(other.fRows) {
  other.fRows = nullptr;
}

IntRegion& IntRegion::operator=(const IntRegion& other) {
  // Raise first: with self-assignment the block must outlive the release below.
  int32_t* rows = other.fRows;
  if (rows != nullptr) ++rows[0];
  Release(fRows);
  fRows = rows;
  fBounds = other.fBounds;
  return *this;
}

IntRegion& IntRegion::operator=(IntRegion&& other) noexcept {
  if (this != &other) {
    Release(fRows);
    fRows = other.fRows;
    fBounds = other.fBounds;
    other.fRows = nullptr;
  }
  return *this;
}

IntRegion::~IntRegion() { Release(fRows); }

void IntRegion::Release(int32_t* rows) {
  if (rows != nullptr && --rows[0] <= 0) delete[] rows;
}

void IntRegion::SetRect(const IntRect& r) {
  Release(fRows);
  fRows = nullptr;
  fBounds = r;
}

IntRegionBuilder::IntRegionBuilder(const IntRect& bounds)
    : fBounds(bounds),
      fStart(fInline),
      fCapacity(kInlineWords),
      fMinStart(bounds.right),
      fMaxEnd(bounds.left),
      fRowMinStart(bounds.right),
      fRowMaxEnd(bounds.left) {}

IntRegionBuilder::~IntRegionBuilder() {
  if (fStart != fInline) delete[] fStart;
}

void IntRegionBuilder::Push(int32_t word) {
  if (!HasBuffer()) return;
  if (fWrite >= fCapacity) {
    // Positions are word offsets, so only the words move.
    const int64_t grown = 2 * static_cast<int64_t>(fWrite) + 10;
    int32_t* buffer = grown <= INT32_MAX ? new (std::nothrow) int32_t[grown] : nullptr;
    if (buffer != nullptr) std::memcpy(buffer, fStart, sizeof(int32_t) * fWrite);
    if (fStart != fInline) delete[] fStart;
    fStart = buffer;
    if (buffer == nullptr) return;
    fCapacity = static_cast<int32_t>(grown);
  }
  fStart[fWrite++] = word;
}

void IntRegionBuilder::BeginRow() {
  if (!HasBuffer()) return;
  // A row begun again before it ended holds no height: its words would be read as bands of their
  // own, so they are dropped like a row left open at Finish.
  if (fCurrentRecord != kNoRecord) fWrite = fCurrentRecord;
  fCurrentRecord = fWrite;
  Push(0);  // height, written by EndRow
  Push(0);  // run count, written by EndRow
  fX = fBounds.left;
  fInside = false;
  fRowMinStart = fBounds.right;
  fRowMaxEnd = fBounds.left;
}

void IntRegionBuilder::AddRun(int32_t length) {
  // A run outside a row record would be taken for a band header later.
  if (!HasBuffer() || fCurrentRecord == kNoRecord) return;
  if (fInside) {
    fRowMinStart = std::min(fRowMinStart, fX);
    fRowMaxEnd = std::max(fRowMaxEnd, fX + length);
  }
  fX += length;
  Push(length);
  fInside = !fInside;
}

void IntRegionBuilder::EndRow(int32_t height) {
  if (!HasBuffer() || fCurrentRecord == kNoRecord) return;
  const int32_t record = fCurrentRecord;
  fCurrentRecord = kNoRecord;
  // A band of no rows holds no pixels, and a negative height would make inverted rectangles and
  // wrong bounds: such a row is dropped with its spans.
  if (height <= 0 || fWrite < record + kBandRuns) {
    fWrite = std::min(fWrite, record);
    return;
  }
  if (fInside) {
    fRowMinStart = std::min(fRowMinStart, fX);
    fRowMaxEnd = std::max(fRowMaxEnd, fBounds.right);
  }
  fMinStart = std::min(fMinStart, fRowMinStart);
  fMaxEnd = std::max(fMaxEnd, fRowMaxEnd);
  int32_t* current = fStart + record;
  current[kBandHeight] = height;
  current[kBandCount] = fWrite - record - kBandRuns;

  if (fPreviousRecord != kNoRecord) {
    int32_t* previous = fStart + fPreviousRecord;
    if (previous[kBandCount] == current[kBandCount] &&
        std::equal(previous + kBandRuns, previous + BandWords(previous), current + kBandRuns)) {
      previous[kBandHeight] += height;
      fWrite = record;
      return;
    }
  }
  fPreviousRecord = record;
}

IntRegion IntRegionBuilder::Finish() {
  if (!HasBuffer()) return IntRegion(fBounds);
  // A row left open holds no height; it is not part of the region.
  if (fCurrentRecord != kNoRecord) {
    fWrite = fCurrentRecord;
    fCurrentRecord = kNoRecord;
  }
  if (fMinStart >= fMaxEnd) return IntRegion();

  // Make each band's first run relative to the new left bound, and drop a last run that ends at
  // the new right bound (the band then reaches the right bound by its odd count).
  const int32_t shift = fMinStart - fBounds.left;
  const int64_t width = static_cast<int64_t>(fMaxEnd) - fMinStart;
  for (int32_t at = 0; at < fWrite;) {
    int32_t* band = fStart + at;
    const int32_t count = band[kBandCount];
    if (count > 0) {
      band[kBandRuns] -= shift;
      int64_t sum = 0;
      for (int32_t i = 0; i < count; ++i) sum += band[kBandRuns + i];
      if (sum == width) {
        int32_t* last = band + kBandRuns + count - 1;
        std::memmove(last, last + 1, sizeof(int32_t) * (fStart + fWrite - (last + 1)));
        --fWrite;
        --band[kBandCount];
      }
    }
    at += BandWords(fStart + at);
  }

  // Bands without runs above the first and below the last band with runs are not part of it.
  int32_t top = fBounds.top;
  int32_t first = 0;
  while (first < fWrite && fStart[first + kBandCount] == 0) {
    top += fStart[first + kBandHeight];
    first += BandWords(fStart + first);
  }
  int32_t end = first;
  int32_t height = 0;
  int32_t running = 0;
  for (int32_t at = first; at < fWrite; at += BandWords(fStart + at)) {
    running += fStart[at + kBandHeight];
    if (fStart[at + kBandCount] > 0) {
      end = at + BandWords(fStart + at);
      height = running;
    }
  }

  const IntRect bounds{fMinStart, top, fMaxEnd, top + height};
  const int32_t words = end - first;
  if (words == kBandRuns + 1 && fStart[first + kBandCount] == 1 && fStart[first + kBandRuns] == 0)
    return IntRegion(bounds);

  // The bands' runs become rectangles: edges from the new left bound, a span per pair, and an
  // odd last run reaching the right bound.
  int64_t rectangles = 0;
  for (int32_t at = first; at < end; at += BandWords(fStart + at))
    rectangles += (fStart[at + kBandCount] + 1) / 2;
  const int64_t blockWords = 2 + 4 * rectangles;
  int32_t* rows = blockWords <= INT32_MAX ? new (std::nothrow) int32_t[blockWords] : nullptr;
  if (rows == nullptr) return IntRegion(bounds);
  rows[0] = 1;
  rows[1] = static_cast<int32_t>(rectangles);
  int32_t* out = rows + 2;
  int32_t bandTop = bounds.top;
  for (int32_t at = first; at < end; at += BandWords(fStart + at)) {
    const int32_t* band = fStart + at;
    const int32_t bandBottom = bandTop + band[kBandHeight];
    int32_t x = bounds.left;
    for (int32_t i = 0; i < band[kBandCount]; i += 2) {
      x += band[kBandRuns + i];
      const int32_t left = x;
      if (i + 1 < band[kBandCount]) x += band[kBandRuns + i + 1];
      const int32_t right = i + 1 < band[kBandCount] ? x : bounds.right;
      out[0] = left;
      out[1] = bandTop;
      out[2] = right;
      out[3] = bandBottom;
      out += 4;
    }
    bandTop = bandBottom;
  }
  return IntRegion(bounds, rows);
}
