#pragma once
// Unsigned integers of fixed capacity for the exact decisions of the decimal core.
//
// The largest number the core forms is a product of at most 36 decimal digits, 5^360 and 2^1383
// (comparing a 36-digit record at 10^308 or 10^-360 with a binary value at 2^971 or 2^-1075),
// below 2^2240; the capacity is 2304 bits. Growing past it is a fault of the caller, not of the
// input, and stops the process rather than computing a wrong number.

#include <cstdint>

namespace widetext {

class BigUnsigned {
 public:
  static constexpr int kLimbCount = 72;  // 32-bit limbs

  BigUnsigned() = default;
  explicit BigUnsigned(uint64_t value);

  bool IsZero() const { return used_ == 0; }

  void MultiplySmall(uint32_t factor);
  void AddSmall(uint32_t addend);
  void MultiplyPow5(int exponent);
  void ShiftLeft(int bits);
  // Floor divisions; each returns true when the remainder was not zero.
  bool ShiftRight(int bits);
  bool DividePow5(int exponent);
  // Divides in place and returns the remainder.
  uint32_t DivideSmall(uint32_t divisor);

  // -1, 0 or 1 as a is below, equal to or above b.
  static int Compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  void Trim();
  void Grow(int used);

  uint32_t limbs_[kLimbCount] = {};
  int used_ = 0;  // limbs in use; the top one is not zero
};

}  // namespace widetext
