#pragma once
// The program's 8-bit coverage mask: one byte per pixel over an integer rectangle (right and
// bottom exclusive), 0 not covered and 255 fully covered; no values outside the bounds. Rows are
// stored one after another, each exactly as wide as the bounds.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/IntRect.h"

class CKpMatrix;
template <typename T>
class TReadWriteProcessor;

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

  // The values of the part of the rectangle inside the bounds into `buffer`, which covers the
  // whole rectangle (rowBytes apart); the other bytes of the buffer are left as they were.
  void ReadValues(const IntRect& rect, uint8_t* buffer, int32_t rowBytes) const;
  // The rectangle's values into `buffer` (rowBytes apart); values outside the bounds read `fill`.
  void ReadValuesFill(const IntRect& rect, uint8_t* buffer, int32_t rowBytes, uint8_t fill) const;
  // The buffer's bytes (rowBytes apart) into the part of the rectangle inside the bounds; the
  // rest of the buffer is ignored.
  void SetValues(const IntRect& rect, const uint8_t* buffer, int32_t rowBytes);
  // Hands the part of the rectangle inside the bounds to the processor in one call (nothing when
  // that part is empty); the processor's answer.
  bool ProcessReadWrite(const IntRect& rect, TReadWriteProcessor<uint8_t>& processor);
  // Moves the bounds; the values stay. EBadParam when an edge would leave the 32-bit range.
  void Offset(int32_t dx, int32_t dy);

  // A copy; with a matrix that translates by whole numbers, moved by that translation (each term
  // rounded half away from zero). Other matrices resample the mask through a bitmap transform;
  // until bitmaps resample they throw EInternalError.
  P<CDbMask> Duplicate(const CKpMatrix* matrix) const;
  // New masks over the union of both bounds, per pixel, values outside a mask reading as 0:
  // this value times the other's / 255, rounded;
  P<CDbMask> Intersect(const CDbMask& other) const;
  // the larger of the two;
  P<CDbMask> Union(const CDbMask& other) const;
  // this minus the other, at least 0;
  P<CDbMask> Subtract(const CDbMask& other) const;
  // the bitwise exclusive or of the two bytes.
  P<CDbMask> Xor(const CDbMask& other) const;

  // A new mask grown by rx at the left and right and by ry at the top and bottom, holding these
  // values filtered with tent weights (1, 2, .. r + 1, .. 2, 1 over 2r + 1 pixels, sums divided
  // by (r + 1)^2 and truncated) of radius rx across and ry down. Radii are clamped to 0 .. 1024
  // and to the width (rx) and height (ry); (0, 0) gives a plain copy.
  P<CDbMask> Blur(int32_t rx, int32_t ry) const;

 private:
  CDbMask(const CDbMask&) = default;
  // The union area of both bounds with each pair of values (this, other) combined by `combine`.
  template <typename Combine>
  P<CDbMask> CombineWith(const CDbMask& other, Combine combine) const;
  bool Contains(int32_t x, int32_t y) const;
  size_t IndexOf(int32_t x, int32_t y) const;

  IntRect bounds;
  std::vector<uint8_t> values;
};

// A new mask over the rectangle with every value set to fill (no values for an empty rectangle).
// EOutOfMem when the values cannot be had.
P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill);
