#pragma once
// The event and idle manager: the application's one record of state that belongs to no document,
// reached through GetAppSession. This is the part that the lower layers use: the run mode, the
// flags the canvas view and the launch request set, and the manager's observable with its
// periodic tick. The manager is made on first use and lives until the process ends.

#include <atomic>
#include <cstdint>

#include "base/CKpMutex.h"
#include "base/CObservableThing.h"

// The manager's observable, with its four aspects in this order.
enum : uint32_t {
  kEventMgrAppActivated = 29,    // the application became active
  kEventMgrAppDeactivated = 30,  // the application was deactivated
  kEventMgrTick = 20,            // periodic tick, at most every 100 ms
  kEventMgrPrefsChanged = 25,    // the preference inspector changed preferences
};

class CEventMgrMultiObservable : public CObservableThing {
 public:
  ~CEventMgrMultiObservable() override;

 private:
  friend P<CEventMgrMultiObservable> NewEventMgrObservable();
  CEventMgrMultiObservable();
};

// A new observable with its four aspects.
P<CEventMgrMultiObservable> NewEventMgrObservable();

class CEventMgr {
 public:
  enum RunMode : int32_t {
    kNormalRun = 0,
    kSavingAfterCrash = 1,  // documents are being saved after a crash
  };

  CEventMgr();
  CEventMgr(const CEventMgr&) = delete;
  CEventMgr& operator=(const CEventMgr&) = delete;
  ~CEventMgr();

  int32_t GetRunMode() const { return runMode.load(std::memory_order_acquire); }
  void SetRunMode(int32_t mode) { runMode.store(mode, std::memory_order_release); }

  // The observable, retained; made on first use when start-up has not made it.
  P<CEventMgrMultiObservable> GetObservable();
  // Shut-down: detaches every observer and drops the observable (a later request makes another).
  void ReleaseObservable();

  // The tick step of the idle work: unless the application runs in request mode, broadcasts
  // aspect 20 when the millisecond count is more than 99 past the last tick or lower than it
  // (the count wrapped), and records the count. True when it broadcast.
  bool BroadcastTickIfDue();

  // Set while the application was launched to optimise or export for another application.
  void SetRequestMode(bool on) { requestMode.store(on); }
  bool IsRequestMode() const { return requestMode.load(); }
  // Set by the canvas view when a handled event carried neither Command nor Shift.
  void SetNoModifierFlag(bool on) { noModifier.store(on); }
  bool GetNoModifierFlag() const { return noModifier.load(); }

 private:
  CKpMutex mutex;  // guards the observable and the last tick
  P<CEventMgrMultiObservable> observable;
  uint32_t lastTick = 0;
  std::atomic<int32_t> runMode{kNormalRun};
  std::atomic<bool> requestMode{false};
  std::atomic<bool> noModifier{false};
};

// The process-wide manager, made on first use.
CEventMgr& GetAppSession();
