// Fixed-capacity unsigned integers: schoolbook operations on 32-bit limbs, least significant
// limb first.

#include "libs/widetext/BigUnsigned_p.h"

#include <cstdlib>

namespace widetext {
namespace {

constexpr uint32_t kPow5Limb = 1220703125;  // 5^13, the largest power of five in a limb
constexpr int kPow5LimbExponent = 13;

uint32_t Pow5(int exponent) {
  uint32_t result = 1;
  while (exponent-- > 0) result *= 5;
  return result;
}

}  // namespace

BigUnsigned::BigUnsigned(uint64_t value) {
  limbs_[0] = static_cast<uint32_t>(value);
  limbs_[1] = static_cast<uint32_t>(value >> 32);
  used_ = 2;
  Trim();
}

void BigUnsigned::Trim() {
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
}

void BigUnsigned::Grow(int used) {
  if (used > kLimbCount) std::abort();  // see the capacity note in the header
  used_ = used;
}

void BigUnsigned::MultiplySmall(uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < used_; ++i) {
    const uint64_t product = uint64_t(limbs_[i]) * factor + carry;
    limbs_[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) {
    Grow(used_ + 1);
    limbs_[used_ - 1] = static_cast<uint32_t>(carry);
  }
  Trim();
}

void BigUnsigned::AddSmall(uint32_t addend) {
  uint64_t carry = addend;
  for (int i = 0; i < used_ && carry != 0; ++i) {
    const uint64_t sum = uint64_t(limbs_[i]) + carry;
    limbs_[i] = static_cast<uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) {
    Grow(used_ + 1);
    limbs_[used_ - 1] = static_cast<uint32_t>(carry);
  }
}

void BigUnsigned::MultiplyPow5(int exponent) {
  for (; exponent >= kPow5LimbExponent; exponent -= kPow5LimbExponent) MultiplySmall(kPow5Limb);
  if (exponent > 0) MultiplySmall(Pow5(exponent));
}

void BigUnsigned::ShiftLeft(int bits) {
  if (used_ == 0 || bits <= 0) return;
  const int limbs = bits / 32;
  const int rest = bits % 32;
  const int old_used = used_;
  Grow(used_ + limbs + (rest != 0 ? 1 : 0));
  for (int i = used_ - 1; i >= 0; --i) {
    const int source = i - limbs;
    uint32_t value = 0;
    if (source >= 0 && source < old_used) value = limbs_[source] << rest;
    if (rest != 0 && source - 1 >= 0 && source - 1 < old_used)
      value |= limbs_[source - 1] >> (32 - rest);
    limbs_[i] = value;
  }
  Trim();
}

bool BigUnsigned::ShiftRight(int bits) {
  if (used_ == 0 || bits <= 0) return false;
  const int limbs = bits / 32;
  const int rest = bits % 32;
  bool lost = false;
  for (int i = 0; i < limbs && i < used_; ++i) lost |= limbs_[i] != 0;
  if (limbs >= used_) {
    for (int i = 0; i < used_; ++i) limbs_[i] = 0;
    used_ = 0;
    return lost;
  }
  if (rest != 0) lost |= (limbs_[limbs] & ((uint32_t(1) << rest) - 1)) != 0;
  const int new_used = used_ - limbs;
  for (int i = 0; i < new_used; ++i) {
    uint32_t value = limbs_[i + limbs] >> rest;
    if (rest != 0 && i + limbs + 1 < used_) value |= limbs_[i + limbs + 1] << (32 - rest);
    limbs_[i] = value;
  }
  for (int i = new_used; i < used_; ++i) limbs_[i] = 0;
  used_ = new_used;
  Trim();
  return lost;
}

uint32_t BigUnsigned::DivideSmall(uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = used_ - 1; i >= 0; --i) {
    const uint64_t current = (remainder << 32) | limbs_[i];
    limbs_[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  Trim();
  return static_cast<uint32_t>(remainder);
}

bool BigUnsigned::DividePow5(int exponent) {
  // floor(floor(a / b) / c) == floor(a / (b c)), and a divides evenly only when every step does.
  bool inexact = false;
  for (; exponent >= kPow5LimbExponent; exponent -= kPow5LimbExponent)
    inexact |= DivideSmall(kPow5Limb) != 0;
  if (exponent > 0) inexact |= DivideSmall(Pow5(exponent)) != 0;
  return inexact;
}

int BigUnsigned::Compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.used_ != b.used_) return a.used_ < b.used_ ? -1 : 1;
  for (int i = a.used_ - 1; i >= 0; --i) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace widetext
