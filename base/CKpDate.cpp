#include "base/CKpDate.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <new>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/xml/CXMLData.h"

namespace {

std::atomic<IScriptDateMaker*> gDateMaker{nullptr};

IScriptDateMaker& DateMaker() {
  static IScriptDateMaker none;
  IScriptDateMaker* installed = gDateMaker.load();
  return installed ? *installed : none;
}

P<CKpDate> NewDate() {
  struct Made : CKpDate {};
  Made* date = new (std::nothrow) Made();
  if (!date) ThrowOutOfMemory();
  return P<CKpDate>::Adopt(date);
}

}  // namespace

void SetScriptDateMaker(IScriptDateMaker* maker) { gDateMaker.store(maker); }

CKpDate::CKpDate(const CKpDate& other) : CKpObject() { *this = other; }

CKpDate& CKpDate::operator=(const CKpDate& other) {
  year = other.year;
  month = other.month;
  day = other.day;
  hour = other.hour;
  minutes = other.minutes;
  seconds = other.seconds;
  weekday = other.weekday;
  return *this;
}

P<CKpDate> CKpDate::Create() { return FromTime(static_cast<int64_t>(std::time(nullptr))); }

P<CKpDate> CKpDate::FromTime(int64_t count) {
  P<CKpDate> date = NewDate();
  date->SetFromTime(count);
  return date;
}

P<CKpDate> CKpDate::FromLocalSeconds(int64_t localSeconds) {
  std::time_t t = static_cast<std::time_t>(localSeconds);
  std::tm split{};
  if (!gmtime_r(&t, &split)) throw EBadParam();
  P<CKpDate> date = NewDate();
  date->SetFields(split.tm_year + 1900, split.tm_mon + 1, split.tm_mday, split.tm_hour, split.tm_min, split.tm_sec);
  date->weekday = split.tm_wday;
  return date;
}

P<CKpDate> CKpDate::FromFields(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  P<CKpDate> date = Create();
  date->SetFields(y, mo, d, h, mi, s);
  return date;
}

void CKpDate::SetFields(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  year = y;
  month = mo;
  day = d;
  hour = h;
  minutes = mi;
  seconds = s;
}

void CKpDate::SetFromTime(int64_t count) {
  std::time_t t = static_cast<std::time_t>(count);
  std::tm split{};
  if (!localtime_r(&t, &split)) throw EBadParam();
  year = split.tm_year + 1900;
  month = split.tm_mon + 1;
  day = split.tm_mday;
  hour = split.tm_hour;
  minutes = split.tm_min;
  seconds = split.tm_sec;
  weekday = split.tm_wday;
}

int64_t CKpDate::ToTime() const {
  std::tm split{};
  split.tm_year = year - 1900;
  split.tm_mon = month - 1;
  split.tm_mday = day;
  split.tm_hour = hour;
  split.tm_min = minutes;
  split.tm_sec = seconds;
  split.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&split));
}

bool CKpDate::IsAfter(const CKpDate* other) const {
  const int32_t a[] = {year, month, day, hour, minutes, seconds};
  const int32_t b[] = {other->year, other->month, other->day, other->hour, other->minutes, other->seconds};
  for (int i = 0; i < 6; ++i) {
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return false;
}

bool CKpDate::Equals(const CKpDate* other) const {
  return year == other->year && month == other->month && day == other->day && hour == other->hour &&
         minutes == other->minutes && seconds == other->seconds;
}

void CKpDate::Parse(const CKpString* text) {
  if (!text) return;
  char bytes[16] = {};
  if (!text->GetCString(bytes, sizeof bytes)) return;
  int32_t read[6] = {};
  int n = std::sscanf(bytes, "%04d%02d%02d%02d%02d%02d", &read[0], &read[1], &read[2], &read[3], &read[4],
                      &read[5]);
  int32_t* fields[] = {&year, &month, &day, &hour, &minutes, &seconds};
  for (int i = 0; i < n && i < 6; ++i) *fields[i] = read[i];
}

P<CKpString> CKpDate::Format() const {
  return MakeFormattedString(u"%04d%02d%02d%02d%02d%02d", year, month, day, hour, minutes, seconds);
}

JsValueWord CKpDate::ToJsValue() const {
  JsValueWord value{};
  if (!DateMaker().MakeDate(year, month - 1, day, hour, minutes, seconds, &value)) ThrowOutOfMemory();
  return value;
}

CXMLData CKpDate::ToXMLData(P<CKpJsObject>& scriptObject) const {
  P<CKpDict> dict = NewDict();
  dict->SetLong(u"year", year);
  dict->SetLong(u"month", month);
  dict->SetLong(u"day", day);
  dict->SetLong(u"hour", hour);
  dict->SetLong(u"minutes", minutes);
  dict->SetLong(u"seconds", seconds);
  return dict->ToXMLData(scriptObject);
}
