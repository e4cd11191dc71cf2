#pragma once
// The pull interface through which a consumer reads a picture one row at a time as 32-bit pixel
// words (alpha in the low byte, then red, green, blue).

#include <cstdint>

#include "base/CKpObject.h"

class IPixelEnumerator : public virtual CKpObject {
 public:
  // Fills the caller's row with the next row; the pixels written, 0 when no row is left.
  // `previous` (null or the last row filled) is not read.
  virtual int32_t NextRow(uint32_t* row, const uint32_t* previous) = 0;
  // The length of one row in the implementation's unit (pixels for the pixel feeder).
  virtual int32_t GetRowLength() = 0;
  // Restarts at the first row.
  virtual void Rewind() = 0;
};
