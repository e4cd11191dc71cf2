#pragma once
// A source of per-pixel colours for stamps (gradients, patterns): the looks derive their fill
// calculators from it; the stamp procedures only ask it for the colours of a rectangle.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/IntRect.h"
#include "document/pixels/Compositing.h"

class CFillColorCalculator : public virtual CKpObject {
 public:
  // Fills the colours of rect (image coordinates) into buffer, rows rowBytes apart, for a stamp
  // of the given colour. Colours carry their own alpha.
  virtual void FillColors(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                          ArgbPixel colour) = 0;
};
