#pragma once
// The program's 8-bit coverage mask: one byte per pixel over an integer rectangle (right and
// bottom exclusive), 0 not covered and 255 fully covered; no values outside the bounds. The values
// live in a byte plane (CCompBuffer): copies of a mask share them until one side writes.
//
// Reads, writes, fills and walks over rectangles reaching outside the bounds clip silently; each
// read states what it gives outside (nothing, a fill, the nearest edge value). Operations that
// make a mask from masks return a new one and leave their inputs unchanged.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IntRect.h"
#include "document/pixels/CCompBuffer.h"

class CKpMatrix;
class CKpString;
class ICompEnumerator;
class IntRegion;
struct FloatRect;

// How a mask's edge was made; recorded so that later operations can make the same edge again.
enum MaskEdgeMode : int32_t {
  kMaskEdgeHard = 0,
  kMaskEdgeAntialias = 1,
  kMaskEdgeFeather = 2,
};

// What CDbMask::Modify does; the first four are named "expand", "contract", "border" and
// "smooth" for scripts.
enum MaskModifyKind : int32_t {
  kMaskExpand = 0,
  kMaskContract = 1,
  kMaskBorder = 2,
  kMaskSmooth = 3,
  kMaskBorderHard = 4,  // border without softening
  kMaskArea = 5,        // threshold only, no blur
};

class CDbMask : public virtual CKpObject {
 public:
  // One row of a combination: `a` this mask's values, `b` the other's (null without one),
  // `constant` the value b reads as when it is null, `out` the result row; `rows` rows of `width`
  // values, `rowIndex` counted from the top of the combined area.
  using RowFunction = void (*)(const uint8_t* a, const uint8_t* b, uint8_t constant, uint8_t* out,
                               int32_t rows, int32_t width, int32_t rowIndex, const void* data);

  CDbMask(const IntRect& bounds, uint8_t fill);
  // Shares the values; same edge mode and radii.
  CDbMask(const CDbMask& other);
  CDbMask& operator=(const CDbMask&) = delete;

  const IntRect& GetBounds() const { return values.GetBounds(); }
  bool IsEmpty() const { return values.IsEmpty(); }
  // The byte plane itself, for the code that walks masks and images together.
  const CCompBuffer& GetValues() const { return values; }

  int32_t GetEdgeMode() const { return edgeMode; }
  int32_t GetFeatherX() const { return featherX; }
  int32_t GetFeatherY() const { return featherY; }
  void SetEdge(int32_t mode, int32_t radiusX, int32_t radiusY);

  // All four edges move; the values stay. EBadParam when an edge would leave the 32-bit range.
  void Offset(int32_t dx, int32_t dy);
  // The top-left corner to (x, y), the size kept.
  void MoveTo(int32_t x, int32_t y);
  // Enlarges the bounds to hold `rect` (new values `fill`); an empty rect or the same bounds does
  // nothing.
  void GrowTo(const IntRect& rect, uint8_t fill);
  void Swap(CDbMask& other) noexcept;
  // The same object, or the same bounds and the same values; false for null.
  bool Equals(const CDbMask* other) const;

  // 0 outside the bounds.
  uint8_t ValueAt(int32_t x, int32_t y) const;
  // Does nothing outside the bounds.
  void SetValue(int32_t x, int32_t y, uint8_t value);

  // Rectangle reads into caller memory covering the whole rectangle (stride bytes per row):
  // the part inside the bounds only (the other bytes left as they were);
  void ReadValues(const IntRect& rect, uint8_t* buffer, int32_t stride) const;
  // every byte, `fill` outside;
  void ReadValuesFill(const IntRect& rect, uint8_t* buffer, int32_t stride, uint8_t fill) const;
  // every byte, the nearest bounds value outside (EOutOfBounds for an empty mask);
  void ReadValuesExtend(const IntRect& rect, uint8_t* buffer, int32_t stride) const;
  // the rectangle in coordinates scaled by `scale`: byte (x, y) is the value at
  // (floor(x / scale), floor(y / scale)); left as it was, or `fill`, when that lies outside.
  void ReadScaledValues(const IntRect& rect, double scale, uint8_t* buffer, int32_t stride) const;
  void ReadScaledValuesFill(const IntRect& rect, double scale, uint8_t* buffer, int32_t stride,
                            uint8_t fill) const;
  // The buffer's bytes into the part of the rectangle inside the bounds; the rest is ignored.
  void SetValues(const IntRect& rect, const uint8_t* buffer, int32_t stride);
  // The part of the rectangle inside the bounds set to the value.
  void Fill(const IntRect& rect, uint8_t value);
  // `count` bytes of row `row` (from the top of the bounds) starting at `column` (from the left);
  // 0 for positions outside.
  void ReadRow(int32_t row, uint8_t* buffer, int32_t column, int32_t count) const;
  // `count` values into row `row` starting at `column`, clipped to the bounds.
  void WriteRow(int32_t row, const uint8_t* source, int32_t column, int32_t count);

  void ProcessReadOnly(const IntRect& rect, TByteReadOnlyProcessor& processor) const;
  void ProcessReadWrite(const IntRect& rect, TByteReadWriteProcessor& processor);

  // The bounds of the values above the threshold: (0, 0, 0, 0) for an empty mask,
  // (INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX) when none passes.
  IntRect CalcBounds(uint8_t threshold) const;

  // A copy; with a matrix that translates by whole numbers, moved by that translation (each term
  // rounded half away from zero). Other matrices resample the mask through a bitmap transform
  // (CDbImage::Clone) over the transformed bounds; the edge mode and radii are kept.
  P<CDbMask> Duplicate(const CKpMatrix* matrix) const;

