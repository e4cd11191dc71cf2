#include "platform/DateTimeUtils.h"

#include <time.h>

#include <cstdint>

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kMacEpochOffset = 2082844800;

}  // namespace

OSStatus ConvertUTCToLocalDateTime(const UTCDateTime* utcDateTime, LocalDateTime* localDateTime) {
  if (utcDateTime == nullptr || localDateTime == nullptr) return paramErr;
  int64_t macSeconds = (static_cast<int64_t>(utcDateTime->highSeconds) << 32) | utcDateTime->lowSeconds;
  time_t unixSeconds = static_cast<time_t>(macSeconds - kMacEpochOffset);
  struct tm local {};
  int64_t offset = 0;
  if (::localtime_r(&unixSeconds, &local) != nullptr) offset = local.tm_gmtoff;
  int64_t localSeconds = macSeconds + offset;
  if (localSeconds < 0) localSeconds = 0;
  localDateTime->highSeconds = static_cast<UInt16>(static_cast<uint64_t>(localSeconds) >> 32);
  localDateTime->lowSeconds = static_cast<UInt32>(localSeconds);
  localDateTime->fraction = utcDateTime->fraction;
  return noErr;
}
