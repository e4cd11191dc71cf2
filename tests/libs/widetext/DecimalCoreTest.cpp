// The decimal conversion core: exact rounding both ways, checked against the C library's own
// (exact) conversions on many seeded random values, plus the fixed cases.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "libs/widetext/widetext.h"
#include "libs/widetext/widetext_engine.h"
#include "tests/libs/widetext/WideTextTestSupport.h"

namespace {

using widetext::decform;
using widetext::decimal;

// Finite doubles over every exponent: random bit patterns, a quarter of them subnormal.
class RandomDoubles {
 public:
  explicit RandomDoubles(uint64_t seed) : engine_(seed) {}
  double Next() {
    for (;;) {
      uint64_t bits = engine_();
      if (engine_() % 4 == 0) bits &= 0x800FFFFFFFFFFFFF;  // subnormal (or zero)
      const double x = std::bit_cast<double>(bits);
      if (std::isfinite(x)) return x;
    }
  }
  // A random 53-bit significand times 2^(exponent - 52): a double in [2^exponent, 2^(exponent+1)).
  double WithExponent(int exponent) {
    const uint64_t significand = (engine_() >> 11) | (uint64_t(1) << 52);
    return std::ldexp(static_cast<double>(significand), exponent - 52);
  }
  int Below(int bound) { return static_cast<int>(engine_() % static_cast<uint64_t>(bound)); }

