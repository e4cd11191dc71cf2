// The decimal conversion core: exact conversions between doubles and decimal digit records.
//
// A finite double is M * 2^k with integer M < 2^53. Its leading decimal digits come from
// floor(M * 2^k * 10^t) for the t that leaves 40 or 41 digits, computed exactly on big integers;
// a record becomes a double by a first approximation in floating point, corrected by exact
// comparisons of the record with neighbouring doubles and with the midpoints between them.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "libs/widetext/BigUnsigned_p.h"
#include "libs/widetext/DecimalCore_p.h"
#include "libs/widetext/widetext_engine.h"

namespace widetext {
namespace {

// 10^(i+1): the group factors of the first approximation.
constexpr double pow_10[8] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

constexpr uint64_t kFractionMask = (uint64_t(1) << 52) - 1;
constexpr uint64_t kLargestFiniteBits = 0x7FEFFFFFFFFFFFFF;

// value = significand * 2^exponent, for the bits of a non-negative finite double.
struct BinaryValue {
  uint64_t significand;
  int exponent;
};

BinaryValue Decompose(uint64_t bits) {
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & kFractionMask;
  if (biased == 0) return {fraction, -1074};  // subnormal
  return {fraction | (uint64_t(1) << 52), biased - 1075};
}

// floor(e * log10(2)) for |e| below 1650: 78913 / 2^18 is log10(2) to enough places there.
int FloorLog10Pow2(int e) {
  return (e * 78913) >> 18;
}

DecimalDigits ZeroDigits() {
  DecimalDigits zero{};
  zero.text[0] = '0';
  zero.length = 1;
  zero.exponent = 0;
  zero.sticky = false;
  return zero;
}

// Compares the record digits * 10^exp_last (digit values, first one non-zero) with
// significand * 2^bin_exp. Both sides are scaled to integers by the negative powers and the
// common power of two is cancelled.
int CompareWithBinary(const uint8_t* digits, int length, int exp_last, uint64_t significand,
                      int bin_exp) {
  if (significand == 0) return 1;
  BigUnsigned record;
  for (int i = 0; i < length;) {
    const int chunk = std::min(9, length - i);
    uint32_t value = 0;
    uint32_t scale = 1;
    for (int j = 0; j < chunk; ++j, ++i) {
      value = value * 10 + digits[i];
      scale *= 10;
    }
    record.MultiplySmall(scale);
    record.AddSmall(value);
  }
  BigUnsigned binary(significand);
  int record_twos = 0;
  int binary_twos = 0;
  if (exp_last >= 0) {
    record.MultiplyPow5(exp_last);
    record_twos += exp_last;
  } else {
    binary.MultiplyPow5(-exp_last);
    binary_twos -= exp_last;
  }
  if (bin_exp >= 0) {
    binary_twos += bin_exp;
  } else {
    record_twos -= bin_exp;
  }
  const int common = std::min(record_twos, binary_twos);
  record.ShiftLeft(record_twos - common);
  binary.ShiftLeft(binary_twos - common);
  return BigUnsigned::Compare(record, binary);
}

// A double within a few units in the last place of the record: its digits grouped eight at a
// time into a double, scaled by 5^p and 2^p.
double FirstApproximation(const uint8_t* digits, int length, int first_exponent) {
  double m = digits[0];
  int p = first_exponent;
  int group = (length - 1) % 8;
  if (group == 0) group = 8;
  for (int i = 1; i < length; i += group, group = 8) {
    uint32_t value = 0;
    for (int j = 0; j < group; ++j) value = value * 10 + digits[i + j];
    const double scaled = m * pow_10[group - 1];
    const double next = scaled + value;
    if (value != 0 && next == scaled) break;  // later digits no longer change the double
    m = next;
    p -= group;
  }
  double result = p < 0 ? m / std::pow(5.0, -p) : m * std::pow(5.0, p);
  result = std::ldexp(result, p);
  if (std::isinf(result)) result = DBL_MAX;
  return result;
}

// The double nearest to the record, from a finite non-negative first approximation.
double CorrectApproximation(const uint8_t* digits, int length, int exp_last, double approximation) {
  auto compare = [&](uint64_t bits) {
    const BinaryValue value = Decompose(bits);
    return CompareWithBinary(digits, length, exp_last, value.significand, value.exponent);
  };
  uint64_t low = std::bit_cast<uint64_t>(approximation);
  const int order = compare(low);
  if (order == 0) return approximation;
  if (order > 0) {
    for (;;) {
      if (low == kLargestFiniteBits) break;  // decided by the midpoint towards 2^1024 below
      const int next_order = compare(low + 1);
      if (next_order == 0) return std::bit_cast<double>(low + 1);
      if (next_order < 0) break;
      ++low;
    }
  } else {
    // The record is positive, so a candidate above it is not zero and has a predecessor.
    for (;;) {
      --low;
      const int previous_order = compare(low);
      if (previous_order == 0) return std::bit_cast<double>(low);
      if (previous_order > 0) break;
    }
  }
  // low < record < low + 1 (the successor of the largest double being 2^1024): the midpoint
  // (2M + 1) * 2^(k - 1) decides, and a tie goes to the even significand.
  const BinaryValue value = Decompose(low);
  const int half = CompareWithBinary(digits, length, exp_last, 2 * value.significand + 1,
                                     value.exponent - 1);
  const bool take_upper = half > 0 || (half == 0 && (low & 1) != 0);
  if (!take_upper) return std::bit_cast<double>(low);
  if (low == kLargestFiniteBits) return std::numeric_limits<double>::infinity();
  return std::bit_cast<double>(low + 1);
}

// 5^0 .. 5^27, each below 2^63.
constexpr uint64_t kPowersOf5[28] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3125ull,
    15625ull,
    78125ull,
    390625ull,
    1953125ull,
    9765625ull,
    48828125ull,
    244140625ull,
    1220703125ull,
    6103515625ull,
    30517578125ull,
    152587890625ull,
    762939453125ull,
    3814697265625ull,
    19073486328125ull,
    95367431640625ull,
    476837158203125ull,
    2384185791015625ull,
    11920928955078125ull,
    59604644775390625ull,
    298023223876953125ull,
    1490116119384765625ull,
    7450580596923828125ull,
};
constexpr int kLargestExactPower = 27;

// The double nearest to value * 2^exponent, ties to even, for a value with at least one bit set
// and `sticky` telling that non-zero bits follow below it. The result must be a normal double.
double RoundBinary(unsigned __int128 value, int exponent, bool sticky) {
  const int bits = 128 - (static_cast<uint64_t>(value >> 64) != 0
                              ? std::countl_zero(static_cast<uint64_t>(value >> 64))
                              : 64 + std::countl_zero(static_cast<uint64_t>(value)));
  if (bits <= 53 && !sticky)
    return std::ldexp(static_cast<double>(static_cast<uint64_t>(value)), exponent);
  const int shift = bits - 54;  // keep 54 bits: 53 and the rounding bit
  uint64_t top;
  if (shift > 0) {
    top = static_cast<uint64_t>(value >> shift);
    sticky |= (value & ((static_cast<unsigned __int128>(1) << shift) - 1)) != 0;
  } else {
    top = static_cast<uint64_t>(value) << -shift;
  }
  uint64_t significand = top >> 1;
  const bool half = top & 1;
  if (half && (sticky || (significand & 1))) ++significand;
  return std::ldexp(static_cast<double>(significand), exponent + shift + 1);
}

// Digits (values, at most 19) times 10^exp_last exactly rounded, when |exp_last| is small
// enough for 5^|exp_last| to fit 64 bits. False when the fast way does not apply.
bool ExactSmallDecimal(const uint8_t* digits, int length, int exp_last, double* result) {
  if (length > 19 || exp_last > kLargestExactPower || exp_last < -kLargestExactPower) return false;
  uint64_t w = 0;
  for (int i = 0; i < length; ++i) w = w * 10 + digits[i];
  if (w == 0) return false;
  // Within 2^53 and a power of ten that is itself exact as a double, one operation rounds once.
  if (w <= (uint64_t(1) << 53) && exp_last >= -22 && exp_last <= 22) {
    static constexpr double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(w);
    *result = exp_last >= 0 ? m * kExactPowers[exp_last] : m / kExactPowers[-exp_last];
    return true;
  }
  const uint64_t five = kPowersOf5[exp_last >= 0 ? exp_last : -exp_last];
  if (exp_last >= 0) {
    // w * 5^e is exact in 128 bits; the power of two is the exponent.
    *result = RoundBinary(static_cast<unsigned __int128>(w) * five, exp_last, false);
    return true;
  }
  // w / 5^k: w moved to the top of 128 bits leaves a quotient of more than 64 bits, and the
  // remainder tells whether anything follows.
  const int lead = std::countl_zero(w);
  const unsigned __int128 numerator = static_cast<unsigned __int128>(w << lead) << 64;
  const unsigned __int128 quotient = numerator / five;
  const bool sticky = numerator % five != 0;
  *result = RoundBinary(quotient, exp_last - lead - 64, sticky);
  return true;
}

}  // namespace

