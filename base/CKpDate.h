#pragma once
// CKpDate: a calendar date and time of day in local time, to the second. It carries file
// modification dates to the file views, dates stored with documents in the fixed 14-digit text
// form "YYYYMMDDhhmmss", and dates to scripts and remote callers.
//
// Counts of seconds are 64-bit throughout, so dates after January 2038 split and join like any
// other; a 32-bit count belongs only to a stored format that fixes one, converted at its edge.

#include <cstdint>

#include "base/CKpObject.h"

class CKpDate : public virtual CKpObject {
 public:
  // A new date set from the current time.
  static P<CKpDate> Create();
  // A new date: the C library's local-time split of the count of seconds since 1970.
  static P<CKpDate> FromTime(int64_t seconds);
  // A new date from a count that is already local time (seconds since 1970 of the local wall
  // clock, as file times are): split without a second time-zone shift.
  static P<CKpDate> FromLocalSeconds(int64_t localSeconds);
  // A new date with the six fields; the weekday is that of the moment of creation.
  static P<CKpDate> FromFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minutes,
                               int32_t seconds);

  CKpDate(const CKpDate& other);
  CKpDate& operator=(const CKpDate& other);

  void SetFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minutes, int32_t seconds);
  void SetFromTime(int64_t seconds);
  // The count of seconds since 1970 of the fields read as local time (daylight saving decided by
  // the time zone rules for that moment); fields out of range are carried as the C library does.
  int64_t ToTime() const;

  // Later than the other, comparing year, month, day, hour, minutes and seconds in that order.
  bool IsAfter(const CKpDate* other) const;
  // The six fields equal (the weekday is not compared).
  bool Equals(const CKpDate* other) const;
  // Reads the 14-digit text form into the fields; reading stops at the first field that cannot
  // be read, and it and the fields after it keep their values. A text that does not fit 15 bytes
  // in the system encoding is not read at all.
  void Parse(const CKpString* text);
  // The 14-digit text form.
  P<CKpString> Format() const;

  // A script Date of the six fields, made by the installed maker; EOutOfMem without one.
  JsValueWord ToJsValue() const override;
  // The value record of {year, month, day, hour, minutes, seconds} as integers.
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

  int32_t year = 0, month = 0, day = 0, hour = 0, minutes = 0, seconds = 0, weekday = 0;

 protected:
  CKpDate() = default;
};

// How a script Date value is made from calendar fields (month 0-based). The script host installs
// its maker; until it does, the default makes none (answers false), so ToJsValue raises EOutOfMem.
class IScriptDateMaker {
 public:
  virtual ~IScriptDateMaker() = default;
  // True with *out set to the engine's Date; false when the engine cannot make one.
  virtual bool MakeDate(int32_t /*year*/, int32_t /*month0*/, int32_t /*day*/, int32_t /*hour*/,
                        int32_t /*minutes*/, int32_t /*seconds*/, JsValueWord* /*out*/) {
    return false;
  }
};

// Not owned: the maker outlives its installation. Null puts the default back.
void SetScriptDateMaker(IScriptDateMaker* maker);
