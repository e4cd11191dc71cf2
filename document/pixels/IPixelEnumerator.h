#pragma once
// The pull interface through which a consumer reads a picture one row at a time, as 32-bit pixel
// words. Each implementation reports its row length in its own unit (see the implementation).

#include <cstdint>

#include "base/CKpObject.h"

class IPixelEnumerator : public virtual CKpObject {
 public:
  // The next row into dst; the pixels written, 0 when no row is left. `previous` is the caller's
  // previously filled row or null; implementations do not read it.
  virtual int32_t NextRow(uint32_t* dst, const uint32_t* previous) = 0;
  virtual int32_t GetRowLength() = 0;
  virtual void Rewind() = 0;
};