DecimalDigits ExactDecimalDigits(double x) {
  if (x == 0 || !std::isfinite(x)) return ZeroDigits();
  BinaryValue value = Decompose(std::bit_cast<uint64_t>(std::fabs(x)));
  const int trailing = std::countr_zero(value.significand);
  value.significand >>= trailing;
  value.exponent += trailing;
  const int binary_magnitude = std::bit_width(value.significand) - 1 + value.exponent;
  const int estimate = FloorLog10Pow2(binary_magnitude);  // the first digit's power, or one less

  // q = floor(M * 2^k * 10^t) with t chosen to leave 40 or 41 digits; every floor step tells
  // whether it dropped something.
  const int t = DecimalDigits::kCapacity - 1 - estimate;
  BigUnsigned q(value.significand);
  bool sticky = false;
  if (t > 0) q.MultiplyPow5(t);
  const int twos = value.exponent + t;
  if (twos > 0) q.ShiftLeft(twos);
  if (twos < 0) sticky |= q.ShiftRight(-twos);
  if (t < 0) sticky |= q.DividePow5(-t);

  char reversed[48];  // least significant digit first; q < 10^41
  int count = 0;
  while (!q.IsZero()) {
    uint32_t chunk = q.DivideSmall(1000000000);
    for (int i = 0; i < 9; ++i, chunk /= 10) reversed[count++] = static_cast<char>('0' + chunk % 10);
  }
  while (count > 0 && reversed[count - 1] == '0') --count;

  DecimalDigits result{};
  result.exponent = estimate + count - DecimalDigits::kCapacity;
  result.length = std::min(count, DecimalDigits::kCapacity);
  for (int i = 0; i < count; ++i) {
    const char digit = reversed[count - 1 - i];
    if (i < DecimalDigits::kCapacity) {
      result.text[i] = digit;
    } else {
      sticky |= digit != '0';
    }
  }
  result.sticky = sticky;
  if (!sticky) {
    while (result.length > 1 && result.text[result.length - 1] == '0') --result.length;
  }
  return result;
}

