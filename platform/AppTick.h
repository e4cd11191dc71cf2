#pragma once
// The application's millisecond count and the service record handed in at start-up.
//
// The count is 0 until StartServices runs and then rises by one every millisecond, wrapping at
// 2^32; readers take differences of two readings. It is read from the platform's steady
// millisecond clock, so no task has to run to advance it.

#include "platform/MacTypes.h"

struct AppServiceRecord {
  UInt32 version;  // must be 0
  void* callbacks[9];
};

// Reads as the current count, like the process-wide counter word it stands for.
class MillisecondCount {
 public:
  operator UInt32() const;
};

extern const MillisecondCount gMillisecondCount;

// Copies the callbacks and starts the count; 0x80040001 (nothing done) for a version other
// than 0. A second call keeps the running count.
OSStatus StartServices(const AppServiceRecord* record);
