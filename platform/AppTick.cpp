#include "platform/AppTick.h"

#include <atomic>
#include <mutex>

#include "platform/TimeManager.h"

namespace {

constexpr OSStatus kBadServiceRecord = static_cast<OSStatus>(0x80040001);

std::atomic<bool> gTickRunning{false};
std::atomic<UInt32> gTickOrigin{0};

// The host's callbacks: kept, never called.
void* gServiceCallbacks[9];
std::mutex gServiceMutex;

}  // namespace

const MillisecondCount gMillisecondCount;

MillisecondCount::operator UInt32() const {
  if (!gTickRunning.load(std::memory_order_acquire)) return 0;
  return GetMillisecondClock() - gTickOrigin.load(std::memory_order_relaxed);
}

OSStatus StartServices(const AppServiceRecord* record) {
  if (!record || record->version != 0) return kBadServiceRecord;
  std::lock_guard<std::mutex> guard(gServiceMutex);
  for (int i = 0; i < 9; ++i) gServiceCallbacks[i] = record->callbacks[i];
  if (!gTickRunning.load()) {
    gTickOrigin.store(GetMillisecondClock(), std::memory_order_relaxed);
    gTickRunning.store(true, std::memory_order_release);
  }
  return noErr;
}
