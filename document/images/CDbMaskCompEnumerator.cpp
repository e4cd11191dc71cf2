#include "document/images/CDbMaskCompEnumerator.h"

#include <algorithm>

CDbMaskCompEnumerator::CDbMaskCompEnumerator(CDbMask* mask, const IntRect& area)
    : reader(mask),
      width(area.IsEmpty() ? 0 : area.right - area.left),
      leftInRow(width),
      rowsLeft(area.IsEmpty() ? 0 : area.bottom - area.top),
      startColumn(area.left),
      column(area.left),
      row(area.top) {}

int32_t CDbMaskCompEnumerator::Read(int32_t count, uint8_t* buf) {
  const int32_t asked = std::max(count, 0);
  count = asked;
  while (rowsLeft > 0 && count > 0) {
    const int32_t n = std::min(count, leftInRow);
    const int32_t got = reader.GetLine(row, 0, buf, count, column, n);
    // The area lies inside the mask, so a row always delivers; stop rather than spin if not.
    if (got <= 0) break;
    count -= got;
    leftInRow -= got;
    column += got;
    buf += got;
    if (leftInRow == 0) {
      leftInRow = width;
      column = startColumn;
      --rowsLeft;
      ++row;
    }
  }
  return asked - count;
}

int32_t CDbMaskCompEnumerator::ReadRow(uint8_t* buf) {
  int32_t got = 0;
  while (got < width) {
    const int32_t n = Read(width - got, buf + got);
    if (n == 0) break;
    got += n;
  }
  return got;
}
