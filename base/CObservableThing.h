#pragma once
// Multi-observables: objects that publish several independent streams of notifications, one
// observable per aspect number. Observers attach to an aspect; broadcasting on an aspect that
// has no observable, or whose observable has no observers, does nothing.

#include <cstdint>
#include <unordered_map>

#include "base/CObservable.h"

class IMultiObservable : public virtual CKpObject {
 public:
  ~IMultiObservable() override = default;

  // The aspect's observable, retained, or null.
  virtual P<IObservable> GetObservable(uint32_t aspect) = 0;
  // Removes every observer of every aspect; the aspects stay.
  virtual void DetachAllObservers() = 0;

  // False when the aspect has no observable; else that observable's operation, true.
  virtual bool AddObserver(uint32_t aspect, IObserver* observer);
  virtual bool RemoveObserver(uint32_t aspect, IObserver* observer);
  virtual bool AddObserverFirst(uint32_t aspect, IObserver* observer);
  // When the aspect's observable has an observer: marks it changed and broadcasts. Otherwise
  // nothing, and the mark is not set.
  virtual void Broadcast(uint32_t aspect, CKpObject* message);
  // When the aspect's observable has an observer: marks it changed.
  virtual void SetChanged(uint32_t aspect);
  // When the aspect's observable has an observer: broadcasts, which delivers only when it was
  // marked changed before.
  virtual void BroadcastIfChanged(uint32_t aspect, CKpObject* message);
};

class CObservableThing : public IMultiObservable {
 public:
  CObservableThing();
  ~CObservableThing() override;

  P<IObservable> GetObservable(uint32_t aspect) override;
  void DetachAllObservers() override;

 protected:
  // Registers the aspect (a new observable) unless it has one already.
  void EnsureAspect(uint32_t aspect);

 private:
  std::unordered_map<uint32_t, P<IObservable>> aspects;
};
