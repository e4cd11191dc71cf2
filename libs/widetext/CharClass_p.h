#pragma once
// Character classification of the engines: that of the C locale, which the system never
// changes. Values are characters as the sources deliver them (0-65535, or -1 at the end).

namespace widetext {

inline bool IsSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// The value of a digit in bases up to 36: '0'-'9' are 0-9, letters of either case 10-35;
// -1 for anything else.
inline int DigitValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

}  // namespace widetext
