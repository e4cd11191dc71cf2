#pragma once
// Moving pixels a line at a time: a row (or, in column mode, a column) of a bitmap element's
// pixels or of a mask's values, from a start offset for a count. Codecs, filters, the export
// preview and the mask code stream images through these without knowing their tiles. Beside them,
// a scope that keeps up to 128 tiles resident.
//
// A line (index, start, count) is a rectangle relative to the bounds R of the element or mask:
// rows (R.left + start, R.top + index, min(R.left + start + count, R.right), R.top + index + 1),
// columns likewise. Only the far end is limited by R; the operations underneath clip the rest.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IntRect.h"

class CDbElement;
class CDbMask;
class CTile;

class CImageLineReader {
 public:
  CImageLineReader() = default;
  explicit CImageLineReader(CDbElement* image);
  void SetColumnMode(bool columns) { columnMode = columns; }
  // The line's pixels into dst as consecutive words. EBadParam without an element.
  void GetLine(int32_t index, uint32_t* dst, int32_t start, int32_t count) const;

 private:
  P<CDbElement> element;
  bool columnMode = false;
};

class CImageLineWriter {
 public:
  CImageLineWriter() = default;
  explicit CImageLineWriter(CDbElement* image);
  void SetColumnMode(bool columns) { columnMode = columns; }
  // Writes the line from consecutive words, then drops the element's renderings (also when
  // nothing was written). EBadParam without an element.
  void SetLine(int32_t index, const uint32_t* src, int32_t start, int32_t count);

 private:
  P<CDbElement> element;
  bool columnMode = false;
};

class CMaskLineReader {
 public:
  CMaskLineReader() = default;
  explicit CMaskLineReader(CDbMask* mask);
  void SetColumnMode(bool columns) { columnMode = columns; }
  // The line's values into buffer + offset; answers the number of values of the line (0 for an
  // empty line). The capacity is not consulted: callers size the buffer for the line.
  int32_t GetLine(int32_t index, int32_t offset, uint8_t* buffer, int32_t capacity, int32_t start,
                  int32_t count) const;
  // The value at (x, y) relative to the mask's top-left; 0 outside.
  uint8_t GetValue(int32_t x, int32_t y) const;

 private:
  P<CDbMask> mask;
  bool columnMode = false;
};

class CMaskLineWriter {
 public:
  CMaskLineWriter() = default;
  explicit CMaskLineWriter(CDbMask* mask);
  void SetColumnMode(bool columns) { columnMode = columns; }
  void SetLine(int32_t index, const uint8_t* buffer, int32_t capacity, int32_t start,
               int32_t count);
  // (x, y) relative to the mask's top-left; a point outside is ignored.
  void SetValue(int32_t x, int32_t y, uint8_t value);

 private:
  P<CDbMask> mask;
  bool columnMode = false;
};

// Keeps up to 128 tiles pinned for the scope: null entries and repeats are left out.
class StPinTiles {
 public:
  static constexpr int32_t kMaxTiles = 128;

  StPinTiles(CTile* tile, int32_t skipUninitialised, int32_t noFill);
  // EBadParam for more than 128 tiles.
  StPinTiles(CTile** tiles, int32_t n, int32_t skipUninitialised, int32_t noFill);
  ~StPinTiles() { Unpin(); }
  StPinTiles(const StPinTiles&) = delete;
  StPinTiles& operator=(const StPinTiles&) = delete;

  // Gives the pins back; once.
  void Unpin();
  int32_t GetCount() const { return count; }
  bool IsPinned(int32_t i) const { return pinnedNow && pinned[i] == 1; }

 private:
  void Pin();

  CTile* tiles[kMaxTiles] = {};
  uint8_t pinned[kMaxTiles] = {};
  int16_t count = 0;
  uint8_t skipUninitialised = 0;
  uint8_t noFill = 0;
  uint8_t pinnedNow = 0;
};

// The line rectangle of (index, start, count) in R (exposed for the tests and the mask code).
IntRect LineRect(const IntRect& bounds, bool columnMode, int32_t index, int32_t start,
                 int32_t count);
