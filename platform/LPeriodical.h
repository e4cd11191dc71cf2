#pragma once
// The UI class library's periodicals: objects called back from the main event loop at a
// repeat interval. The loop (or a test) pumps them with LPeriodical::DevoteTimeToRepeaters,
// which calls RepeatCallback of every repeating periodical whose interval has passed on the
// millisecond clock (platform/TimeManager.h) since it was started or last called.
//
// A callback may start or stop any periodical, itself included, and may destroy other
// periodicals; those stopped or destroyed during a pump are not called in it any more. Pumping
// belongs to the main thread; starting and stopping are safe from any thread.

#include "platform/MacTypes.h"

class EMBERPLATFORM_API LPeriodical {
 public:
  LPeriodical();
  LPeriodical(const LPeriodical&) = delete;
  LPeriodical& operator=(const LPeriodical&) = delete;
  virtual ~LPeriodical();

  // Repeats every `seconds` (0: at every pump). `repeat` false calls back once and stops.
  virtual void StartRepeating(double seconds, bool repeat);
  virtual void StopRepeating();
  bool IsRepeating() const;

  // The periodical's work; called on the pumping thread.
  virtual void RepeatCallback() = 0;

  // Calls every due periodical once; returns how many were called.
  static int DevoteTimeToRepeaters();
};
