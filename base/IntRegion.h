#pragma once
// Areas of whole pixels kept as horizontal runs, built row by row from masks and walked rectangle
// by rectangle (the selection outline's moving dashes are drawn from them).
//
// A region is its bounds and, unless the area is exactly those bounds, a shared row block of
// signed 32-bit words:
//   word 0            reference count (plain, not atomic: a region and its copies belong to one
//                     thread at a time)
//   then per band     height in pixel rows, edge count n, n edges
// Bands follow one another from the top without gaps, and their heights add up to the bounds'
// height. The edges are the x positions, left to right, where the band changes between outside
// and inside (the builder's runs added up from the left bound, so that a walk reads each
// rectangle without adding): spans go from edge 0 to edge 1, edge 2 to edge 3, ...; with n odd
// the last span reaches the right bound, and a band with n = 0 is wholly outside. The first and
// the last band have edges.

#include <cstdint>

#include "base/IntRect.h"

// Caller-owned position of a walk over a region's rectangles; a new one starts at the top.
struct IntRegionRectIter {
  const int32_t* current = nullptr;  // next edge, or the next band record; null before the walk
  int32_t remaining = 0;             // edges of the current band not read yet
  int32_t bandTop = 0;
  int32_t bandBottom = 0;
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
  // NextRect past the end of a band: the band's last span, the next band with runs, or the end.
  bool NextRectAcrossBands(IntRegionRectIter& iter, IntRect& out) const;

  IntRect fBounds;
  int32_t* fRows = nullptr;
};

inline bool IntRegion::NextRect(IntRegionRectIter& iter, IntRect& out) const {
  // Most rectangles are a pair of edges inside the band already entered.
  if (iter.remaining >= 2) {
    out = IntRect{iter.current[0], iter.bandTop, iter.current[1], iter.bandBottom};
    iter.current += 2;
    iter.remaining -= 2;
    return true;
  }
  return NextRectAcrossBands(iter, out);
}

// Forced inline as well: the caller's loop then keeps the walk's position in registers.
[[gnu::always_inline]] inline bool IntRegion::NextRectAcrossBands(IntRegionRectIter& iter,
                                                                  IntRect& out) const {
  if (fRows == nullptr) {
    if (iter.current != nullptr) return false;
    // Any non-null mark ends the walk: the rectangle comes once.
    iter.current = &fBounds.left;
    if (fBounds.IsEmpty()) return false;
    out = fBounds;
    return true;
  }
  if (iter.remaining == 1) {
    // An odd count: the band's last span reaches the right bound.
    out = IntRect{*iter.current++, iter.bandTop, fBounds.right, iter.bandBottom};
    iter.remaining = 0;
    return true;
  }
  if (iter.current == nullptr) {
    iter.current = fRows + 1;
    iter.bandBottom = fBounds.top;
  }
  // Having read all its edges, current is at the next band record (height, edge count, edges);
  // bands without edges are passed over.
  while (iter.bandBottom < fBounds.bottom) {
    const int32_t* band = iter.current;
    iter.bandTop = iter.bandBottom;
    iter.bandBottom += band[0];
    const int32_t count = band[1];
    iter.current = band + 2;
    if (count == 0) continue;
    if (count == 1) {
      iter.current += 1;
      out = IntRect{band[2], iter.bandTop, fBounds.right, iter.bandBottom};
      return true;
    }
    iter.current += 2;
    iter.remaining = count - 2;
    out = IntRect{band[2], iter.bandTop, band[3], iter.bandBottom};
    return true;
  }
  return false;
}

template <typename Visit>
void IntRegion::ForEachRect(Visit&& visit) const {
  if (fRows == nullptr) {
    if (!fBounds.IsEmpty()) visit(fBounds);
    return;
  }
  const int32_t* band = fRows + 1;
  for (int32_t top = fBounds.top; top < fBounds.bottom;) {
    const int32_t bottom = top + band[0];
    const int32_t count = band[1];
    const int32_t* edge = band + 2;
    int32_t k = 0;
    for (; k + 1 < count; k += 2) visit(IntRect{edge[k], top, edge[k + 1], bottom});
    if (k < count) visit(IntRect{edge[k], top, fBounds.right, bottom});
    top = bottom;
    band += 2 + count;
  }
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
