#pragma once
// Delivers the pixels of a rectangle of a bitmap row by row, reading the bitmap in bands of at
// least 65536 pixels; positions outside the bitmap deliver the fill. With a checker size, every
// row is laid over a transparency checkerboard of that square size (opaque white and light grey).
// The row length is reported in bytes.

#include <cstdint>
#include <vector>

#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "document/pixels/IPixelEnumerator.h"

class CDbImagePixelEnumerator : public IPixelEnumerator {
 public:
  // EBadParam for an empty rectangle or a checker size that is not 0 or a power of two.
  CDbImagePixelEnumerator(P<CDbImage> image, const IntRect& rect, int32_t checkerSize,
                          ArgbPixel fill);
  int32_t NextRow(uint32_t* dst, const uint32_t* previous) override;
  int32_t GetRowLength() override { return rowBytes; }
  void Rewind() override { nextRow = rect.top; }

 private:
  void ReadBand(int32_t top);

  P<CDbImage> image;
  int32_t checkerSize;
  ArgbPixel fill;
  IntRect rect;
  int32_t nextRow;
  int32_t rowBytes;
  std::vector<uint32_t> band;
  IntRect bandRect;
  int32_t rowsPerBand;
};

// Enumerators over a rectangle of the image: plain rows, rows over an 8-pixel checkerboard, or
// over a checkerboard of the given size (0: plain).
P<IPixelEnumerator> NewPixelEnumerator(P<CDbImage> image, const IntRect& rect, ArgbPixel fill);
P<IPixelEnumerator> NewCheckeredPixelEnumerator(P<CDbImage> image, const IntRect& rect,
                                                ArgbPixel fill);
P<IPixelEnumerator> NewPixelEnumeratorEx(P<CDbImage> image, const IntRect& rect,
                                         int32_t checkerSize, ArgbPixel fill);
