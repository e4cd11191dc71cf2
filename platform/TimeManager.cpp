#include "platform/TimeManager.h"

#include <chrono>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

struct MillisecondClock {
  std::mutex mutex;
  Clock::time_point origin = Clock::now();
  bool held = false;
  UInt64 heldValue = 0;
  UInt64 offset = 0;  // added to the running clock after a hold, so time never runs back

  UInt64 Running() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin);
    return static_cast<UInt64>(elapsed.count()) + offset;
  }
  static MillisecondClock& Get() {
    static MillisecondClock clock;
    return clock;
  }
};

}  // namespace

UInt32 GetMillisecondClock() {
  MillisecondClock& clock = MillisecondClock::Get();
  std::lock_guard<std::mutex> guard(clock.mutex);
  return static_cast<UInt32>(clock.held ? clock.heldValue : clock.Running());
}

void HoldMillisecondClock(bool hold) {
  MillisecondClock& clock = MillisecondClock::Get();
  std::lock_guard<std::mutex> guard(clock.mutex);
  if (hold == clock.held) return;
  if (hold) {
    clock.heldValue = clock.Running();
  } else {
    clock.offset = 0;
    clock.offset = clock.heldValue - clock.Running();
  }
  clock.held = hold;
}

void AdvanceMillisecondClock(UInt32 milliseconds) {
  MillisecondClock& clock = MillisecondClock::Get();
  std::lock_guard<std::mutex> guard(clock.mutex);
  if (clock.held) clock.heldValue += milliseconds;
}
