#pragma once
// A periodic timer that calls its owner back on the main event loop. The owner is not retained:
// it must stop the timer before it goes away. The timer class itself and its creation
// (CKpTimer::Create) are base/threads/CKpTimer.h.

#include "base/CKpObject.h"

class IKpTimerOwner;

class IKpTimer : public virtual CKpObject {
 public:
  // Calls the owner about every `periodMs` milliseconds from the event loop.
  virtual void Start(uint32_t periodMs, IKpTimerOwner* owner) = 0;
  virtual void Stop() = 0;
  ~IKpTimer() override = default;
};

class IKpTimerOwner {
 public:
  // `elapsedMs`: milliseconds since the owner was last called (since Start the first time).
  virtual void TimerFired(IKpTimer* timer, uint32_t elapsedMs) = 0;

 protected:
  ~IKpTimerOwner() = default;
};
