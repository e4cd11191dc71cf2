#include "base/session/CEventMgr.h"

#include <new>

#include "base/EVekErr.h"
#include "platform/AppTick.h"

namespace {

// The tick is broadcast at most every 100 ms of the millisecond count.
constexpr uint32_t kTickSpacing = 99;

}  // namespace

CEventMgrMultiObservable::CEventMgrMultiObservable() {
  for (uint32_t aspect :
       {kEventMgrAppActivated, kEventMgrAppDeactivated, kEventMgrTick, kEventMgrPrefsChanged})
    EnsureAspect(aspect);
}

CEventMgrMultiObservable::~CEventMgrMultiObservable() = default;

P<CEventMgrMultiObservable> NewEventMgrObservable() {
  auto* observable = new (std::nothrow) CEventMgrMultiObservable;
  if (!observable) ThrowOutOfMemory();
  return P<CEventMgrMultiObservable>::Adopt(observable);
}

CEventMgr::CEventMgr() = default;

CEventMgr::~CEventMgr() = default;

P<CEventMgrMultiObservable> CEventMgr::GetObservable() {
  StKpMutexLock lock(mutex);
  if (!observable) observable = NewEventMgrObservable();
  return observable;
}

void CEventMgr::ReleaseObservable() {
  P<CEventMgrMultiObservable> released;
  {
    StKpMutexLock lock(mutex);
    released = std::move(observable);
  }
  if (released) released->DetachAllObservers();
}

bool CEventMgr::BroadcastTickIfDue() {
  if (IsRequestMode()) return false;
  P<CEventMgrMultiObservable> target;
  {
    StKpMutexLock lock(mutex);
    const uint32_t now = gMillisecondCount;
    const bool due = now < lastTick || now - lastTick > kTickSpacing;
    if (!due) return false;
    lastTick = now;
    target = observable;
  }
  // Observers run outside the lock; without an observable nobody listens.
  if (target) target->Broadcast(kEventMgrTick, nullptr);
  return true;
}

CEventMgr& GetAppSession() {
  static CEventMgr manager;
  return manager;
}
