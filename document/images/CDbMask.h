#pragma once
// The program's 8-bit coverage mask: one byte per pixel over an integer rectangle (right and
// bottom exclusive), 0 not covered and 255 fully covered; no values outside the bounds. Rows are
// stored one after another, each exactly as wide as the bounds.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/IntRect.h"

class CKpMatrix;

class CDbMask : public virtual CKpObject {
 public:
  CDbMask(const IntRect& bounds, uint8_t fill);

  const IntRect& GetBounds() const { return bounds; }
  // 0 outside the bounds.
  uint8_t ValueAt(int32_t x, int32_t y) const;
  // Does nothing outside the bounds.
  void SetValue(int32_t x, int32_t y, uint8_t value);
  bool IsEmpty() const { return values.empty(); }
  // The part of the rectangle inside the bounds set to the value.
  void Fill(const IntRect& rect, uint8_t value);

  // The rectangle's values into `buffer` (rowBytes apart); values outside the bounds read `fill`.
  void ReadValuesFill(const IntRect& rect, uint8_t* buffer, int32_t rowBytes, uint8_t fill) const;
  // Moves the bounds; the values stay. EBadParam when an edge would leave the 32-bit range.
  void Offset(int32_t dx, int32_t dy);

  // A copy; with a matrix that translates by whole numbers, moved by that translation (each term
  // rounded half away from zero). Other matrices resample the mask through a bitmap transform;
  // until bitmaps resample they throw EInternalError.
  P<CDbMask> Duplicate(const CKpMatrix* matrix) const;
  // A new mask over the union of both bounds holding, per pixel, this value times the other's
  // / 255, rounded; values outside a mask read as 0.
  P<CDbMask> Intersect(const CDbMask& other) const;

 private:
  CDbMask(const CDbMask&) = default;
  bool Contains(int32_t x, int32_t y) const;
  size_t IndexOf(int32_t x, int32_t y) const;

  IntRect bounds;
  std::vector<uint8_t> values;
};

// A new mask over the rectangle with every value set to fill (no values for an empty rectangle).
// EOutOfMem when the values cannot be had.
P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill);
