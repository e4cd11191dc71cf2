#pragma once
// The source rows of an 8-bit image's work rectangle as the palette builder reads them: from the
// feeder when the image has one (the rendered document or element), else the image's own pixels.

#include <cstdint>
#include <vector>

#include "document/pixels/CDb8BitImage.h"

class TSourceRows {
 public:
  // Starts a pass: the feeder over the content rectangle, top down or bottom up (a feeder that
  // only reads forward gives its rows top down).
  TSourceRows(CDb8BitImage& image, bool topDown);
  // The next row's pixels (work rectangle width) into `row`; false when no row is left or the
  // feeder ran dry.
  bool Next(uint32_t* row);

 private:
  CDb8BitImage& image;
  IntRect work;
  int32_t width;
  int32_t done = 0;
  bool topDown;
  std::vector<uint32_t> buffer;
};
