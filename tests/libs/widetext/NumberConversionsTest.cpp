// String-to-number conversions and the number engines under them.

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "libs/widetext/widetext.h"
#include "libs/widetext/widetext_engine.h"
#include "tests/libs/widetext/WideTextTestSupport.h"

namespace {

using widetext_test::Wide;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct IntegerCase {
  const char* text;
  int base;
  int64_t value;
  int end;  // units converted
  bool range_error;
};

TEST(NumberConversions, Wcstol) {
  const IntegerCase cases[] = {
      {"  -42xyz", 10, -42, 5, false},
      {"2147483648", 10, 2147483647, 10, true},
      {"-2147483648", 10, -2147483647 - 1, 11, false},
      {"-2147483649", 10, -2147483647 - 1, 11, true},
      {"99999999999999999999", 10, 2147483647, 20, true},
      {"0x1A", 0, 26, 4, false},
      {"0X1a", 16, 26, 4, false},
      {"0x", 16, 0, 0, false},
      {"0", 0, 0, 1, false},
      {"017", 0, 15, 3, false},
      {"08", 0, 0, 1, false},  // octal stops at 8
      {"z", 36, 35, 1, false},
      {"Zz", 36, 35 * 36 + 35, 2, false},
      {"12", 1, 0, 0, false},
      {"12", 37, 0, 0, false},
      {"12", -1, 0, 0, false},
      {"+7", 10, 7, 2, false},
      {"-", 10, 0, 0, false},
      {"  ", 10, 0, 0, false},
      {"", 10, 0, 0, false},
      {"101", 2, 5, 3, false},
      {"\t\n 5", 10, 5, 4, false},
  };
  for (const IntegerCase& c : cases) {
    const WideString text = Wide(c.text);
    WideChar* end = nullptr;
    errno = 0;
    EXPECT_EQ(widetext::wcstol(text.c_str(), &end, c.base), c.value) << c.text << " base " << c.base;
    EXPECT_EQ(end - text.c_str(), c.end) << c.text;
    EXPECT_EQ(errno == ERANGE, c.range_error) << c.text;
  }
  EXPECT_EQ(widetext::watoi(u"  123abc"), 123);
  EXPECT_EQ(widetext::watol(u"-9"), -9);
}

TEST(NumberConversions, UnsignedAndSixtyFourBit) {
  errno = 0;
  EXPECT_EQ(widetext::wcstoul(u"-1", nullptr, 10), 4294967295u);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(widetext::wcstoul(u"4294967296", nullptr, 10), 4294967295u);
  EXPECT_EQ(errno, ERANGE);

  errno = 0;
  EXPECT_EQ(widetext::wcstoll(u"-9223372036854775808", nullptr, 10), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(widetext::wcstoll(u"9223372036854775808", nullptr, 10), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(widetext::wcstoull(u"0xFFFFFFFFFFFFFFFF", nullptr, 0), UINT64_MAX);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(widetext::wcstoull(u"18446744073709551616", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(widetext::wcstoull(u"-1", nullptr, 10), UINT64_MAX);
}

TEST(NumberConversions, NullTextConvertsNothing) {
  WideChar* end = reinterpret_cast<WideChar*>(1);
  EXPECT_EQ(widetext::wcstol(nullptr, &end, 10), 0);
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ(widetext::wcstod(nullptr, &end), 0.0);
  EXPECT_EQ(end, nullptr);
}

struct FloatingCase {
  const char* text;
  double value;
  int end;
  bool range_error;
};

TEST(NumberConversions, Wcstod) {
  const FloatingCase cases[] = {
      {"1.5e3", 1500, 5, false},
      {".5", 0.5, 2, false},
      {"-.5x", -0.5, 3, false},
      {"5.", 5, 2, false},
      {"  +2.5E-1 ", 0.25, 9, false},
      {".", 0, 0, false},
      {"-", 0, 0, false},
      {"1e", 0, 0, false},
      {"1e+", 0, 0, false},
      {"e5", 0, 0, false},
      {"1e400", kInfinity, 5, true},
      {"-1e400", -kInfinity, 6, true},
      {"1e-310", 1e-310, 6, true},
      {"1e-400", 0, 6, false},
      {"1e99999", kInfinity, 7, true},
      {"1e-99999", 0, 8, true},
      {"0.1000000000000000055511151231257827", 0.1, 36, false},
      {"000000000000000000000000001.5", 1.5, 29, false},
      {"123456789012345678901234567890", 123456789012345678900000000000.0, 30, false},
      {"inf", 0, 0, false},
      {"nan", 0, 0, false},
      {"1e00000000000000000000005", 1e5, 25, false},
      {"17976931348623157e292", DBL_MAX, 21, false},
  };
  for (const FloatingCase& c : cases) {
    const WideString text = Wide(c.text);
    WideChar* end = nullptr;
    errno = 0;
    const double value = widetext::wcstod(text.c_str(), &end);
    EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(c.value)) << c.text;
    EXPECT_EQ(end - text.c_str(), c.end) << c.text;
    EXPECT_EQ(errno == ERANGE, c.range_error) << c.text;
  }
  EXPECT_TRUE(std::signbit(widetext::wcstod(u"-0", nullptr)));
}

TEST(NumberConversions, ExponentsFarOutOfRangeFollowTheNumbersMagnitude) {
  // A zero stays zero, and a number is judged by its final exponent, not the written one.
  errno = 0;
  EXPECT_EQ(widetext::wcstod(u"0e99999", nullptr), 0.0);
  EXPECT_EQ(errno, 0);
  const WideString tiny = u"0." + WideString(40000, u'0') + u"1";
  errno = 0;
  EXPECT_EQ(widetext::wcstod(tiny.c_str(), nullptr), 0.0);
  EXPECT_EQ(errno, ERANGE);
  const WideString huge = u"1" + WideString(40000, u'0');
  EXPECT_EQ(widetext::wcstod(huge.c_str(), nullptr), kInfinity);
  const WideString balanced = u"1" + WideString(40000, u'0') + u"e-40000";
  EXPECT_EQ(widetext::wcstod(balanced.c_str(), nullptr), 1.0);
}

TEST(NumberConversions, WcstofAndWcstold) {
  errno = 0;
  EXPECT_EQ(widetext::wcstof(u"0.25", nullptr), 0.25f);
  EXPECT_EQ(widetext::wcstold(u"0.25", nullptr), 0.25L);
  EXPECT_EQ(errno, 0);
  // Within the double range but not the float range is a range error as well.
  EXPECT_EQ(widetext::wcstof(u"1e39", nullptr), std::numeric_limits<float>::infinity());
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  widetext::wcstof(u"1e-40", nullptr);
  EXPECT_EQ(errno, ERANGE);
  // Every variant has double precision.
  EXPECT_EQ(widetext::wcstold(u"0.1", nullptr), static_cast<long double>(0.1));
}

TEST(NumberConversions, OnlyTwentySignificantDigitsCount) {
  // Random 20-digit texts against the C library; longer texts count their first 20 digits.
  std::mt19937_64 engine(5150);
  for (int i = 0; i < 30000; ++i) {
    std::string digits;
    digits += static_cast<char>('1' + engine() % 9);
    for (int j = 1; j < 20; ++j) digits += static_cast<char>('0' + engine() % 10);
    std::string extra;
    if (i % 2 == 1) {
      for (int j = 0; j < 12; ++j) extra += static_cast<char>('0' + engine() % 10);
    }
    const int exponent = static_cast<int>(engine() % 660) - 345;
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + extra + "e" + std::to_string(exponent);
    const std::string twenty = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    const WideString wide = Wide(text);
    WideChar* end = nullptr;
    const double value = widetext::wcstod(wide.c_str(), &end);
    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(std::strtod(twenty.c_str(), nullptr)))
        << text;
    ASSERT_EQ(end, wide.c_str() + wide.size());
  }
}

TEST(NumberConversions, EnginesKeepToTheirWidth) {
  const WideChar* text = u"  12345";
  widetext::string_source source{text, 0};
  int consumed = 0;
  int negative = 0;
  int overflow = 0;
  // Leading white space counts against the width of the integer engine.
  EXPECT_EQ(widetext::__wcstoul(10, 4, widetext::__wStringRead, &source, &consumed, &negative, &overflow), 12u);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(source.next, text + 4);

  // A bad base or width reads nothing.
  source = {text, 0};
  EXPECT_EQ(widetext::__wcstoull(1, 10, widetext::__wStringRead, &source, &consumed, &negative, &overflow), 0u);
  EXPECT_EQ(source.next, text);
  EXPECT_EQ(widetext::__wcstoul(10, 0, widetext::__wStringRead, &source, &consumed, &negative, &overflow), 0u);
  EXPECT_EQ(source.next, text);

  // The overflow flag of the engine, which the string functions turn into ERANGE.
  const WideChar* big = u"4294967296";
  source = {big, 0};
  EXPECT_EQ(widetext::__wcstoul(10, 100, widetext::__wStringRead, &source, &consumed, &negative, &overflow), 0u);
  EXPECT_EQ(overflow, 1);

  // The floating engine does not count leading white space against its width.
  const WideChar* number = u"   1.5e2";
  source = {number, 0};
  int range_error = 0;
  EXPECT_EQ(widetext::__wcstold(3, widetext::__wStringRead, &source, &consumed, &range_error), 1.5L);
  EXPECT_EQ(consumed, 6);
  EXPECT_EQ(source.next, number + 6);
}

TEST(NumberConversions, StringSourceStepsBackOverItsEnd) {
  const WideChar* text = u"a";
  widetext::string_source source{text, 0};
  EXPECT_EQ(widetext::__wStringRead(&source, 0, widetext::kSourceRead), 'a');
  EXPECT_EQ(widetext::__wStringRead(&source, 0, widetext::kSourceRead), -1);
  EXPECT_EQ(widetext::__wStringRead(&source, 0, widetext::kSourceTestEnd), 1);
  widetext::__wStringRead(&source, -1, widetext::kSourceStepBack);  // only clears the end
  EXPECT_EQ(widetext::__wStringRead(&source, 0, widetext::kSourceTestEnd), 0);
  EXPECT_EQ(source.next, text + 1);
  widetext::__wStringRead(&source, 'a', widetext::kSourceStepBack);
  EXPECT_EQ(source.next, text);
}

}  // namespace

// Up to 19 significant digits with exponents near zero are converted without big integers; each
// must still be the correctly rounded double, the one the C library gives.
TEST(NumberConversions, ShortDecimalsRoundCorrectly) {
  const char* cases[] = {
      "9007199254740993",       // 2^53 + 1: a tie, to the even 2^53
      "9007199254740995",       // a tie, up to the even neighbour
      "9007199254740993.0001",  // just above the tie
      "4503599627370496.5",     // 2^52 + 1/2: a tie at the last bit
      "4503599627370497.5",
      "1e23",  // the first power of ten that is not a double
      "8.589973e9",
      "0.1",
      "0.3",
      "2.5e-27",
      "9999999999999999999",
      "9999999999999999999e27",
      "1844674407370955161e-27",
      "7.2057594037927933e16",  // 2^56 + 1 in 17 digits
      "123456789.123456789",
      "0.000000000000000000000000001",
      "-3.0000000000000004440892098500626",
  };
  for (const char* text : cases) {
    const WideString wide = Wide(text);
    EXPECT_EQ(std::bit_cast<uint64_t>(widetext::wcstod(wide.c_str(), nullptr)),
              std::bit_cast<uint64_t>(std::strtod(text, nullptr)))
        << text;
  }
}

TEST(NumberConversions, RandomShortDecimalsMatchTheCLibrary) {
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string text;
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 2) text.insert(random() % text.size(), ".");
    text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    const WideString wide = Wide(text);
    ASSERT_EQ(std::bit_cast<uint64_t>(widetext::wcstod(wide.c_str(), nullptr)),
              std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)))
        << text;
  }
}
