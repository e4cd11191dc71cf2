#pragma once
// Date and time utilities: the conversion of the file system's UTC dates to local time.

#include "platform/Files.h"

#pragma pack(push, 2)
// Local seconds since 1904-01-01 00:00 as a 48-bit count, and 1/65536 second; the layout of
// UTCDateTime.
struct LocalDateTime {
  UInt16 highSeconds;
  UInt32 lowSeconds;
  UInt16 fraction;
};
static_assert(sizeof(LocalDateTime) == 8);
#pragma pack(pop)

// Adds the offset of the local time zone in force at that instant (daylight saving included).
// paramErr for a null argument; a date before 1904 in local time gives 0 seconds.
EMBERPLATFORM_API OSStatus ConvertUTCToLocalDateTime(const UTCDateTime* utcDateTime, LocalDateTime* localDateTime);
