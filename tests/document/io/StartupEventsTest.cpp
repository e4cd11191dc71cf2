// The start-up events: a wait returns only once its own event is set, set events stay set, and
// numbers outside 0 to 3 are ignored.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "document/io/StartupEvents.h"

namespace {

TEST(StartupEvents, AWaitEndsWhenItsOwnEventIsSet) {
  CStartupEvents events;
  std::atomic<bool> released{false};
  std::thread reader([&] {
    EXPECT_TRUE(WaitStartupEvent(events, 2));
    released = true;
  });
  SignalStartupEvent(events, 1);  // another stage: the waiter stays blocked
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(released);
  SignalStartupEvent(events, 2);
  reader.join();
  EXPECT_TRUE(released);

  // Set once, set for good: setting again is harmless and later waits return at once.
  SignalStartupEvent(events, 2);
  EXPECT_TRUE(WaitStartupEvent(events, 1));
  EXPECT_TRUE(WaitStartupEvent(events, 2));
}

TEST(StartupEvents, NumbersOutsideTheFourAreIgnored) {
  CStartupEvents events;
  for (int32_t n : {-1, 4, 100}) {
    SignalStartupEvent(events, n);
    EXPECT_FALSE(WaitStartupEvent(events, n));  // at once, without blocking
  }
  for (KernelEvent& event : events.events) EXPECT_FALSE(event.IsSet());
}

}  // namespace
