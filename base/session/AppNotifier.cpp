#include "base/session/AppNotifier.h"

#include <new>

#include "base/CKpMutex.h"
#include "base/EVekErr.h"

namespace {

// The global notifier reference and its created flag, guarded by a lock of their own.
struct NotifierState {
  CKpMutex mutex;
  P<CVantrelObservableThing> notifier;
  bool created = false;
};

NotifierState& State() {
  static NotifierState state;
  return state;
}

}  // namespace

CVantrelObservableThing::CVantrelObservableThing() {
  for (uint32_t aspect :
       {kAppNotifyPurge, kAppNotifyInspectorSwap, kAppNotifyPanelRefresh, kAppNotifyIdle})
    EnsureAspect(aspect);
}

CVantrelObservableThing::~CVantrelObservableThing() = default;

P<CVantrelObservableThing> NewAppNotifier() {
  auto* notifier = new (std::nothrow) CVantrelObservableThing;
  if (!notifier) ThrowOutOfMemory();
  return P<CVantrelObservableThing>::Adopt(notifier);
}

P<CVantrelObservableThing> GetAppNotifier() {
  NotifierState& state = State();
  StKpMutexLock lock(state.mutex);
  if (!state.created || !state.notifier) {
    state.notifier = NewAppNotifier();
    state.created = true;
  }
  return state.notifier;
}

P<CVantrelObservableThing> FindAppNotifier() {
  NotifierState& state = State();
  StKpMutexLock lock(state.mutex);
  return state.created ? state.notifier : nullptr;
}

void ReleaseAppNotifier() {
  NotifierState& state = State();
  P<CVantrelObservableThing> released;
  {
    StKpMutexLock lock(state.mutex);
    if (!state.created || !state.notifier) return;
    released = std::move(state.notifier);
    state.created = false;
  }
  // Outside the lock: observers that go with their last reference may ask for the notifier.
  released->DetachAllObservers();
}

void BroadcastIdleNotifications(bool allowInspectorSwap) {
  try {
    P<CVantrelObservableThing> notifier = GetAppNotifier();
    notifier->Broadcast(kAppNotifyPurge, nullptr);
    if (allowInspectorSwap) notifier->Broadcast(kAppNotifyInspectorSwap, nullptr);
    notifier->Broadcast(kAppNotifyPanelRefresh, nullptr);
    notifier->Broadcast(kAppNotifyIdle, nullptr);
  } catch (...) {
    // Idle notifications are advisory; the next idle pass tries again.
  }
}
