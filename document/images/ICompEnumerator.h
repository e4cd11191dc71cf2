#pragma once
// Hands out the 8-bit values of a rectangle row by row, for encoders and export code that stream
// a mask or a byte plane without knowing its storage. Reads continue where the previous one
// stopped; an enumerator is read once, from its first row to its last.

#include <cstdint>

#include "base/CKpObject.h"

class ICompEnumerator : public virtual CKpObject {
 public:
  // Up to count values into buf, going on into the next row when one is used up; the number
  // read (0 at the end).
  virtual int32_t Read(int32_t count, uint8_t* buf) = 0;
  // A row's width of values (one whole row when called between rows): Read until that many are
  // read or a read returns 0; the number read.
  virtual int32_t ReadRow(uint8_t* buf) = 0;
};
