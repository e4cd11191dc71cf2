#pragma once
// Observing without a reference count: an object that is not a CKpObject observes through small
// reference-counted proxies that forward to it. When the object goes, its proxies forget it, so
// proxies that observables still hold stay harmless.

#include <vector>

#include "base/CKpObject.h"
#include "base/IObserver.h"

class CSimpleObserver;
class IObservable;

class INonRefcountedObserver {
 public:
  INonRefcountedObserver() = default;
  INonRefcountedObserver(const INonRefcountedObserver&) = delete;
  INonRefcountedObserver& operator=(const INonRefcountedObserver&) = delete;
  // Clears the target of every proxy still forwarding here.
  virtual ~INonRefcountedObserver();

  virtual void Notify(IObservable* source, CKpObject* message) = 0;

  // Lists the proxy unless it is listed; removes its first occurrence.
  void RegisterProxy(CSimpleObserver* proxy);
  void UnregisterProxy(CSimpleObserver* proxy);

 private:
  std::vector<CSimpleObserver*> proxies;  // not held: each proxy unregisters itself
};

class CSimpleObserver : public CObserver {
 public:
  // Registers with the target when there is one.
  explicit CSimpleObserver(INonRefcountedObserver* target);
  // Unregisters from the target when it is still there.
  ~CSimpleObserver() override;

  // Forwards to the target while it is there; nothing afterwards.
  void Notify(IObservable* source, CKpObject* message) override;

  INonRefcountedObserver* GetTarget() const { return target; }

 private:
  friend class INonRefcountedObserver;
  INonRefcountedObserver* target;
};

// A new proxy for the target; EOutOfMem when it cannot be made.
P<CSimpleObserver> NewSimpleObserver(INonRefcountedObserver* target);
