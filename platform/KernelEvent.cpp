#include "platform/KernelEvent.h"

void KernelEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSet) return;
    mSet = true;
  }
  mSetCondition.notify_all();
}

bool KernelEvent::Wait() {
  std::unique_lock<std::mutex> lock(mMutex);
  mSetCondition.wait(lock, [this] { return mSet; });
  return true;
}

bool KernelEvent::IsSet() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSet;
}
