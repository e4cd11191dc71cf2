#include "base/threads/MainThread.h"

#include <atomic>

#include "base/session/AppActivity.h"
#include "platform/Multiprocessing.h"

namespace {

// Written once before other threads exist, read without locking afterwards.
std::atomic<MPTaskID> gMainThread{nullptr};

}  // namespace

void RecordMainThread() { gMainThread.store(MPCurrentTaskID(), std::memory_order_release); }

bool IsOnMainThread() {
  if (GetAppSession().GetRunMode() == CEventMgr::kSavingAfterCrash) return true;
  const MPTaskID main = gMainThread.load(std::memory_order_acquire);
  return main == nullptr || main == MPCurrentTaskID();
}