 private:
  std::mt19937_64 engine_;
};

std::string Digits(const decimal& d) {
  return std::string(reinterpret_cast<const char*>(d.text), d.length);
}

decimal Record(const std::string& digits, int exp, int sgn = 0) {
  decimal d{};
  d.sgn = static_cast<int8_t>(sgn);
  d.exp = static_cast<int16_t>(exp);
  d.length = static_cast<uint8_t>(digits.size());
  std::memcpy(d.text, digits.data(), digits.size());
  return d;
}

decimal Num2Dec(double x, int digits) {
  decform form{0, static_cast<int16_t>(digits)};
  decimal d;
  widetext::__num2dec(&form, x, &d);
  return d;
}

// The oracle for a record: the C library's exact strtod of "<digits>e<exp>".
double StrtodOfRecord(const std::string& digits, int exp) {
  const std::string text = digits + "e" + std::to_string(exp);
  return std::strtod(text.c_str(), nullptr);
}

uint64_t Bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

TEST(DecimalCore, Num2DecFixedCases) {
  decimal d = Num2Dec(0.1, 32);
  EXPECT_EQ(Digits(d), "10000000000000000555111512312578");
  EXPECT_EQ(d.exp, -32);
  EXPECT_EQ(d.sgn, 0);

  d = Num2Dec(1.5, 32);
  EXPECT_EQ(Digits(d), "15" + std::string(30, '0'));
  EXPECT_EQ(d.exp, -31);

  d = Num2Dec(-0.0, 32);
  EXPECT_EQ(d.sgn, 1);
  EXPECT_EQ(Digits(d), std::string(32, '0'));

  d = Num2Dec(DBL_TRUE_MIN, 32);
  EXPECT_EQ(Digits(d), "49406564584124654417656879286822");
  EXPECT_EQ(d.exp, -355);

  d = Num2Dec(DBL_MAX, 17);
  EXPECT_EQ(Digits(d), "17976931348623157");
  EXPECT_EQ(d.exp, 292);

  d = Num2Dec(-std::numeric_limits<double>::infinity(), 32);
  EXPECT_EQ(Digits(d), "I");
  EXPECT_EQ(d.sgn, 1);
  EXPECT_EQ(Digits(Num2Dec(std::nan(""), 32)), "N");

  // More than 36 digits are not made; below 1 the digits are the value to 36 without zeros.
  EXPECT_EQ(Num2Dec(0.1, 50).length, 36);
  d = Num2Dec(1.5, 0);
  EXPECT_EQ(Digits(d), "15");
  EXPECT_EQ(d.exp, -1);
  d = Num2Dec(9.5, 1);  // a tie to even that carries
  EXPECT_EQ(Digits(d), "1");
  EXPECT_EQ(d.exp, 1);
}

TEST(DecimalCore, Num2DecIsCorrectlyRoundedToThirtySixDigits) {
  RandomDoubles random(20240611);
  for (int i = 0; i < 20000; ++i) {
    const double x = random.Next();
    if (x == 0) continue;
    char text[64];
    std::snprintf(text, sizeof(text), "%.35e", std::fabs(x));  // 36 significant digits
    std::string expected_digits;
    expected_digits += text[0];
    expected_digits.append(text + 2, 35);
    const int expected_exp = std::atoi(std::strchr(text, 'e') + 1) - 35;
    const decimal d = Num2Dec(x, 36);
    ASSERT_EQ(Digits(d), expected_digits) << text;
    ASSERT_EQ(d.exp, expected_exp) << text;
    ASSERT_EQ(d.sgn, std::signbit(x) ? 1 : 0);
  }
}

TEST(DecimalCore, Dec2NumFixedCases) {
  decimal d = Record("1", -1);
  EXPECT_EQ(widetext::__dec2num(&d), 0.1);
  d = Record("17976931348623158", 292);
  EXPECT_EQ(widetext::__dec2num(&d), DBL_MAX);
  d = Record("17976931348623159", 292);
  EXPECT_EQ(widetext::__dec2num(&d), std::numeric_limits<double>::infinity());
  d = Record("1", 23);
  EXPECT_EQ(widetext::__dec2num(&d), 99999999999999991611392.0);
  d = Record("25", -1, 1);
  EXPECT_EQ(widetext::__dec2num(&d), -2.5);

  d = Record("0", 5, 1);
  EXPECT_TRUE(std::signbit(widetext::__dec2num(&d)));
  d = Record("", 0);
  EXPECT_EQ(widetext::__dec2num(&d), 0.0);
  d = Record("I", 0, 1);
  EXPECT_EQ(widetext::__dec2num(&d), -std::numeric_limits<double>::infinity());
  d = Record("N", 0);
  EXPECT_TRUE(std::isnan(widetext::__dec2num(&d)));

  // Half the smallest subnormal (2^-1075 = 2.4703282292062327208828439643411068618252...e-324)
  // is a tie that goes to zero: a record just below it gives zero, one just above does not.
  d = Record("247032822920623272088284396434110686", -359);
  EXPECT_EQ(widetext::__dec2num(&d), 0.0);
  d = Record("247032822920623272088284396434110687", -359);
  EXPECT_EQ(widetext::__dec2num(&d), DBL_TRUE_MIN);
  d = Record("1", -400);
  EXPECT_EQ(widetext::__dec2num(&d), 0.0);
  d = Record("1", 400);
  EXPECT_EQ(widetext::__dec2num(&d), std::numeric_limits<double>::infinity());
}

TEST(DecimalCore, Dec2NumOverflowsAtTheTrueMidpointAboveTheLargestDouble) {
  // The midpoint between the largest double and 2^1024 is 1.797693134862315807937289714...e308.
  decimal below = Record("17976931348623158079372880", 283);
  EXPECT_EQ(widetext::__dec2num(&below), DBL_MAX);
  decimal above = Record("1797693134862315807937289715", 281);
  EXPECT_EQ(widetext::__dec2num(&above), std::numeric_limits<double>::infinity());
}

TEST(DecimalCore, Dec2NumRejectsMalformedRecords) {
  decimal d = Record("12a4", 0);
  EXPECT_TRUE(std::isnan(widetext::__dec2num(&d)));
  EXPECT_TRUE(std::isnan(widetext::__dec2num(nullptr)));
  // A length beyond the text is read as its 36 digits.
  d = Record(std::string(36, '1'), 0);
  d.length = 200;
  EXPECT_EQ(widetext::__dec2num(&d), StrtodOfRecord(std::string(36, '1'), 0));
}

TEST(DecimalCore, Dec2NumMatchesStrtodOnRandomRecords) {
  std::mt19937_64 engine(77);
  for (int i = 0; i < 20000; ++i) {
    const int length = 1 + static_cast<int>(engine() % 36);
    std::string digits;
    digits += static_cast<char>('1' + engine() % 9);
    for (int j = 1; j < length; ++j) digits += static_cast<char>('0' + engine() % 10);
    const int exp = static_cast<int>(engine() % 700) - 380;
    const decimal d = Record(digits, exp);
    ASSERT_EQ(Bits(widetext::__dec2num(&d)), Bits(StrtodOfRecord(digits, exp)))
        << digits << "e" << exp;
  }
}

// The midpoint between a double and its successor, exactly, as decimal digits and the power
// of ten of the last one (the midpoint has 54 bits, so a long double holds it exactly).
std::string ExactMidpoint(double low, int* exp) {
  const long double mid = (static_cast<long double>(low) + std::nextafter(low, INFINITY)) / 2;
  char text[1200];
  std::snprintf(text, sizeof(text), "%.800Le", mid);
  std::string digits;
  digits += text[0];
  const char* e = std::strchr(text, 'e');
  digits.append(text + 2, e - (text + 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  *exp = std::atoi(e + 1) - static_cast<int>(digits.size() - 1);
  return digits;
}

TEST(DecimalCore, Dec2NumDecidesNearAndAtMidpointsExactly) {
  RandomDoubles random(99);
  int ties = 0;
  for (int i = 0; i < 3000; ++i) {
    double low = std::fabs(random.Next());
    if (low >= DBL_MAX) continue;
    if (i % 3 == 0) low = random.WithExponent(random.Below(110));  // midpoints of few digits
    int exp = 0;
    const std::string mid = ExactMidpoint(low, &exp);
    if (mid.size() <= 36) {
      // The record is the midpoint itself: a tie, which goes to the even significand.
      ++ties;
      decimal d = Record(mid, exp);
      ASSERT_EQ(Bits(widetext::__dec2num(&d)), Bits(StrtodOfRecord(mid, exp))) << mid << "e" << exp;
      continue;
    }
    // Cut to 36 digits the record lies just below the midpoint; one unit up, just above.
    std::string cut = mid.substr(0, 36);
    const int cut_exp = exp + static_cast<int>(mid.size() - 36);
    decimal d = Record(cut, cut_exp);
    ASSERT_EQ(Bits(widetext::__dec2num(&d)), Bits(low)) << cut << "e" << cut_exp;
    int i_digit = 35;
    while (cut[i_digit] == '9') cut[i_digit--] = '0';
    ++cut[i_digit];
    d = Record(cut, cut_exp);
    ASSERT_EQ(Bits(widetext::__dec2num(&d)), Bits(std::nextafter(low, INFINITY)))
        << cut << "e" << cut_exp;
  }
  EXPECT_GT(ties, 100);
}

TEST(DecimalCore, SeventeenDigitsRoundTripAndMatchTheCLibrary) {
  RandomDoubles random(1234567);
  WideChar buffer[64];
  for (int i = 0; i < 50000; ++i) {
    const double x = random.Next();
    const int length = widetext::swprintf(buffer, 64, u"%.17g", x);
    ASSERT_GT(length, 0);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%.17g", x);
    ASSERT_EQ(widetext_test::Narrow(buffer), expected);
    WideChar* end = nullptr;
    const double back = widetext::wcstod(buffer, &end);
    ASSERT_EQ(Bits(back), Bits(x)) << expected;
    ASSERT_EQ(end, buffer + length);
  }
}

TEST(DecimalCore, FormattingMatchesTheCLibraryWithinThirtyTwoDigits) {
  RandomDoubles random(42);
  WideChar buffer[600];
  char expected[600];
  for (int i = 0; i < 20000; ++i) {
    const double x = random.Next();
    const int precision = random.Below(32);
    const char16_t* wide_formats[] = {u"%.*e", u"%.*g", u"%#.*G"};
    const char* narrow_formats[] = {"%.*e", "%.*g", "%#.*G"};
    const int which = i % 3;
    ASSERT_GT(widetext::swprintf(buffer, 600, wide_formats[which], precision, x), 0);
    std::snprintf(expected, sizeof(expected), narrow_formats[which], precision, x);
    ASSERT_EQ(widetext_test::Narrow(buffer), expected) << narrow_formats[which] << " " << precision;

    // Fixed notation where the digits shown stay within 32 significant ones.
    const double moderate = random.WithExponent(random.Below(80) - 40);
    const int fixed_precision = random.Below(18);
    ASSERT_GT(widetext::swprintf(buffer, 600, u"%.*f", fixed_precision, moderate), 0);
    std::snprintf(expected, sizeof(expected), "%.*f", fixed_precision, moderate);
    ASSERT_EQ(widetext_test::Narrow(buffer), expected);
  }
}

TEST(DecimalCore, CountTrailingZeroBits) {
  const struct {
    uint32_t value;
    int expected;
  } cases[] = {{0, 32}, {1, 0}, {2, 1}, {0x80000000u, 31}, {0x00F00000u, 20}, {0xFFFFFFFFu, 0}};
  for (const auto& c : cases) EXPECT_EQ(widetext::__count_trailing_zerol(c.value), c.expected) << c.value;
}

}  // namespace
