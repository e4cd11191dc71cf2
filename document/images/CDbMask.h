#pragma once
// The program's 8-bit coverage mask: one byte per pixel over an integer rectangle (right and
// bottom exclusive), 0 not covered and 255 fully covered; no values outside the bounds. Rows are
// stored one after another, each exactly as wide as the bounds.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/IntRect.h"

class CDbMask : public virtual CKpObject {
 public:
  CDbMask(const IntRect& bounds, uint8_t fill);

  const IntRect& GetBounds() const { return bounds; }
  // 0 outside the bounds.
  uint8_t ValueAt(int32_t x, int32_t y) const;
  // Does nothing outside the bounds.
  void SetValue(int32_t x, int32_t y, uint8_t value);

 private:
  bool Contains(int32_t x, int32_t y) const;
  size_t Offset(int32_t x, int32_t y) const;

  IntRect bounds;
  std::vector<uint8_t> values;
};

// A new mask over the rectangle with every value set to fill (no values for an empty rectangle).
// EOutOfMem when the values cannot be had.
P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill);
