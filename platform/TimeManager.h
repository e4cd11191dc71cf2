#pragma once
// The Time Manager's millisecond clock: milliseconds of a steady clock since the platform layer
// first read it, as a 32-bit count that wraps at 2^32 (readers work with differences).
//
// Tests drive time: HoldMillisecondClock(true) freezes the clock, AdvanceMillisecondClock moves
// a held clock forward, and HoldMillisecondClock(false) lets it run on from where it stands.

#include "platform/MacTypes.h"

EMBERPLATFORM_API UInt32 GetMillisecondClock();
EMBERPLATFORM_API void HoldMillisecondClock(bool hold);
EMBERPLATFORM_API void AdvanceMillisecondClock(UInt32 milliseconds);
