#pragma once
// The start-up events: four numbered events by which the threads of start-up tell each other that
// a stage is done. Part of start-up runs on a background thread while the main thread goes on;
// code that must not run before a stage waits for its event. An event, once set, stays set.
//
//   0  set by the deferred start-up work after its first step (the panel manager's set-up)
//   1  set by the deferred start-up work when it ends, normally or by an exception; waited for by
//      the later initialisation of the application and by every document read
//   2  set by the application's initialisation once it has succeeded; waited for by every
//      document read, after event 1
//   3  unused

#include <cstdint>

#include "platform/KernelEvent.h"
#include "base/CKpMutex.h"

inline constexpr int32_t kStartupEventCount = 4;

struct CStartupEvents {
  CKpMutex mutex;  // kept with the events; the operations below do not need it
  KernelEvent events[kStartupEventCount];
};

// The process-wide events, made on first use. Any thread may set or wait.
CStartupEvents& GetStartupEvents();
// Sets event n (0 to 3); any other n does nothing.
void SignalStartupEvent(CStartupEvents& events, int32_t n);
// Waits until event n (0 to 3) is set and answers true; any other n answers false at once.
bool WaitStartupEvent(CStartupEvents& events, int32_t n);