  // A new mask over the union of both bounds (this mask's alone without other), each row made by
  // `rowFunction`; values outside a mask read 0. With other the result takes other's edge mode
  // and radii. EOutOfMem when the area cannot be held.
  P<CDbMask> Combine(const CDbMask* other, RowFunction rowFunction, const void* data) const;
  // Per pixel, values outside a mask reading as 0: the larger of the two;
  P<CDbMask> Union(const CDbMask& other) const;
  // this value times the other's / 255, rounded;
  P<CDbMask> Intersect(const CDbMask& other) const;
  // this minus the other, at least 0;
  P<CDbMask> Subtract(const CDbMask& other) const;
  // the other times (255 - this) / 255, rounded;
  P<CDbMask> SubtractFromOther(const CDbMask& other) const;
  // the bitwise exclusive or of the two bytes;
  P<CDbMask> Xor(const CDbMask& other) const;
  // 255 minus the value;
  P<CDbMask> Invert() const;
  // the value times v / 255, rounded;
  P<CDbMask> Scale(uint8_t v) const;
  // the value times pattern[2 * (row & 1) + (column & 1)] / 255, rounded, row and column counted
  // from the top-left of the bounds.
  P<CDbMask> MultiplyPattern(const uint8_t pattern[4]) const;

  // A new mask grown by rx at the left and right and by ry at the top and bottom, holding these
  // values filtered with tent weights (1, 2, .. r + 1, .. 2, 1 over 2r + 1 pixels, sums divided
  // by (r + 1)^2 and truncated) of radius rx across and ry down. Radii are clamped to 0 .. 1024
  // and to the width (rx) and height (ry); (0, 0) gives a plain copy. The result records a
  // feathered edge with the radii used.
  // Half of each pass runs on the pixel worker when one is available; a failure on either half
  // reaches the caller, after both halves have finished.
  P<CDbMask> Blur(int32_t rx, int32_t ry) const;
  // A new mask grown by (rx, ry), filled with the background value, in which every value that
  // differs from the background becomes the tent-weighted average of the window values that
  // differ from it; background values stay. Radii clamped as for Blur; (0, 0) gives this mask.
  P<CDbMask> BlurIgnoringBackground(int32_t rx, int32_t ry, uint8_t background) const;
  // Grows, shrinks, outlines, smooths or thresholds the mask by blurring it and cutting the result
  // at a threshold; the kinds are MaskModifyKind. Every value of the result is 0 or 255 before
  // the edge treatment of the kind.
  P<CDbMask> Modify(int32_t amount, int32_t kind, uint8_t threshold) const;

  // --- Derived forms ---
  // Edge pixels: values of 128 or more with a left, right, upper or lower neighbour below 128
  // (outside counts as 0).
  // A mask of the same bounds, 255 on edge pixels and 0 elsewhere, edge mode hard.
  P<CDbMask> NewOutlineMask() const;
  // The run region of the edge pixels over the bounds of the values above 127; the empty region
  // when there are none.
  void MakeOutlineRegion(IntRegion& out) const;
  // The same over the mask scaled by nearest sampling.
  void MakeScaledOutlineRegion(double scale, IntRegion& out) const;
  // The run region of the values above the threshold; the empty region when there are none.
  void MakeRegion(IntRegion& out, uint8_t threshold) const;
  // The mask scaled by nearest sampling over (floor(left s), floor(top s), ceil(right s),
  // ceil(bottom s)). EBadParam for a scale that is not a positive number.
  P<CDbMask> NewScaledCopy(double scale) const;
  // Writes this mask shifted right by fx / 16 and down by fy / 16 of a pixel (bilinear weights)
  // into the destination, which has the same size; its edge becomes antialiased. False, and
  // nothing written, for a mask 1 pixel wide or high or less; EBadParam for another destination
  // size or sixteenths outside 0 .. 16.
  bool ShiftSubPixel(CDbMask& destination, int32_t fx, int32_t fy) const;
  // The values of r (snapped outward) inside the bounds, row by row.
  P<ICompEnumerator> NewCompEnumerator(const FloatRect& r) const;

  // --- Text form for scripts ---
  // Kind 2 zlib-deflated, 3 PackBits-packed (in pieces of at most 127 bytes), 4 raw; the text
  // is every byte as two uppercase hexadecimal digits. The bytes are the rows y = trunc(top),
  // ... while y < bottom, each trunc(right - left) values of the mask from column offset
  // trunc(left - mask left), 0 outside the mask. EBadParam for another kind or a rectangle of
  // more than 2^28 values.
  static P<CKpString> EncodeAsText(const CDbMask& mask, const FloatRect& r, int32_t kind);
  // A new mask over r snapped outward, the rows read back from the text. EBadParam for another
  // kind, a rectangle of more than 2^28 values (checked before anything is allocated), a digit
  // that is not 0-9 or A-F, or damaged packed or deflated data; EInternalError for text that
  // ends before the rows do.
  static P<CDbMask> DecodeFromText(const CKpString& text, const FloatRect& r, int32_t kind);

 private:
  CCompBuffer values;
  int32_t edgeMode = kMaskEdgeHard;
  int32_t featherX = 0;
  int32_t featherY = 0;
};

// A new mask over the rectangle with every value set to fill (no values for an empty rectangle).
// EOutOfMem when the values cannot be had.
P<CDbMask> NewDbMask(const IntRect& bounds, uint8_t fill);
