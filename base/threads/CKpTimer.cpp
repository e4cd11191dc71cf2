#include "base/threads/CKpTimer.h"

#include "platform/AppTick.h"

P<IKpTimer> CKpTimer::Create() { return P<IKpTimer>::Adopt(new CKpTimer); }

CKpTimer::~CKpTimer() { Stop(); }

void CKpTimer::Start(uint32_t periodMs, IKpTimerOwner* newOwner) {
  owner = newOwner;
  period = periodMs;
  lastFired = gMillisecondCount;
  StartRepeating(static_cast<double>(periodMs) * 0.001, true);
}

void CKpTimer::Stop() {
  if (!owner) return;
  StopRepeating();
  owner = nullptr;
}

void CKpTimer::OnRepeat() {
  const uint32_t now = gMillisecondCount;
  const uint32_t elapsed = now - lastFired;  // modulo 2^32: the count wraps
  if (elapsed < period || !owner) return;
  P<IKpTimer> keepAlive(this);
  owner->TimerFired(this, elapsed);
  // When the owner threw, lastFired stays: the next call reports the whole time again.
  lastFired = now;
}
