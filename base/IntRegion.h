#pragma once
// Areas of whole pixels, built row by row from masks as horizontal runs and walked rectangle by
// rectangle (the selection outline's moving dashes are drawn from them).
//
// A region is its bounds and, unless the area is exactly those bounds, a shared block of signed
// 32-bit words:
//   word 0            reference count (plain, not atomic: a region and its copies belong to one
//                     thread at a time)
//   word 1            rectangle count
//   then              the rectangles, four words each (left, top, right, bottom)
// The builder gathers bands of equal rows as runs; finishing turns each band's spans into
// rectangles, band by band from the top and left to right within a band, so that a walk reads
// each rectangle as it is stored. A region with a block has at least one rectangle.

#include <cstddef>
#include <cstdint>

#include "base/IntRect.h"

// Caller-owned position of a walk over a region's rectangles; a new one starts at the top.
struct IntRegionRectIter {
  const int32_t* current = nullptr;  // the next rectangle's words
  const int32_t* end = nullptr;      // past the last rectangle's words; null before the walk
};

class IntRegion {
 public:
  IntRegion() = default;
  explicit IntRegion(const IntRect& bounds) : fBounds(bounds) {}
  IntRegion(const IntRegion& other);
  IntRegion(IntRegion&& other) noexcept;
  IntRegion& operator=(const IntRegion& other);
  IntRegion& operator=(IntRegion&& other) noexcept;
  ~IntRegion();

  const IntRect& Bounds() const { return fBounds; }
  bool IsEmpty() const { return fBounds.IsEmpty(); }
  // The region is a plain rectangle when it has no row block.
  bool IsRect() const { return fRows == nullptr; }

  // Drops the rows: the region becomes the rectangle.
  void SetRect(const IntRect& r);

  // The next inside rectangle, band by band from the top and left to right within a band; false
  // when there are no more. A rectangle region yields its bounds once, when they are not empty.
  // Inline: a walk calls it once per rectangle.
  bool NextRect(IntRegionRectIter& iter, IntRect& out) const;
  // The same rectangles in the same order handed to `visit` (a call with an IntRect), band by
  // band without a position to keep: the faster walk when the whole region is wanted.
  template <typename Visit>
  void ForEachRect(Visit&& visit) const;

 private:
  friend class IntRegionBuilder;
  IntRegion(const IntRect& bounds, int32_t* rows) : fBounds(bounds), fRows(rows) {}

  static void Release(int32_t* rows);
  // NextRect's first call: where the walk starts, and the first rectangle.
  bool StartWalk(IntRegionRectIter& iter, IntRect& out) const;

  IntRect fBounds;
  int32_t* fRows = nullptr;
};

inline bool IntRegion::NextRect(IntRegionRectIter& iter, IntRect& out) const {
  // A walk that has begun has an end. Testing for the start first lets the compiler take the
  // first call out of the caller's loop, which then keeps one comparison per rectangle.
  if (iter.end == nullptr) [[unlikely]]
    return StartWalk(iter, out);
  const int32_t* r = iter.current;
  if (r == iter.end) return false;
  out = IntRect{r[0], r[1], r[2], r[3]};
  iter.current = r + 4;
  return true;
}

// Forced inline as well: with no call left in the caller's loop, the walk's position stays in
// registers.
[[gnu::always_inline]] inline bool IntRegion::StartWalk(IntRegionRectIter& iter,
                                                        IntRect& out) const {
  if (fRows == nullptr) {
    // Any non-null mark where the walk also ends stops it: the rectangle comes once.
    iter.current = iter.end = &fBounds.left;
    if (fBounds.IsEmpty()) return false;
    out = fBounds;
    return true;
  }
  // A row block always holds a rectangle; were one to hold none, the walk would end at once
  // rather than run past the block.
  const int32_t count = fRows[1] > 0 ? fRows[1] : 0;
  iter.current = fRows + 2;
  iter.end = iter.current + 4 * static_cast<std::ptrdiff_t>(count);
  if (count == 0) return false;
  const int32_t* r = iter.current;
  out = IntRect{r[0], r[1], r[2], r[3]};
  iter.current = r + 4;
  return true;
}

template <typename Visit>
void IntRegion::ForEachRect(Visit&& visit) const {
  if (fRows == nullptr) {
    if (!fBounds.IsEmpty()) visit(fBounds);
    return;
  }
  const int32_t count = fRows[1];
  const int32_t* r = fRows + 2;
  for (int32_t i = 0; i < count; ++i, r += 4) visit(IntRect{r[0], r[1], r[2], r[3]});
}

// Stands for the absence of an outline: empty bounds, no rows.
extern const IntRegion kEmptyIntRegion;

// Builds a region from a scan over the given bounds. For each band of equal pixel rows: BeginRow,
// then AddRun at each change between outside and inside with the length of the run that ends
// there (the first, outside run may be 0; the run after the last change is not added, so a row
// that ends inside reaches the right bound), then EndRow with the band's height; Finish last.
// The builder never throws: when its buffer cannot grow it finishes as its bounds.
class IntRegionBuilder {
 public:
  explicit IntRegionBuilder(const IntRect& bounds);
  ~IntRegionBuilder();
  IntRegionBuilder(const IntRegionBuilder&) = delete;
  IntRegionBuilder& operator=(const IntRegionBuilder&) = delete;

  void BeginRow();
  void AddRun(int32_t length);
  void EndRow(int32_t height);
  IntRegion Finish();

 private:
  static constexpr int32_t kInlineWords = 100;
  static constexpr int32_t kNoRecord = -1;

  void Push(int32_t word);
  bool HasBuffer() const { return fStart != nullptr; }

  IntRect fBounds;
  int32_t* fStart;         // fInline, a heap buffer, or null after a failed growth
  int32_t fCapacity;       // words
  int32_t fWrite = 0;      // words used
  int32_t fMinStart;       // smallest x at which a span starts
  int32_t fMaxEnd;         // largest x at which a span ends
  int32_t fRowMinStart;    // the same for the row being written, counted when the row ends
  int32_t fRowMaxEnd;
  int32_t fPreviousRecord = kNoRecord;
  int32_t fCurrentRecord = kNoRecord;
  int32_t fX = 0;
  bool fInside = false;
  int32_t fInline[kInlineWords];
};
