#pragma once
// What the formatter needs of the decimal conversion core besides the exported record functions:
// the exact leading digits of a double and the rounding of such a digit string.

namespace widetext {

// Up to 40 significant digits of a non-negative number, as characters, most significant first,
// with the power of ten of the first digit. `sticky` tells that non-zero digits follow beyond
// `text`; without it the digits are the number exactly, without trailing zeros. Zero is the
// single digit '0' with exponent 0.
struct DecimalDigits {
  static constexpr int kCapacity = 40;
  char text[kCapacity];
  int length;
  int exponent;
  bool sticky;
};

// |x| for a finite x: its leading 40 digits (truncated) and whether more follow.
DecimalDigits ExactDecimalDigits(double x);

// Rounds to n significant digits in place, half to even, judging a tie by the digits after
// position n and `sticky`. Trailing zeros of the result are dropped; a carry out of the first
// digit leaves "1" and raises the exponent; n < 0, or rounding everything away, leaves zero.
// Nothing changes when n is at least the length.
void round_decimal(DecimalDigits* d, int n);

}  // namespace widetext
