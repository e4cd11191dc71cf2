#include "document/io/StartupEvents.h"

CStartupEvents& GetStartupEvents() {
  static CStartupEvents events;
  return events;
}

void SignalStartupEvent(CStartupEvents& events, int32_t n) {
  if (n < 0 || n >= kStartupEventCount) return;
  events.events[n].Set();
}

bool WaitStartupEvent(CStartupEvents& events, int32_t n) {
  if (n < 0 || n >= kStartupEventCount) return false;
  return events.events[n].Wait();
}
