#pragma once
// KernelEvent: a flag that one thread sets and others wait for. Once set it stays set: setting it
// wakes every waiter the first time and nobody afterwards, and a wait on a set event returns at
// once.

#include <condition_variable>
#include <mutex>

class KernelEvent {
 public:
  KernelEvent() = default;
  KernelEvent(const KernelEvent&) = delete;
  KernelEvent& operator=(const KernelEvent&) = delete;

  void Set();
  // Waits without a time limit until the event is set; true.
  bool Wait();
  bool IsSet();

 private:
  std::mutex mMutex;
  std::condition_variable mSetCondition;
  bool mSet = false;
};
