#pragma once
// The 32-bit pixel storage of bitmap elements and renderings: a rectangle of the document plane
// (right and bottom exclusive) with one ArgbPixel per pixel, rows one after another, each exactly
// as wide as the rectangle. An empty buffer has the bounds 0, 0, 0, 0 and no pixels.
//
// Copies copy the pixels. Rectangles handed to the region operations may reach outside the
// bounds: reads fill the outside, writes clip silently.

#include <cstdint>
#include <vector>

#include "base/IntRect.h"
#include "document/pixels/Compositing.h"

class CPixelBuffer {
 public:
  CPixelBuffer() = default;
  // A buffer over the rectangle with every pixel `fill`; an empty rectangle gives an empty
  // buffer. EOutOfMem when the pixels cannot be had.
  CPixelBuffer(const IntRect& bounds, ArgbPixel fill);

  const IntRect& GetBounds() const { return bounds; }
  bool IsEmpty() const { return pixels.empty(); }
  int32_t GetWidth() const { return bounds.right - bounds.left; }
  int32_t GetHeight() const { return bounds.bottom - bounds.top; }

  bool Contains(int32_t x, int32_t y) const;
  // NoPixelValue outside the bounds.
  ArgbPixel GetPixel(int32_t x, int32_t y) const;
  // Nothing outside the bounds.
  void SetPixel(int32_t x, int32_t y, ArgbPixel value);
  // The part of the rectangle inside the bounds set to the value.
  void Fill(const IntRect& rect, ArgbPixel value);
  // The rectangle's pixels into `buffer` (rowBytes apart); pixels outside the bounds read `fill`.
  void ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                        ArgbPixel fill) const;
  // Moves the bounds; the pixels stay as they are. EBadParam when an edge would leave the 32-bit
  // range.
  void Offset(int32_t dx, int32_t dy);

  // The pixel at (x, y) and the ones after it in its row; (x, y) must lie inside the bounds.
  ArgbPixel* PixelAddress(int32_t x, int32_t y);
  const ArgbPixel* PixelAddress(int32_t x, int32_t y) const;
  // Pixels from one row to the next.
  int32_t Stride() const { return GetWidth(); }

 private:
  IntRect bounds;
  std::vector<ArgbPixel> pixels;
};
