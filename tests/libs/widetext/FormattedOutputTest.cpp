// Formatted output: the directives, their padding and limits, the buffer contract and streams.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "libs/widetext/widetext.h"
#include "tests/libs/widetext/WideTextTestSupport.h"

namespace {

using widetext_test::Format;
using widetext_test::Narrow;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(FormattedOutput, BufferVariantStoresWhatFitsAndReportsTruncation) {
  WideChar buffer[16];
  EXPECT_EQ(widetext::swprintf(buffer, 5, u"abc%s", "def"), -1);
  EXPECT_EQ(Narrow(buffer), "abcd");
  EXPECT_EQ(widetext::swprintf(buffer, 7, u"abc%s", "def"), 6);
  EXPECT_EQ(Narrow(buffer), "abcdef");
  EXPECT_EQ(widetext::swprintf(buffer, 6, u"abcdef"), -1);  // no room for the terminator
  EXPECT_EQ(Narrow(buffer), "abcde");

  // Capacity 0 and a null buffer store nothing at all.
  buffer[0] = u'#';
  EXPECT_EQ(widetext::swprintf(buffer, 0, u"x"), -1);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(widetext::swprintf(nullptr, 10, u"x"), -1);

  // A null format fails, leaving an empty text.
  EXPECT_EQ(widetext::swprintf(buffer, 16, nullptr), -1);
  EXPECT_EQ(buffer[0], 0);

  // The empty result is terminated.
  buffer[0] = u'#';
  EXPECT_EQ(widetext::swprintf(buffer, 1, u""), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(FormattedOutput, IntegerConversions) {
  EXPECT_EQ(Format(u"%d", INT32_MIN), "-2147483648");
  EXPECT_EQ(Format(u"%u", -1), "4294967295");
  EXPECT_EQ(Format(u"%i|%o|%x|%X", 42, 8, 255, 255), "42|10|ff|FF");
  EXPECT_EQ(Format(u"%.0d", 0), "");
  EXPECT_EQ(Format(u"%#.0o", 0), "0");
  EXPECT_EQ(Format(u"%#x", 0), "0x0");
  EXPECT_EQ(Format(u"%#X", 255), "0XFF");
  EXPECT_EQ(Format(u"%#o", 8), "010");
  EXPECT_EQ(Format(u"%#o", 0), "0");
  EXPECT_EQ(Format(u"%05d", -42), "-0042");
  EXPECT_EQ(Format(u"%-5d|", 42), "42   |");
  EXPECT_EQ(Format(u"%+d", 5), "+5");
  EXPECT_EQ(Format(u"% d", 5), " 5");
  EXPECT_EQ(Format(u"%+ d", 5), "+5");  // '+' wins over ' '
  EXPECT_EQ(Format(u"%+u", 5), "5");    // sign options are for d and i only
  EXPECT_EQ(Format(u"%08.3d", 7), "     007");
  EXPECT_EQ(Format(u"%-08d|", 7), "7       |");  // left-justification wins over '0'
  EXPECT_EQ(Format(u"%#08x", 255), "0x0000ff");
  EXPECT_EQ(Format(u"%.5d", -12), "-00012");
  EXPECT_EQ(Format(u"%0d", 0), "0");
}

TEST(FormattedOutput, IntegerSizes) {
  EXPECT_EQ(Format(u"%hd", 65535), "-1");
  EXPECT_EQ(Format(u"%hu", 65537), "1");
  EXPECT_EQ(Format(u"%hhu", 257), "1");
  EXPECT_EQ(Format(u"%hhd", 255), "-1");
  // 'l' is 32 bits.
  EXPECT_EQ(Format(u"%ld", int32_t(-7)), "-7");
  EXPECT_EQ(Format(u"%lx", uint32_t(0xDEADBEEF)), "deadbeef");
  EXPECT_EQ(Format(u"%lld", INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Format(u"%llu", UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(Format(u"%Ld", int64_t(1) << 40), "1099511627776");  // 'L' counts as "ll"
  EXPECT_EQ(Format(u"%llo", UINT64_MAX), "1777777777777777777777");
}

TEST(FormattedOutput, PointersPrintWhole) {
  EXPECT_EQ(Format(u"%p", reinterpret_cast<void*>(0x1234)), "0x00001234");
  EXPECT_EQ(Format(u"%p", reinterpret_cast<void*>(0x7FFD12345678)), "0x7ffd12345678");
  EXPECT_EQ(Format(u"%12p|", reinterpret_cast<void*>(0xAB)), "  0x000000ab|");
}

TEST(FormattedOutput, WidthAndPrecisionFromArguments) {
  EXPECT_EQ(Format(u"%*d|", 5, 42), "   42|");
  EXPECT_EQ(Format(u"%*d|", -5, 42), "42   |");
  EXPECT_EQ(Format(u"%.*f", 2, 1.0), "1.00");
  EXPECT_EQ(Format(u"%.*f", -1, 1.0), "1.000000");  // a negative precision counts as none
  EXPECT_EQ(Format(u"%*.*s|", 4, 2, "abc"), "  ab|");
  // A width argument beyond the limit makes the directive invalid, INT_MIN included.
  EXPECT_EQ(Format(u"a%*db", 600, 1), "a%*db");
  EXPECT_EQ(Format(u"a%*db", INT32_MIN, 1), "a%*db");
}

TEST(FormattedOutput, FloatingConversions) {
  EXPECT_EQ(Format(u"%f", 1.5), "1.500000");
  EXPECT_EQ(Format(u"%.0f", 2.5), "2");
  EXPECT_EQ(Format(u"%.0f", 3.5), "4");
  EXPECT_EQ(Format(u"%.0f", 0.5), "0");
  EXPECT_EQ(Format(u"%.0f", 0.51), "1");
  EXPECT_EQ(Format(u"%.3f", 0.0005), "0.001");
  EXPECT_EQ(Format(u"%.1f", 0.001), "0.0");
  EXPECT_EQ(Format(u"%.1f", -0.001), "-0.0");
  EXPECT_EQ(Format(u"%#.0f", 3.0), "3.");
  EXPECT_EQ(Format(u"%f", 1e20), "100000000000000000000.000000");
  EXPECT_EQ(Format(u"%.2f", 999.999), "1000.00");
  EXPECT_EQ(Format(u"%e", 12345.678), "1.234568e+04");
  EXPECT_EQ(Format(u"%.0e", 5.0), "5e+00");
  EXPECT_EQ(Format(u"%#.0e", 5.0), "5.e+00");
  EXPECT_EQ(Format(u"%E", 1e-300), "1.000000E-300");
  EXPECT_EQ(Format(u"%.1e", 9.96), "1.0e+01");
  EXPECT_EQ(Format(u"%g", 100000.0), "100000");
  EXPECT_EQ(Format(u"%g", 1000000.0), "1e+06");
  EXPECT_EQ(Format(u"%g", 0.0001), "0.0001");
  EXPECT_EQ(Format(u"%g", 0.00001), "1e-05");
  EXPECT_EQ(Format(u"%#g", 1.0), "1.00000");
  EXPECT_EQ(Format(u"%G", 1e-10), "1E-10");
  EXPECT_EQ(Format(u"%.0g", 15.0), "2e+01");  // a precision of 0 counts as 1
  EXPECT_EQ(Format(u"%g", 0.0), "0");
  EXPECT_EQ(Format(u"%.18g", 0.1), "0.100000000000000006");
  EXPECT_EQ(Format(u"%.12g", 1.0 / 3), "0.333333333333");
  EXPECT_EQ(Format(u"%f", -0.0), "-0.000000");
  EXPECT_EQ(Format(u"%+.1f|% .1f", 1.0, 1.0), "+1.0| 1.0");
  EXPECT_EQ(Format(u"%010.3f", -1.5), "-00001.500");
  EXPECT_EQ(Format(u"%Lf", 2.25L), "2.250000");
  // Beyond 32 significant digits a value prints zeros.
  EXPECT_EQ(Format(u"%.40f", 0.1), "0.1000000000000000055511151231257800000000");
  EXPECT_EQ(Format(u"%e", DBL_TRUE_MIN), "4.940656e-324");
  EXPECT_EQ(Format(u"%.0f", DBL_MAX).size(), 309u);
}

TEST(FormattedOutput, TiesRoundToEvenOnTheExactValue) {
  // Exactly representable ties go to the even digit; values near a tie go by their exact value.
  EXPECT_EQ(Format(u"%.1e", 1.25), "1.2e+00");
  EXPECT_EQ(Format(u"%.2e", 1.375), "1.38e+00");
  EXPECT_EQ(Format(u"%.1e", 1.35), "1.4e+00");      // 1.350000000000000088...
  EXPECT_EQ(Format(u"%.1f", 0.25), "0.2");
  EXPECT_EQ(Format(u"%.1f", 0.35), "0.3");          // 0.34999999999999997779...
  EXPECT_EQ(Format(u"%.1e", 999.0), "1.0e+03");
  EXPECT_EQ(Format(u"%.0f", 1e23), "99999999999999991611392");
}

TEST(FormattedOutput, InfinityAndNaN) {
  EXPECT_EQ(Format(u"%f", kInfinity), "inf");
  EXPECT_EQ(Format(u"%e", -kInfinity), "-inf");
  EXPECT_EQ(Format(u"%F", kInfinity), "INF");
  EXPECT_EQ(Format(u"%G", -kInfinity), "-INF");
  EXPECT_EQ(Format(u"%+f", kInfinity), "inf");
  EXPECT_EQ(Format(u"%06f", -kInfinity), "-00inf");
  EXPECT_EQ(Format(u"%-5f|", kInfinity), "inf  |");
  EXPECT_EQ(Format(u"%f", std::nan("")), "NaN");
  EXPECT_EQ(Format(u"%E", -std::nan("")), "NaN");
}

TEST(FormattedOutput, CharactersAndStrings) {
  EXPECT_EQ(Format(u"%c", 'A'), "A");
  EXPECT_EQ(Format(u"%3c|", 'A'), "  A|");
  EXPECT_EQ(Format(u"[%c]", 0), "[]");
  EXPECT_EQ(Format(u"%lc", 0x263A), "\\u263A");
  EXPECT_EQ(Format(u"%s|%ls", static_cast<const char*>(nullptr), static_cast<const WideChar*>(nullptr)), "|");
  EXPECT_EQ(Format(u"%.2ls", u"abc"), "ab");
  const WideChar pascal_wide[] = {2, u'x', u'y', u'z', 0};
  EXPECT_EQ(Format(u"%#ls", pascal_wide), "xy");
  EXPECT_EQ(Format(u"%#s", "\003abcdef"), "abc");
  EXPECT_EQ(Format(u"%#.2s", "\003abcdef"), "ab");
  EXPECT_EQ(Format(u"%5s|%-5s|", "ab", "ab"), "   ab|ab   |");
  EXPECT_EQ(Format(u"%05s", "-a"), "-000a");  // zero fill applies to strings too
  // 8-bit text is Mac Roman whatever the C locale is.
  EXPECT_EQ(Format(u"%s", "caf\x8E"), "caf\\u00E9");
  EXPECT_EQ(Format(u"%c", 0xDB), "\\u20AC");
}

TEST(FormattedOutput, StringsAreNotReadPastTheirPrecision) {
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(Format(u"%.3s", unterminated), "abc");
  const WideChar unterminated_wide[2] = {u'x', u'y'};
  EXPECT_EQ(Format(u"%.2ls", unterminated_wide), "xy");
  EXPECT_EQ(Format(u"%.5s", "a\0bcdef"), "a");
}

TEST(FormattedOutput, NarrowStringsLongerThanTheConversionBuffer) {
  const std::string text(2000, 'q');
  const std::string formatted = Format(u"%2010s", text.c_str());
  EXPECT_EQ(formatted, "%2010s");  // a width beyond 509 is invalid
  EXPECT_EQ(Format(u"<%s>", text.c_str()), "<" + text + ">");
  EXPECT_EQ(Format(u"%.1500s", text.c_str()), std::string(1500, 'q'));
}

TEST(FormattedOutput, PercentDirective) {
  EXPECT_EQ(Format(u"%%"), "%");
  EXPECT_EQ(Format(u"%5%"), "    %");
  EXPECT_EQ(Format(u"%-3%|"), "%  |");
  EXPECT_EQ(Format(u"100%%%d", 5), "100%5");
}

TEST(FormattedOutput, InvalidDirectivesEndTheFormatLiterally) {
  WideChar buffer[64];
  EXPECT_EQ(widetext::swprintf(buffer, 64, u"abc%"), 4);
  EXPECT_EQ(Narrow(buffer), "abc%");
  EXPECT_EQ(widetext::swprintf(buffer, 64, u"x%qd y%d", 5), 8);
  EXPECT_EQ(Narrow(buffer), "x%qd y%d");

  struct Case {
    const WideChar* format;
    const char* expected;
  };
  const Case cases[] = {
      {u"%600d", "%600d"},     {u"%a", "%a"},           {u"%hf", "%hf"},
      {u"%lle", "%lle"},       {u"%hhg", "%hhg"},       {u"%.2c", "%.2c"},
      {u"%hs", "%hs"},         {u"%Lc", "%Lc"},         {u"%jd", "%jd"},
      {u"%*5d", "%*5d"},       {u"%.510f", "%.510f"},   {u"%99999999999d", "%99999999999d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, 1, 2), c.expected) << c.expected;
}

TEST(FormattedOutput, ConversionTextsStayWithinTheBuffer) {
  // Integer texts: precision plus digits, and the prefix and sign with them.
  EXPECT_EQ(Format(u"%.508d", 1).size(), 508u);
  EXPECT_EQ(Format(u"%+.508d", 1).size(), 509u);
  EXPECT_EQ(Format(u"%.509d", 1), "%.509d");
  EXPECT_EQ(Format(u"%#.507x", 1).size(), 509u);
  EXPECT_EQ(Format(u"%#.508x", 1), "%#.508x");
  EXPECT_EQ(Format(u"%0509d", 1), "%0509d");
  // Floating texts: the whole text, zeros up to the precision included.
  EXPECT_EQ(Format(u"%.503e", 1.0).size(), 509u);
  EXPECT_EQ(Format(u"%+.503e", 1.0), "%+.503e");
  EXPECT_EQ(Format(u"%.507f", 1.0).size(), 509u);
  EXPECT_EQ(Format(u"%.509f", 1.0), "%.509f");
  EXPECT_EQ(Format(u"%.300f", 1e300), "%.300f");
  EXPECT_EQ(Format(u"%#.509g", 1e-4), "%#.509g");
}

TEST(FormattedOutput, CountDirective) {
  int32_t count = 0;
  EXPECT_EQ(Format(u"abc%n", &count), "abc");
  EXPECT_EQ(count, 3);

  WideChar buffer[2];
  count = 0;
  EXPECT_EQ(widetext::swprintf(buffer, 2, u"abc%n", &count), -1);
  EXPECT_EQ(count, 3);  // counts what did not fit as well

  int8_t small = 0;
  int16_t medium = 0;
  int64_t large = -1;
  EXPECT_EQ(Format(u"%5d%hhn%hn%lln", 1, &small, &medium, &large), "    1");
  EXPECT_EQ(small, 5);
  EXPECT_EQ(medium, 5);
  EXPECT_EQ(large, 5);
  EXPECT_EQ(Format(u"ab%nc", static_cast<int*>(nullptr)), "abc");  // nothing to store into
}

TEST(FormattedOutput, StreamsTakeLittleEndianUnits) {
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(widetext::fwprintf(stream, u"A%lc%d", 0x263A, 7), 3);
  std::rewind(stream);
  unsigned char bytes[8] = {};
  ASSERT_EQ(std::fread(bytes, 1, sizeof(bytes), stream), 6u);
  const unsigned char expected[6] = {'A', 0, 0x3A, 0x26, '7', 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
  std::fclose(stream);
}

TEST(FormattedOutput, StreamsThatCannotTakeUnitsFail) {
  EXPECT_EQ(widetext::fwprintf(nullptr, u"x"), -1);

  FILE* wide = std::tmpfile();
  ASSERT_NE(wide, nullptr);
  ASSERT_GT(std::fwide(wide, 1), 0);  // claimed by the C library's own wide functions
  EXPECT_EQ(widetext::fwprintf(wide, u"x"), -1);
  std::fclose(wide);

  FILE* read_only = std::fopen("/dev/null", "r");
  ASSERT_NE(read_only, nullptr);
  EXPECT_EQ(widetext::fwprintf(read_only, u"abc"), -1);
  std::fclose(read_only);
}

}  // namespace
