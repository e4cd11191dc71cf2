#pragma once
// Objects that publish several independent streams of notifications keep one observable per
// aspect number: a multi-observable. Operations on an aspect without an observable are refused
// quietly (false, or nothing).

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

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

  // Records that the aspect is owed a notification without delivering it. The mark is kept
  // apart from the observers, so it stays while the aspect has none; an aspect that was never
  // registered is ignored.
  void MarkPending(uint32_t aspect);
  bool IsPending(uint32_t aspect) const { return pending.count(aspect) != 0; }
  // When the aspect is marked: the mark is cleared first (an observer that marks it again while
  // being told owes a new notification) and the aspect is broadcast to the observers it has now.
  // Answers whether it was marked.
  bool NotifyIfPending(uint32_t aspect, CKpObject* message);

 protected:
  // Makes the aspect's observable when it has none; an existing one stays.
  void EnsureAspect(uint32_t aspect);

 private:
  std::unordered_map<uint32_t, P<IObservable>> aspects;
  std::unordered_set<uint32_t> pending;
};