void round_decimal(DecimalDigits* d, int n) {
  if (n < 0) {
    *d = ZeroDigits();
    return;
  }
  if (n >= d->length) return;
  const char decider = d->text[n];
  bool beyond = d->sticky;
  for (int i = n + 1; i < d->length && !beyond; ++i) beyond = d->text[i] != '0';
  bool carry;
  if (decider != '5') {
    carry = decider > '5';
  } else if (beyond) {
    carry = true;
  } else {
    carry = n > 0 && ((d->text[n - 1] - '0') & 1) != 0;  // a tie at n = 0 keeps zero
  }
  d->sticky = false;

  int i = n - 1;
  for (; i >= 0; --i) {
    if (carry) {
      if (d->text[i] == '9') continue;  // becomes 10: dropped, the carry moves on
      ++d->text[i];
      break;
    }
    if (d->text[i] != '0') break;  // trailing zeros of the kept part are dropped
  }
  if (i >= 0) {
    d->length = i + 1;
  } else if (carry) {
    d->text[0] = '1';
    d->length = 1;
    ++d->exponent;
  } else {
    *d = ZeroDigits();
  }
}

void __num2dec(const decform* form, double x, decimal* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof(*out));
  out->sgn = std::signbit(x) ? 1 : 0;
  if (std::isnan(x) || std::isinf(x)) {
    out->text[0] = std::isnan(x) ? 'N' : 'I';
    out->length = 1;
    return;
  }
  const int wanted = std::min<int>(form != nullptr ? form->digits : 0, kDecimalDigits);
  DecimalDigits d = ExactDecimalDigits(x);
  if (wanted >= 1) {
    round_decimal(&d, wanted);
    while (d.length < wanted) d.text[d.length++] = '0';
  } else {
    round_decimal(&d, kDecimalDigits);
  }
  out->length = static_cast<uint8_t>(d.length);
  out->exp = static_cast<int16_t>(d.exponent - (d.length - 1));
  std::memcpy(out->text, d.text, d.length);
}

double __dec2num(const decimal* d) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (d == nullptr) return kNaN;
  const bool negative = d->sgn != 0;
  auto with_sign = [negative](double value) { return negative ? -value : value; };
  int length = std::min<int>(d->length, kDecimalDigits);
  if (length == 0) return with_sign(0.0);
  if (d->text[0] == 'I') return with_sign(std::numeric_limits<double>::infinity());
  if (d->text[0] == 'N') return std::copysign(kNaN, negative ? -1.0 : 1.0);
  if (d->text[0] == '0') return with_sign(0.0);

  uint8_t digits[kDecimalDigits];
  for (int i = 0; i < length; ++i) {
    const uint8_t c = d->text[i];
    if (c < '0' || c > '9') return kNaN;
    digits[i] = c - '0';
  }
  int exp_last = d->exp;
  while (length > 1 && digits[length - 1] == 0) {
    --length;
    ++exp_last;
  }
  const int first_exponent = exp_last + length - 1;
  // Beyond these the answer is plain, and within them the exact comparisons stay in capacity:
  // 10^309 exceeds every double, 10^-324 is below half the smallest subnormal.
  if (first_exponent > 308) return with_sign(std::numeric_limits<double>::infinity());
  if (first_exponent < -325) return with_sign(0.0);

  double exact = 0;
  if (ExactSmallDecimal(digits, length, exp_last, &exact)) return with_sign(exact);
  const double approximation = FirstApproximation(digits, length, first_exponent);
  return with_sign(CorrectApproximation(digits, length, exp_last, approximation));
}

int __count_trailing_zerol(uint32_t x) {
  return x == 0 ? 32 : std::countr_zero(x);
}

}  // namespace widetext
