// Formatted input: directives, scan sets, counting, the end of the source and streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "libs/widetext/widetext.h"
#include "tests/libs/widetext/WideTextTestSupport.h"

namespace {

using widetext_test::Narrow;

TEST(FormattedInput, EmptyAndEndedSources) {
  int a = -7;
  EXPECT_EQ(widetext::swscanf(u"", u"%d", &a), -1);
  EXPECT_EQ(widetext::swscanf(nullptr, u"%d", &a), -1);
  EXPECT_EQ(widetext::swscanf(u"  ", u"%d", &a), 0);
  EXPECT_EQ(widetext::swscanf(u"abc", u"%d", &a), 0);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(widetext::swscanf(u"5", nullptr), -1);
}

TEST(FormattedInput, Integers) {
  int a = 0;
  int b = 0;
  EXPECT_EQ(widetext::swscanf(u"12 34", u"%d %d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);

  const struct {
    const WideChar* text;
    const WideChar* format;
    uint32_t expected;
  } cases[] = {
      {u"0x1F", u"%i", 31},       {u"017", u"%i", 15},       {u"ff", u"%x", 255},
      {u"0XfF", u"%X", 255},      {u"-5", u"%u", 4294967291u}, {u"777", u"%o", 511},
      {u"+12", u"%d", 12},        {u"4294967297", u"%u", 1},  // overflow wraps silently
  };
  for (const auto& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(widetext::swscanf(c.text, c.format, &value), 1) << Narrow(c.text);
    EXPECT_EQ(value, c.expected) << Narrow(c.text);
  }
}

TEST(FormattedInput, IntegerSizesStoreOnlyTheirBytes) {
  struct {
    uint8_t small;
    uint8_t guard;
  } c{0, 0xAA};
  EXPECT_EQ(widetext::swscanf(u"12", u"%hhd", &c.small), 1);
  EXPECT_EQ(c.small, 12);
  EXPECT_EQ(c.guard, 0xAA);

  int16_t h = 0;
  EXPECT_EQ(widetext::swscanf(u"70000", u"%hd", &h), 1);
  EXPECT_EQ(h, 4464);

  uint32_t words[2] = {0, 0xAAAAAAAA};
  EXPECT_EQ(widetext::swscanf(u"deadbeef", u"%lx", &words[0]), 1);  // 'l' is 32 bits
  EXPECT_EQ(words[0], 0xDEADBEEFu);
  EXPECT_EQ(words[1], 0xAAAAAAAAu);

  int64_t ll = 0;
  EXPECT_EQ(widetext::swscanf(u"-9223372036854775807", u"%lld", &ll), 1);
  EXPECT_EQ(ll, -9223372036854775807LL);

  void* pointer = nullptr;
  EXPECT_EQ(widetext::swscanf(u"0x7ffd12345678", u"%p", &pointer), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), 0x7FFD12345678u);
}

TEST(FormattedInput, WidthsCountWhiteSpaceForIntegersOnly) {
  int a = -1;
  EXPECT_EQ(widetext::swscanf(u"   12", u"%3d", &a), 0);
  EXPECT_EQ(a, -1);
  float f = 0;
  EXPECT_EQ(widetext::swscanf(u"   1.5", u"%3f", &f), 1);
  EXPECT_EQ(f, 1.5f);
  int b = 0;
  EXPECT_EQ(widetext::swscanf(u"12345", u"%2d%d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 345);
}

TEST(FormattedInput, FloatingSizes) {
  float f = 0;
  double d = 0;
  long double ld = 0;
  EXPECT_EQ(widetext::swscanf(u"0.5 1e-3 2.5", u"%f %lf %Lf", &f, &d, &ld), 3);
  EXPECT_EQ(f, 0.5f);
  EXPECT_EQ(d, 0.001);
  EXPECT_EQ(ld, 2.5L);
  EXPECT_EQ(widetext::swscanf(u"7", u"%lle", &ld), 1);
  EXPECT_EQ(ld, 7.0L);
  EXPECT_EQ(widetext::swscanf(u"1.5", u"%a", &f), 1);  // decimal, despite the letter
  EXPECT_EQ(widetext::swscanf(u"1e", u"%f", &f), 0);
  EXPECT_EQ(widetext::swscanf(u"1", u"%hf", &f), 0);   // invalid sizes
  EXPECT_EQ(widetext::swscanf(u"1", u"%hhf", &f), 0);
}

TEST(FormattedInput, StringsAndCharacters) {
  int number = 0;
  WideChar wide[16] = {};
  EXPECT_EQ(widetext::swscanf(u"12abc", u"%d%ls", &number, wide), 2);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(Narrow(wide), "abc");

  char narrow[16] = {};
  EXPECT_EQ(widetext::swscanf(u"  caf\u00E9 x", u"%s", narrow), 1);
  EXPECT_STREQ(narrow, "caf\x8E");  // stored as the system's 8-bit text

  std::memset(narrow, '#', sizeof(narrow));
  EXPECT_EQ(widetext::swscanf(u"ab", u"%3c", narrow), 1);
  EXPECT_EQ(narrow[0], 'a');
  EXPECT_EQ(narrow[1], 'b');
  EXPECT_EQ(narrow[2], '#');  // no terminator

  WideChar units[4] = {};
  EXPECT_EQ(widetext::swscanf(u" x", u"%lc", units), 1);
  EXPECT_EQ(units[0], u' ');  // 'c' does not skip white space

  std::memset(narrow, 0, sizeof(narrow));
  EXPECT_EQ(widetext::swscanf(u"abcdef", u"%4s", narrow), 1);
  EXPECT_STREQ(narrow, "abcd");

  // A character without an 8-bit byte cannot be stored narrow.
  EXPECT_EQ(widetext::swscanf(u"\u4E00", u"%s", narrow), 0);
  EXPECT_EQ(widetext::swscanf(u"\u4E00", u"%ls", wide), 1);
}

TEST(FormattedInput, ScanSets) {
  const struct {
    const WideChar* text;
    const WideChar* format;
    int result;
    const char* stored;
  } cases[] = {
      {u"abc]def", u"%l[^]]", 1, "abc"},
      {u"a-c", u"%l[a-]", 1, "a-"},
      {u"xyz", u"%l[a-c]", 0, ""},
      {u"cab!", u"%l[a-c]", 1, "cab"},
      {u"]]x", u"%l[]]", 1, "]]"},
      {u"b-a", u"%l[b-a]", 1, "b"},  // a reversed range adds its start only
      {u"abc", u"%2l[a-z]", 1, "ab"},
      {u"^x", u"%l[-^]", 1, "^"},
      {u"abc", u"%l[abc", 0, ""},  // no closing bracket: invalid
  };
  for (const auto& c : cases) {
    WideChar out[16] = {};
    EXPECT_EQ(widetext::swscanf(c.text, c.format, out), c.result) << Narrow(c.format);
    EXPECT_EQ(Narrow(out), c.stored) << Narrow(c.format);
  }
  char narrow[8] = {};
  int rest = 0;
  EXPECT_EQ(widetext::swscanf(u"ab12", u"%[a-z]%d", narrow, &rest), 2);
  EXPECT_STREQ(narrow, "ab");
  EXPECT_EQ(rest, 12);
}

TEST(FormattedInput, SuppressionCountingAndPercent) {
  int count = -1;
  EXPECT_EQ(widetext::swscanf(u"42", u"%*d%n", &count), 0);
  EXPECT_EQ(count, 2);

  int a = 0;
  EXPECT_EQ(widetext::swscanf(u"5%", u"%d%%", &a), 1);
  EXPECT_EQ(widetext::swscanf(u"5 %", u"%d %%", &a), 1);
  EXPECT_EQ(widetext::swscanf(u"5 %", u"%d%%", &a), 1);  // '%' skips white space itself

  int64_t wide_count = 0;
  int16_t short_count = 0;
  EXPECT_EQ(widetext::swscanf(u" 7 x", u"%d %lln%hn", &a, &wide_count, &short_count), 1);
  EXPECT_EQ(wide_count, 3);
  EXPECT_EQ(short_count, 3);

  // A literal mismatch stops the scan with what was assigned.
  int b = -1;
  EXPECT_EQ(widetext::swscanf(u"1,2", u"%d;%d", &a, &b), 1);
  EXPECT_EQ(b, -1);
  // So does an invalid directive.
  EXPECT_EQ(widetext::swscanf(u"1 2", u"%d %0d", &a, &b), 1);
  EXPECT_EQ(widetext::swscanf(u"1 2", u"%d %Ld", &a, &b), 1);
}

TEST(FormattedInput, NullArgumentsAreNotStoredNorCounted) {
  int b = 0;
  EXPECT_EQ(widetext::swscanf(u"1 2", u"%d %d", static_cast<int*>(nullptr), &b), 1);
  EXPECT_EQ(b, 2);
}

class FormattedInputStream : public ::testing::Test {
 protected:
  void SetUp() override {
    stream_ = std::tmpfile();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  FILE* stream_ = nullptr;
};

TEST_F(FormattedInputStream, ReadsWhatTheOutputWroteAndKeepsTheUnitReadAhead) {
  ASSERT_EQ(widetext::fwprintf(stream_, u"%d %ls;%d", 12, u"\u263Aok", 34), 9);
  std::rewind(stream_);
  int a = 0;
  WideChar word[8] = {};
  EXPECT_EQ(widetext::fwscanf(stream_, u"%d %l[^;]", &a, word), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(Narrow(word), "\\u263Aok");
  // The ';' that ended the scan set is still in the stream.
  int b = 0;
  EXPECT_EQ(widetext::fwscanf(stream_, u";%d", &b), 1);
  EXPECT_EQ(b, 34);
  EXPECT_EQ(widetext::fwscanf(stream_, u"%d", &b), -1);  // at its end
}

TEST_F(FormattedInputStream, HalfAUnitIsTheEnd) {
  const unsigned char bytes[] = {'7', 0, '8'};
  ASSERT_EQ(std::fwrite(bytes, 1, 3, stream_), 3u);
  std::rewind(stream_);
  int a = 0;
  EXPECT_EQ(widetext::fwscanf(stream_, u"%d", &a), 1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(std::fgetc(stream_), '8');  // the odd byte stays for byte readers
}

TEST_F(FormattedInputStream, StreamsThatCannotGiveUnitsFail) {
  int a = 0;
  EXPECT_EQ(widetext::fwscanf(nullptr, u"%d", &a), -1);
  ASSERT_GT(std::fwide(stream_, 1), 0);
  EXPECT_EQ(widetext::fwscanf(stream_, u"%d", &a), -1);
}

}  // namespace
