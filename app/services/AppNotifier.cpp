#include "app/services/AppNotifier.h"

#include <new>

#include "base/EVekErr.h"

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
  static const P<CVantrelObservableThing> notifier = NewAppNotifier();
  return notifier;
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
