#pragma once
// The periodic timer: a periodical of the UI class library that calls its owner back from the
// main event loop once at least the period has passed on the application's millisecond count.

#include "base/IKpTimer.h"
#include "platform/LPeriodical.h"

class CKpTimer : public IKpTimer, public LPeriodical {
 public:
  // A new timer, stopped.
  static P<IKpTimer> Create();

  ~CKpTimer() override;

  void Start(uint32_t periodMs, IKpTimerOwner* owner) override;
  void Stop() override;

  // One repeat of the periodical: calls the owner when the period has passed, holding an extra
  // reference to the timer during the call so that the owner may drop its own.
  void OnRepeat();
  void RepeatCallback() override { OnRepeat(); }

 private:
  CKpTimer() = default;

  uint32_t period = 0;
  IKpTimerOwner* owner = nullptr;
  uint32_t lastFired = 0;
};
