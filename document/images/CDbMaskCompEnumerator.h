#pragma once
// The values of a mask's rectangle, row by row (ICompEnumerator).

#include <cstdint>

#include "document/images/ICompEnumerator.h"
#include "document/images/CDbMask.h"
#include "document/pixels/LineAccess.h"


class CDbMaskCompEnumerator final : public ICompEnumerator {
 public:
  // `area` relative to the mask's top-left, inside its bounds; an area without width or height
  // reads nothing.
  CDbMaskCompEnumerator(CDbMask* mask, const IntRect& area);
  int32_t Read(int32_t count, uint8_t* buf) override;
  int32_t ReadRow(uint8_t* buf) override;

 private:
  CMaskLineReader reader;
  int32_t width;
  int32_t leftInRow;
  int32_t rowsLeft;
  int32_t startColumn;
  int32_t column;
  int32_t row;
};
