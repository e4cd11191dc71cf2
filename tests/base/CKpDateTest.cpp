#include "base/CKpDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

// Runs the test in a fixed time zone and puts the previous one back.
class DateTest : public ::testing::Test {
 protected:
  void UseZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  void SetUp() override {
    const char* tz = ::getenv("TZ");
    hadZone = tz != nullptr;
    if (tz) savedZone = tz;
  }
  void TearDown() override {
    if (hadZone) ::setenv("TZ", savedZone.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  bool hadZone = false;
  std::string savedZone;
};

std::string Text(const CKpDate* date) { return date->Format()->ToNarrowStdString(); }

}  // namespace

TEST_F(DateTest, FormatAndParseKeepTheFixedTextForm) {
  P<CKpDate> date = CKpDate::FromFields(2009, 3, 5, 7, 8, 9);
  EXPECT_EQ(Text(date.get()), "20090305070809");

  date->Parse(MakeString(u"2010121523").get());  // stops after the hour
  EXPECT_EQ(Text(date.get()), "20101215230809");
  date->Parse(MakeString(u"1999xx").get());  // only the year reads
  EXPECT_EQ(date->year, 1999);
  EXPECT_EQ(date->month, 12);
}

TEST_F(DateTest, IsAfterComparesFieldsInOrder) {
  P<CKpDate> a = CKpDate::FromFields(2009, 3, 5, 7, 8, 9);
  P<CKpDate> b = CKpDate::FromFields(2009, 3, 5, 7, 8, 10);
  P<CKpDate> c = CKpDate::FromFields(2008, 12, 31, 23, 59, 59);
  EXPECT_FALSE(a->IsAfter(a.get()));
  EXPECT_TRUE(b->IsAfter(a.get()));
  EXPECT_FALSE(a->IsAfter(b.get()));
  EXPECT_TRUE(a->IsAfter(c.get()));
  EXPECT_TRUE(a->Equals(CKpDate::FromFields(2009, 3, 5, 7, 8, 9).get()));
}

TEST_F(DateTest, StartOfEpochIsLocalTime) {
  UseZone("America/New_York");
  EXPECT_EQ(Text(CKpDate::FromTime(0).get()), "19691231190000");
  UseZone("UTC");
  EXPECT_EQ(Text(CKpDate::FromTime(0).get()), "19700101000000");
}

// Counts past 2^31 seconds must neither wrap to 1901 nor fail.
TEST_F(DateTest, TimesAfter2038SplitAndJoin) {
  UseZone("UTC");
  const int64_t after2038 = 2147483647LL + 86400LL * 365;  // January 2039
  P<CKpDate> date = CKpDate::FromTime(after2038);
  EXPECT_EQ(Text(date.get()), "20390119031407");
  EXPECT_EQ(date->ToTime(), after2038);
  P<CKpDate> far = CKpDate::FromFields(2100, 2, 28, 12, 0, 0);
  EXPECT_EQ(CKpDate::FromTime(far->ToTime() + 86400)->Format()->ToNarrowStdString(), "21000301120000");
}

TEST_F(DateTest, ArithmeticAcrossDaylightSavingChanges) {
  UseZone("Europe/Berlin");
  // Clocks go forward at 02:00 on 29 March 2026: 24 hours after noon the wall clock reads 13:00.
  P<CKpDate> spring = CKpDate::FromFields(2026, 3, 28, 12, 0, 0);
  EXPECT_EQ(Text(CKpDate::FromTime(spring->ToTime() + 24 * 3600).get()), "20260329130000");
  // They go back at 03:00 on 25 October 2026: 24 hours after noon it reads 11:00.
  P<CKpDate> autumn = CKpDate::FromFields(2026, 10, 24, 12, 0, 0);
  EXPECT_EQ(Text(CKpDate::FromTime(autumn->ToTime() + 24 * 3600).get()), "20261025110000");
  // A date in the repeated autumn hour round-trips to the same wall clock.
  P<CKpDate> repeated = CKpDate::FromFields(2039, 10, 30, 2, 30, 0);
  EXPECT_EQ(Text(CKpDate::FromTime(repeated->ToTime()).get()), "20391030023000");
}

TEST_F(DateTest, CopyTakesFieldsOnly) {
  P<CKpDate> a = CKpDate::FromFields(2001, 2, 3, 4, 5, 6);
  P<CKpDate> b = CKpDate::FromFields(1999, 1, 1, 0, 0, 0);
  *b = *a;
  EXPECT_TRUE(b->Equals(a.get()));
  EXPECT_EQ(CKpObject::CountOf(b.get()), 1);
}

// Records the fields it was given and answers with a made-up value.
struct RecordingDateMaker : IScriptDateMaker {
  int32_t fields[6] = {};
  bool MakeDate(int32_t year, int32_t month0, int32_t day, int32_t hour, int32_t minutes, int32_t seconds,
                JsValueWord* out) override {
    const int32_t given[6] = {year, month0, day, hour, minutes, seconds};
    std::copy(given, given + 6, fields);
    *out = static_cast<JsValueWord>(0x1234);
    return true;
  }
};

TEST_F(DateTest, ScriptDatesComeFromTheInstalledMaker) {
  P<CKpDate> date = CKpDate::FromFields(2026, 12, 17, 16, 45, 30);
  // The default makes none.
  EXPECT_THROW(date->ToJsValue(), EOutOfMem);
  RecordingDateMaker maker;
  SetScriptDateMaker(&maker);
  EXPECT_EQ(static_cast<JsValueWord>(0x1234), date->ToJsValue());
  const int32_t expected[6] = {2026, 11, 17, 16, 45, 30};  // the month goes 0-based
  EXPECT_TRUE(std::equal(expected, expected + 6, maker.fields));
  SetScriptDateMaker(nullptr);
  EXPECT_THROW(date->ToJsValue(), EOutOfMem);
}
