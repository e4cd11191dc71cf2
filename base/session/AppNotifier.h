#pragma once
// The application notifier: the process-wide observable of the idle-time notifications.
// Aspects, registered in this order:
//   4  the object factories purge entries nobody references any more;
//   50 the property inspector re-evaluates which panels to show;
//   2  panels refresh their contents;
//   3  the error report shows what it queued; the pages panel refreshes.

#include <cstdint>

#include "base/CObservableThing.h"

enum : uint32_t {
  kAppNotifyPurge = 4,
  kAppNotifyInspectorSwap = 50,
  kAppNotifyPanelRefresh = 2,
  kAppNotifyIdle = 3,
};

class CVantrelObservableThing : public CObservableThing {
 public:
  ~CVantrelObservableThing() override;

 private:
  friend P<CVantrelObservableThing> NewAppNotifier();
  CVantrelObservableThing();
};

// A new notifier with its four aspects.
P<CVantrelObservableThing> NewAppNotifier();
// The process-wide notifier, made on first use and kept until ReleaseAppNotifier; retained.
P<CVantrelObservableThing> GetAppNotifier();
// The notifier when one has been made and not released, retained; null otherwise (none is made).
P<CVantrelObservableThing> FindAppNotifier();
// Shut-down: when the notifier exists, detaches every observer from every aspect, then drops the
// global reference, so that a later GetAppNotifier makes a new notifier. Nothing when none exists.
void ReleaseAppNotifier();

// The notifier's part of a first idle pass after user activity: broadcasts, each with a null
// message, aspect 4, aspect 50 when the inspector swap is allowed, aspect 2 and aspect 3. An
// exception from an observer ends the pass's broadcasts and is dropped: idle work never fails.
void BroadcastIdleNotifications(bool allowInspectorSwap);
