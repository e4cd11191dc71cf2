#pragma once
// Objects that publish several independent streams of notifications keep one observable per
// aspect number: a multi-observable. Operations on an aspect without an observable are refused
// quietly (false, or nothing).

#include <cstdint>
#include <unordered_map>

#include "base/CKpObject.h"
#include "base/IObservable.h"

class IObserver;

class IMultiObservable : public virtual CKpObject {
 public:
  // The aspect's observable, retained, or null.
  virtual P<IObservable> GetObservable(uint32_t aspect) = 0;
  // Detaches every observer of every aspect; the aspects stay.
  virtual void DetachAllObservers() = 0;
  // False when the aspect has no observable; else the observable's operation, true.
  virtual bool AddObserver(uint32_t aspect, IObserver* observer);
  virtual bool RemoveObserver(uint32_t aspect, IObserver* observer);
  virtual bool AddObserverFirst(uint32_t aspect, IObserver* observer);
  // When the aspect's observable has an observer: marks it changed and broadcasts. Otherwise
  // nothing, the flag included.
  virtual void Broadcast(uint32_t aspect, CKpObject* message);
  // When the aspect's observable has an observer: marks it changed.
  virtual void SetChanged(uint32_t aspect);
  // When the aspect's observable has an observer: broadcasts, which delivers only when it was
  // marked changed before.
  virtual void BroadcastIfChanged(uint32_t aspect, CKpObject* message);
  ~IMultiObservable() override = default;
};

// The multi-observable base of the document database, the document manager, the panel manager
// and others. Subclasses register their aspects with EnsureAspect when they are built; the
// observable made for an aspect keeps its low 16 bits as its kind.
class CObservableThing : public IMultiObservable {
 public:
  CObservableThing();
  ~CObservableThing() override;

  P<IObservable> GetObservable(uint32_t aspect) override;
  void DetachAllObservers() override;

 protected:
  // Makes the aspect's observable when it has none; an existing one stays.
  void EnsureAspect(uint32_t aspect);

 private:
  std::unordered_map<uint32_t, P<IObservable>> aspects;
};
